/*
 * Turns the panel's global rectangle into layer-shell anchors and margins, picks the output a
 * panel belongs on, and moves a panel onto another output. All of it is plain arithmetic on
 * docking rectangles.
 */
#include "windowsystem/wayland/LayerPlacement.h"

#include <algorithm>
#include <limits>

namespace tolvane::windowsystem::wayland {

namespace {

// How far apart two intervals lie; 0 where they meet or overlap.
long long gap(int begin1, int length1, int begin2, int length2)
{
    // Example: [0,100) and [150,200) give 150 − 100 = 50; the third term covers the second
    // interval lying first.
    return std::max({0, begin2 - (begin1 + length1), begin1 - (begin2 + length2)});
}

}  // namespace

LayerPlacement placementFor(const docking::Rect& panel, const docking::Rect& output)
{
    LayerPlacement placement{0};
    const int beyondRight = (panel.left + panel.width) - (output.left + output.width);
    if (beyondRight > 0) {
        placement.anchors |= AnchorRight;
        // Example: output 0 wide 1920, panel at 1900 wide 100: beyondRight is 80, so the right
        // anchor with margin −80. A panel past the left edge keeps the left anchor with a negative
        // margin.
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

int outputFor(const std::vector<docking::Rect>& outputs, const docking::Rect& panel)
{
    int holder = -1;
    long long most = 0;
    long long nearest = std::numeric_limits<long long>::max();
    for (int i = 0; i < static_cast<int>(outputs.size()); ++i) {
        const docking::Rect& output = outputs[static_cast<std::size_t>(i)];
        const long long area = docking::sharedArea(output, panel);
        const long long dx = gap(output.left, output.width, panel.left, panel.width);
        const long long dy = gap(output.top, output.height, panel.top, panel.height);
        const long long distance = dx * dx + dy * dy;
        // Once any output shares area, most is positive and distance no longer counts; strict
        // comparisons keep the first of equals.
        if (area > most || (most == 0 && area == 0 && distance < nearest)) {
            holder = i;
            most = area;
            nearest = distance;
        }
    }
    return holder;
}

docking::Point positionOnto(const docking::Rect& panel, const docking::Rect& from, const docking::Rect& to)
{
    const int left = to.left + (panel.left - from.left);
    const int top = to.top + (panel.top - from.top);
    // The max keeps the upper bound at or above to.left, so a panel wider than `to` lands at its
    // left edge. Example: to 0 wide 1280, panel 300 wide at offset 1100 gives 980.
    return {std::clamp(left, to.left, std::max(to.left, to.left + to.width - panel.width)),
            std::clamp(top, to.top, std::max(to.top, to.top + to.height - panel.height))};
}

}  // namespace tolvane::windowsystem::wayland
