/*
 * Drives the settings dialog's "修改" button (Button6) and checks four things after each press: the
 * catalogue file bytes, the list rows, the hint text and the restart count. Each test writes a
 * catalogue, opens the dialog, chooses a category and an item, fills the boxes and clicks. A
 * refused edit must leave the file byte for byte as written and the restart count at zero. An
 * accepted edit rewrites the chosen line where it stood, and one restart is counted once the
 * dialog is rejected.
 */
#include "QtTestMain.h"
#include "SettingsSupport.h"

using namespace tolvane::testing::settings;

// Editing the chosen item in its place.
class SettingsEditTest : public QObject, SettingsDialogFixture {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before each test function and cleanup after it, so begin and end bracket
    // every test, including each data row.
    void init() { begin(); }
    void cleanup() { end(); }

    void editingReplacesTheChosenItemInItsPlaceUnderTheNameRules()
    {
        // The comment line, the CRLF endings and Shell's middle place let the later byte
        // comparison prove that the edited line stays in place and everything else is kept as
        // written.
        writeCatalogue("; mine\r\n[Tools]\r\nEditor=/usr/bin/editor\r\nShell=/bin/sh\r\nTop=/usr/bin/top\r\n");
        openDialog();
        dialog->selectItem(QStringLiteral("Tools"), QStringLiteral("Shell"));
        // Choosing an item fills the category, name and target boxes.
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Tools"));
        QCOMPARE(edit("Edit2")->text(), QStringLiteral("Shell"));
        QCOMPARE(edit("Edit3")->text(), QStringLiteral("/bin/sh"));

        // The name of another item of the category, in any case, and a name
        // the file cannot hold are refused with a hint; nothing is written.
        const QByteArray before = catalogueBytes();
        // Each pair is a refused name and the exact hint it must raise. "editor" differs from the
        // existing Editor only in letter case, and "a=b" holds the key=value separator.
        for (const auto& [name, expectedHint] :
             {std::pair{QStringLiteral("editor"), QStringLiteral("提示：该分类已有同名项目")},
              std::pair{QStringLiteral("a=b"), QStringLiteral("提示：显示名称不能包含“=”")}}) {
            edit("Edit2")->setText(name);
            click("Button6");
            QCOMPARE(hint(), expectedHint);
            QCOMPARE(catalogueBytes(), before);
        }

        // The new name and target replace Shell's line in place, not at the end of the section.
        fill(QStringLiteral("Tools"), QStringLiteral("Bash"), QStringLiteral("/bin/bash"));
        click("Button6");
        QCOMPARE(catalogueBytes(), QByteArray("; mine\r\n[Tools]\r\nEditor=/usr/bin/editor\r\nBash=/bin/bash\r\n"
                                              "Top=/usr/bin/top\r\n"));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Bash=/bin/bash", "Top=/usr/bin/top"}));
        dialog->reject();
        // Only the accepted edit counts; the two refused presses above added no restart.
        QCOMPARE(restarts, 1);
    }

    // Each row sets the category box and the name, and gives the hint expected after the press and
    // the expected lines of section A. unchanged equals A as written, so those rows expect no
    // write.
    void editingChangesOnlyTheChosenItemOfTheChosenCategory_data()
    {
        QTest::addColumn<QString>("categoryBox");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expectedHint");
        QTest::addColumn<QByteArray>("expectedA");
        const QByteArray unchanged = "X=/a/x\r\nY=/a/y\r\n";
        QTest::newRow("renamed in its category") << "A"
                                                 << "W" << EightItemNotice << QByteArray("W=/new\r\nY=/a/y\r\n");
        // " a " still names A, so case and surrounding spaces in the box are ignored; the name " W
        // " is stored trimmed as W.
        QTest::newRow("the category box in another spelling")
            << " a "
            << " W " << EightItemNotice << QByteArray("W=/new\r\nY=/a/y\r\n");
        // A name equal to the chosen X but for case is not a clash with another item, so it is
        // stored as x.
        QTest::newRow("in letter case only") << "A"
                                             << "x" << EightItemNotice << QByteArray("x=/new\r\nY=/a/y\r\n");
        // A box naming another existing category, or one not in the file, refuses the edit instead
        // of moving the item there.
        QTest::newRow("the box names another category") << "B"
                                                        << "Z" << EditInChosenCategory << unchanged;
        QTest::newRow("the box names a new category") << "C"
                                                      << "W" << EditInChosenCategory << unchanged;
        // y clashes with Y of the same category despite the case difference.
        QTest::newRow("a name another item holds") << "A"
                                                   << "y" << NameTaken << unchanged;
        QTest::newRow("an empty name") << "A"
                                       << "" << ItemNameEmpty << unchanged;
        // A name of only spaces and tabs counts as empty.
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
        // B follows A and is compared byte for byte, so any touch of B's own X or Z fails the
        // test.
        const QByteArray b = "[B]\r\nX=/b/x\r\nZ=/b/z\r\n";
        writeCatalogue("[A]\r\nX=/a/x\r\nY=/a/y\r\n" + b);
        openDialog();
        dialog->selectItem(QStringLiteral("A"), QStringLiteral("X"));
        fill(categoryBox, name, QStringLiteral("/new"));
        click("Button6");

        QCOMPARE(hint(), expectedHint);
        QCOMPARE(catalogueBytes(), "[A]\r\n" + expectedA + b);
        // The rows show what the file holds: the stored, trimmed names.
        QStringList rows = QString::fromUtf8(expectedA).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(itemRows(), rows);
        QCOMPARE(categoryRows(), QStringList({"A", "B"}));
        dialog->reject();
        // Only rows ending in EightItemNotice wrote the file, and each expects one restart;
        // refused rows expect none.
        QCOMPARE(restarts, expectedHint == EightItemNotice ? 1 : 0);
    }

    void editingWithoutAChosenItemExplainsWhy()
    {
        writeCatalogue(Fixture);
        openDialog();
        // With nothing chosen, the hint asks for a category. After Tools is chosen but no item,
        // Button6 and Button11 each ask for an item in their own words.
        click("Button6");
        QCOMPARE(hint(), SelectCategoryFirst);
        clickCategory(QStringLiteral("Tools"));
        click("Button6");
        QCOMPARE(hint(), QStringLiteral("提示：请选择要修改的项目"));
        click("Button11");
        QCOMPARE(hint(), QStringLiteral("提示：请选择要移动的项目"));
        // None of the refused presses changed the file.
        QCOMPARE(catalogueBytes(), Fixture);
        dialog->reject();
        QCOMPARE(restarts, 0);
    }
};

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<SettingsEditTest>(argc, argv);
}

#include "tst_settings_edit.moc"
