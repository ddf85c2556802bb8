/*
 * Drives the settings dialog through its category add, item add and browse buttons, then checks
 * the catalogue's bytes and sections, the category and item rows, the three text boxes, the status
 * hint and how many restarts ran. Every slot runs between init and cleanup, which call begin and
 * end, so each test and each data row starts from its own fixture state. A slot ending in _data
 * fills a QTest table whose rows QFETCH reads in the slot of the same name, and each row is a
 * separate run.
 */
#include "QtTestMain.h"
#include "SettingsSupport.h"

using namespace tolvane::testing::settings;

// Adding categories and items, and browsing for an item's target: what is written, and what is refused.
class SettingsAddTest : public QObject, SettingsDialogFixture {
    Q_OBJECT

private Q_SLOTS:
    void init() { begin(); }
    void cleanup() { end(); }

    // Two rows that must end alike: closing by the Escape key, and closing by a direct close()
    // call as the close box or window manager would.
    void addingACategoryWritesNothingYetRestartsOnClose_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close box or window manager") << false;
    }

    // Button1 adds the name in Edit1 to the category list only: the file stays equal to Fixture,
    // yet the add counts as a change, so closing runs exactly one restart.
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
            // "tools" differs from Tools only in case, and " GAMES " differs from Games in case
            // and outer blanks; after each add there are still three rows.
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

    // The section for a category that exists only in the list is written at its first item add,
    // after the sections the file already had.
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
        // The rows show only the new section's single item, and a successful add clears both the
        // name and target boxes.
        QCOMPARE(itemRows(), QStringList({"Chess=/usr/games/chess"}));
        QCOMPARE(edit("Edit2")->text(), QString());
        QCOMPARE(edit("Edit3")->text(), QString());

        dialog->close();
        QCOMPARE(restarts, 1);
    }

    // Web already has a section; Games has none, so adding to it creates the section and its row
    // joins the category list.
    void anItemGoesToTheCategoryNamedInTheBoxNotTheChosenRow_data()
    {
        QTest::addColumn<QString>("categoryBox");
        QTest::addColumn<QStringList>("expectedCategories");
        QTest::newRow("a category of the file") << "Web" << QStringList({"Tools", "Web"});
        QTest::newRow("a category the file has no section for") << "Games" << QStringList({"Tools", "Web", "Games"});
    }

    // Tools is the chosen row but Edit1 names another category, so the item lands under that one
    // and the rows of Tools stay as before.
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
        // ReadString hands back its default "absent" only when Tools has no Mail key, which shows
        // nothing went there.
        QCOMPARE(catalogue.ReadString("Tools", "Mail", QStringLiteral("absent")), QStringLiteral("absent"));
        QCOMPARE(itemRows(), QStringList({"Editor=/usr/bin/editor", "Shell=/bin/sh"}));
        // The category list shows the file, with the chosen row kept.
        QCOMPARE(categoryRows(), expectedCategories);
        QCOMPARE(child<QListWidget>("ListBox1")->currentItem()->text(), QStringLiteral("Tools"));
    }

    // With every box empty, Button3 opens the file dialog before any other check; the answer
    // cancels, so the target box stays empty, the missing category then stops the add, and no
    // catalogue file is created.
    void addingWithEmptyBoxesBrowsesFirst()
    {
        openDialog();  // no catalogue file, so the hint follows whatever the browse gives
        // An empty name makes the helper cancel the dialog; the flag it returns turns true once a
        // file dialog has come up and been answered.
        const auto browsed = answerFileDialog(QString());
        click("Button3");
        QVERIFY(*browsed);
        QCOMPARE(hint(), AddCategoryFirst);
        QCOMPARE(edit("Edit3")->text(), QString());
        QVERIFY(!QFile::exists(cataloguePath()));
    }

    // The display name is the file name with its last extension cut off: "archive.tar.gz" gives
    // "archive.tar" and "x.c" gives "x". A name without a dot, or whose only dot comes first as in
    // ".bashrc", is kept whole.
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

    // The file sits in a folder named v1.0, whose dot belongs to the path; a display name cut at
    // the path's last dot would fail the README and .bashrc rows.
    void browsingFillsPathAndDisplayName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, displayName);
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

        const auto cancelled = answerFileDialog(QString());
        click("Button5");
        QVERIFY(*cancelled);
        QCOMPARE(edit("Edit3")->text(), path);
        QCOMPARE(edit("Edit2")->text(), displayName);
    }

    // The catalogue is made read-only before the dialog opens. The item add and the category
    // delete each report the same write refusal once, keep rows and boxes as they were and leave
    // the bytes equal to Fixture; with no write done, closing runs no restart.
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

        // Button2 tries to delete the chosen Tools category; after the refusal its row stays and
        // Edit1 still names it.
        click("Button2");
        QCOMPARE(platform.errors, QStringList({refusal, refusal}));
        QCOMPARE(categoryRows(), QStringList({"Tools", "Web"}));
        QCOMPARE(edit("Edit1")->text(), QStringLiteral("Tools"));

        QCOMPARE(catalogueBytes(), Fixture);
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(restarts, 0);
    }

    // Each row holds a name the INI file cannot store as typed: '=' separates key from value, a
    // line starting with '[' opens a section, one starting with ';' is a comment, and ']' would
    // end a section name early. The leading-'[' row begins with a blank, so the check looks past
    // leading blanks.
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

    // After the refused item add, the rows stay as in Fixture and Edit2 keeps the rejected name; a
    // new category with ']' is then refused before it reaches the list.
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

    // Names that are blank once trimmed count as empty: "  " as a category and " " as an item name
    // are both refused, and the item refusal puts focus in Edit2.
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
};

int main(int argc, char** argv)
{
    return tolvane::testing::runWithPrivateHome<SettingsAddTest>(argc, argv);
}

#include "tst_settings_add.moc"
