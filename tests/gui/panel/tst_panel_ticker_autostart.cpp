/*
 * Drives the panel's announcement ticker and its autostart check box through a PanelFixture, and
 * reads what the panel asked of the desktop from the fixture's FakePlatform. The ticker advances
 * only when a test calls Timer3Timer by hand, and the test reads the shown title from the status
 * bar's second panel. One test hands the titles over directly; another serves a feed from a local
 * HTTP server. The autostart tests use the real entry path, which main places under a temporary
 * home, and they remove the entry before and after so that no test sees another's file.
 */
#include "PanelSupport.h"
#include "QtTestMain.h"

#include "shell/session/Autostart.h"
#include "ui/LaunchButton.h"
#include "ui/MultiRowTabWidget.h"
#include "ui/PanelStatusBar.h"
#include "ui/TitleStrip.h"
#include "ui/u_set.h"
#include "unit/announcements/support/TestHttpServer.h"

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

class PanelTickerAutostartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void announcementsRotateAndOpenOnlyWebLinks();
    void aFeedFetchedAtOneTickShowsFromTheNext();
    void autostartBoxFollowsTheEntry();
    void anEntryThatCannotBeRewrittenStartsWithoutAnErrorBox();
};

void PanelTickerAutostartTest::announcementsRotateAndOpenOnlyWebLinks()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    // Three titles with their links: a web URL, a local program path and a bare www host; the
    // check below shows that only the first and third are opened.
    panel.Announcements.receive({"A", "B", "C"}, {"http://a.example", "/usr/bin/xterm", "www.c.example"});
    QStringList shown;
    for (int tick = 0; tick < 9; ++tick) {
        panel.Timer3Timer();
        shown << panel.sp->panelText(1);
        // A click opens the link of the title on show, web addresses only.
        panel.spClick();
    }
    // The order repeats every four ticks as A, B, C, A, so nine ticks give two full rounds and one
    // more A.
    QCOMPARE(shown, (QStringList{"A", "B", "C", "A", "A", "B", "C", "A", "A"}));
    QCOMPARE(fixture.platform.opened,
             (QStringList{"http://a.example", "www.c.example", "http://a.example", "http://a.example", "www.c.example",
                          "http://a.example", "http://a.example"}));
}

void PanelTickerAutostartTest::aFeedFetchedAtOneTickShowsFromTheNext()
{
    using tolvane::announcements::testing::httpResponse;
    using tolvane::announcements::testing::Reply;
    tolvane::announcements::testing::TestHttpServer server(
        [](const QByteArray&, int) { return Reply{httpResponse(200, "[gg]\r\nA=http://a.example\r\nB=www.b\r\n")}; });
    PanelFixture fixture;
    // Must be set before panel() first builds the panel, because the URL is passed into the
    // panel's environment at that point.
    fixture.feedUrl = server.url();
    auto& panel = fixture.panel();
    // With the timer stopped, only the manual ticks below advance the ticker, so the tick count is
    // exact.
    panel.Timer3.stop();

    panel.Timer3Timer();
    // The fetch has ended once its saved copy is written; the line stays
    // empty until the next tick takes the fetch up.
    QVERIFY(QTest::qWaitFor([&fixture] { return QFile::exists(fixture.path("dresk.ini")); }, 10000));
    QTest::qWait(200);
    QCOMPARE(panel.sp->panelText(1), QString());

    QStringList shown;
    for (int tick = 0; tick < 3; ++tick) {
        panel.Timer3Timer();
        shown << panel.sp->panelText(1);
    }
    QCOMPARE(shown, (QStringList{"A", "B", "A"}));
    // The three later ticks reuse the feed from the single fetch; none of them asks the server
    // again.
    QCOMPARE(server.requests().size(), size_t{1});
}

void PanelTickerAutostartTest::autostartBoxFollowsTheEntry()
{
    // main runs under a temporary home, so this path lies outside the real user's settings.
    const QString entry = tolvane::shell::autostartEntryPath();
    QFile::remove(entry);
    {
        // The inner scope destroys this fixture, and with it the panel and the changed current
        // directory, before the second fixture is made below.
        PanelFixture fixture;
        auto& panel = fixture.panel();
        // With no entry on disk the box starts unticked; each click then creates or deletes the
        // file.
        QVERIFY(!panel.CheckBox1->isChecked());
        QVERIFY(!QFile::exists(entry));
        panel.CheckBox1->click();
        QVERIFY(QFile::exists(entry));
        panel.CheckBox1->click();
        QVERIFY(!QFile::exists(entry));
    }
    // An entry present at start-up ticks the box and is written anew with
    // the running program's path.
    QDir().mkpath(QFileInfo(entry).path());
    QFile stale(entry);
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("[Desktop Entry]\nExec=/old/place/tolvane\n");
    stale.close();
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(panel.CheckBox1->isChecked());
    QFile rewritten(entry);
    QVERIFY(rewritten.open(QIODevice::ReadOnly));
    const QByteArray text = rewritten.readAll();
    // fixture.path("tolvane") is the program path the fixture hands the panel, so the rewritten
    // entry must carry it in place of the stale Exec line.
    QVERIFY(text.contains(fixture.path("tolvane").toUtf8()));
    QVERIFY(!text.contains("/old/place"));
    QFile::remove(entry);
}

void PanelTickerAutostartTest::anEntryThatCannotBeRewrittenStartsWithoutAnErrorBox()
{
    // A directory in the entry's place exists, yet no file can replace it.
    const QString entry = tolvane::shell::autostartEntryPath();
    QFile::remove(entry);
    // mkpath puts a directory at the entry's own path: it counts as an existing entry, yet no file
    // can be written over it.
    QVERIFY(QDir().mkpath(entry));
    {
        PanelFixture fixture;
        auto& panel = fixture.panel();
        QVERIFY(panel.CheckBox1->isChecked());
        // The failed rewrite at start-up reaches no error box.
        QCOMPARE(fixture.platform.errors, QStringList());
        // Unticking by hand still reports what cannot be done.
        panel.CheckBox1->click();
        // A click by the user reports exactly one error, and the box stays ticked, matching the
        // entry that is still there.
        QCOMPARE(fixture.platform.errors.size(), 1);
        QVERIFY(panel.CheckBox1->isChecked());
    }
    QVERIFY(QDir(entry).removeRecursively());
}

int main(int argc, char* argv[])
{
    // Sets up the private home before the QApplication and the test object are made.
    return tolvane::testing::runWithPrivateHome<PanelTickerAutostartTest>(argc, argv);
}

#include "tst_panel_ticker_autostart.moc"
