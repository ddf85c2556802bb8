/*
 * Checks how the panel ends and starts again: it saves its position to temp.ini on close, reads it
 * back when built, and restarts through mirttemp.bat, including the cases where that fails. Errors
 * land in the fixture platform's errors list. A restart shows in restartScripts and quitCount.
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

class PanelRestartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exitSavesThePosition();
    void altF4ClosesThePanel();
    void closeStillEndsWhenPositionCannotBeSaved();
    void positionFileRules_data();
    void positionFileRules();
    void restartFailsCleanlyWhenScriptCannotBeCreated();
    void restartThatCannotStartIsShownAndThePanelStays();
};

void PanelRestartTest::exitSavesThePosition()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    // Triggering N8 hides the panel and writes the moved position to temp.ini without counting a
    // quit.
    panel.setOuterPosition(123, 456);
    panel.N8->trigger();
    QVERIFY(!panel.isVisible());
    QCOMPARE(fixture.readFile("temp.ini"), QByteArray("[form]\r\nleft=123\r\ntop=456\r\n"));
    QCOMPARE(fixture.platform.quitCount, 0);
}

void PanelRestartTest::altF4ClosesThePanel()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    // F4 alone must leave the panel open; only Alt+F4 closes it and saves the position.
    QTest::keyClick(&panel, Qt::Key_F4);
    QVERIFY(panel.isVisible());
    QTest::keyClick(&panel, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!panel.isVisible());
    QVERIFY(!fixture.readFile("temp.ini").isEmpty());
}

void PanelRestartTest::closeStillEndsWhenPositionCannotBeSaved()
{
    PanelFixture fixture({}, "[form]\r\nleft=5\r\ntop=6\r\n");
    // temp.ini is made owner-read only: closing still hides the panel, and the failed save shows
    // only as an error.
    QFile::setPermissions(fixture.path("temp.ini"), QFileDevice::ReadOwner);
    auto& panel = fixture.panel();
    panel.show();
    panel.close();
    QVERIFY(!panel.isVisible());
    QCOMPARE(fixture.platform.errors,
             QStringList{QStringLiteral("Unable to write to %1.").arg(fixture.path("temp.ini"))});
}

void PanelRestartTest::positionFileRules_data()
{
    QTest::addColumn<QByteArray>("positions");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("none") << QByteArray() << QPoint(0, 0);
    QTest::newRow("top only") << QByteArray("[form]\r\ntop=200\r\n") << QPoint(0, 200);
    // left=0x20 is read as hexadecimal 32, and the unreadable top falls back to 0.
    QTest::newRow("hexadecimal and junk") << QByteArray("[form]\r\nleft=0x20\r\ntop=abc\r\n") << QPoint(32, 0);
    // Negative and off-screen positions are kept as written, not clamped to the screen.
    QTest::newRow("hidden at the top") << QByteArray("[form]\r\nleft=300\r\ntop=-142\r\n") << QPoint(300, -142);
    QTest::newRow("off the screen") << QByteArray("[form]\r\nleft=5000\r\ntop=4000\r\n") << QPoint(5000, 4000);
}

void PanelRestartTest::positionFileRules()
{
    QFETCH(QByteArray, positions);
    QFETCH(QPoint, expected);
    PanelFixture fixture({}, positions);
    QCOMPARE(fixture.panel().outerGeometry().topLeft(), expected);
}

void PanelRestartTest::restartFailsCleanlyWhenScriptCannotBeCreated()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    // A directory named mirttemp.bat blocks the script file. The result is one error naming it, no
    // restart and no quit, yet temp.ini still gets written.
    QDir(fixture.path("")).mkdir("mirttemp.bat");
    panel.N2->trigger();
    QCOMPARE(fixture.platform.errors.size(), 1);
    QVERIFY(fixture.platform.errors[0].contains("mirttemp.bat"));
    QVERIFY(fixture.platform.restartScripts.isEmpty());
    QCOMPARE(fixture.platform.quitCount, 0);
    QVERIFY(!fixture.readFile("temp.ini").isEmpty());
}

void PanelRestartTest::restartThatCannotStartIsShownAndThePanelStays()
{
    PanelFixture fixture(kTwoCategories);
    auto& panel = fixture.panel();
    panel.show();
    // Here the script is written but cannot start: the error is shown, nothing quits and the panel
    // stays visible.
    fixture.platform.restartFails = true;
    panel.N2->trigger();
    QCOMPARE(fixture.platform.errors, QStringList{"Unable to run mirttemp.bat."});
    QCOMPARE(fixture.platform.quitCount, 0);
    QVERIFY(panel.isVisible());
}

int main(int argc, char* argv[])
{
    return tolvane::testing::runWithPrivateHome<PanelRestartTest>(argc, argv);
}

#include "tst_panel_restart.moc"
