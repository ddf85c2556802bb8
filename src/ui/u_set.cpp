/*
 * Builds and runs the settings dialog that edits the launcher catalogue. ListBox1 shows the
 * categories, lv shows the chosen category's items (name and path), and Edit1, Edit2 and Edit3
 * hold the category, the item name and its file. Most buttons check the edits and selections,
 * change SettingsCatalogue at once, redraw the lists and set SettingsChanged. A category typed in
 * but still without items lives only in addedCategories_ until an item is added to it. Lists are
 * refilled with their signals blocked, so the selection handlers run only for a row chosen
 * afterwards. When the dialog is rejected after changes, the panel is restarted through the
 * callback it was given.
 */
#include "ui/u_set.h"

#include "catalogue/CatalogueNames.h"
#include "catalogue/PathNames.h"
#include "shell/launching/DesktopEntry.h"
#include "shell/launching/InstalledApplications.h"
#include "ui/ApplicationPicker.h"
#include "ui/EmptyAreaClearsSelection.h"
#include "ui/ErrorBoundary.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStringList>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <utility>

namespace tolvane::ui {

namespace {

// The standing text of the status bar, shown from construction; any hint from showHint replaces
// it, and nothing here puts it back.
const char* const EightItemNotice =
    QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "每个分类最多添加八个项目，多出的不会显示");
// The context string must match the class's tr() context, the fully qualified class name, or tr()
// at the use site finds no translation for these texts.
const char* const AddCategoryFirst = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：请先添加分类");
const char* const SelectCategoryFirst = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：请先选择分类");
const char* const SelectItemToDelete = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：请选择要删除的项目");
const char* const SelectItemToEdit = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：请选择要修改的项目");
const char* const SelectItemToMove = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：请选择要移动的项目");
const char* const NameTaken = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：该分类已有同名项目");
const char* const ItemNameEmpty = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：显示名称不能为空");
const char* const CategoryNameEmpty = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：分类名称不能为空");
const char* const EditInChosenCategory = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_set", "提示：只能修改所选分类中的项目");

// Duplicates are judged by catalogue::isSameName, not by QString equality, so the dialog refuses
// names the same way the catalogue compares them.
bool containsName(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& listed) { return catalogue::isSameName(listed, name); });
}

// The hint for a name the catalogue cannot hold, naming the character.
QString nameProblemHint(const QString& whatName, const catalogue::NameProblem& problem)
{
    // atStart chooses between the "cannot start with" and "cannot contain" texts; %1 becomes the
    // offending character, and the result is the hint prefix, then whatName, then that rule.
    const QString rule = problem.atStart ? Tfrm_set::tr("不能以“%1”开头") : Tfrm_set::tr("不能包含“%1”");
    return Tfrm_set::tr("提示：") + whatName + rule.arg(problem.character);
}

// Returns the pointer with its own type, so a new widget can be named, placed and stored in a
// typed member in one expression.
template <class Widget>
Widget* place(Widget* widget, const char* name, QRect geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

}  // namespace

// The 446×292 size fits the layout below: the group boxes end at y 273 and the 19-pixel status bar
// fills the rest, and the two boxes span 145 + 301 = 446.
Tfrm_set::Tfrm_set(QWidget* owner, shell::Platform& platform, QString cataloguePath, std::function<void()> restartPanel)
    : FixedDialog(owner, QStringLiteral("frm_set"), tr("设置"), QSize(446, 292)), platform_(platform),
      restartPanel_(std::move(restartPanel)), SettingsCatalogue(std::move(cataloguePath))
{
    buildControls();
    // Controls must exist before FormCreate fills ListBox1; running it through guarded routes a
    // failure to the platform instead of out of the constructor.
    guarded(platform_, [this] { FormCreate(); });
}

