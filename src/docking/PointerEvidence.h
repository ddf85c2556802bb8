#pragma once

#include "docking/Docking.h"

#include <optional>

// Where to look for the pointer when the docking rules ask whether it is
// over the panel. Each window system tells a different part of the truth:
// the point found here is then matched against the program's windows.
namespace tolvane::docking {

struct PointerEvidence {
    // Another program drags something over one of the program's windows,
    // here (the drag holds the pointer, so no enter or leave comes).
    std::optional<Point> dragAt;
    // The pointer has entered one of the program's windows and not left it
    // (from enter and leave; a modal window opening does not count as leave).
    bool overProgramWindow = false;
    // A modal window or a popup menu of the program is open: the other
    // windows get no enter or leave, so the cursor reading alone can tell.
    bool crossingsHeld = false;
    // The cursor reading is current wherever the pointer is.
    bool cursorAlwaysCurrent = true;
    std::optional<Point> cursor;
    // The reading has changed since an earlier one, or is still where a
    // changed one put it, and the pointer has not left the program's windows
    // since: it is the pointer's own position, enter or not.
    bool cursorSeenMoving = false;
};

// The point that decides "pointer over panel", or nothing when the pointer
// is elsewhere.
std::optional<Point> pointerPoint(const PointerEvidence& evidence);

}  // namespace tolvane::docking
