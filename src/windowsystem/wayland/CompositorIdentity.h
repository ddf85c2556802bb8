#pragma once

#include "windowsystem/wayland/CompositorTraits.h"

namespace tolvane::windowsystem::wayland {

// The compositor at the other end of a Wayland connection's socket: the
// name of its process and, for sway, the version it gives on its IPC socket
// ($SWAYSOCK) where that socket belongs to the same process. Answers within
// a fraction of a second, an empty name or no version where it cannot tell.
CompositorIdentity identifyCompositor(int waylandSocket);

}  // namespace tolvane::windowsystem::wayland
