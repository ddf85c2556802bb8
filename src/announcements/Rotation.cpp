/*
 * Rotates through the ticker's titles: nextAnnouncement is the pure rule, AnnouncementRotation
 * keeps the position between ticks, and AnnouncementTicker holds the first nonempty feed and the
 * index on show.
 */
#include "announcements/Rotation.h"

#include "announcements/WebLink.h"

namespace tolvane::announcements {

RotationStep nextAnnouncement(int index, int count)
{
    // At index 3 of 3 titles this returns {0, 0}, so title 0 shows and the position stays at 0 for
    // one more tick.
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

void AnnouncementTicker::receive(const QStringList& titles, const QStringList& links)
{
    if (!titles_.isEmpty() || titles.isEmpty())
        return;
    titles_ = titles;
    links_ = links;
}

QString AnnouncementTicker::showNext()
{
    shown_ = rotation_.showNext(static_cast<int>(titles_.size()));
    return titles_.value(shown_);
}

QString AnnouncementTicker::linkToOpen() const
{
    const QString link = links_.value(shown_);
    return isWebLink(link) ? link : QString();
}

}  // namespace tolvane::announcements
