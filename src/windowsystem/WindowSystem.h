#pragma once

#include "docking/ScreenFrame.h"
#include "shell/launching/LaunchFeedback.h"

#include <QPoint>
#include <QString>

#include <optional>

class QMenu;
class QWidget;

namespace tolvane::windowsystem {

// What a window system tells the program about its pointer.
struct PointerTraits {
    // A cursor reading is where the pointer is: wherever it is (X11 asks the
    // server), or over the program's windows and nothing elsewhere (Wayland,
    // which has no global pointer). False where a reading keeps the last point
    // seen over one of the program's windows (XWayland): there only enter and
    // leave tell where the pointer went.
    bool cursorAlwaysCurrent = true;
    // An enter counts only once the pointer also moves over the window:
    // XWayland enters a window mapped under the last position it saw, where
    // the pointer may no longer be.
    bool enterNeedsMotion = false;
};

// The ids a desktop gave the command that asked the panel to come forward
// for the keyboard (a shortcut's command): an X11 startup-notification id,
// a Wayland activation token; either may be empty.
struct KeyboardRequest {
    QString startupId;
    QString activationToken;
};

// Why the panel gives back the keyboard it took for a request.
enum class KeyboardReturn {
    ToPrevious,  // the user is done with it: the window that had it before gets it again
    ToLaunched,  // the panel started a program, whose window takes it
    Taken,       // it has gone elsewhere already
};

// Every call the panel makes on the window system: the panel's window type,
// its position, the keyboard on a press, the pointer, the screens and the
// launch feedback of what the panel starts (shell/LaunchFeedback.h). One
// implementation per kind of session, chosen once at start
// (choice/WindowSystemChoice.h); the GUI tests pass a recording fake.
// Positions and sizes are in device-independent pixels, global desktop
// coordinates.
class WindowSystem : public shell::LaunchFeedback {
public:
    ~WindowSystem() override = default;

    // The kind of session, for the log and the help text: "x11", "xwayland"
    // or "wayland".
    virtual QString name() const = 0;

    // Makes a top-level widget the panel: above the other windows, off the
    // taskbar and the pager, free to stand partly off the screen. Called once,
    // before the widget is first shown.
    virtual void preparePanel(QWidget* panel) = 0;

    // Puts the panel's outer top-left corner at a position.
    virtual void movePanel(QWidget* panel, QPoint position) = 0;

    // Where the panel's outer top-left corner is as the window system has it,
    // which may differ from where the toolkit last asked it to be.
    virtual QPoint panelPosition(const QWidget* panel) = 0;

    // A press of the user's on a window: makes it active where it is not, so
    // that the keyboard reaches it also where the window manager gives a
    // panel no focus on a click. Whether it is active is the window system's
    // to judge, not the toolkit's: on Wayland the toolkit may count a window
    // active that the compositor has taken the keyboard from. The timestamp
    // is the press event's.
    virtual void activateOnPress(QWidget* window, unsigned long timestamp) = 0;

    // Brings the panel forward with the keyboard, as far as the window system
    // lets a program take it with the ids in `request`; the panel keeps it
    // until giveBackKeyboard, or until the user takes it elsewhere.
    virtual void takeKeyboard(QWidget* panel, const KeyboardRequest& request) = 0;
    // Ends what takeKeyboard began.
    virtual void giveBackKeyboard(QWidget* panel, KeyboardReturn why) = 0;

    // The pointer's position, if it can be read (see PointerTraits).
    virtual std::optional<QPoint> cursorPos() = 0;
    virtual PointerTraits pointerTraits() const = 0;

    // The program's top-level widget under a point, or null.
    virtual QWidget* topLevelAt(QPoint point) = 0;

    // Opens a menu of the panel's with its top-left corner at a global point
    // on the panel, as a popup of the panel's where the window system needs
    // one for the menu to stand beside it.
    virtual void popupMenu(QMenu* menu, QWidget* panel, QPoint at) = 0;

    // The monitors: the primary, its usable area (without the bars a desktop
    // shell keeps over its edges) and the others.
    virtual docking::ScreenLayout screenLayout() = 0;
};

}  // namespace tolvane::windowsystem