void Tfrm_set::buildControls()
{
    GroupBox1 = place(new QGroupBox(tr("分类管理"), this), "GroupBox1", {0, 0, 145, 273});
    ListBox1 = place(new QListWidget(GroupBox1), "ListBox1", {2, 15, 119, 138});
    new EmptyAreaClearsSelection(ListBox1);
    Label1 = place(new QLabel(tr("分类名称："), GroupBox1), "Label1", {3, 159, 65, 13});
    Edit1 = place(new QLineEdit(GroupBox1), "Edit1", {0, 178, 121, 21});
    Button1 = makeButton(GroupBox1, "Button1", tr("添加"), {16, 205, 75, 25});
    Button2 = makeButton(GroupBox1, "Button2", tr("删除"), {16, 236, 75, 25});

    GroupBox2 = place(new QGroupBox(this), "GroupBox2", {145, 0, 301, 273});
    // Single-row selection with no in-place editing means an item's text changes only through
    // Edit2/Edit3 and the buttons.
    lv = place(new QTreeWidget(GroupBox2), "lv", {2, 15, 297, 136});
    lv->setRootIsDecorated(false);
    lv->setHeaderLabels({tr("名称"), tr("路径")});
    lv->header()->setStretchLastSection(false);
    lv->setColumnWidth(0, 80);
    lv->setColumnWidth(1, 200);
    lv->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv->setSelectionMode(QAbstractItemView::SingleSelection);
    lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    new EmptyAreaClearsSelection(lv);
    Label2 = place(new QLabel(tr("显示名称："), GroupBox2), "Label2", {16, 181, 60, 13});
    Edit2 = place(new QLineEdit(GroupBox2), "Edit2", {88, 178, 177, 21});
    Label3 = place(new QLabel(tr("文件路径："), GroupBox2), "Label3", {16, 210, 60, 13});
    Edit3 = place(new QLineEdit(GroupBox2), "Edit3", {88, 205, 177, 21});
    Button3 = makeButton(GroupBox2, "Button3", tr("添加"), {16, 232, 75, 25});
    Button4 = makeButton(GroupBox2, "Button4", tr("删除"), {97, 232, 75, 25});
    Button5 = makeButton(GroupBox2, "Button5", tr("浏览"), {178, 232, 75, 25});

    // The edit and order buttons stand in the free room beside the lists.
    Button8 = makeButton(GroupBox1, "Button8", tr("上移"), {95, 205, 46, 25});
    Button9 = makeButton(GroupBox1, "Button9", tr("下移"), {95, 236, 46, 25});
    Button10 = makeButton(GroupBox2, "Button10", tr("上移"), {16, 153, 75, 23});
    Button11 = makeButton(GroupBox2, "Button11", tr("下移"), {97, 153, 75, 23});
    Button6 = makeButton(GroupBox2, "Button6", tr("修改"), {178, 153, 75, 23});
    Button7 = makeButton(GroupBox2, "Button7", tr("程序…"), {256, 232, 43, 25});

    sp = place(new QStatusBar(this), "sp", {0, 273, 446, 19});
    sp->setSizeGripEnabled(false);
    spPanel = new QLabel(tr(EightItemNotice));
    spPanel->setObjectName(QStringLiteral("spPanel"));
    spPanel->setAlignment(Qt::AlignCenter);
    sp->addWidget(spPanel, 1);

    // These follow selection changes rather than clicks, so keyboard moves and programmatic
    // selections outside a QSignalBlocker also refill the edits and lists.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, guardedSlot(platform_, this, &Tfrm_set::ListBox1Click));
    connect(lv, &QTreeWidget::itemSelectionChanged, this, guardedSlot(platform_, this, &Tfrm_set::lvSelectItem));
    connect(Button1, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button2Click));
    connect(Button3, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button3Click));
    connect(Button4, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button4Click));
    connect(Button5, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button5Click));
    connect(Button6, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button6Click));
    connect(Button7, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button7Click));
    connect(Button8, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button8Click));
    connect(Button9, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button9Click));
    connect(Button10, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button10Click));
    connect(Button11, &QPushButton::clicked, this, guardedSlot(platform_, this, &Tfrm_set::Button11Click));

    // Chains each widget to the next, giving 15 setTabOrder calls for these 16 widgets.
    QWidget* const tabOrder[] = {Edit1,    Button1, ListBox1, Button2, Button8, Button9, lv,      Button10,
                                 Button11, Edit2,   Edit3,    Button3, Button4, Button5, Button7, Button6};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Edit1->setFocus();
}

void Tfrm_set::reject()
{
    // Runs for every rejection of the dialog, so the restart check comes before the dialog closes.
    FormCloseQuery();
    QDialog::reject();
}

void Tfrm_set::focusCategoryName()
{
    Edit1->setFocus();
}

