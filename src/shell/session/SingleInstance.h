#pragma once

#include "shell/session/ShowRequest.h"

#include <QLockFile>

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace tolvane::shell {

// The name that stands for a directory of config.ini and temp.ini in the
// user's runtime directory: 16 hexadecimal digits of the SHA-256 of its path.
QString instanceKey(const QString& dataDirectory);

// One panel per directory of config.ini and temp.ini. The first start holds
// a lock file in the user's private runtime directory and listens on a
// Unix-domain socket beside it; a later start on the same files asks that
// panel to come forward, handing it the ids its desktop gave it
// (ShowRequest.h), and ends. A panel that is ending (its event loop has stopped, as in a
// restart) no longer answers, and a start meanwhile waits for it to end and
// then takes its place, so the restart cycle is never turned away.
//
// The socket is plain POSIX on a QSocketNotifier: QLocalServer would bring
// QtNetwork and its Kerberos and proxy libraries into every start for one
// line of talk.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Granted,     // this process is the panel
        HandedOver,  // the running panel was asked to come forward
        Busy,        // a panel holds the lock but neither answers nor ends
    };

    // runtimeDirectory ends with '/'. Needs the application object.
    SingleInstance(const QString& runtimeDirectory, const QString& dataDirectory);
    ~SingleInstance() override;

    // Tries for the lock, or an answer from its holder, to whom `request` is
    // handed, until `patience` has passed.
    Claim claim(const ShowRequest& request, std::chrono::milliseconds patience = std::chrono::seconds(10));

    QString lockFileName() const { return lockFileName_; }
    QString serverName() const { return serverName_; }

Q_SIGNALS:
    // Another start asked the panel to come forward. A request out of form
    // is logged and not answered.
    void comeForwardRequested(const tolvane::shell::ShowRequest& request);

private:
    bool askRunningPanel(const ShowRequest& request) const;
    void serve();
    void answer();
    void stopServing();

    QString lockFileName_;
    QString serverName_;
    QLockFile lock_;
    int listener_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tolvane::shell
