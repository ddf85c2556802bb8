#include "announcements/Rotation.h"

namespace tolvane::announcements {

RotationStep nextAnnouncement(int index, int count)
{
    if (index > count - 1)
        return {0, 0};
    return {index, index + 1};
}

int AnnouncementRotation::showNext(int count)
{
    const RotationStep step = nextAnnouncement(index_, count);
    index_ = step.nextIndex;
    return step.shown;
}

}  // namespace tolvane::announcements
