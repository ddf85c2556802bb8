/*
 * Builds the dialog Tfrm_set over a catalogue file in a fresh temporary directory, with a
 * FakePlatform that collects reported errors and a restart callback that counts calls and may run
 * a test's restartAction. Tests act by clicks and text on child widgets found by object name, then
 * compare the catalogue's raw bytes, the category and item rows, the three boxes and the status
 * hint. Before a click that opens a file dialog, answerFileDialog starts a timer chain that
 * answers it, and testRound stops a chain from outliving its test. init and cleanup give every
 * test and data row its own directory, platform, counter and dialog.
 */
#include "FakePlatform.h"
#include "FixedDialogFrame.h"
#include "QtTestMain.h"
#include "ini/IniFile.h"
#include "ui/u_set.h"

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

using tolvane::ini::EIniFileException;
using tolvane::ini::TIniFile;
using tolvane::testing::checkFixedDialogFrame;
using tolvane::testing::FakePlatform;
using tolvane::ui::Tfrm_set;

namespace {

// Status texts the tests expect. EightItemNotice is what the status panel shows when the dialog
// opens and still shows after an action that raised no hint, so a test expecting it means the
// action went through.
const QString EightItemNotice = QStringLiteral("每个分类最多添加八个项目，多出的不会显示");
const QString AddCategoryFirst = QStringLiteral("提示：请先添加分类");
const QString SelectCategoryFirst = QStringLiteral("提示：请先选择分类");
const QString SelectItemToDelete = QStringLiteral("提示：请选择要删除的项目");
const QString NameTaken = QStringLiteral("提示：该分类已有同名项目");
const QString ItemNameEmpty = QStringLiteral("提示：显示名称不能为空");
const QString CategoryNameEmpty = QStringLiteral("提示：分类名称不能为空");
const QString EditInChosenCategory = QStringLiteral("提示：只能修改所选分类中的项目");

// Two sections with CRLF line ends: Tools with two items and Web with one. Tests compare the
// file's bytes with it to show that nothing was rewritten.
const QByteArray Fixture =
    "[Tools]\r\nEditor=/usr/bin/editor\r\nShell=/bin/sh\r\n"
    "[Web]\r\nHome=http://example.org/\r\n";

// Counts the tests; an answer waiting for a dialog belongs to one test only.
int testRound = 0;

// Checks whether the expected file dialog is up; if not, it schedules itself again in 10 ms with
// one try fewer, so the 500 tries answerFileDialog gives last about five seconds before the chain
// stops and the flag stays false.
void pollFileDialog(const QString& name, const std::shared_ptr<bool>& answered, int round, int triesLeft)
{
    // cleanup raises testRound, so a chain begun in an earlier test stops here instead of
    // answering a dialog of the current one.
    if (round != testRound)
        return;
    // Only the dialog's own open-file dialog for one existing file answers.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog && (dialog->objectName() != QStringLiteral("od") || dialog->fileMode() != QFileDialog::ExistingFile))
        dialog = nullptr;
    // The file-name box must exist and be visible before the name goes in; a dialog still being
    // built counts as not up yet.
    auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!edit || !edit->isVisible()) {
        if (triesLeft > 0)
            QTimer::singleShot(10, [=] { pollFileDialog(name, answered, round, triesLeft - 1); });
        return;
    }
    *answered = true;
    if (name.isEmpty()) {
        dialog->reject();
        return;
    }
    // Return accepts the name put in the box as the chosen file.
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Answers the next open-file dialog once it is up: puts the name into its
// file-name box and presses Return, or cancels when the name is empty. The
// name is set rather than typed: key clicks cannot carry wide characters.
// The flag returned turns true once the dialog has been answered; polling
// gives up after a few seconds, or when the test ends.
std::shared_ptr<bool> answerFileDialog(const QString& name)
{
    // Shared so the timer callbacks and the caller see the same flag after this function has
    // returned.
    auto answered = std::make_shared<bool>(false);
    const int round = testRound;
    // A zero timeout runs only when the event loop next processes events, not during this call;
    // round records which test the chain belongs to.
    QTimer::singleShot(0, [=] { pollFileDialog(name, answered, round, 500); });
    return answered;
}

}  // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> dir;
    // Receives the dialog's reported errors in errors; replaced by a new one in init.
    FakePlatform platform;
    // Number of times the dialog called its restart callback in the current test.
    int restarts = 0;
    // Run by the restart callback after counting; a test sets it to make the restart throw.
    std::function<void()> restartAction;
    // Owns the dialog; resetting it destroys the dialog, as cleanup and a reopen do.
    std::unique_ptr<Tfrm_set> dialog;

    // The catalogue lives in the temporary directory; some tests check that it was never created.
    QString cataloguePath() const { return dir->filePath(QStringLiteral("config.ini")); }

    // Gives an empty array when the file cannot be opened, for instance when no catalogue was ever
    // written.
    QByteArray catalogueBytes() const
    {
        QFile file(cataloguePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A QVERIFY failure here returns only from this helper, though it is still recorded against
    // the running test.
    void writeCatalogue(const QByteArray& bytes)
    {
        QFile file(cataloguePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Each call makes a new dialog and destroys the old one, if any. The callback counts before
    // running restartAction, so a restart that throws still counts: both rows of the
    // failed-restart test expect restarts to be 1.
    void openDialog()
    {
        dialog = std::make_unique<Tfrm_set>(nullptr, platform, cataloguePath(), [this] {
            ++restarts;
            if (restartAction)
                restartAction();
        });
        dialog->show();
    }

    // Finds a child by object name at any depth below the dialog; QTEST_ASSERT stops the run if it
    // is missing, since every caller uses the pointer at once.
    template <class Widget>
    Widget* child(const char* name)
    {
        auto* widget = dialog->findChild<Widget*>(QLatin1String(name));
        QTEST_ASSERT(widget);
        return widget;
    }

    QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
    // Clicks through the button's mouse events, the way a user does.
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // The hint is the text of the first QLabel found inside the dialog's QStatusBar.
    QString hint() { return child<QStatusBar>("sp")->findChild<QLabel*>()->text(); }

    // Clicks the centre of the matching row so selection goes through the list's own mouse
    // handling; the name must match a row exactly.
    void clickCategory(const QString& name)
    {
        auto* list = child<QListWidget>("ListBox1");
        const QList<QListWidgetItem*> rows = list->findItems(name, Qt::MatchExactly);
        QTEST_ASSERT(!rows.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.last()).center());
    }

    // Clicks the centre of the given top-level row of the item view; rows count from 0.
    void clickItemRow(int row)
    {
        auto* view = child<QTreeWidget>("lv");
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->topLevelItem(row)).center());
    }

    QStringList categoryRows()
    {
        QStringList rows;
        auto* list = child<QListWidget>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }

    // Each row as name=target, the layout of a catalogue line; e.g. Shell with /bin/sh gives
    // "Shell=/bin/sh".
    QStringList itemRows()
    {
        QStringList rows;
        auto* view = child<QTreeWidget>("lv");
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            rows << view->topLevelItem(i)->text(0) + QLatin1Char('=') + view->topLevelItem(i)->text(1);
        return rows;
    }

    // Sets the three boxes as a user would before pressing a button.
    void fill(const QString& category, const QString& name, const QString& target)
    {
        edit("Edit1")->setText(category);
        edit("Edit2")->setText(name);
        edit("Edit3")->setText(target);
    }

private Q_SLOTS:
    // Runs before each test and data row: a fresh directory, a new FakePlatform with no errors, a
    // zero count and no restart action.
    void init()
    {
        dir.emplace();
        QVERIFY(dir->isValid());
        platform = FakePlatform();
        restarts = 0;
        restartAction = nullptr;
    }

    // testRound is raised first so pending dialog polls give up; the dialog is destroyed before
    // the directory holding its catalogue is removed.
    void cleanup()
    {
        ++testRound;
        dialog.reset();
        dir.reset();
    }

    // Checks the window frame, then each control's parent, geometry and caption against a fixed
    // table, then the item view's columns and behaviour and the status panel.
    void windowAndControlsStandAsLaidOut()
    {
        openDialog();
        checkFixedDialogFrame(*dialog, QStringLiteral("frm_set"), QStringLiteral("设置"), QSize(446, 292));
        if (QTest::currentTestFailed())
            return;

        // Each entry holds the object name, the parent's object name, the geometry in the parent's
        // coordinates and the expected caption, empty where the control has none.
        const struct {
            const char* name;
            const char* parent;
            QRect geometry;
            QString caption;
        } controls[] = {
            {"GroupBox1", "frm_set", {0, 0, 145, 273}, QStringLiteral("分类管理")},
            {"ListBox1", "GroupBox1", {2, 15, 119, 138}, {}},
            {"Label1", "GroupBox1", {3, 159, 65, 13}, QStringLiteral("分类名称：")},
            {"Edit1", "GroupBox1", {0, 178, 121, 21}, {}},
            {"Button1", "GroupBox1", {16, 205, 75, 25}, QStringLiteral("添加")},
            {"Button2", "GroupBox1", {16, 236, 75, 25}, QStringLiteral("删除")},
            {"GroupBox2", "frm_set", {145, 0, 301, 273}, QString()},
            {"lv", "GroupBox2", {2, 15, 297, 136}, {}},
            {"Label2", "GroupBox2", {16, 181, 60, 13}, QStringLiteral("显示名称：")},
            {"Edit2", "GroupBox2", {88, 178, 177, 21}, {}},
            {"Label3", "GroupBox2", {16, 210, 60, 13}, QStringLiteral("文件路径：")},
            {"Edit3", "GroupBox2", {88, 205, 177, 21}, {}},
            {"Button3", "GroupBox2", {16, 232, 75, 25}, QStringLiteral("添加")},
            {"Button4", "GroupBox2", {97, 232, 75, 25}, QStringLiteral("删除")},
            {"Button5", "GroupBox2", {178, 232, 75, 25}, QStringLiteral("浏览")},
            {"Button6", "GroupBox2", {178, 153, 75, 23}, QStringLiteral("修改")},
            {"Button7", "GroupBox2", {256, 232, 43, 25}, QStringLiteral("程序…")},
            {"Button8", "GroupBox1", {95, 205, 46, 25}, QStringLiteral("上移")},
            {"Button9", "GroupBox1", {95, 236, 46, 25}, QStringLiteral("下移")},
            {"Button10", "GroupBox2", {16, 153, 75, 23}, QStringLiteral("上移")},
            {"Button11", "GroupBox2", {97, 153, 75, 23}, QStringLiteral("下移")},
            {"sp", "frm_set", {0, 273, 446, 19}, {}},
        };
        // Captions are checked only on group boxes, labels and push buttons, so the empty entry
        // for GroupBox2 means its title must be empty.
        for (const auto& expected : controls) {
            auto* widget = child<QWidget>(expected.name);
            QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(expected.parent));
            QCOMPARE(widget->geometry(), expected.geometry);
            if (auto* box = qobject_cast<QGroupBox*>(widget))
                QCOMPARE(box->title(), expected.caption);
            if (auto* label = qobject_cast<QLabel*>(widget))
                QCOMPARE(label->text(), expected.caption);
            if (auto* button = qobject_cast<QPushButton*>(widget))
                QCOMPARE(button->text(), expected.caption);
        }

        // The item view shows two columns, 80 and 200 pixels wide, without root decoration,
        // selects one whole row at a time and allows no editing in place.
        auto* view = child<QTreeWidget>("lv");
        QCOMPARE(view->headerItem()->text(0), QStringLiteral("名称"));
        QCOMPARE(view->headerItem()->text(1), QStringLiteral("路径"));
        QCOMPARE(view->columnWidth(0), 80);
        QCOMPARE(view->columnWidth(1), 200);
        QVERIFY(!view->rootIsDecorated());
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);

        auto* panel = child<QStatusBar>("sp")->findChild<QLabel*>();
        QCOMPARE(panel->text(), EightItemNotice);
        QCOMPARE(panel->alignment(), Qt::AlignCenter);
    }

    // Follows nextInFocusChain from Edit1 round to Edit1 again, keeping only listed names that
    // accept Tab focus, so the dialog's other widgets do not disturb the comparison.
    void tabOrderRunsFromTheCategoryNameBox()
    {
        openDialog();
        const QStringList expected{"Edit1",   "Button1",  "ListBox1", "Button2", "Button8", "Button9",
                                   "lv",      "Button10", "Button11", "Edit2",   "Edit3",   "Button3",
                                   "Button4", "Button5",  "Button7",  "Button6"};
        QCOMPARE(dialog->focusWidget(), edit("Edit1"));
        QStringList order;
        QWidget* widget = edit("Edit1");
        do {
            if (expected.contains(widget->objectName()) && widget->focusPolicy() & Qt::TabFocus)
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != edit("Edit1"));
        QCOMPARE(order, expected);

        child<QPushButton>("Button5")->setFocus();
        // focusCategoryName must bring focus back to Edit1, here from Button5.
        dialog->focusCategoryName();
        QCOMPARE(dialog->focusWidget(), edit("Edit1"));
    }

    // A third section, Many, gets twelve items; on opening no category is chosen, and choosing
    // Many lists all twelve rows in file order.
    void listsTheCategoriesAndTheItemsOfTheChosenOne()
    {
        QByteArray catalogue = Fixture + "[Many]\r\n";
        // Builds lines Item1=/opt/1 through Item12=/opt/12.
        for (int i = 1; i <= 12; ++i)
            catalogue += "Item" + QByteArray::number(i) + "=/opt/" + QByteArray::number(i) + "\r\n";
        writeCatalogue(catalogue);
        openDialog();
        QCOMPARE(categoryRows(), QStringList({"Tools", "Web", "Many"}));
        QVERIFY(child<QListWidget>("ListBox1")->selectedItems().isEmpty());

        clickCategory(QStringLiteral("Tools"));
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Tools"));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Shell=/bin/sh"}));

        clickCategory(QStringLiteral("Many"));
        QCOMPARE(itemRows().size(), 12);
        QCOMPARE(itemRows().last(), QStringLiteral("Item12=/opt/12"));
    }

    // Choosing row 1 of Tools fills Edit2 and Edit3 with that item alone; Button3 with those boxes
    // then writes the same key and value again, leaving one Shell row.
    void choosingAnItemPutsItsNameAndTargetAloneInTheBoxes()
    {
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Tools"));
        clickItemRow(1);
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("Shell"));
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("/bin/sh"));

        // Adding the chosen item again rewrites the same target, unchanged;
        // the list shows the one entry the file holds.
        click("Button3");
        QCOMPARE(TIniFile(cataloguePath()).ReadString("Tools", "Shell", {}), QStringLiteral("/bin/sh"));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Shell=/bin/sh"}));
    }

    // Closing by Escape and by close() must both run the one restart.
    void addingACategoryWritesNothingYetRestartsOnClose_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box or window manager") << false;
    }

    // A category added only to the list counts as a change: closing runs one restart though the
    // file still equals Fixture.
    void addingACategoryWritesNothingYetRestartsOnClose()
    {
        QFETCH(bool, byEscape);
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Web"));
        edit("Edit1")->setText(QStringLiteral("Games"));
        click("Button1");
        QCOMPARE(categoryRows(), QStringList({"Tools", "Web", "Games"}));
        QCOMPARE(edit("Edit1")->text(), QString());
        QCOMPARE(child<QListWidget>("ListBox1")->selectedItems().value(0)->text(), QStringLiteral("Web"));
        // A name the list already has, in any spelling, gets no second row.
        for (const QString& again : {QStringLiteral("tools"), QStringLiteral(" GAMES ")}) {
            // Case and outer blanks are ignored when matching, so "tools" and " GAMES " add no
            // row.
            edit("Edit1")->setText(again);
            click("Button1");
            QCOMPARE(categoryRows(), QStringList({"Tools", "Web", "Games"}));
        }

        if (byEscape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(restarts, 1);
        QCOMPARE(catalogueBytes(), Fixture);
    }

    // Choosing a category and an item only fills the boxes; nothing changed, so there is no
    // restart and no error.
    void closingWithoutAChangeDoesNotRestart()
    {
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Tools"));
        clickItemRow(0);
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(restarts, 0);
        QVERIFY(platform.errors.isEmpty());
    }

    // Games exists only in the list; it gets its section in the file when its first item is added,
    // after Tools and Web.
    void addingAnItemToANewCategoryCreatesItsSection()
    {
        writeCatalogue(Fixture);
        openDialog();
        edit("Edit1")->setText(QStringLiteral("Games"));
        click("Button1");
        clickCategory(QStringLiteral("Games"));
        fill(QStringLiteral("Games"), QStringLiteral("Chess"), QStringLiteral("/usr/games/chess"));
        click("Button3");

        TIniFile catalogue(cataloguePath());
        QStringList sections;
        catalogue.ReadSections(sections);
        QCOMPARE(sections, QStringList({"Tools", "Web", "Games"}));
        QCOMPARE(catalogue.ReadString("Games", "Chess", {}), QStringLiteral("/usr/games/chess"));
        QCOMPARE(itemRows(), QStringList({"Chess=/usr/games/chess"}));
        QCOMPARE(edit("Edit2")->text(), QString());
        QCOMPARE(edit("Edit3")->text(), QString());

        // The written item leads to one restart.
        dialog->close();
        QCOMPARE(restarts, 1);
    }

    void anItemGoesToTheCategoryNamedInTheBoxNotTheChosenRow_data()
    {
        QTest::addColumn<QString>("categoryBox");
        QTest::addColumn<QStringList>("expectedCategories");
        QTest::newRow("a category of the file") << "Web" << QStringList({"Tools", "Web"});
        QTest::newRow("a category the file has no section for") << "Games" << QStringList({"Tools", "Web", "Games"});
    }

    // The item goes to the section named in Edit1, not to the chosen Tools row; the default
    // "absent" returned for Tools shows it got no Mail key.
    void anItemGoesToTheCategoryNamedInTheBoxNotTheChosenRow()
    {
        QFETCH(QString, categoryBox);
        QFETCH(QStringList, expectedCategories);
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Tools"));
        fill(categoryBox, QStringLiteral("Mail"), QStringLiteral("/usr/bin/mail"));
        click("Button3");

        TIniFile catalogue(cataloguePath());
        QCOMPARE(catalogue.ReadString(categoryBox, "Mail", {}), QStringLiteral("/usr/bin/mail"));
        QCOMPARE(catalogue.ReadString("Tools", "Mail", QStringLiteral("absent")), QStringLiteral("absent"));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Shell=/bin/sh"}));
        // The category list shows the file, with the chosen row kept.
        QCOMPARE(categoryRows(), expectedCategories);
        // The chosen row stays Tools even when a new section adds a row.
        QCOMPARE(child<QListWidget>("ListBox1")->currentItem()->text(), QStringLiteral("Tools"));
    }

    // Row 0, Editor, is chosen and Edit2 is then changed to Shell; Editor is what goes, so the
    // chosen row decides the key.
    void deletingAnItemRemovesTheChosenRowWhateverTheNameBoxSays()
    {
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Tools"));
        clickItemRow(0);
        edit("Edit2")->setText(QStringLiteral("Shell"));
        click("Button4");

        QStringList keys;
        TIniFile(cataloguePath()).ReadSection("Tools", keys);
        QCOMPARE(keys, QStringList({"Shell"}));
        QCOMPARE(itemRows(), QStringList({"Shell=/bin/sh"}));
        QVERIFY(child<QTreeWidget>("lv")->selectedItems().isEmpty());
        QCOMPARE(edit("Edit2")->text(), QString());
        QCOMPARE(edit("Edit3")->text(), QString());
        dialog->close();
        QCOMPARE(restarts, 1);
    }

    // The section named in Edit1, Tools, is erased though Web is chosen; the list then holds the
    // file's one section and no row is chosen.
    void deletingACategoryErasesTheNamedSectionAndDropsTheChosenRow()
    {
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Web"));
        edit("Edit1")->setText(QStringLiteral("Tools"));
        click("Button2");

        QStringList sections;
        TIniFile(cataloguePath()).ReadSections(sections);
        QCOMPARE(sections, QStringList({"Web"}));
        QCOMPARE(categoryRows(), QStringList({"Web"}));
        QVERIFY(child<QListWidget>("ListBox1")->selectedItems().isEmpty());
        QVERIFY(itemRows().isEmpty());
        QCOMPARE(edit("Edit1")->text(), QString());

        // With no row chosen now, deleting again does nothing at all.
        const QByteArray before = catalogueBytes();
        click("Button2");
        QCOMPARE(catalogueBytes(), before);
        QCOMPARE(categoryRows(), QStringList({"Web"}));
        // The panel still shows its opening text, so this second delete raised no hint.
        QCOMPARE(hint(), EightItemNotice);
    }

    // Walks the refusal hints: an item add with no categories at all, an item delete with none
    // chosen, an item add in a catalogue with no chosen row, and an item delete with an empty name
    // box.
    void hintsExplainWhyNothingWasDone()
    {
        openDialog();  // no catalogue file
        fill(QString(), QStringLiteral("Name"), QStringLiteral("/bin/true"));
        edit("Edit2")->setFocus();
        click("Button3");
        QCOMPARE(hint(), AddCategoryFirst);
        // The add-category-first hint moves focus from Edit2 to Edit1.
        QCOMPARE(dialog->focusWidget(), edit("Edit1"));

        click("Button4");
        QCOMPARE(hint(), SelectCategoryFirst);

        writeCatalogue(Fixture);
        // The dialog is rebuilt so it reads the catalogue written just before.
        dialog.reset();
        openDialog();
        fill(QStringLiteral("Tools"), QStringLiteral("Name"), QStringLiteral("/bin/true"));
        click("Button3");
        QCOMPARE(hint(), SelectCategoryFirst);

        clickCategory(QStringLiteral("Tools"));
        clickItemRow(0);
        edit("Edit2")->clear();
        click("Button4");
        QCOMPARE(hint(), SelectItemToDelete);

        // A click on the empty part of the list leaves the boxes filled and no row chosen.
        clickItemRow(1);
        auto* view = child<QTreeWidget>("lv");
        // Five pixels above the viewport's bottom lies below the two rows of Tools, so the click
        // hits no item.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, view->viewport()->height() - 5));
        QVERIFY(view->selectedItems().isEmpty());
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("Shell"));
        click("Button4");
        QCOMPARE(hint(), SelectItemToDelete);

        // The same on the category list: with no row chosen there, "删除" removes no category.
        auto* categories = child<QListWidget>("ListBox1");
        QTest::mouseClick(categories->viewport(), Qt::LeftButton, {}, QPoint(10, categories->viewport()->height() - 5));
        QVERIFY(categories->selectedItems().isEmpty());
        click("Button2");

        QCOMPARE(catalogueBytes(), Fixture);
        dialog->close();
        QCOMPARE(restarts, 0);
    }

    // The browse comes before the category check: with all boxes empty, Button3 first opens the
    // file dialog, which is cancelled, and only then does the hint appear.
    void addingWithEmptyBoxesBrowsesFirst()
    {
        openDialog();  // no catalogue file, so the hint follows whatever the browse gives
        const auto browsed = answerFileDialog(QString());
        click("Button3");
        QVERIFY(*browsed);
        QCOMPARE(hint(), AddCategoryFirst);
        QCOMPARE(edit("Edit3")->text(), QString());
        QVERIFY(!QFile::exists(cataloguePath()));
    }

    // Only the last extension is cut: "archive.tar.gz" gives "archive.tar", and the leading dot of
    // ".bashrc" is no extension.
    void browsingFillsPathAndDisplayName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("displayName");
        QTest::newRow("one extension") << "index.html"
                                       << "index";
        QTest::newRow("two extensions") << "archive.tar.gz"
                                        << "archive.tar";
        QTest::newRow("short") << "x.c"
                               << "x";
        QTest::newRow("no extension") << "README"
                                      << "README";
        QTest::newRow("hidden file") << ".bashrc"
                                     << ".bashrc";
        QTest::newRow("blank and wide characters") << "我的 文件.txt"
                                                   << "我的 文件";
    }

    void browsingFillsPathAndDisplayName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, displayName);
        // The folder name v1.0 holds a dot of its own; the display name must come from the file
        // name alone.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("v1.0")));
        const QString path = dir->filePath(QStringLiteral("v1.0/") + fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        openDialog();
        edit("Edit2")->setText(QStringLiteral("typed before"));
        const auto chosen = answerFileDialog(path);
        click("Button5");
        QVERIFY(*chosen);
        QCOMPARE(edit("Edit3")->text(), path);
        QCOMPARE(edit("Edit2")->text(), displayName);

        // Cancelling leaves both boxes as the previous browse set them.
        const auto cancelled = answerFileDialog(QString());
        click("Button5");
        QVERIFY(*cancelled);
        QCOMPARE(edit("Edit3")->text(), path);
        QCOMPARE(edit("Edit2")->text(), displayName);
    }

    // With the file read-only, each write attempt reports "Unable to write to", the path and a
    // full stop, keeps rows and boxes and writes nothing; with no write done there is no restart.
    void aReadOnlyCatalogueReportsTheFileAndChangesNothing()
    {
        writeCatalogue(Fixture);
        QVERIFY(QFile::setPermissions(cataloguePath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QString refusal = QStringLiteral("Unable to write to ") + cataloguePath() + QLatin1Char('.');
        openDialog();

        clickCategory(QStringLiteral("Tools"));
        fill(QStringLiteral("Tools"), QStringLiteral("Mail"), QStringLiteral("/usr/bin/mail"));
        click("Button3");
        QCOMPARE(platform.errors, QStringList({refusal}));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Shell=/bin/sh"}));
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("Mail"));
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("/usr/bin/mail"));

        click("Button2");
        QCOMPARE(platform.errors, QStringList({refusal, refusal}));
        QCOMPARE(categoryRows(), QStringList({"Tools", "Web"}));
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Tools"));

        QCOMPARE(catalogueBytes(), Fixture);
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(restarts, 0);
    }

    // Names the INI layout cannot hold: '=' splits key from value, a leading '[' starts a section
    // line, a leading ';' starts a comment line, and ']' ends a section name. The leading-'[' row
    // begins with a blank, so leading blanks are skipped before the check.
    void aNameTheCatalogueCannotHoldIsExplainedAndNothingIsWritten_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedHint");
        QTest::newRow("'=' in a name") << "Tools"
                                       << "a=b" << QStringLiteral("提示：显示名称不能包含“=”");
        QTest::newRow("leading '['") << "Tools"
                                     << " [2024] report" << QStringLiteral("提示：显示名称不能以“[”开头");
        QTest::newRow("leading ';'") << "Tools"
                                     << ";x" << QStringLiteral("提示：显示名称不能以“;”开头");
        QTest::newRow("']' in the category") << "To]ols"
                                             << "Mail" << QStringLiteral("提示：分类名称不能包含“]”");
    }

    // The refused add leaves the rows and Edit2 as they were; then Button1 refuses a category with
    // ']' before it joins the list.
    void aNameTheCatalogueCannotHoldIsExplainedAndNothingIsWritten()
    {
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, expectedHint);
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Tools"));
        fill(category, name, QStringLiteral("/usr/bin/mail"));
        click("Button3");
        QCOMPARE(hint(), expectedHint);
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Shell=/bin/sh"}));
        QCOMPARE(edit("Edit2")->text(), name);

        // A new category is checked before it joins the list.
        edit("Edit1")->setText(QStringLiteral("a]b"));
        click("Button1");
        QCOMPARE(hint(), QStringLiteral("提示：分类名称不能包含“]”"));
        QCOMPARE(categoryRows(), QStringList({"Tools", "Web"}));

        QCOMPARE(catalogueBytes(), Fixture);
        QVERIFY(platform.errors.isEmpty());
        dialog->close();
        QCOMPARE(restarts, 0);
    }

    // selectItem chooses Tools and Shell as a click would, filling all three boxes. Button6 then
    // replaces the chosen item: refused names write nothing, and an accepted one takes the old
    // line's place while the leading comment line stays.
    void editingReplacesTheChosenItemInItsPlaceUnderTheNameRules()
    {
        writeCatalogue("; mine\r\n[Tools]\r\nEditor=/usr/bin/editor\r\nShell=/bin/sh\r\nTop=/usr/bin/top\r\n");
        openDialog();
        dialog->selectItem(QStringLiteral("Tools"), QStringLiteral("Shell"));
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Tools"));
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("Shell"));
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("/bin/sh"));

        // The name of another item of the category, in any case, and a name
        // the file cannot hold are refused with a hint; nothing is written.
        const QByteArray before = catalogueBytes();
        // "editor" clashes with Editor because names are compared without regard to case.
        for (const auto& [name, expectedHint] :
             {std::pair{QStringLiteral("editor"), QStringLiteral("提示：该分类已有同名项目")},
              std::pair{QStringLiteral("a=b"), QStringLiteral("提示：显示名称不能包含“=”")}}) {
            edit("Edit2")->setText(name);
            click("Button6");
            QCOMPARE(hint(), expectedHint);
            QCOMPARE(catalogueBytes(), before);
        }

        fill(QStringLiteral("Tools"), QStringLiteral("Bash"), QStringLiteral("/bin/bash"));
        click("Button6");
        // Bash sits between Editor and Top where Shell was, and "; mine" is kept.
        QCOMPARE(catalogueBytes(), QByteArray("; mine\r\n[Tools]\r\nEditor=/usr/bin/editor\r\nBash=/bin/bash\r\n"
                                              "Top=/usr/bin/top\r\n"));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Bash=/bin/bash", "Top=/usr/bin/top"}));
        dialog->reject();
        QCOMPARE(restarts, 1);
    }

    // Rows for an edit of A's X. A category box matching A after trimming and case folding is
    // accepted, as is a name that differs from X only in case, and the stored name is trimmed, so
    // " W " becomes W. A box naming B or a category not in the file is refused, as are y (Y in
    // another case) and names that are empty after trimming.
    void editingChangesOnlyTheChosenItemOfTheChosenCategory_data()
    {
        QTest::addColumn<QString>("categoryBox");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedHint");
        QTest::addColumn<QByteArray>("expectedA");
        const QByteArray unchanged = "X=/a/x\r\nY=/a/y\r\n";
        QTest::newRow("renamed in its category") << "A"
                                                 << "W" << EightItemNotice << QByteArray("W=/new\r\nY=/a/y\r\n");
        QTest::newRow("the category box in another spelling")
            << " a "
            << " W " << EightItemNotice << QByteArray("W=/new\r\nY=/a/y\r\n");
        QTest::newRow("in letter case only") << "A"
                                             << "x" << EightItemNotice << QByteArray("x=/new\r\nY=/a/y\r\n");
        QTest::newRow("the box names another category") << "B"
                                                        << "Z" << EditInChosenCategory << unchanged;
        QTest::newRow("the box names a new category") << "C"
                                                      << "W" << EditInChosenCategory << unchanged;
        QTest::newRow("a name another item holds") << "A"
                                                   << "y" << NameTaken << unchanged;
        QTest::newRow("an empty name") << "A"
                                       << "" << ItemNameEmpty << unchanged;
        QTest::newRow("a blank name") << "A"
                                      << " \t " << ItemNameEmpty << unchanged;
    }

    // Category A's item X is chosen; the boxes are changed and "修改" pressed.
    // B holds an X and a Z of its own, which no edit of A may touch.
    void editingChangesOnlyTheChosenItemOfTheChosenCategory()
    {
        QFETCH(QString, categoryBox);
        QFETCH(QString, name);
        QFETCH(QString, expectedHint);
        QFETCH(QByteArray, expectedA);
        // B holds its own X, so an edit that found X by name alone would reach into B as well.
        const QByteArray b = "[B]\r\nX=/b/x\r\nZ=/b/z\r\n";
        writeCatalogue("[A]\r\nX=/a/x\r\nY=/a/y\r\n" + b);
        openDialog();
        dialog->selectItem(QStringLiteral("A"), QStringLiteral("X"));
        fill(categoryBox, name, QStringLiteral("/new"));
        click("Button6");

        QCOMPARE(hint(), expectedHint);
        // A's lines must read expectedA, and B's bytes must be untouched.
        QCOMPARE(catalogueBytes(), "[A]\r\n" + expectedA + b);
        // The rows show what the file holds: the stored, trimmed names.
        QStringList rows = QString::fromUtf8(expectedA).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(itemRows(), rows);
        QCOMPARE(categoryRows(), QStringList({"A", "B"}));
        dialog->reject();
        // Only an accepted edit writes, so only the rows expecting EightItemNotice restart.
        QCOMPARE(restarts, expectedHint == EightItemNotice ? 1 : 0);
    }

    void blankNamesAreRefusedWithAHint()
    {
        writeCatalogue(Fixture);
        openDialog();
        edit("Edit1")->setText(QStringLiteral("  "));
        click("Button1");
        QCOMPARE(hint(), CategoryNameEmpty);
        QCOMPARE(categoryRows(), QStringList({"Tools", "Web"}));

        clickCategory(QStringLiteral("Tools"));
        fill(QStringLiteral("Tools"), QStringLiteral(" "), QStringLiteral("/bin/true"));
        click("Button3");
        QCOMPARE(hint(), ItemNameEmpty);
        QCOMPARE(dialog->focusWidget(), edit("Edit2"));
        QCOMPARE(catalogueBytes(), Fixture);
        dialog->reject();
        QCOMPARE(restarts, 0);
    }

    // With no category chosen, Button6 asks for a category; with Tools chosen but no item, Button6
    // and Button11 each ask for an item to act on.
    void editingWithoutAChosenItemExplainsWhy()
    {
        writeCatalogue(Fixture);
        openDialog();
        click("Button6");
        QCOMPARE(hint(), SelectCategoryFirst);
        clickCategory(QStringLiteral("Tools"));
        click("Button6");
        QCOMPARE(hint(), QStringLiteral("提示：请选择要修改的项目"));
        click("Button11");
        QCOMPARE(hint(), QStringLiteral("提示：请选择要移动的项目"));
        QCOMPARE(catalogueBytes(), Fixture);
        dialog->reject();
        QCOMPARE(restarts, 0);
    }

    // Web goes up to first place and a second press changes nothing, while New, never written,
    // stays after the file's sections. Then Editor moves down past Shell, stays selected, and the
    // file is rewritten in the new order.
    void upAndDownMoveTheChosenCategoryAndItemInTheFile()
    {
        writeCatalogue(Fixture);
        openDialog();
        edit("Edit1")->setText(QStringLiteral("New"));
        click("Button1");
        clickCategory(QStringLiteral("Web"));
        click("Button8");
        // Past the first place nothing moves; a category not yet in the file
        // keeps its row after the file's.
        click("Button8");
        QCOMPARE(categoryRows(), QStringList({"Web", "Tools", "New"}));
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Web"));
        clickCategory(QStringLiteral("Tools"));
        clickItemRow(0);
        click("Button11");
        QCOMPARE(itemRows(), QStringList({"Shell=/bin/sh", "Editor=/usr/bin/editor"}));
        QCOMPARE(child<QTreeWidget>("lv")->selectedItems().value(0)->text(0), QStringLiteral("Editor"));
        // New has no section, so the file holds only Web and Tools, both in their new order.
        QCOMPARE(catalogueBytes(), QByteArray("[Web]\r\nHome=http://example.org/\r\n"
                                              "[Tools]\r\nShell=/bin/sh\r\nEditor=/usr/bin/editor\r\n"));
        dialog->reject();
        QCOMPARE(restarts, 1);
    }

    // Moves of A's Y: a box naming A, also as " a ", lets Y go up to give Y then X; a box naming
    // B, or C which has no Y, refuses either button with EditInChosenCategory.
    void itemMovesActOnlyInTheChosenCategory_data()
    {
        QTest::addColumn<QString>("categoryBox");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("expectedHint");
        QTest::addColumn<QByteArray>("expectedA");
        const QByteArray unchanged = "X=/a/x\r\nY=/a/y\r\n";
        const QByteArray moved = "Y=/a/y\r\nX=/a/x\r\n";
        QTest::newRow("up in the chosen category") << "A" << QByteArray("Button10") << EightItemNotice << moved;
        QTest::newRow("the category box in another spelling")
            << " a " << QByteArray("Button10") << EightItemNotice << moved;
        QTest::newRow("up, the box naming another category")
            << "B" << QByteArray("Button10") << EditInChosenCategory << unchanged;
        QTest::newRow("down, the box naming another category")
            << "B" << QByteArray("Button11") << EditInChosenCategory << unchanged;
        QTest::newRow("down, the box naming a category without the item")
            << "C" << QByteArray("Button11") << EditInChosenCategory << unchanged;
    }

    // Category A's item Y is chosen, the category box changed and "上移" or
    // "下移" pressed. B holds the same names in the other order, which no move
    // in A may touch.
    void itemMovesActOnlyInTheChosenCategory()
    {
        QFETCH(QString, categoryBox);
        QFETCH(QByteArray, button);
        QFETCH(QString, expectedHint);
        QFETCH(QByteArray, expectedA);
        // B lists Y and X the other way round and C holds only Z, so both must come through byte
        // for byte.
        const QByteArray b = "[B]\r\nY=/b/y\r\nX=/b/x\r\n[C]\r\nZ=/c/z\r\n";
        writeCatalogue("[A]\r\nX=/a/x\r\nY=/a/y\r\n" + b);
        openDialog();
        dialog->selectItem(QStringLiteral("A"), QStringLiteral("Y"));
        edit("Edit1")->setText(categoryBox);
        click(button.constData());

        QCOMPARE(hint(), expectedHint);
        QCOMPARE(catalogueBytes(), "[A]\r\n" + expectedA + b);
        QCOMPARE(itemRows(), QString::fromUtf8(expectedA).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
        // Y stays the selected row whether or not it moved.
        QCOMPARE(child<QTreeWidget>("lv")->selectedItems().value(0)->text(0), QStringLiteral("Y"));
        dialog->reject();
        QCOMPARE(restarts, expectedHint == EightItemNotice ? 1 : 0);
    }

    void aFailedRestartIsShownAndTheDialogStillCloses_data()
    {
        QTest::addColumn<bool>("positionFileRefused");
        QTest::newRow("position file unwritable") << true;
        QTest::newRow("script not creatable") << false;
    }

    // The restart throws either an EIniFileException or a std::runtime_error; each message is
    // reported once with a full stop added, e.g. "Cannot create file mirttemp.bat.", and the
    // dialog still hides.
    void aFailedRestartIsShownAndTheDialogStillCloses()
    {
        QFETCH(bool, positionFileRefused);
        restartAction = [positionFileRefused] {
            if (positionFileRefused)
                throw EIniFileException(QStringLiteral("Unable to write to /prog/temp.ini"));
            throw std::runtime_error("Cannot create file mirttemp.bat");
        };
        openDialog();
        edit("Edit1")->setText(QStringLiteral("Games"));
        click("Button1");
        dialog->close();
        QCOMPARE(restarts, 1);
        QCOMPARE(platform.errors,
                 QStringList({positionFileRefused ? QStringLiteral("Unable to write to /prog/temp.ini.")
                                                  : QStringLiteral("Cannot create file mirttemp.bat.")}));
        QVERIFY(!dialog->isVisible());
    }
};

// Runs SettingsDialogTest through runWithPrivateHome and returns its result as the exit code.
int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<SettingsDialogTest>(argc, argv);
}

#include "tst_settings_dialog.moc"
