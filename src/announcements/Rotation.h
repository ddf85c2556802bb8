#pragma once

#include <QString>
#include <QStringList>

namespace tolvane::announcements {

// One step of the ticker: which title to show now and where the next step starts.
struct RotationStep {
    int shown;
    int nextIndex;
};

// The ticker's rule over `count` (>= 1) titles. Past the end it wraps to title 0
// without advancing, so title 0 shows on two ticks in a row at every wrap:
// A, B, C, A, A, B, C, A, A, ...
RotationStep nextAnnouncement(int index, int count);

// The ticker's position, starting at title 0.
class AnnouncementRotation {
public:
    // The index of the title to show on this tick; advances the position.
    int showNext(int count);
    int index() const { return index_; }

private:
    int index_ = 0;
};

// The announcement line: the titles of the first feed that named any, shown
// one per tick by the rotation rule, and the link of the title on show.
class AnnouncementTicker {
public:
    bool isEmpty() const { return titles_.isEmpty(); }

    // Takes the feed's announcements (links[i] belongs to titles[i]) unless
    // the ticker has some already; an empty list changes nothing.
    void receive(const QStringList& titles, const QStringList& links);

    // The title to show on this tick; the ticker must not be empty.
    QString showNext();

    // What a click on the line opens: the link of the title on show when it
    // is a web address (isWebLink), else nothing (empty).
    QString linkToOpen() const;

private:
    QStringList titles_;
    QStringList links_;
    AnnouncementRotation rotation_;
    int shown_ = -1;
};

}  // namespace tolvane::announcements
