/*
 * Checks what dropping files onto the panel writes to config.ini. Items go into the showing
 * category, and names are altered to fit the file format. A failed write or a missing catalogue
 * changes nothing. dropFiles delivers the drop, and results are read back from the file and from
 * the fixture platform's errors and restartScripts lists.
 */
#include "PanelSupport.h"
#include "QtTestMain.h"

#include "shell/session/Autostart.h"
#include "ui/LaunchButton.h"
#include "ui/MultiRowTabWidget.h"
#include "ui/PanelStatusBar.h"
#include "ui/TitleStrip.h"
#include "ui/u_set.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrl>

using tolvane::testing::PanelFixture;
using tolvane::ui::LaunchButton;
using namespace tolvane::testing::panel;

class PanelDropTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dropWritesItemsIntoTheShowingCategory();
    void dropOntoReadOnlyCatalogueShowsErrorWithoutRestart();
    void dropOntoPanelWithoutTabsOpensSettings();
    void dropOfNamesTheFormatCannotHoldAddsThemMapped();
};

void PanelDropTest::dropWritesItemsIntoTheShowingCategory()
{
    // Tools starts with eight items: README.txt plus t2 to t8.
    QByteArray catalogue = "[Tools]\r\nREADME.txt=/old/readme\r\n";
    for (int i = 2; i <= 8; ++i)
        catalogue += "t" + QByteArray::number(i) + "=/bin/t\r\n";
    catalogue += "[Other]\r\nz=/z\r\n";
    PanelFixture fixture(catalogue);
    auto& panel = fixture.panel();
    const QString longPath = "/deep/" + QString(1100, QLatin1Char('d'));
    // The dropped readme.txt replaces README.txt's target in place, keeping the stored spelling.
    // Of the two notes.md drops the later one, /b/notes.md, wins, and new names append at the end
    // of Tools before [Other].
    dropFiles(&panel, {"/a/notes.md", "/b/notes.md", "/c/readme.txt", "/srv/folder", longPath});
    QByteArray expected = "[Tools]\r\nREADME.txt=/c/readme.txt\r\n";
    for (int i = 2; i <= 8; ++i)
        expected += "t" + QByteArray::number(i) + "=/bin/t\r\n";
    expected += "notes.md=/b/notes.md\r\nfolder=/srv/folder\r\n";
    // longPath is 6 + 1100 = 1106 characters, stored cut to 1024. Its key is the cut path without
    // "/deep/", so 1018 d's.
    const QByteArray cut = longPath.left(1024).toUtf8();
    expected += cut.mid(6) + "=" + cut + "\r\n";
    expected += "[Other]\r\nz=/z\r\n";
    QCOMPARE(fixture.readFile("config.ini"), expected);
    QCOMPARE(fixture.platform.restartScripts.size(), 1);
}

void PanelDropTest::dropOntoReadOnlyCatalogueShowsErrorWithoutRestart()
{
    PanelFixture fixture(kTwoCategories);
    // With config.ini owner-read only, the drop records one write error, starts no restart and
    // leaves the file as it was.
    QFile::setPermissions(fixture.path("config.ini"), QFileDevice::ReadOwner);
    auto& panel = fixture.panel();
    dropFiles(&panel, {"/a/one", "/a/two"});
    QCOMPARE(fixture.platform.errors,
             QStringList{QStringLiteral("Unable to write to %1.").arg(fixture.path("config.ini"))});
    QVERIFY(fixture.platform.restartScripts.isEmpty());
    QCOMPARE(fixture.readFile("config.ini"), kTwoCategories);
}

void PanelDropTest::dropOntoPanelWithoutTabsOpensSettings()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    panel.show();
    QWidget* focused = nullptr;
    QString dialogName;
    // dropFiles blocks in the modal dialog's event loop, so this zero-delay timer runs inside it.
    // It records the dialog's name and focused child, then closes it so the drop can return.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr)
            return;
        dialogName = dialog->objectName();
        focused = dialog->focusWidget();
        dialog->close();
    });
    dropFiles(&panel, {"/a/one"});
    QCOMPARE(dialogName, QStringLiteral("frm_set"));
    QVERIFY(focused != nullptr);
    QCOMPARE(focused->objectName(), QStringLiteral("Edit1"));
    // Nothing is created: with no tabs the drop writes no catalogue.
    QVERIFY(!QFile::exists(fixture.path("config.ini")));
    QVERIFY(fixture.platform.restartScripts.isEmpty());
}

void PanelDropTest::dropOfNamesTheFormatCannotHoldAddsThemMapped()
{
    PanelFixture fixture("[Files]\r\n");
    auto& panel = fixture.panel();
    // A leading '[' or ';' and an '=' in a name become their full-width forms, since INI reads
    // them as section, comment and separator. The trailing slash is dropped from "with space", and
    // the apostrophe stays.
    dropFiles(&panel, {"/d/[2024] report.pdf", "/d/a=b.txt", "/d/;draft", "/d/with space/", "/d/it's"});
    QCOMPARE(fixture.platform.errors, QStringList());
    QCOMPARE(fixture.readFile("config.ini"),
             QStringLiteral("[Files]\r\n［2024] report.pdf=/d/[2024] report.pdf\r\na＝b.txt=/d/a=b.txt\r\n"
                            "；draft=/d/;draft\r\nwith space=/d/with space/\r\nit's=/d/it's\r\n")
                 .toUtf8());
    QCOMPARE(fixture.platform.restartScripts.size(), 1);

    // The panel built from it launches each target as dropped.
    PanelFixture next(fixture.readFile("config.ini"));
    auto& rebuilt = next.panel();
    for (LaunchButton* button : buttonsOn(rebuilt, 0))
        button->click();
    QCOMPARE(next.platform.opened,
             QStringList({"/d/[2024] report.pdf", "/d/a=b.txt", "/d/;draft", "/d/with space/", "/d/it's"}));
}

int main(int argc, char* argv[])
{
    return tolvane::testing::runWithPrivateHome<PanelDropTest>(argc, argv);
}

#include "tst_panel_drop.moc"
