#pragma once

namespace tolvane::shell::wayland {

// Whether the compositor named by WAYLAND_DISPLAY offers zwlr_layer_shell_v1.
// Asked on a connection of its own, closed again, before the QApplication
// exists; false also when no compositor answers.
bool compositorOffersLayerShell();

}  // namespace tolvane::shell::wayland
