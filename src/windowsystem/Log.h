#pragma once

#include <QLoggingCategory>

namespace tolvane::windowsystem {

// "tolvane.windowsystem": how the session runs the panel, the X11 and Wayland
// backends and the desktop's launch feedback. Warnings and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcWindowSystem)

}  // namespace tolvane::windowsystem