void Tfrm_set::selectItem(const QString& category, const QString& item)
{
    // The category must match exactly and case-sensitively. Setting it current fires
    // ListBox1Click, which fills lv, so the item row exists by the time selectItemRow looks for
    // it.
    const QList<QListWidgetItem*> rows = ListBox1->findItems(category, Qt::MatchExactly);
    if (rows.isEmpty())
        return;
    ListBox1->setCurrentItem(rows.first());
    selectItemRow(item);
}

void Tfrm_set::selectItemRow(const QString& item)
{
    // An empty or null name selects nothing, which is how callers ask for no chosen row.
    if (item.isEmpty())
        return;
    for (int i = 0; i < lv->topLevelItemCount(); ++i) {
        if (catalogue::isSameName(lv->topLevelItem(i)->text(0), item)) {
            lv->setCurrentItem(lv->topLevelItem(i));
            return;
        }
    }
}

void Tfrm_set::showCategoryRows(const QString& chosen)
{
    // Categories from the file come first and added ones follow at the end, each only if the file
    // does not already have it. This keeps a category that gains its first item from showing
    // twice.
    QStringList rows = SettingsCatalogue.categories();
    for (const QString& added : std::as_const(addedCategories_))
        if (!containsName(rows, added))
            rows << added;
    // With signals blocked, the setCurrentRow below does not run ListBox1Click; callers that need
    // the item list refreshed, as moveSelectedCategory does, call it themselves.
    const QSignalBlocker blocker(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(rows);
    if (chosen.isNull())
        return;
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (catalogue::isSameName(ListBox1->item(i)->text(), chosen)) {
            ListBox1->setCurrentRow(i);
            return;
        }
    }
}

void Tfrm_set::showItemRows(const QString& chosen)
{
    {
        // The blocker ends with this block, so the selection made by selectItemRow afterwards does
        // fire lvSelectItem and refills Edit2 and Edit3 from the chosen row.
        const QSignalBlocker blocker(lv);
        lv->clear();
        if (const QString category = chosenCategory(); !category.isNull())
            ShowCategoryItems(category);
    }
    selectItemRow(chosen);
}

QString Tfrm_set::chosenCategory() const
{
    const int row = selectedCategoryRow();
    // A null string, not an empty one, means no row; callers test isNull.
    return row < 0 ? QString() : ListBox1->item(row)->text();
}

void Tfrm_set::FormCreate()
{
    ListBox1->addItems(SettingsCatalogue.categories());
    // Topmost, or the dialog opens beneath the panel.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // 0 means nothing to restart on close; every change below sets it to 1.
    SettingsChanged = 0;
}

void Tfrm_set::ListBox1Click()
{
    const int row = selectedCategoryRow();
    if (row < 0)
        return;
    lv->clear();
    // Edit1 takes the chosen name, and the item buttons use it as the category to act on.
    Edit1->setText(ListBox1->item(row)->text());
    ShowCategoryItems(Edit1->text());
}

void Tfrm_set::ShowCategoryItems(const QString& category)
{
    const QStringList items = SettingsCatalogue.items(category);
    // Returns without clearing on an empty category; both callers have already cleared lv.
    if (items.isEmpty())
        return;
    lv->clear();
    for (const QString& item : items)
        new QTreeWidgetItem(lv, {item, SettingsCatalogue.target(category, item)});
}

void Tfrm_set::lvSelectItem()
{
    const QList<QTreeWidgetItem*> selected = lv->selectedItems();
    // With no selection, the edits keep their text, so a half-typed item survives a cleared
    // selection.
    if (selected.isEmpty())
        return;
    Edit2->setText(selected.first()->text(0));
    Edit3->setText(selected.first()->text(1));
}

void Tfrm_set::Button1Click()
{
    // Only the category name is checked here; nullopt skips the item checks.
    if (refuseUnusableNames(Edit1->text(), std::nullopt))
        return;
    const QString name = Edit1->text();
    // The catalogue is not written here: the new category is kept in addedCategories_ and reaches
    // the file with its first item.
    if (!containsName(SettingsCatalogue.categories(), name) && !containsName(addedCategories_, name))
        addedCategories_ << name;
    showCategoryRows(chosenCategory());
    Edit1->clear();
    SettingsChanged = 1;
}

