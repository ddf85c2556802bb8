#include "TestHttpServer.h"

#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tolvane::announcements::testing {

TestHttpServer::TestHttpServer(Handler handler, quint16 port) : handler_(std::move(handler))
{
    if (::pipe(wakePipe_) != 0)
        throw std::runtime_error("pipe failed");
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listenFd_, 16) != 0) {
        ::close(listenFd_);
        listenFd_ = -1;
        return;
    }
    socklen_t length = sizeof address;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

TestHttpServer::~TestHttpServer()
{
    const char wake = 'x';
    [[maybe_unused]] const ssize_t written = ::write(wakePipe_[1], &wake, 1);
    if (thread_.joinable())
        thread_.join();
    if (listenFd_ >= 0)
        ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

QString TestHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

std::vector<QByteArray> TestHttpServer::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

bool TestHttpServer::waitForClientToHangUp(std::chrono::seconds limit)
{
    std::unique_lock lock(mutex_);
    return hungUp_.wait_for(lock, limit, [this] { return clientHungUp_; });
}

bool TestHttpServer::clientHungUp() const
{
    const std::lock_guard lock(mutex_);
    return clientHungUp_;
}

void TestHttpServer::noteHangUp()
{
    const std::lock_guard lock(mutex_);
    clientHungUp_ = true;
    hungUp_.notify_all();
}

void TestHttpServer::serve()
{
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        QByteArray request;
        if (readRequest(client, request)) {
            int index = 0;
            {
                const std::lock_guard lock(mutex_);
                index = static_cast<int>(requests_.size());
                requests_.push_back(request);
            }
            const Reply reply = handler_(request, index);
            if (reply.hang) {
                holdOpen(client);
            } else if (reply.pieces) {
                sendPieces(client, reply);
            } else {
                qsizetype sent = 0;
                while (sent < reply.bytes.size()) {
                    const ssize_t n = ::send(client, reply.bytes.constData() + sent,
                                             static_cast<size_t>(reply.bytes.size() - sent), MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += n;
                }
            }
        }
        ::close(client);
    }
}

bool TestHttpServer::readRequest(int fd, QByteArray& request)
{
    char buffer[4096];
    while (!request.contains("\r\n\r\n")) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        request.append(buffer, n);
    }
    return true;
}

void TestHttpServer::holdOpen(int fd)
{
    char buffer[256];
    for (;;) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || fds[1].revents)
            return;
        if (::recv(fd, buffer, sizeof buffer, 0) <= 0)
            break;
    }
    noteHangUp();
}

// Waits up to `limit` (forever when negative) for `events` on the client
// socket. False when the server is stopping or the client has hung up.
bool TestHttpServer::waitWhileClientListens(int fd, short events, std::chrono::milliseconds limit)
{
    pollfd fds[2] = {{fd, static_cast<short>(events | POLLRDHUP), 0}, {wakePipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, static_cast<int>(limit.count())) < 0 || fds[1].revents)
        return false;
    if (fds[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) {
        noteHangUp();
        return false;
    }
    return true;
}

void TestHttpServer::sendPieces(int fd, const Reply& reply)
{
    for (int piece = 0;; ++piece) {
        if (piece > 0 && reply.pause.count() > 0 && !waitWhileClientListens(fd, 0, reply.pause))
            return;
        const std::optional<QByteArray> bytes = reply.pieces(piece);
        if (!bytes)
            return;
        qsizetype sent = 0;
        while (sent < bytes->size()) {
            if (!waitWhileClientListens(fd, POLLOUT, std::chrono::milliseconds(-1)))
                return;
            const ssize_t n = ::send(fd, bytes->constData() + sent, static_cast<size_t>(bytes->size() - sent),
                                     MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0) {
                noteHangUp();
                return;
            }
            sent += n;
            piecesBytesSent_ += n;
        }
    }
}

QByteArray httpResponse(int status, const QByteArray& body, const std::vector<QByteArray>& headers)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    for (const QByteArray& header : headers)
        response += header + "\r\n";
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    return response + body;
}

QByteArray requestTarget(const QByteArray& request)
{
    const QList<QByteArray> words = request.first(request.indexOf("\r\n")).split(' ');
    return words.size() == 3 ? words[1] : QByteArray();
}

}  // namespace tolvane::announcements::testing
