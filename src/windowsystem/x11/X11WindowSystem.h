#pragma once

#include "windowsystem/WindowSystem.h"
#include "windowsystem/x11/WindowManagerTraits.h"
#include "windowsystem/x11/X11StartupNotifier.h"

namespace tolvane::windowsystem {

// The panel as an X11 client, on an X server or through XWayland: a dock
// window (_NET_WM_WINDOW_TYPE_DOCK with the states SKIP_TASKBAR, SKIP_PAGER
// and, where the window manager needs it to keep the panel above the other
// windows, ABOVE: WindowManagerTraits.h), which may stand partly off the
// screen and carries no decoration, placed by the program itself. Construct it once the
// QApplication exists; on a platform other than xcb (the offscreen one)
// every call that needs the X server does nothing.
class X11WindowSystem : public WindowSystem {
public:
    X11WindowSystem();

    QString name() const override;
    // Throws std::logic_error when the panel is already visible: the window
    // manager reads the type and states only when the window is mapped.
    // Changing the widget's window flags afterwards recreates the native
    // window and loses them.
    void preparePanel(QWidget* panel) override;
    void movePanel(QWidget* panel, QPoint position) override;
    // The outermost frame's corner as the X server has it (a window manager
    // may place a window elsewhere and not say so); where the toolkit has it
    // when the server does not answer.
    QPoint panelPosition(const QWidget* panel) override;
    // _NET_ACTIVE_WINDOW as a pager or tool would send it: some window
    // managers (KWin) give a dock window the keyboard on no other request.
    void activateOnPress(QWidget* window, unsigned long timestamp) override;
    // _NET_ACTIVE_WINDOW as a pager sends it, at the time in the startup id
    // or else the server's time now, and the id's launch feedback ended; the
    // window that was active is kept to be made active again.
    void takeKeyboard(QWidget* panel, const KeyboardRequest& request) override;
    void giveBackKeyboard(QWidget* panel, KeyboardReturn why) override;
    // nullopt when there is no screen to read the cursor on.
    std::optional<QPoint> cursorPos() override;
    PointerTraits pointerTraits() const override;
    QWidget* topLevelAt(QPoint point) override;
    void popupMenu(QMenu* menu, QWidget* panel, QPoint at) override;
    // All rectangles empty when there is no screen.
    docking::ScreenLayout screenLayout() override;
    // A startup-notification sequence (X11StartupNotifier.h).
    QString beginLaunch(const shell::LaunchDescription& program) override;
    void launchFailed(const QString& id) override;

private:
    bool xwayland_;
    WindowManagerTraits windowManager_;
    // The window that was active when the panel took the keyboard.
    unsigned int keyboardWasWith_ = 0;
    X11StartupNotifier startupNotifier_;
};

}  // namespace tolvane::windowsystem
