#pragma once

#include "windowsystem/WindowSystem.h"
#include "windowsystem/WindowSystemDecision.h"

#include <memory>

namespace tolvane::windowsystem {

// Decides, before the QApplication exists, how this session runs the panel,
// and sets QT_QPA_PLATFORM to match unless the user set it.
WindowSystemKind chooseWindowSystem();

// The decision for this process's environment: TOLVANE_PLATFORM,
// QT_QPA_PLATFORM, WAYLAND_DISPLAY and, where needed, the compositor itself.
WindowSystemDecision sessionWindowSystem();

// The implementation of the seam for the chosen kind; needs the QApplication.
std::unique_ptr<WindowSystem> makeWindowSystem(WindowSystemKind kind);

}  // namespace tolvane::windowsystem
