#pragma once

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

}  // namespace tolvane::announcements
