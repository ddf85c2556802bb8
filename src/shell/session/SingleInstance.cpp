#include "shell/session/SingleInstance.h"

#include "shell/session/Log.h"
#include "shell/session/ShowRequest.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tolvane::shell {

namespace {

const QByteArray kDone = "done\n";

// How long either side waits for the other's line.
constexpr int kAnswerMs = 1000;
// Between two tries while the running panel is ending.
constexpr unsigned long kRetryMs = 100;

// The socket's address; nothing when the path does not fit.
std::optional<sockaddr_un> addressOf(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, native.constData(), native.size());
    return address;
}

// Waits for a line from fd, newline included, of at most `limit` bytes;
// what came when the line is longer, or does not end in time.
QByteArray receiveLine(int fd, qsizetype limit)
{
    QByteArray received;
    const QDeadlineTimer deadline(kAnswerMs);
    while (!received.contains('\n') && received.size() <= limit) {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(deadline.remainingTime())) <= 0)
            break;
        char buffer[128];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        received.append(buffer, count);
    }
    return received;
}

bool send(int fd, const QByteArray& line)
{
    return ::send(fd, line.constData(), line.size(), MSG_NOSIGNAL) == line.size();
}

}  // namespace

QString instanceKey(const QString& dataDirectory)
{
    const QByteArray digest = QCryptographicHash::hash(dataDirectory.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(16));
}

SingleInstance::SingleInstance(const QString& runtimeDirectory, const QString& dataDirectory)
    : lockFileName_(runtimeDirectory + QStringLiteral("tolvane-") + instanceKey(dataDirectory)
                    + QStringLiteral(".lock")),
      serverName_(runtimeDirectory + QStringLiteral("tolvane-") + instanceKey(dataDirectory)
                  + QStringLiteral(".socket")),
      lock_(lockFileName_)
{
    // Only a lock whose process has died is stale; a panel may run for weeks.
    lock_.setStaleLockTime(0);
    // An ending panel stops answering, so that a start during a restart waits
    // for the lock instead of handing over to a panel that is going away.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &SingleInstance::stopServing);
}

SingleInstance::~SingleInstance()
{
    stopServing();
}

SingleInstance::Claim SingleInstance::claim(const ShowRequest& request, std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (lock_.tryLock(0)) {
            serve();
            return Claim::Granted;
        }
        if (askRunningPanel(request))
            return Claim::HandedOver;
        if (deadline.hasExpired())
            return Claim::Busy;
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstance::askRunningPanel(const ShowRequest& request) const
{
    const std::optional<sockaddr_un> address = addressOf(serverName_);
    if (!address)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0
                          && send(fd, encodeShowRequest(request)) && receiveLine(fd, kDone.size()) == kDone;
    ::close(fd);
    return answered;
}

void SingleInstance::serve()
{
    // The panel runs all the same when it cannot listen; it only cannot be
    // asked to come forward then.
    const auto refuse = [this](const char* step) {
        qCWarning(lcSession, "Cannot listen on %s (%s: %s); a second start cannot reach this panel.",
                  qUtf8Printable(serverName_), step, std::strerror(errno));
    };
    const std::optional<sockaddr_un> address = addressOf(serverName_);
    if (!address) {
        errno = ENAMETOOLONG;
        refuse("address");
        return;
    }
    // Holding the lock, a socket file left beside it is a dead panel's.
    ::unlink(address->sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        refuse("socket");
        return;
    }
    // The runtime directory is the user's alone; the socket is too.
    const char* failed = nullptr;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        failed = "bind";
    else if (::chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0)
        failed = "chmod";
    else if (::listen(fd, 8) != 0)
        failed = "listen";
    if (failed != nullptr) {
        refuse(failed);
        ::close(fd);
        return;
    }
    listener_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &SingleInstance::answer);
}

void SingleInstance::answer()
{
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const QByteArray line = receiveLine(client, kMaxShowRequestBytes);
        const std::optional<ShowRequest> request = decodeShowRequest(line);
        const bool asked = request && send(client, kDone);
        ::close(client);
        if (!request)
            qCWarning(lcSession, "A start handed over a request out of form (%lld bytes); the panel ignores it.",
                      static_cast<long long>(line.size()));
        if (asked)
            Q_EMIT comeForwardRequested(*request);
    }
}

void SingleInstance::stopServing()
{
    if (listener_ < 0)
        return;
    notifier_.reset();
    ::close(listener_);
    listener_ = -1;
    QFile::remove(serverName_);
}

}  // namespace tolvane::shell
