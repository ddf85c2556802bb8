#include "shell/WindowSystemChoice.h"

#include "shell/Log.h"
#include "shell/x11/X11WindowSystem.h"

namespace tolvane::shell {

WindowSystemKind chooseWindowSystem()
{
    // Window positions are the heart of edge docking and a Wayland toplevel
    // has none, so a Wayland session runs the panel through XWayland unless
    // the user chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return WindowSystemKind::X11;
}

std::unique_ptr<WindowSystem> makeWindowSystem(WindowSystemKind)
{
    auto windowSystem = std::make_unique<X11WindowSystem>();
    qCInfo(lcShell).noquote() << "window system:" << windowSystem->name();
    return windowSystem;
}

}  // namespace tolvane::shell
