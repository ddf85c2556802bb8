#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tolvane::announcements {

struct AttemptOutcome;

// Runs fetch attempts of the announcement feed on a worker thread, one at a
// time, and reports each on the thread this object lives in. Cookies that the
// server sets are kept for the object's life and sent on later attempts.
//
// Destroying the feed while an attempt runs neither blocks nor crashes: the
// worker is told to stop (it ends at its next progress check, within about a
// second, or when a hung name lookup returns), is left to finish on its own,
// and its result is dropped. Only the worker's own shared state outlives the
// feed.
class AnnouncementFeed : public QObject {
    Q_OBJECT

public:
    // Gives the directory that receives the saved copy; asked once per attempt,
    // on this object's thread. When it throws, that attempt fails.
    using DirectoryProvider = std::function<QString()>;

    AnnouncementFeed(QString url, DirectoryProvider savedCopyDirectory, QObject* parent = nullptr);
    ~AnnouncementFeed() override;

    // Starts one attempt; false, starting nothing, while an attempt is under way.
    bool startAttempt();
    bool attemptRunning() const { return attemptRunning_; }

Q_SIGNALS:
    // Emitted on this object's thread when an attempt ends. `titles` is empty
    // when the attempt failed or the feed named no announcement; `links[i]` is
    // the link of `titles[i]`.
    void attemptFinished(const QStringList& titles, const QStringList& links);

private:
    struct Shared;

    void launchWorker(const QString& directory);
    void finishAttempt(const AttemptOutcome& outcome);
    void logOutcome(const QString& error);

    QString url_;
    DirectoryProvider savedCopyDirectory_;
    std::shared_ptr<Shared> shared_;
    bool attemptRunning_ = false;
    QString lastError_;
};

}  // namespace tolvane::announcements
