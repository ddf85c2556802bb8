#pragma once

#include "announcements/CookieJar.h"
#include "announcements/SavedCopy.h"

#include <QString>

#include <atomic>

namespace tolvane::announcements {

struct AttemptOutcome {
    Announcements announcements;  // empty when the attempt failed or found none
    QString error;                // why the attempt failed; empty otherwise
};

// One fetch attempt of the feed: GET `url`, turn the body into lines, write
// them as the saved copy in `directory` and, when there was at least one line,
// read the announcements back from it. Blocking; never throws. Once
// `cancelled` is set it stops without touching the saved copy.
AttemptOutcome runFeedAttempt(const QString& url, const QString& directory, CookieJar& jar,
                              const std::atomic<bool>* cancelled = nullptr);

}  // namespace tolvane::announcements
