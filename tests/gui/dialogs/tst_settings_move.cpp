/*
 * Drives the up and down buttons for categories (Button8, Button9) and for items (Button10,
 * Button11). After each press it checks the reordered rows, the selection, the file bytes and the
 * restart count. An item move acts only when the category box names the category whose item is
 * chosen, ignoring case and surrounding spaces. Otherwise it shows EditInChosenCategory and writes
 * nothing, while a successful write shows EightItemNotice.
 */
#include "QtTestMain.h"
#include "SettingsSupport.h"

using namespace tolvane::testing::settings;

// Moving categories and items up and down in the file.
class SettingsMoveTest : public QObject, SettingsDialogFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { end(); }

    void upAndDownMoveTheChosenCategoryAndItemInTheFile()
    {
        writeCatalogue(Fixture);
        openDialog();
        // New is added to the category list only; the final file bytes show no section for it.
        edit("Edit1")->setText(QStringLiteral("New"));
        click("Button1");
        clickCategory(QStringLiteral("Web"));
        // The first press moves Web above Tools in both the list and the file.
        click("Button8");
        // Past the first place nothing moves; a category not yet in the file
        // keeps its row after the file's.
        click("Button8");
        QCOMPARE(categoryRows(), QStringList({"Web", "Tools", "New"}));
        // Edit1 holds Web, the category clicked before the moves.
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Web"));
        clickCategory(QStringLiteral("Tools"));
        clickItemRow(0);
        // Editor, at row 0, moves down past Shell, and the selection follows it to its new row.
        click("Button11");
        QCOMPARE(itemRows(), QStringList({"Shell=/bin/sh", "Editor=/usr/bin/editor"}));
        QCOMPARE(child<QTreeWidget>("lv")->selectedItems().value(0)->text(0), QStringLiteral("Editor"));
        // The file holds both sections swapped and Tools' two items swapped, with no New section.
        QCOMPARE(catalogueBytes(), QByteArray("[Web]\r\nHome=http://example.org/\r\n"
                                              "[Tools]\r\nShell=/bin/sh\r\nEditor=/usr/bin/editor\r\n"));
        dialog->reject();
        // Several moves before closing still count as one restart.
        QCOMPARE(restarts, 1);
    }

    void itemMovesActOnlyInTheChosenCategory_data()
    {
        QTest::addColumn<QString>("categoryBox");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("expectedHint");
        QTest::addColumn<QByteArray>("expectedA");
        const QByteArray unchanged = "X=/a/x\r\nY=/a/y\r\n";
        // unchanged is A as written; moved is A after Y goes up one place.
        const QByteArray moved = "Y=/a/y\r\nX=/a/x\r\n";
        QTest::newRow("up in the chosen category") << "A" << QByteArray("Button10") << EightItemNotice << moved;
        QTest::newRow("the category box in another spelling")
            << " a " << QByteArray("Button10") << EightItemNotice << moved;
        QTest::newRow("up, the box naming another category")
            << "B" << QByteArray("Button10") << EditInChosenCategory << unchanged;
        QTest::newRow("down, the box naming another category")
            << "B" << QByteArray("Button11") << EditInChosenCategory << unchanged;
        // C exists in the file but holds no Y, and the move is still refused as outside the chosen
        // category.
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
        // B lists Y before X, the reverse of A, so a move made by name in the wrong section would
        // show in its bytes. C follows B, so a change to any later section fails the check too.
        const QByteArray b = "[B]\r\nY=/b/y\r\nX=/b/x\r\n[C]\r\nZ=/c/z\r\n";
        writeCatalogue("[A]\r\nX=/a/x\r\nY=/a/y\r\n" + b);
        openDialog();
        dialog->selectItem(QStringLiteral("A"), QStringLiteral("Y"));
        edit("Edit1")->setText(categoryBox);
        click(button.constData());

        QCOMPARE(hint(), expectedHint);
        QCOMPARE(catalogueBytes(), "[A]\r\n" + expectedA + b);
        QCOMPARE(itemRows(), QString::fromUtf8(expectedA).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
        // The selection stays on Y whether or not it moved.
        QCOMPARE(child<QTreeWidget>("lv")->selectedItems().value(0)->text(0), QStringLiteral("Y"));
        dialog->reject();
        QCOMPARE(restarts, expectedHint == EightItemNotice ? 1 : 0);
    }
};

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<SettingsMoveTest>(argc, argv);
}

#include "tst_settings_move.moc"
