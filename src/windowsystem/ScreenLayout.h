#pragma once

#include "docking/ScreenFrame.h"

class QRect;
class QScreen;

namespace tolvane::windowsystem {

// A Qt rectangle as the docking rules take it.
docking::Rect toRect(const QRect& rect);

// The monitors as the docking rules see them, read from Qt's screens: the
// given main screen with its usable area, and the others. Where the window
// system tells of no bars over the screen's edges, the usable area is the
// whole screen. All rectangles empty without a main screen.
docking::ScreenLayout screenLayoutAround(const QScreen* main, bool usableAreaKnown);

}  // namespace tolvane::windowsystem
