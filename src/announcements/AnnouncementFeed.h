#pragma once

#include "announcements/SavedCopy.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tolvane::announcements {

// Runs fetch attempts of the announcement feed on a worker thread, one at a
// time. An ended attempt waits until its owner takes it, on the owner's next
// tick: the worker never wakes the owner's thread. Cookies that the server
// sets are kept for the object's life and sent on later attempts. Each
// attempt's outcome goes to the log as it ends.
//
// Destroying the feed while an attempt runs neither blocks nor crashes: the
// worker is told to stop (it ends at its next progress check, within about a
// second, or when a hung name lookup returns), is left to finish on its own,
// and its result is dropped. Only the worker's own shared state outlives the
// feed.
class AnnouncementFeed {
public:
    // Gives the directory that receives the saved copy; asked once per attempt,
    // on the caller's thread. When it throws, that attempt fails.
    using DirectoryProvider = std::function<QString()>;

    AnnouncementFeed(QString url, DirectoryProvider savedCopyDirectory);
    ~AnnouncementFeed();
    AnnouncementFeed(const AnnouncementFeed&) = delete;
    AnnouncementFeed& operator=(const AnnouncementFeed&) = delete;

    // Starts one attempt; false, starting nothing, while an attempt is under
    // way or its outcome has not been taken.
    bool startAttempt();
    bool attemptRunning() const { return attemptRunning_; }

    // The announcements of the attempt that has ended since the last call
    // (empty when it failed or the feed named none); nullopt while none has.
    std::optional<Announcements> takeFinishedAttempt();

private:
    struct Shared;

    void launchWorker(const QString& directory);

    QString url_;
    DirectoryProvider savedCopyDirectory_;
    std::shared_ptr<Shared> shared_;
    bool attemptRunning_ = false;
};

}  // namespace tolvane::announcements
