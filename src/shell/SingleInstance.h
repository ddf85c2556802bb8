#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

namespace tolvane::shell {

// The name that stands for a program directory in the user's runtime
// directory: 16 hexadecimal digits of the SHA-256 of its path.
QString instanceKey(const QString& programDirectory);

// One panel per program directory. The first start holds a lock file in the
// user's private runtime directory and listens on a local socket beside it;
// a later start from the same directory asks that panel to come forward and
// ends. A panel that is ending (its event loop has stopped, as in a restart)
// no longer answers, and a start meanwhile waits for it to end and then
// takes its place, so the restart cycle is never turned away.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Granted,     // this process is the panel
        HandedOver,  // the running panel was asked to come forward
        Busy,        // a panel holds the lock but neither answers nor ends
    };

    // runtimeDirectory ends with '/'.
    SingleInstance(const QString& runtimeDirectory, const QString& programDirectory);
    ~SingleInstance() override;

    // Tries for the lock, or an answer from its holder, until `patience` has
    // passed. Needs the application object.
    Claim claim(std::chrono::milliseconds patience = std::chrono::seconds(10));

    QString lockFileName() const { return lockFileName_; }
    QString serverName() const { return serverName_; }

signals:
    // Another start asked the panel to come forward.
    void comeForwardRequested();

private:
    bool askRunningPanel();
    bool serve();
    void answer();

    QString lockFileName_;
    QString serverName_;
    QLockFile lock_;
    QLocalServer server_;
};

}  // namespace tolvane::shell
