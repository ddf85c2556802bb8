#include "PanelSupport.h"
#include "QtTestMain.h"

#include "shell/session/Autostart.h"
#include "ui/KeyboardUse.h"
#include "ui/LaunchButton.h"
#include "ui/MultiRowTabWidget.h"
#include "ui/PanelStatusBar.h"
#include "ui/PointerAnswer.h"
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

#include <functional>

using tolvane::testing::PanelFixture;
using tolvane::ui::LaunchButton;
using namespace tolvane::testing::panel;

class PanelDockingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dockedPanelHidesAndComesBack();
    void pointerLeavingTheProgramsWindowsIsElsewhereWhateverTheCursorReads();
    void dockingTimersRestWhileIdleAndWakeWhenThePointerEnters();
    void heldTitleStripKeepsThePanelUntilReleased();
    void enterNeedsMotionWhereTheWindowSystemSaysSo();
    void dragOverTheStripRevealsAHiddenPanel();
    void withoutCrossingsAMovingReadingCountsAndTheTimersPoll();
    void comeForwardGivesTheKeyboardUntilEscapeALaunchOrFocusElsewhere();
};

void PanelDockingTest::dockedPanelHidesAndComesBack()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();

    fixture.windowSystem.cursor = QPoint(900, 600);
    panel.Timer1Timer();
    QVERIFY(panel.Timer2.isActive());
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 3 - height));

    // The pointer on the strip that stays on the screen brings the panel back.
    fixture.windowSystem.cursor = QPoint(300, 1);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 0));
    QVERIFY(!panel.Timer2.isActive());

    // A cursor that cannot be read counts as the pointer being elsewhere.
    fixture.windowSystem.cursor.reset();
    panel.Timer1Timer();
    QVERIFY(panel.Timer2.isActive());

    // At the right edge the strip is 4 pixels wide.
    panel.setOuterPosition(1024 - panel.width(), 300);
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(1020, 300));
    fixture.windowSystem.cursor = QPoint(1022, 310);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(1024 - panel.width(), 300));
}

// Pointer crossings of the panel's native window, as the window system
// reports them.
void enterPanel(tolvane::ui::Tfrm_panel& panel)
{
    QEnterEvent enter(QPointF(300, 1), QPointF(300, 1), QPointF(300, 1));
    QApplication::sendEvent(panel.windowHandle(), &enter);
}

void leavePanel(tolvane::ui::Tfrm_panel& panel)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(panel.windowHandle(), &leave);
}

void PanelDockingTest::pointerLeavingTheProgramsWindowsIsElsewhereWhateverTheCursorReads()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();
    // Readings keep the last point seen over the panel, as under XWayland.
    fixture.windowSystem.traits = {false, false};

    fixture.windowSystem.cursor = QPoint(300, 1);
    enterPanel(panel);
    panel.Timer1Timer();
    QVERIFY(!panel.Timer2.isActive());

    // The cursor keeps the last position seen over the panel, as under
    // XWayland once the pointer has gone to a Wayland window.
    leavePanel(panel);
    panel.Timer1Timer();
    QVERIFY(panel.Timer2.isActive());
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 3 - height));

    enterPanel(panel);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 0));
}

void PanelDockingTest::dockingTimersRestWhileIdleAndWakeWhenThePointerEnters()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();

    fixture.windowSystem.cursor = QPoint(900, 600);
    panel.Timer1Timer();
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 3 - height));
    // Hidden with the pointer elsewhere: nothing is left for a tick to do.
    panel.Timer2Timer();
    QVERIFY(!panel.Timer1.isActive());
    QVERIFY(!panel.Timer2.isActive());

    fixture.windowSystem.cursor = QPoint(300, 1);
    enterPanel(panel);
    QVERIFY(panel.Timer1.isActive());
    QCOMPARE(panel.Timer1.interval(), 500);
    QTRY_COMPARE_WITH_TIMEOUT(panel.outerGeometry().topLeft(), QPoint(0, 0), 2000);
    QVERIFY(!panel.Timer2.isActive());

    // A panel moved while resting is looked at again: near the right edge
    // with the hide step on, it hides there.
    fixture.windowSystem.cursor = QPoint(100, 600);
    leavePanel(panel);
    QTRY_COMPARE_WITH_TIMEOUT(panel.outerGeometry().topLeft(), QPoint(0, 3 - height), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.Timer1.isActive(), 3000);
    panel.setOuterPosition(1024 - panel.width() - 10, 300);
    QVERIFY(panel.Timer1.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(panel.outerGeometry().topLeft(), QPoint(1020, 300), 3000);
}

