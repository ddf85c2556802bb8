#pragma once

#include "docking/Docking.h"

#include <vector>

// Where the docking rules' screen lies on the desktop. The window system
// speaks in global coordinates spanning every monitor; the rules work on the
// primary monitor's usable area (without the bars a desktop shell draws over
// its edges), with the origin at that area's top-left corner and S its width.
namespace tolvane::docking {

// A rectangle in global desktop coordinates.
struct Rect {
    int left;
    int top;
    int width;
    int height;
};

struct ScreenLayout {
    Rect primary;
    // The part of the primary that windows may use (the work area).
    Rect primaryAvailable;
    std::vector<Rect> others;
};

// The area two rectangles share; 0 where they do not meet.
long long sharedArea(const Rect& a, const Rect& b);

// The rules' screen and where its origin lies on the desktop.
struct ScreenFrame {
    int originX;
    int originY;
    Screen screen;
};

// The frame the rules apply in for a panel at the given global rectangle.
// The top and right edges of the usable area count only where no monitor
// continues the desktop beyond them. A panel standing on another monitor is
// never docked at the primary's right edge, and at the top only where that
// monitor's top lies on the primary's top edge, so that no rule pulls it
// across onto the primary.
ScreenFrame screenFrame(const ScreenLayout& layout, const PanelGeometry& panel);

PanelGeometry toFrame(const PanelGeometry& global, const ScreenFrame& frame);
Point toGlobal(const Point& inFrame, const ScreenFrame& frame);

}  // namespace tolvane::docking
