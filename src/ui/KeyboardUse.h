#pragma once

#include "windowsystem/WindowSystem.h"

#include <QObject>
#include <QTimer>

class QWidget;

namespace tolvane::ui {

class DockingController;
class MultiRowTabWidget;

// The panel worked from the keyboard after a start asked it forward (as a
// desktop shortcut's command does): it comes out and takes the keyboard, as
// the window system lets it with the ids the desktop gave that start, and
// the first button of the showing tab gets the focus, framed as keyboard
// focus is. It stays out until Escape, a launch or the keyboard going
// elsewhere ends the use; then it gives the keyboard back and the docking
// rules may hide it again.
class KeyboardUse : public QObject {
public:
    // How long the window system may take to give the keyboard: a panel that
    // has not got it by then is let go, so that it does not stay out.
    static constexpr int kArrivalLimitMs = 3000;

    KeyboardUse(QWidget* panel, MultiRowTabWidget& tabs, DockingController& docking,
                windowsystem::WindowSystem& windowSystem);

    bool inUse() const { return inUse_; }
    void begin(const windowsystem::KeyboardRequest& request);
    // Nothing when the panel is not in use.
    void end(windowsystem::KeyboardReturn why);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrived();

    QWidget* panel_;
    MultiRowTabWidget& tabs_;
    DockingController& docking_;
    windowsystem::WindowSystem& windowSystem_;
    QTimer arrivalLimit_;
    bool inUse_ = false;
    bool arrived_ = false;
};

}  // namespace tolvane::ui