void PanelDockingTest::heldTitleStripKeepsThePanelUntilReleased()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();
    fixture.windowSystem.cursor = QPoint(900, 600);
    panel.setOuterPosition(200, 10);

    // Near the top with the hide step on, held still by its title strip.
    QTest::mousePress(panel.titleStrip, Qt::LeftButton, {}, QPoint(300, 10));
    panel.Timer1Timer();
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(200, 10));

    // Held above the screen with the pointer on it: no reveal either.
    panel.setOuterPosition(200, -50);
    fixture.windowSystem.cursor = QPoint(500, -40);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(200, -50));

    panel.setOuterPosition(200, 10);
    QTest::mouseRelease(panel.titleStrip, Qt::LeftButton, {}, QPoint(300, 10));
    fixture.windowSystem.cursor = QPoint(900, 600);
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(200, 3 - height));
}

void PanelDockingTest::enterNeedsMotionWhereTheWindowSystemSaysSo()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWindow* native = window.windowHandle();
    const auto leave = [native] {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(native, &event);
    };
    const auto enter = [native] {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(native, &event);
    };
    const auto move = [native] {
        QMouseEvent event(QEvent::MouseMove, QPointF(6, 6), QPointF(6, 6), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(native, &event);
    };

    // Readings that may be stale count only over the program's windows.
    tolvane::testing::FakeWindowSystem crossings;
    crossings.traits = {false, false};
    crossings.cursor = QPoint(5, 5);
    tolvane::testing::FakeWindowSystem xwayland = crossings;
    xwayland.traits = {false, true};
    tolvane::ui::PointerAnswer x11Answer(nullptr, crossings);
    tolvane::ui::PointerAnswer xwaylandAnswer(nullptr, xwayland);
    const auto over = [](tolvane::ui::PointerAnswer& answer) { return answer.pointerPoint().has_value(); };

    leave();
    QVERIFY(!over(x11Answer) && !over(xwaylandAnswer));
    enter();
    QVERIFY(over(x11Answer));
    // An enter alone may come from where XWayland last saw the pointer.
    QVERIFY(!over(xwaylandAnswer));
    move();
    QVERIFY(over(xwaylandAnswer));
    leave();
    QVERIFY(!over(x11Answer) && !over(xwaylandAnswer));
    // Motion without an enter first is not taken for one.
    move();
    QVERIFY(!over(xwaylandAnswer));

    // The leave that a modal window sends as it opens and blocks the window
    // under the pointer is no leave of the pointer's.
    enter();
    leave();
    QEvent blocked(QEvent::WindowBlocked);
    QApplication::sendEvent(native, &blocked);
    QVERIFY(over(x11Answer));
    // A leave that control returned to the event loop after is real.
    leave();
    QCoreApplication::processEvents();
    QApplication::sendEvent(native, &blocked);
    QVERIFY(!over(x11Answer));
}

void PanelDockingTest::dragOverTheStripRevealsAHiddenPanel()
{
    PanelFixture fixture;
    auto& panel = fixture.panel();
    // XWayland: the reading is stale and no enter comes while a drag holds
    // the pointer.
    fixture.windowSystem.traits = {false, true};
    fixture.windowSystem.cursor = QPoint(900, 600);
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();
    panel.Timer1Timer();
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(0, 3 - height));
    QTRY_VERIFY_WITH_TIMEOUT(!panel.Timer1.isActive(), 2000);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(fixture.path(QStringLiteral("report.pdf")))});
    const QPoint onStrip(300, height - 2);
    QDragEnterEvent enter(onStrip, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.windowHandle(), &enter);
    QDragMoveEvent move(onStrip, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.windowHandle(), &move);
    QVERIFY(panel.Timer1.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(panel.outerGeometry().topLeft(), QPoint(0, 0), 2000);

    // The drag leaves without a drop: the panel hides again.
    QDragLeaveEvent leave;
    QApplication::sendEvent(panel.windowHandle(), &leave);
    QTRY_COMPARE_WITH_TIMEOUT(panel.outerGeometry().topLeft(), QPoint(0, 3 - height), 3000);
}

void PanelDockingTest::withoutCrossingsAMovingReadingCountsAndTheTimersPoll()
{
    // Away from where the offscreen platform keeps its pointer, which would
    // send an enter.
    PanelFixture fixture({}, "[form]\r\nleft=100\r\ntop=0\r\n");
    // XWayland that sends the panel no enter: it was mapped under a reading
    // that lies on it.
    fixture.windowSystem.traits = {false, true};
    fixture.windowSystem.cursor = QPoint(300, 60);
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();

    // A reading that never moved is not trusted: the panel hides, and the
    // timers keep polling, as no enter would wake them.
    panel.Timer1Timer();
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(100, 3 - height));
    panel.Timer2Timer();
    QVERIFY(panel.Timer1.isActive());

    // The reading moves onto the strip: the pointer is there.
    fixture.windowSystem.cursor = QPoint(300, 1);
    panel.Timer1Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(100, 0));
    // Resting there, the reading stays trusted.
    panel.Timer1Timer();
    panel.Timer2Timer();
    QCOMPARE(panel.outerGeometry().topLeft(), QPoint(100, 0));
}

