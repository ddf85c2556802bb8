/*
 * Turns the panel's rectangle on its output into layer-shell anchors and margins: left and top
 * edges by default, the right or bottom edge with a negative margin where the panel reaches past
 * it.
 */
#include "shell/wayland/LayerPlacement.h"

namespace tolvane::shell::wayland {

LayerPlacement placementFor(const docking::Rect& panel, const docking::Rect& output)
{
    LayerPlacement placement{0};
    const int beyondRight = (panel.left + panel.width) - (output.left + output.width);
    if (beyondRight > 0) {
        placement.anchors |= AnchorRight;
        // On a 1920-wide output at 0, a panel at 1800 with width 200 gives beyondRight 80, so
        // right is -80.
        placement.right = -beyondRight;
    } else {
        placement.anchors |= AnchorLeft;
        placement.left = panel.left - output.left;
    }
    const int beyondBottom = (panel.top + panel.height) - (output.top + output.height);
    if (beyondBottom > 0) {
        placement.anchors |= AnchorBottom;
        placement.bottom = -beyondBottom;
    } else {
        placement.anchors |= AnchorTop;
        placement.top = panel.top - output.top;
    }
    return placement;
}

}  // namespace tolvane::shell::wayland
