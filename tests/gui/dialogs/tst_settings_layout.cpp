/*
 * Checks the settings dialog as it opens and as its lists are first used. It covers the fixed
 * frame, title and size; the parent, geometry and caption of each listed control; the item view's
 * columns and selection rules; the status panel text; the tab order; and how choosing a category
 * or an item fills the lists and boxes. Tests that look at rows first write a catalogue, so the
 * rows come from a known file. The layout test stops early when the frame check fails.
 */
#include "QtTestMain.h"
#include "SettingsSupport.h"

using namespace tolvane::testing::settings;

// The dialog as it opens: its window and controls, its lists and the boxes a chosen row fills.
class SettingsLayoutTest : public QObject, SettingsDialogFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { end(); }

    void windowAndControlsStandAsLaidOut()
    {
        openDialog();
        checkFixedDialogFrame(*dialog, QStringLiteral("frm_set"), QStringLiteral("设置"), QSize(446, 292));
        // A failing comparison inside checkFixedDialogFrame returns only from that helper, so
        // currentTestFailed is checked here to stop before the control table.
        if (QTest::currentTestFailed())
            return;

        // Each entry gives a control's object name, its parent widget's object name, its geometry
        // in the parent's coordinates and the caption it should show.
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
        // Captions are compared only for group boxes, labels and push buttons; for other widget
        // types the caption field is ignored. GroupBox2 is a group box, so its empty caption is
        // checked as an empty title.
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

        auto* view = child<QTreeWidget>("lv");
        QCOMPARE(view->headerItem()->text(0), QStringLiteral("名称"));
        QCOMPARE(view->headerItem()->text(1), QStringLiteral("路径"));
        QCOMPARE(view->columnWidth(0), 80);
        QCOMPARE(view->columnWidth(1), 200);
        // The item view is a flat list that selects one whole row at a time and offers no in-place
        // editing.
        QVERIFY(!view->rootIsDecorated());
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);

        // The panel text is the first QLabel found under the status bar sp. It starts as
        // EightItemNotice, the same text the edit and move tests expect after a successful write.
        auto* panel = child<QStatusBar>("sp")->findChild<QLabel*>();
        QCOMPARE(panel->text(), EightItemNotice);
        QCOMPARE(panel->alignment(), Qt::AlignCenter);
    }

    void tabOrderRunsFromTheCategoryNameBox()
    {
        openDialog();
        // The tab stops are listed in chain order starting at Edit1. The walk keeps only these
        // names, and only widgets that accept Tab focus, so other widgets in the chain are
        // ignored.
        const QStringList expected{"Edit1",   "Button1",  "ListBox1", "Button2", "Button8", "Button9",
                                   "lv",      "Button10", "Button11", "Edit2",   "Edit3",   "Button3",
                                   "Button4", "Button5",  "Button7",  "Button6"};
        QCOMPARE(dialog->focusWidget(), edit("Edit1"));
        QStringList order;
        QWidget* widget = edit("Edit1");
        // The focus chain is circular, and the walk stops when it comes back to Edit1.
        do {
            if (expected.contains(widget->objectName()) && widget->focusPolicy() & Qt::TabFocus)
                order << widget->objectName();
            widget = widget->nextInFocusChain();
        } while (widget != edit("Edit1"));
        QCOMPARE(order, expected);

        // Focus is first moved to Button5, so returning to Edit1 is the work of focusCategoryName.
        child<QPushButton>("Button5")->setFocus();
        dialog->focusCategoryName();
        QCOMPARE(dialog->focusWidget(), edit("Edit1"));
    }

    void listsTheCategoriesAndTheItemsOfTheChosenOne()
    {
        // A third category with twelve items checks that a long list shows every row, ending with
        // Item12.
        QByteArray catalogue = Fixture + "[Many]\r\n";
        for (int i = 1; i <= 12; ++i)
            catalogue += "Item" + QByteArray::number(i) + "=/opt/" + QByteArray::number(i) + "\r\n";
        writeCatalogue(catalogue);
        openDialog();
        QCOMPARE(categoryRows(), QStringList({"Tools", "Web", "Many"}));
        // No category is chosen when the dialog opens.
        QVERIFY(child<QListWidget>("ListBox1")->selectedItems().isEmpty());

        // Clicking a category copies its name into Edit1 and lists its items as name=target rows.
        clickCategory(QStringLiteral("Tools"));
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Tools"));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Shell=/bin/sh"}));

        clickCategory(QStringLiteral("Many"));
        QCOMPARE(itemRows().size(), 12);
        QCOMPARE(itemRows().last(), QStringLiteral("Item12=/opt/12"));
    }

    void choosingAnItemPutsItsNameAndTargetAloneInTheBoxes()
    {
        writeCatalogue(Fixture);
        openDialog();
        clickCategory(QStringLiteral("Tools"));
        // Row 1 is Shell, the second item of Tools. The name and the target go into separate boxes
        // rather than as the joined row text.
        clickItemRow(1);
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("Shell"));
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("/bin/sh"));

        // Adding the chosen item again rewrites the same target, unchanged;
        // the list shows the one entry the file holds.
        click("Button3");
        // Reading the file through TIniFile confirms the stored target, and the row list confirms
        // no second Shell entry was added.
        QCOMPARE(TIniFile(cataloguePath()).ReadString("Tools", "Shell", {}), QStringLiteral("/bin/sh"));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Shell=/bin/sh"}));
    }
};

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<SettingsLayoutTest>(argc, argv);
}

#include "tst_settings_layout.moc"
