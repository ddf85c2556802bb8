#include "docking/PointerEvidence.h"

namespace tolvane::docking {

std::optional<Point> pointerPoint(const PointerEvidence& evidence)
{
    if (evidence.dragAt)
        return evidence.dragAt;
    // A reading that may be stale counts only while the pointer is known to
    // be over the program's windows, or while a modal window hides that from
    // the enter and leave events.
    const bool readingCounts = evidence.cursorAlwaysCurrent || evidence.overProgramWindow || evidence.modalOpen;
    return readingCounts ? evidence.cursor : std::nullopt;
}

}  // namespace tolvane::docking
