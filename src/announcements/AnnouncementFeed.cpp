#include "announcements/AnnouncementFeed.h"

#include "announcements/FeedAttempt.h"
#include "announcements/Log.h"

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
    : QObject(parent), url_(std::move(url)), savedCopyDirectory_(std::move(savedCopyDirectory)),
      shared_(std::make_shared<Shared>())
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
    const auto failLater = [this](const QString& error) {
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                finishAttempt({{}, error});
            },
            Qt::QueuedConnection);
    };
    QString directory;
    try {
        directory = savedCopyDirectory_();
    } catch (const std::exception& error) {
        failLater(QString::fromUtf8(error.what()));
        return true;
    }

    try {
        launchWorker(directory);
    } catch (const std::system_error& error) {
        failLater(QString::fromUtf8(error.what()));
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
                owner, [owner, outcome] { owner->finishAttempt(outcome); }, Qt::QueuedConnection);
        }
    }).detach();
}

void AnnouncementFeed::finishAttempt(const AttemptOutcome& outcome)
{
    attemptRunning_ = false;
    logOutcome(outcome.error);
    Q_EMIT attemptFinished(outcome.announcements.titles, outcome.announcements.links);
}

void AnnouncementFeed::logOutcome(const QString& error)
{
    // The feed is tried every few seconds while it fails: a failure is a
    // warning when it is new, and the same failure again only a note.
    if (error.isEmpty())
        qCInfo(lcFeed).noquote() << "attempt at" << url_ << "succeeded";
    else if (error != lastError_)
        qCWarning(lcFeed).noquote() << "attempt at" << url_ << "failed:" << error;
    else
        qCInfo(lcFeed).noquote() << "attempt at" << url_ << "failed again:" << error;
    lastError_ = error;
}

}  // namespace tolvane::announcements
