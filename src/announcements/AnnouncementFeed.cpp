#include "announcements/AnnouncementFeed.h"

#include "announcements/FeedAttempt.h"
#include "announcements/Log.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace tolvane::announcements {

namespace {

// The feed is tried every few seconds while it fails: a failure is a warning
// when it is new, and the same failure again only a note.
void logOutcome(const QString& url, const QString& error, const QString& lastError)
{
    if (error.isEmpty())
        qCInfo(lcFeed).noquote() << "attempt at" << url << "succeeded";
    else if (error != lastError)
        qCWarning(lcFeed).noquote() << "attempt at" << url << "failed:" << error;
    else
        qCInfo(lcFeed).noquote() << "attempt at" << url << "failed again:" << error;
}

}  // namespace

// What a worker shares with the feed. The worker holds it by shared pointer,
// so it outlives the feed when the feed goes first.
struct AnnouncementFeed::Shared {
    std::mutex mutex;
    std::optional<AttemptOutcome> finished;  // guarded by mutex
    QString lastError;                       // guarded by mutex
    std::atomic<bool> cancelled{false};
    CookieJar cookies;  // used by one worker at a time

    void finish(const QString& url, const AttemptOutcome& outcome)
    {
        const std::lock_guard lock(mutex);
        logOutcome(url, outcome.error, lastError);
        lastError = outcome.error;
        finished = outcome;
    }
};

AnnouncementFeed::AnnouncementFeed(QString url, DirectoryProvider savedCopyDirectory)
    : url_(std::move(url)), savedCopyDirectory_(std::move(savedCopyDirectory)), shared_(std::make_shared<Shared>())
{}

AnnouncementFeed::~AnnouncementFeed()
{
    shared_->cancelled = true;
}

bool AnnouncementFeed::startAttempt()
{
    if (attemptRunning_)
        return false;
    attemptRunning_ = true;

    // An attempt that cannot start fails like any other, taken at the next
    // call as well.
    QString directory;
    try {
        directory = savedCopyDirectory_();
    } catch (const std::exception& error) {
        shared_->finish(url_, {{}, QString::fromUtf8(error.what())});
        return true;
    }

    try {
        launchWorker(directory);
    } catch (const std::system_error& error) {
        shared_->finish(url_, {{}, QString::fromUtf8(error.what())});
    }
    return true;
}

void AnnouncementFeed::launchWorker(const QString& directory)
{
    std::thread([shared = shared_, url = url_, directory] {
        const AttemptOutcome outcome = runFeedAttempt(url, directory, shared->cookies, &shared->cancelled);
        if (!shared->cancelled)
            shared->finish(url, outcome);
    }).detach();
}

std::optional<Announcements> AnnouncementFeed::takeFinishedAttempt()
{
    std::optional<AttemptOutcome> outcome;
    {
        const std::lock_guard lock(shared_->mutex);
        outcome.swap(shared_->finished);
    }
    if (!outcome)
        return std::nullopt;
    attemptRunning_ = false;
    return outcome->announcements;
}

}  // namespace tolvane::announcements
