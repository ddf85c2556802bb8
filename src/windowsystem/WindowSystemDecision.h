#pragma once

#include "windowsystem/WindowSystemChoice.h"

#include <QString>

#include <functional>

namespace tolvane::windowsystem {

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

// The decision for this process's environment: TOLVANE_PLATFORM,
// QT_QPA_PLATFORM, WAYLAND_DISPLAY and, where needed, the compositor itself.
WindowSystemDecision sessionWindowSystem();

}  // namespace tolvane::windowsystem