void Tfrm_set::Button2Click()
{
    const int row = selectedCategoryRow();
    if (row < 0)
        return;
    SettingsCatalogue.removeCategory(Edit1->text());
    // Both the chosen row and the typed name are dropped from the added list, since the two may
    // differ.
    for (const QString& gone : {ListBox1->item(row)->text(), Edit1->text()})
        addedCategories_.removeIf([&](const QString& added) { return catalogue::isSameName(added, gone); });
    // The list is left without a chosen row.
    showCategoryRows(QString());
    lv->clear();
    Edit1->clear();
    SettingsChanged = 1;
}

void Tfrm_set::Button3Click()
{
    // When either edit is empty, the file browser opens first, and accepting a file fills both
    // edits.
    if (Edit2->text().isEmpty() || Edit3->text().isEmpty())
        Button5Click();
    if (selectedCategoryRow() < 0) {
        if (ListBox1->count() == 0) {
            showHint(tr(AddCategoryFirst));
            Edit1->setFocus();
        } else {
            showHint(tr(SelectCategoryFirst));
        }
        return;
    }
    if (refuseUnusableNames(Edit1->text(), Edit2->text()))
        return;
    // The category written is the one in Edit1, which is not checked against the chosen row here.
    SettingsCatalogue.addItem(Edit1->text(), Edit2->text(), Edit3->text());
    SettingsChanged = 1;
    // The category box may have named a category the file had no section for.
    showCategoryRows(chosenCategory());
    showItemRows(QString());
    Edit2->clear();
    Edit3->clear();
}

void Tfrm_set::Button4Click()
{
    if (Edit1->text().isEmpty()) {
        showHint(tr(SelectCategoryFirst));
        return;
    }
    const QList<QTreeWidgetItem*> selected = lv->selectedItems();
    if (Edit2->text().isEmpty() || Edit3->text().isEmpty() || selected.isEmpty()) {
        showHint(tr(SelectItemToDelete));
        return;
    }
    SettingsCatalogue.removeItem(Edit1->text(), selected.first()->text(0));
    // The list is left without a chosen row.
    showItemRows(QString());
    SettingsChanged = 1;
    Edit2->clear();
    Edit3->clear();
}

void Tfrm_set::Button6Click()
{
    if (Edit1->text().isEmpty()) {
        showHint(tr(SelectCategoryFirst));
        return;
    }
    const QList<QTreeWidgetItem*> selected = lv->selectedItems();
    if (selected.isEmpty()) {
        showHint(tr(SelectItemToEdit));
        return;
    }
    const QString category = chosenCategory();
    if (refuseAnotherCategory(category))
        return;
    if (refuseUnusableNames(category, Edit2->text()))
        return;
    const QString item = selected.first()->text(0);
    // Each of the three outcomes leaves the list showing the file's current state: the new name
    // chosen, the old row kept with focus on the name, or the old name chosen again.
    switch (SettingsCatalogue.replaceItem(category, item, Edit2->text(), Edit3->text())) {
    case catalogue::ReplaceOutcome::Replaced:
        SettingsChanged = 1;
        showItemRows(Edit2->text());
        break;
    case catalogue::ReplaceOutcome::NameTaken:
        showHint(tr(NameTaken));
        Edit2->setFocus();
        break;
    case catalogue::ReplaceOutcome::NothingToReplace:
        // Unchanged, or gone from the file by another hand: show what is there.
        showItemRows(item);
        break;
    }
}

void Tfrm_set::Button7Click()
{
    // Lists installed applications from the standard application directories for the system locale
    // and the current desktops; picking one only fills the edits, and Button3 adds it.
    const QList<shell::InstalledApplication> applications = shell::installedApplications(
        shell::applicationDirectories(), shell::localeKeys(QLocale::system().name()), shell::currentDesktops());
    ApplicationPicker picker(this, platform_, applications);
    picker.exec();
    if (const std::optional<shell::InstalledApplication> chosen = picker.chosen()) {
        Edit2->setText(chosen->name);
        Edit3->setText(chosen->filePath);
    }
}

void Tfrm_set::Button8Click()
{
    moveSelectedCategory(-1);
}

void Tfrm_set::Button9Click()
{
    moveSelectedCategory(1);
}

void Tfrm_set::Button10Click()
{
    moveSelectedItem(-1);
}

void Tfrm_set::Button11Click()
{
    moveSelectedItem(1);
}

