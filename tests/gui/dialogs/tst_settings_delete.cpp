/*
 * Checks the two delete buttons: the item delete removes the chosen row's key whatever Edit2 says,
 * and the category delete erases the section that Edit1 names. It also checks the hints shown when
 * nothing is chosen to act on, in which cases the catalogue keeps the bytes of Fixture and closing
 * runs no restart.
 */
#include "QtTestMain.h"
#include "SettingsSupport.h"

using namespace tolvane::testing::settings;

// Deleting items and categories, and the hints where there is nothing chosen to act on.
class SettingsDeleteTest : public QObject, SettingsDialogFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { end(); }

    // Editor, row 0, is chosen and Edit2 is then set to Shell; only Editor leaves the file and the
    // rows, after which no row is chosen, both boxes are empty and closing runs one restart.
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

    // Web is the chosen row but Edit1 names Tools, and Tools is the section erased; the list then
    // shows only Web, with nothing chosen, no item rows and an empty Edit1.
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
        QCOMPARE(hint(), EightItemNotice);
    }

    // With no catalogue file, an item add asks for a category first and moves focus to Edit1, and
    // an item delete asks for a chosen category. With Fixture but nothing chosen, the add asks the
    // same, and a chosen row with an emptied Edit2 asks for an item.
    void hintsExplainWhyNothingWasDone()
    {
        openDialog();  // no catalogue file
        fill(QString(), QStringLiteral("Name"), QStringLiteral("/bin/true"));
        edit("Edit2")->setFocus();
        click("Button3");
        QCOMPARE(hint(), AddCategoryFirst);
        QCOMPARE(dialog->focusWidget(), edit("Edit1"));

        click("Button4");
        QCOMPARE(hint(), SelectCategoryFirst);

        writeCatalogue(Fixture);
        // Rebuilt so the dialog reads the catalogue written on the line above.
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
        // The point five pixels above the viewport's bottom lies below the two rows of Tools, so
        // no item is hit and the selection is cleared.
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
};

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<SettingsDeleteTest>(argc, argv);
}

#include "tst_settings_delete.moc"
