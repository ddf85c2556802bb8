/*
 * Runs one feed fetch, turns the body into lines, writes the saved copy and reads announcements
 * back from it. Every failure, thrown or returned, becomes an AttemptOutcome that carries error
 * text.
 */
#include "announcements/FeedAttempt.h"

#include "announcements/FeedText.h"
#include "announcements/HttpFetch.h"

#include <exception>

namespace tolvane::announcements {

AttemptOutcome runFeedAttempt(const QString& url, const QString& directory, CookieJar& jar,
                              const std::atomic<bool>* cancelled)
{
    try {
        const FetchResult fetched = httpGet(url, jar, cancelled);
        if (!fetched.ok)
            return AttemptOutcome{{}, fetched.error};
        // Checked after the fetch, so a cancelled attempt leaves the saved copy as it was.
        if (cancelled && cancelled->load())
            return AttemptOutcome{{}, QStringLiteral("cancelled")};
        const QStringList lines = feedLines(fetched.body);
        const QString savedCopy = writeSavedCopy(directory, savedCopyBytes(lines));
        // An empty feed still overwrites the saved copy, then ends with no announcements and no
        // error.
        if (lines.isEmpty())
            return {};
        return AttemptOutcome{readAnnouncements(savedCopy), {}};
    } catch (const std::exception& error) {
        // This also catches exceptions from writing the saved copy and std::bad_alloc from
        // building the headers.
        return AttemptOutcome{{}, QString::fromLocal8Bit(error.what())};
    }
}

}  // namespace tolvane::announcements
