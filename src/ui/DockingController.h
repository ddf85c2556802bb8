#pragma once

#include "docking/DockingMachine.h"
#include "windowsystem/WindowSystem.h"

#include <QObject>
#include <QRect>

class QTimer;
class QWidget;

namespace tolvane::ui {

class PointerAnswer;
class TitleStrip;

// Edge docking of the panel: runs the docking state machine on the ticks of
// the panel's reveal and hide timers, with the panel's position and the
// screens read from the window system and the pointer answer (PointerAnswer.h),
// and applies the positions it returns through the window system.
//
// Idle: with the pointer elsewhere and nothing left for either tick to do
// (a panel hidden at its edge, or standing free), both timers rest; an enter
// or a drag over one of the program's windows, a modal window opening or
// closing, a move of the panel or a change of the screens wakes them, and
// their next ticks come within their usual period. While a modal window or a
// popup menu is open, or the window system is seen not to send enter and
// leave events, they never rest, since nothing would wake them.
class DockingController : public QObject {
    Q_OBJECT
public:
    // The hide timer runs while the hide step flag is set; the controller
    // starts and stops both. The user holds the panel by its title strip.
    DockingController(QWidget* panel, const TitleStrip& titleStrip, QTimer& revealTimer, QTimer& hideTimer,
                      windowsystem::WindowSystem& windowSystem);

    void revealTick();
    void hideTick();
    // Revealed as if the pointer had come to the panel; the ticks hide it
    // again once the pointer stays away.
    void comeForward();
    // While the panel is worked from the keyboard after coming forward, it
    // stays out as while the pointer is over it.
    void setKeyboardInUse(bool inUse);

    bool pointerOverPanel();
    // The Name of the program's top-level window under a point, or empty.
    QString TopLevelNameAt(const QPoint& point) const;
    bool hideStepEnabled() const { return machine_.hideStepEnabled(); }

    // The panel's outer rectangle, its corner where the window system has it.
    QRect outerGeometry() const;
    // Moves the panel's outer corner, unless it is there already.
    void moveTo(const QPoint& position);

    // Something may have changed that the rules depend on.
    void wake();

private:
    docking::DockingInput input(bool pointerOver) const;
    void apply(const docking::TickResult& result);

    QWidget* panel_;
    const TitleStrip& titleStrip_;
    QTimer& revealTimer_;
    QTimer& hideTimer_;
    windowsystem::WindowSystem& windowSystem_;
    PointerAnswer* pointer_;
    docking::DockingMachine machine_;
    bool keyboardInUse_ = false;
};

}  // namespace tolvane::ui
