/*
 * Places the docking rules' screen on the desktop: its origin is the primary's usable top-left
 * corner, and its top and right edges are switched off where another monitor lies beyond them or
 * holds most of the panel. The rectangle helpers measure overlap along one axis and multiply for
 * area. toFrame and toGlobal shift by the origin in opposite directions, so each undoes the other.
 */
#include "docking/ScreenFrame.h"

#include <algorithm>

namespace tolvane::docking {

namespace {

int right(const Rect& r)
{
    return r.left + r.width;
}

int bottom(const Rect& r)
{
    return r.top + r.height;
}

// The length two half-open spans share, never negative: spans 0..100 and 50..200 share 50, while
// 0..100 and 100..200 only touch and share 0.
int overlap(int begin1, int end1, int begin2, int end2)
{
    return std::max(0, std::min(end1, end2) - std::max(begin1, begin2));
}

long long overlapArea(const Rect& monitor, const PanelGeometry& panel)
{
    return sharedArea(monitor, {panel.left, panel.top, panel.width, panel.height});
}

bool monitorAbove(const Rect& monitor, const Rect& area)
{
    return bottom(monitor) <= area.top && overlap(monitor.left, right(monitor), area.left, right(area)) > 0;
}

bool monitorRightOf(const Rect& monitor, const Rect& area)
{
    return monitor.left >= right(area) && overlap(monitor.top, bottom(monitor), area.top, bottom(area)) > 0;
}

// The other monitor that holds more of the panel than the primary does, if any.
const Rect* otherMonitorHolding(const ScreenLayout& layout, const PanelGeometry& panel)
{
    // The primary's own share is the bar to beat, and only a strictly larger share wins, so a tie
    // keeps the primary and the earlier of two equal others is kept.
    const Rect* holder = nullptr;
    long long most = overlapArea(layout.primary, panel);
    for (const Rect& monitor : layout.others) {
        const long long area = overlapArea(monitor, panel);
        if (area > most) {
            most = area;
            holder = &monitor;
        }
    }
    return holder;
}

}  // namespace

long long sharedArea(const Rect& a, const Rect& b)
{
    return static_cast<long long>(overlap(a.left, right(a), b.left, right(b)))
           * overlap(a.top, bottom(a), b.top, bottom(b));
}

ScreenFrame screenFrame(const ScreenLayout& layout, const PanelGeometry& panel)
{
    const Rect& usable = layout.primaryAvailable;
    ScreenFrame frame{usable.left, usable.top, Screen{usable.width}};
    for (const Rect& monitor : layout.others) {
        if (monitorAbove(monitor, layout.primary))
            frame.screen.topEdge = false;
        if (monitorRightOf(monitor, layout.primary))
            frame.screen.rightEdge = false;
    }
    if (const Rect* holder = otherMonitorHolding(layout, panel)) {
        frame.screen.rightEdge = false;
        if (holder->top != usable.top)
            frame.screen.topEdge = false;
    }
    return frame;
}

PanelGeometry toFrame(const PanelGeometry& global, const ScreenFrame& frame)
{
    return {global.left - frame.originX, global.top - frame.originY, global.width, global.height};
}

Point toGlobal(const Point& inFrame, const ScreenFrame& frame)
{
    return {inFrame.x + frame.originX, inFrame.y + frame.originY};
}

}  // namespace tolvane::docking
