#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tolvane::announcements::testing {

// What the server does with one request.
struct Reply {
    QByteArray bytes;   // sent as they are, then the connection is closed
    bool hang = false;  // send nothing and keep the connection open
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

    // Waits until the client has closed a connection the server was holding open.
    bool waitForClientToHangUp(std::chrono::seconds limit);

private:
    void serve();
    bool readRequest(int fd, QByteArray& request);
    void holdOpen(int fd);

    Handler handler_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    quint16 port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable hungUp_;
    bool clientHungUp_ = false;
    std::vector<QByteArray> requests_;
    std::thread thread_;
};

// A complete response with a Content-Length header.
QByteArray httpResponse(int status, const QByteArray& body, const std::vector<QByteArray>& headers = {});

// The request target from a request line ("/gg/dresk.txt").
QByteArray requestTarget(const QByteArray& request);

}  // namespace tolvane::announcements::testing
