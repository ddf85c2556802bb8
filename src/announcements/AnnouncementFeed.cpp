#include "announcements/AnnouncementFeed.h"

#include "announcements/FeedAttempt.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace tolvane::announcements {

// What a worker shares with the feed. The worker holds it by shared pointer,
// so it outlives the feed when the feed goes first.
struct AnnouncementFeed::Shared {
    std::mutex mutex;
    AnnouncementFeed* owner;  // null once the feed is gone; guarded by mutex
    std::atomic<bool> cancelled{false};
    CookieJar cookies;  // used by one worker at a time
};

AnnouncementFeed::AnnouncementFeed(QString url, DirectoryProvider savedCopyDirectory, QObject* parent)
    : QObject(parent)
    , url_(std::move(url))
    , savedCopyDirectory_(std::move(savedCopyDirectory))
    , shared_(std::make_shared<Shared>())
{
    shared_->owner = this;
}

AnnouncementFeed::~AnnouncementFeed()
{
    const std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
    shared_->cancelled = true;
}

bool AnnouncementFeed::startAttempt()
{
    if (attemptRunning_)
        return false;
    attemptRunning_ = true;

    // An attempt that cannot start fails like any other, reported after the
    // caller has returned.
    const auto failLater = [this] {
        QMetaObject::invokeMethod(this, [this] { finishAttempt({}, {}); }, Qt::QueuedConnection);
    };
    QString directory;
    try {
        directory = savedCopyDirectory_();
    } catch (...) {
        failLater();
        return true;
    }

    try {
        launchWorker(directory);
    } catch (const std::system_error&) {
        failLater();
    }
    return true;
}

void AnnouncementFeed::launchWorker(const QString& directory)
{
    std::thread([shared = shared_, url = url_, directory] {
        const AttemptOutcome outcome = runFeedAttempt(url, directory, shared->cookies, &shared->cancelled);
        const std::lock_guard lock(shared->mutex);
        if (AnnouncementFeed* owner = shared->owner) {
            // Posted to the owner's thread; Qt drops the call if the owner is
            // destroyed before it runs.
            QMetaObject::invokeMethod(
                owner,
                [owner, found = outcome.announcements] { owner->finishAttempt(found.titles, found.links); },
                Qt::QueuedConnection);
        }
    }).detach();
}

void AnnouncementFeed::finishAttempt(const QStringList& titles, const QStringList& links)
{
    attemptRunning_ = false;
    Q_EMIT attemptFinished(titles, links);
}

}  // namespace tolvane::announcements
