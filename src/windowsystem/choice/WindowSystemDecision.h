#pragma once

#include <QString>

#include <functional>

namespace tolvane::windowsystem {

enum class WindowSystemKind {
    // An X11 client: on an X server, or through XWayland in a Wayland
    // session whose compositor offers panels nothing of their own.
    X11,
    // A native Wayland client whose panel is a layer surface.
    Wayland,
};

struct WindowSystemDecision {
    WindowSystemKind kind;
    // The session's name as WindowSystem::name() gives it: "x11",
    // "xwayland" or "wayland".
    QString name;
    // Why, in a sentence for the log and the help text.
    QString reason;
};

// How this session runs the panel. requested is TOLVANE_PLATFORM ("x11" or
// "wayland" decide; empty or anything else leaves it to the session);
// qtPlatform is QT_QPA_PLATFORM, where a user who chose Qt's xcb platform
// chose an X11 client unless TOLVANE_PLATFORM says otherwise; waylandSession tells whether WAYLAND_DISPLAY is set;
// offersLayerShell is asked only when the answer depends on it. A Wayland session whose compositor offers panels a
// layer shell runs the panel natively; any other Wayland session runs it through XWayland.
WindowSystemDecision decideWindowSystem(const QString& requested, const QString& qtPlatform, bool waylandSession,
                                        const std::function<bool()>& offersLayerShell);

}  // namespace tolvane::windowsystem