int main(int argc, char* argv[])
{
    return tolvane::testing::runWithPrivateHome<PanelDockingTest>(argc, argv);
}

// A later start's request brings the hidden panel out with the keyboard on
// the showing tab's first button, framed; it stays out until Escape, a
// launch or the keyboard going elsewhere, and then hides by the rules.
void PanelDockingTest::comeForwardGivesTheKeyboardUntilEscapeALaunchOrFocusElsewhere()
{
    PanelFixture fixture(
        "[A]\r\nOne=/usr/bin/one\r\nTwo=/usr/bin/two\r\nThree=/usr/bin/three\r\n"
        "[B]\r\nFour=/usr/bin/four\r\n",
        "[form]\r\nleft=100\r\ntop=0\r\n");
    auto& panel = fixture.panel();
    QVERIFY(fixture.showPanel());
    const int height = panel.outerGeometry().height();
    QWidget elsewhere;
    elsewhere.setObjectName(QStringLiteral("elsewhere"));
    elsewhere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&elsewhere));
    // Gives a window the keyboard, as the window system does.
    const auto activate = [](QWidget& window) {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    };
    const auto hidden = [&] {
        fixture.windowSystem.cursor = QPoint(900, 600);
        panel.Timer1Timer();
        panel.Timer2Timer();
        return panel.outerGeometry().topLeft() == QPoint(100, 3 - height);
    };
    using Step = std::function<void()>;
    const struct {
        const char* name;
        tolvane::shell::ShowRequest request;
        Step endIt;
        QString expectedCall;
    } cases[] = {
        {"Escape",
         {QStringLiteral("openbox-1-host_TIME5"), {}},
         [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         QStringLiteral("giveBackKeyboard frm_panel ToPrevious")},
        {"Return",
         {{}, QStringLiteral("token-1")},
         [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); },
         QStringLiteral("giveBackKeyboard frm_panel ToLaunched")},
        {"2",
         {},
         [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_2); },
         QStringLiteral("giveBackKeyboard frm_panel ToLaunched")},
        {"focus elsewhere",
         {},
         [&] { QVERIFY(activate(elsewhere)); },
         QStringLiteral("giveBackKeyboard frm_panel Taken")},
    };
    for (const auto& c : cases) {
        QVERIFY2(activate(elsewhere), c.name);
        QVERIFY2(hidden(), c.name);
        fixture.windowSystem.calls.clear();
        panel.comeForward(c.request);
        QCOMPARE(
            fixture.windowSystem.calls.filter(QStringLiteral("Keyboard")),
            QStringList{
                QStringLiteral("takeKeyboard frm_panel %1 %2").arg(c.request.startupId, c.request.activationToken)});
        QCOMPARE(panel.outerGeometry().topLeft(), QPoint(100, 0));
        // The window system gives the keyboard.
        QVERIFY2(activate(panel), c.name);
        auto* first = qobject_cast<LaunchButton*>(QApplication::focusWidget());
        QVERIFY2(first != nullptr && first->text() == QStringLiteral("One"), c.name);
        QVERIFY(panel.testAttribute(Qt::WA_KeyboardFocusChange));
        // Out while in use, with the pointer away.
        QVERIFY2(!hidden(), c.name);
        QVERIFY(panel.keyboardUse()->inUse());

        c.endIt();
        QCOMPARE(fixture.windowSystem.calls.filter(QStringLiteral("giveBack")), QStringList{c.expectedCall});
        QVERIFY(!panel.keyboardUse()->inUse());
        QVERIFY2(hidden(), c.name);
    }
    QCOMPARE(fixture.platform.opened, (QStringList{QStringLiteral("/usr/bin/one"), QStringLiteral("/usr/bin/two")}));

    // Digits beyond the tab's items start nothing; on the other tab "1" is
    // its first item.
    QVERIFY(activate(panel));
    QTest::keyClick(&panel, Qt::Key_4);
    QTest::keyClick(&panel, Qt::Key_9);
    QCOMPARE(fixture.platform.opened.size(), 2);
    panel.PageControl1->setCurrentIndex(1);
    QTest::keyClick(&panel, Qt::Key_1, Qt::KeypadModifier);
    QCOMPARE(fixture.platform.opened.last(), QStringLiteral("/usr/bin/four"));
}

#include "tst_panel_docking.moc"
