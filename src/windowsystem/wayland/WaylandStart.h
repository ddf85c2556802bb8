#pragma once

#include "windowsystem/QtVariable.h"

#include <QList>

// What is settled before the QApplication exists, for a native Wayland panel.
namespace tolvane::windowsystem::wayland {

// Whether the compositor named by WAYLAND_DISPLAY offers zwlr_layer_shell_v1.
// Asked on a connection of its own, closed again; false also when no
// compositor answers.
bool compositorOffersLayerShell();

// What sets up Qt's Wayland platform for layer surfaces: a window with
// Qt::BypassWindowManagerHint gets no shell role of Qt's, so that it can take
// the layer role, and a top-level window keeps the position the program gives
// it instead of its screen's corner, so that Qt maps pointer positions on the
// panel to the panel's place on the desktop. Also selects the wayland
// platform unless QT_QPA_PLATFORM names one.
QList<QtVariable> qtVariablesForLayerShell();

}  // namespace tolvane::windowsystem::wayland
