/*
 * Reads the environment into a decision, logs it, and returns the Qt variables that decision
 * needs, which must be set before the QApplication exists; afterwards makeWindowSystem builds the
 * implementation for that kind.
 */
#include "windowsystem/choice/WindowSystemChoice.h"

#include "windowsystem/Log.h"
#include "windowsystem/choice/WindowSystemDecision.h"
#include "windowsystem/wayland/WaylandStart.h"
#include "windowsystem/wayland/WaylandWindowSystem.h"
#include "windowsystem/x11/X11WindowSystem.h"

namespace tolvane::windowsystem {

WindowSystemDecision sessionWindowSystem()
{
    // The compositor check is passed as a function, so decideWindowSystem connects to the
    // compositor only when the environment alone cannot decide.
    return decideWindowSystem(qEnvironmentVariable("TOLVANE_PLATFORM"), qEnvironmentVariable("QT_QPA_PLATFORM"),
                              !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), &wayland::compositorOffersLayerShell);
}

WindowSystemChoice chooseWindowSystem()
{
    const WindowSystemDecision decision = sessionWindowSystem();
    qCInfo(lcWindowSystem, "The panel runs as %s: %s", qUtf8Printable(decision.name), qUtf8Printable(decision.reason));
    if (decision.kind == WindowSystemKind::Wayland)
        return {decision.kind, wayland::qtVariablesForLayerShell()};
    // Only a session with both displays and no user choice of Qt platform gets xcb forced; with
    // QT_QPA_PLATFORM set, the user's value stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        // A Wayland toplevel has no position: without a layer shell the
        // panel docks as an X11 client through XWayland.
        return {decision.kind, {{"QT_QPA_PLATFORM", "xcb"}}};
    }
    return {decision.kind, {}};
}

std::unique_ptr<WindowSystem> makeWindowSystem(WindowSystemKind kind)
{
    std::unique_ptr<WindowSystem> windowSystem;
    // Any kind but Wayland gets the X11 implementation, which also serves the xwayland case.
    if (kind == WindowSystemKind::Wayland)
        windowSystem = std::make_unique<wayland::WaylandWindowSystem>();
    else
        windowSystem = std::make_unique<X11WindowSystem>();
    qCInfo(lcWindowSystem).noquote() << "window system:" << windowSystem->name();
    return windowSystem;
}

}  // namespace tolvane::windowsystem
