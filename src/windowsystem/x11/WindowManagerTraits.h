#pragma once

#include <QString>

#include <string>

namespace tolvane::windowsystem {

// Which window manager serves the X display, as its check window
// (_NET_SUPPORTING_WM_CHECK) names it: _NET_WM_NAME, and the window
// managers whose key bindings it keeps (_GNOME_WM_KEYBINDINGS, comma
// separated), which mutter sets, whatever name the program that runs it
// gives it.
struct WindowManagerIdentity {
    std::string name;
    std::string keybindings;
};

// Where a window manager's ways ask something else of the panel's window
// than the specifications lead a client to expect.
struct WindowManagerTraits {
    // Docks stand in a layer above every normal window by their type alone,
    // and a new window that a window in the ABOVE state would cover is
    // refused the keyboard (mutter, so GNOME Shell on X11 and through
    // XWayland): there the panel asks for no ABOVE state, so that a program
    // it starts comes up in front.
    bool docksAboveByType = false;
    // A window comes forward only with an id of a launch the window manager
    // knows (mutter: a Wayland program's activation by it, an X11 program's
    // time from it), and the desktop's own launcher brings a running
    // program's window forward itself, which the panel cannot: every launch
    // carries an id there, also one of a program that will not end its
    // launch feedback (X11StartupNotifier).
    bool idForEveryLaunch = false;

    friend bool operator==(const WindowManagerTraits&, const WindowManagerTraits&) = default;
};

WindowManagerTraits windowManagerTraits(const WindowManagerIdentity& windowManager);

// The identity and its traits in a sentence, for the log.
QString describeWindowManager(const WindowManagerIdentity& windowManager, const WindowManagerTraits& traits);

}  // namespace tolvane::windowsystem
