#pragma once

#include "windowsystem/WindowSystem.h"

#include <memory>

namespace tolvane::windowsystem {

enum class WindowSystemKind {
    // An X11 client: on an X server, or through XWayland in a Wayland
    // session whose compositor offers panels nothing of their own.
    X11,
    // A native Wayland client whose panel is a layer surface.
    Wayland,
};

// Decides, before the QApplication exists, how this session runs the panel,
// and sets QT_QPA_PLATFORM to match unless the user set it.
WindowSystemKind chooseWindowSystem();

// The implementation of the seam for the chosen kind; needs the QApplication.
std::unique_ptr<WindowSystem> makeWindowSystem(WindowSystemKind kind);

}  // namespace tolvane::windowsystem