void Tfrm_set::moveSelectedCategory(int step)
{
    const int row = selectedCategoryRow();
    if (row < 0) {
        showHint(tr(SelectCategoryFirst));
        return;
    }
    // Only a category in the file has a place to move to; one added in this
    // dialog gets its place with its first item, at the end.
    const QString name = ListBox1->item(row)->text();
    // indexOf is exact, so a category added in this dialog gives -1 and nothing moves. For
    // example, with [A, B, C] and B moved up, place 1 asks moveCategory for place 0.
    const qsizetype place = SettingsCatalogue.categories().indexOf(name);
    if (place < 0 || !SettingsCatalogue.moveCategory(name, static_cast<int>(place) + step))
        return;
    SettingsChanged = 1;
    showCategoryRows(name);
    // Needed because showCategoryRows chose the row with signals blocked; this refills Edit1 and
    // lv for the moved category.
    ListBox1Click();
}

void Tfrm_set::moveSelectedItem(int step)
{
    if (Edit1->text().isEmpty()) {
        showHint(tr(SelectCategoryFirst));
        return;
    }
    const QList<QTreeWidgetItem*> selected = lv->selectedItems();
    if (selected.isEmpty()) {
        showHint(tr(SelectItemToMove));
        return;
    }
    const QString category = chosenCategory();
    if (refuseAnotherCategory(category))
        return;
    const QString item = selected.first()->text(0);
    // The target place is the current one plus step, e.g. place 2 with step -1 asks for place 1; a
    // false return from moveItem leaves everything as it was.
    const qsizetype place = SettingsCatalogue.items(category).indexOf(item);
    if (place < 0 || !SettingsCatalogue.moveItem(category, item, static_cast<int>(place) + step))
        return;
    SettingsChanged = 1;
    showItemRows(item);
}

QFileDialog* Tfrm_set::openFileDialog()
{
    // Made on first use: the file dialog is the costliest part of the settings
    // dialog, and the instance made at start-up never browses.
    if (od == nullptr) {
        od = new QFileDialog(this);
        od->setObjectName(QStringLiteral("od"));
        od->setFileMode(QFileDialog::ExistingFile);
        od->setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    return od;
}

void Tfrm_set::Button5Click()
{
    if (openFileDialog()->exec() != QDialog::Accepted)
        return;
    // value(0) yields an empty path if no file came back, rather than failing on an empty list.
    const QString path = od->selectedFiles().value(0);
    Edit3->setText(path);
    // The display name is derived from the chosen file, replacing whatever was typed in Edit2.
    Edit2->setText(catalogue::displayNameForFile(path));
}

void Tfrm_set::FormCloseQuery()
{
    // A failed restart is shown and the dialog closes all the same: the
    // changes are in the catalogue and show at the next start.
    if (SettingsChanged == 1)
        guarded(platform_, restartPanel_);
}

int Tfrm_set::selectedCategoryRow() const
{
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    // -1 means no category is chosen.
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

bool Tfrm_set::refuseAnotherCategory(const QString& chosen)
{
    // The chosen item belongs to the chosen category; an edit or a move
    // never acts on an item of the same name elsewhere.
    if (catalogue::isSameName(Edit1->text(), chosen))
        return false;
    showHint(tr(EditInChosenCategory));
    Edit1->setFocus();
    return true;
}

bool Tfrm_set::refuseUnusableNames(const QString& category, const std::optional<QString>& item)
{
    // Checks run in order: blank category, category character, blank item, item character. The
    // first failure shows its hint, puts focus in the edit to fix, and returns true.
    if (catalogue::isBlankName(category)) {
        showHint(tr(CategoryNameEmpty));
        Edit1->setFocus();
        return true;
    }
    if (const auto problem = catalogue::categoryNameProblem(category)) {
        showHint(nameProblemHint(tr("分类名称"), *problem));
        Edit1->setFocus();
        return true;
    }
    if (!item)
        return false;
    if (catalogue::isBlankName(*item)) {
        showHint(tr(ItemNameEmpty));
        Edit2->setFocus();
        return true;
    }
    if (const auto problem = catalogue::itemNameProblem(*item)) {
        showHint(nameProblemHint(tr("显示名称"), *problem));
        Edit2->setFocus();
        return true;
    }
    return false;
}

void Tfrm_set::showHint(const QString& text)
{
    // Overwrites the status text, including the standing EightItemNotice.
    spPanel->setText(text);
}

}  // namespace tolvane::ui
