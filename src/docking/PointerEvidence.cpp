#include "docking/PointerEvidence.h"

namespace tolvane::docking {

std::optional<Point> pointerPoint(const PointerEvidence& evidence)
{
    if (evidence.dragAt)
        return evidence.dragAt;
    // A reading that may be stale counts only while the pointer is known to
    // be over the program's windows, while a modal window or a popup menu
    // holds back the enter and leave events, or once the reading has been
    // seen to move.
    const bool readingCounts = evidence.cursorAlwaysCurrent || evidence.overProgramWindow || evidence.crossingsHeld
                               || evidence.cursorSeenMoving;
    return readingCounts ? evidence.cursor : std::nullopt;
}

}  // namespace tolvane::docking
