#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tolvane::announcements::testing {

// Gives the response piece by piece: called with the piece number (0 for the
// first), it returns the next bytes to send, or nullopt when the response ends.
using PieceSource = std::function<std::optional<QByteArray>(int piece)>;

// What the server does with one request.
struct Reply {
    QByteArray bytes;   // sent as they are, then the connection is closed
    bool hang = false;  // send nothing and keep the connection open
    // When set, replaces `bytes`: pieces are sent with `pause` between them
    // until the source ends or the client hangs up, then the connection is closed.
    PieceSource pieces = nullptr;
    std::chrono::milliseconds pause{0};
};

// A one-connection-at-a-time HTTP server on 127.0.0.1 that records the exact
// bytes of every request it reads.
class TestHttpServer {
public:
    // `handler` gets the raw request and its number (0 for the first).
    using Handler = std::function<Reply(const QByteArray& request, int index)>;

    explicit TestHttpServer(Handler handler, quint16 port = 0);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool listening() const { return listenFd_ >= 0; }
    quint16 port() const { return port_; }
    QString url(const QString& path = QStringLiteral("/gg/dresk.txt")) const;

    std::vector<QByteArray> requests() const;

    // Waits until the client has closed a connection the server was holding
    // open or still sending pieces on.
    bool waitForClientToHangUp(std::chrono::seconds limit);
    bool clientHungUp() const;

    // Bytes sent so far as pieces, over all connections.
    qint64 piecesBytesSent() const { return piecesBytesSent_.load(); }

private:
    void serve();
    bool readRequest(int fd, QByteArray& request);
    void holdOpen(int fd);
    void sendPieces(int fd, const Reply& reply);
    bool waitWhileClientListens(int fd, short events, std::chrono::milliseconds limit);
    void noteHangUp();

    Handler handler_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    quint16 port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable hungUp_;
    bool clientHungUp_ = false;
    std::vector<QByteArray> requests_;
    std::atomic<qint64> piecesBytesSent_{0};
    std::thread thread_;
};

// A complete response with a Content-Length header.
QByteArray httpResponse(int status, const QByteArray& body, const std::vector<QByteArray>& headers = {});

// The request target from a request line ("/gg/dresk.txt").
QByteArray requestTarget(const QByteArray& request);

}  // namespace tolvane::announcements::testing
