#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace tolvane::shell {

namespace {

const QByteArray kComeForward = "come-forward\n";
const QByteArray kDone = "done\n";

// How long a start waits for the running panel to answer.
constexpr int kAnswerMs = 1000;
// Between two tries while the running panel is ending.
constexpr unsigned long kRetryMs = 100;

}  // namespace

QString instanceKey(const QString& programDirectory)
{
    const QByteArray digest = QCryptographicHash::hash(programDirectory.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(16));
}

SingleInstance::SingleInstance(const QString& runtimeDirectory, const QString& programDirectory)
    : lockFileName_(runtimeDirectory + QStringLiteral("tolvane-") + instanceKey(programDirectory)
                    + QStringLiteral(".lock"))
    , serverName_(runtimeDirectory + QStringLiteral("tolvane-") + instanceKey(programDirectory)
                  + QStringLiteral(".socket"))
    , lock_(lockFileName_)
{
    // Only a lock whose process has died is stale; a panel may run for weeks.
    lock_.setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
    // An ending panel stops answering, so that a start during a restart waits
    // for the lock instead of handing over to a panel that is going away.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &server_, &QLocalServer::close);
}

SingleInstance::~SingleInstance()
{
    server_.close();
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (lock_.tryLock(0))
            return serve() ? Claim::Granted : Claim::Busy;
        if (askRunningPanel())
            return Claim::HandedOver;
        if (deadline.hasExpired())
            return Claim::Busy;
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstance::askRunningPanel()
{
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kAnswerMs))
        return false;
    socket.write(kComeForward);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    while (socket.bytesAvailable() < kDone.size())
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    return socket.readAll() == kDone;
}

bool SingleInstance::serve()
{
    // Holding the lock, any socket file left beside it is a dead panel's.
    QLocalServer::removeServer(serverName_);
    return server_.listen(serverName_);
}

void SingleInstance::answer()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kComeForward) {
                socket->write(kDone);
                socket->flush();
                emit comeForwardRequested();
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace tolvane::shell
