/*
 * Decides in a fixed order: an explicit TOLVANE_PLATFORM, then an xcb Qt platform, then the
 * session and its compositor.
 */
#include "windowsystem/choice/WindowSystemDecision.h"

namespace tolvane::windowsystem {

WindowSystemDecision decideWindowSystem(const QString& requested, const QString& qtPlatform, bool waylandSession,
                                        const std::function<bool()>& offersLayerShell)
{
    // In a Wayland session an X11 client runs through XWayland, so even an explicit x11 request is
    // named "xwayland".
    const QString x11Name = waylandSession ? QStringLiteral("xwayland") : QStringLiteral("x11");
    if (requested == QLatin1String("x11"))
        return {WindowSystemKind::X11, x11Name, QStringLiteral("TOLVANE_PLATFORM=x11 asks for an X11 client")};
    if (requested == QLatin1String("wayland"))
        return {WindowSystemKind::Wayland, QStringLiteral("wayland"),
                QStringLiteral("TOLVANE_PLATFORM=wayland asks for a layer surface")};
    // Only an empty request lets QT_QPA_PLATFORM decide, and any value beginning with xcb counts.
    if (requested.isEmpty() && qtPlatform.startsWith(QLatin1String("xcb")))
        return {WindowSystemKind::X11, x11Name,
                QStringLiteral("QT_QPA_PLATFORM=%1 asks for an X11 client").arg(qtPlatform)};
    const QString ignored = requested.isEmpty()
                                ? QString()
                                : QStringLiteral("TOLVANE_PLATFORM=%1 names neither x11 nor wayland; ").arg(requested);
    if (!waylandSession)
        return {WindowSystemKind::X11, x11Name, ignored + QStringLiteral("no Wayland session (WAYLAND_DISPLAY unset)")};
    // Reached only in a Wayland session with no deciding request, so only here is the compositor
    // asked; an unknown request is kept in the reason.
    if (offersLayerShell())
        return {WindowSystemKind::Wayland, QStringLiteral("wayland"),
                ignored + QStringLiteral("the Wayland compositor offers panels a layer shell (zwlr_layer_shell_v1)")};
    return {WindowSystemKind::X11, x11Name,
            ignored + QStringLiteral("the Wayland compositor offers panels no layer shell (zwlr_layer_shell_v1)")};
}

}  // namespace tolvane::windowsystem
