/*
 * Feeds the docking machine a snapshot on each reveal tick, hide tick or come-forward request: the
 * screens, the panel's rectangle, whether the pointer is over it, a drag and keyboard use. It then
 * applies the result, moving the panel through the window system and setting both timers. The
 * timers stop only when the machine reports settled and pointer crossings can be trusted. wake
 * restarts them on pointer arrival, screen changes and keyboard use.
 */
#include "ui/DockingController.h"

#include "ui/PointerAnswer.h"
#include "ui/TitleStrip.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace tolvane::ui {

DockingController::DockingController(QWidget* panel, const TitleStrip& titleStrip, QTimer& revealTimer,
                                     QTimer& hideTimer, windowsystem::WindowSystem& windowSystem)
    : QObject(panel), panel_(panel), titleStrip_(titleStrip), revealTimer_(revealTimer), hideTimer_(hideTimer),
      windowSystem_(windowSystem), pointer_(new PointerAnswer(this, windowSystem))
{
    connect(pointer_, &PointerAnswer::mayHaveArrived, this, &DockingController::wake);
    // Screens present now are watched here, and screens added later are watched through
    // screenAdded, so a geometry change on any screen wakes the timers.
    const auto watchScreen = [this](const QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &DockingController::wake);
        connect(screen, &QScreen::availableGeometryChanged, this, &DockingController::wake);
    };
    for (const QScreen* screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watchScreen](const QScreen* screen) {
        watchScreen(screen);
        wake();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &DockingController::wake);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, &DockingController::wake);
}

QRect DockingController::outerGeometry() const
{
    // The corner comes from the window system rather than from Qt's pos, since the two can differ,
    // as when a pointer grab on the panel holds its window back.
    return {windowSystem_.panelPosition(panel_), panel_->frameGeometry().size()};
}

void DockingController::moveTo(const QPoint& position)
{
    // A move to where the panel already stands is skipped.
    if (windowSystem_.panelPosition(panel_) != position)
        windowSystem_.movePanel(panel_, position);
}

bool DockingController::pointerOverPanel()
{
    const std::optional<QPoint> point = pointer_->pointerPoint();
    // A pointer with no known point counts as not over the panel; otherwise the top-level under it
    // must carry the panel's object name.
    return point && TopLevelNameAt(*point) == panel_->objectName();
}

QString DockingController::TopLevelNameAt(const QPoint& point) const
{
    const QWidget* window = windowSystem_.topLevelAt(point);
    return window != nullptr ? window->objectName() : QString();
}

docking::DockingInput DockingController::input(bool pointerOver) const
{
    const QRect outer = outerGeometry();
    return {windowSystem_.screenLayout(),
            {outer.left(), outer.top(), outer.width(), outer.height()},
            pointerOver,
            titleStrip_.isDragging(),
            keyboardInUse_};
}

void DockingController::revealTick()
{
    apply(machine_.revealTick(input(pointerOverPanel())));
}

void DockingController::hideTick()
{
    apply(machine_.hideTick(input(pointerOverPanel())));
}

void DockingController::comeForward()
{
    apply(machine_.comeForward(input(pointerOverPanel())));
    // Wakes the timers so later ticks can hide the panel again once the pointer stays away.
    wake();
}

void DockingController::setKeyboardInUse(bool inUse)
{
    keyboardInUse_ = inUse;
    wake();
}

void DockingController::apply(const docking::TickResult& result)
{
    // The machine moves only a panel that is elsewhere, as read for this tick.
    if (result.moveTo)
        windowSystem_.movePanel(panel_, {result.moveTo->x, result.moveTo->y});
    // Both timers rest only when the machine is settled and enter and leave events can be relied
    // on to wake them; otherwise they keep ticking.
    if (result.settled && !PointerAnswer::crossingsHeld() && !pointer_->crossingsMissing()) {
        revealTimer_.stop();
        hideTimer_.stop();
        return;
    }
    // The hide timer follows the machine's flag: it is stopped when the flag is off and started
    // only when it is not already running, so a period under way is not restarted.
    if (!revealTimer_.isActive())
        revealTimer_.start();
    // The flag turning on starts the hide timer afresh: its first step
    // comes a whole period later.
    if (!machine_.hideStepEnabled())
        hideTimer_.stop();
    else if (!hideTimer_.isActive())
        hideTimer_.start();
}

void DockingController::wake()
{
    // Nothing is woken while the panel is hidden.
    if (!panel_->isVisible())
        return;
    if (!revealTimer_.isActive())
        revealTimer_.start();
    if (machine_.hideStepEnabled() && !hideTimer_.isActive())
        hideTimer_.start();
}

}  // namespace tolvane::ui
