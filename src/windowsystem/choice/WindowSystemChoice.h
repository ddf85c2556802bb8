#pragma once

#include "windowsystem/QtVariable.h"
#include "windowsystem/WindowSystem.h"
#include "windowsystem/choice/WindowSystemDecision.h"

#include <QList>

#include <memory>

namespace tolvane::windowsystem {

// How this session runs the panel, and what the panel's Qt is to find in the
// environment for it: QT_QPA_PLATFORM to match, unless the user set it, and
// the platform's settings. The caller sets them before the QApplication
// exists.
struct WindowSystemChoice {
    WindowSystemKind kind;
    QList<QtVariable> qtVariables;
};

WindowSystemChoice chooseWindowSystem();

// The decision for this process's environment: TOLVANE_PLATFORM,
// QT_QPA_PLATFORM, WAYLAND_DISPLAY and, where needed, the compositor itself.
WindowSystemDecision sessionWindowSystem();

// The implementation of the seam for the chosen kind; needs the QApplication.
std::unique_ptr<WindowSystem> makeWindowSystem(WindowSystemKind kind);

}  // namespace tolvane::windowsystem
