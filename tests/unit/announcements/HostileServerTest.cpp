#include "announcements/AnnouncementFeed.h"
#include "announcements/FeedAttempt.h"
#include "announcements/HttpFetch.h"

#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace tolvane::announcements {
namespace {

using testing::PieceSource;
using testing::Reply;
using testing::TestHttpServer;

constexpr std::chrono::seconds kHangUpWait{5};

// A single KiB figure from /proc/self/status ("VmHWM:   5120 kB"); -1 when absent.
qint64 statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ':', 0) == 0)
            return std::stoll(line.substr(field.size() + 1));
    }
    return -1;
}

// How far the process's peak resident memory rises while this object lives.
// Resetting the peak first makes the figure independent of earlier tests; where
// the kernel refuses that, the earlier peak is the baseline.
class PeakMemoryGrowth {
public:
    PeakMemoryGrowth()
    {
        std::ofstream clearRefs("/proc/self/clear_refs");
        clearRefs << "5" << std::flush;
        baselineKiB_ = clearRefs ? statusKiB("VmRSS") : statusKiB("VmHWM");
    }
    qint64 kib() const { return statusKiB("VmHWM") - baselineKiB_; }

private:
    qint64 baselineKiB_ = 0;
};

// The body bound is 1 MiB; buffers around it (and a sanitizer's bookkeeping)
// stay well under this, while a client that kept an endless body would not.
constexpr qint64 kMemoryAllowanceKiB = 16 * 1024;

// An answer that starts with `head`, then repeats `piece` quickly without end,
// as far as any client that honours a bound can tell. It gives up after 64 MiB
// so that a client without a bound fails the memory check instead of eating
// the machine.
Reply endless(const QByteArray& head, const QByteArray& piece)
{
    constexpr int kPieces = 1024;
    Reply reply;
    reply.pieces = [head, piece](int index) -> std::optional<QByteArray> {
        if (index == 0)
            return head;
        if (index > kPieces)
            return std::nullopt;
        return piece;
    };
    return reply;
}

QByteArray chunk(qsizetype size)
{
    return QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'x') + "\r\n";
}

// `response` one byte per second.
Reply trickle(const QByteArray& response)
{
    Reply reply;
    reply.pause = std::chrono::milliseconds(1000);
    reply.pieces = [response](int index) -> std::optional<QByteArray> {
        if (index >= response.size())
            return std::nullopt;
        return response.sliced(index, 1);
    };
    return reply;
}

QByteArray randomBytes(qsizetype size)
{
    std::mt19937 generator(20240607);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(generator));
    return bytes;
}

// Numbered header lines ("<prefix>17=hhh...") up to `totalBytes`.
QByteArray manyHeaderLines(qsizetype totalBytes, const QByteArray& prefix)
{
    QByteArray headers;
    for (int i = 0; headers.size() < totalBytes; ++i)
        headers += prefix + QByteArray::number(i) + (prefix.contains(':') ? "=" : ": ") + QByteArray(40, 'h') + "\r\n";
    return headers;
}

TEST(HostileServer, TricklingServerLeavesTheEventLoopRunningAndIsDroppedWhenTheFeedGoes)
{
    const std::pair<const char*, Reply> cases[] = {
        {"headers trickled", trickle("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[gg]\r\nA=1\r\n")},
        {"body trickled",
         [] {
             Reply reply = trickle(QByteArray(100, 'b'));
             const PieceSource body = reply.pieces;
             reply.pieces = [body](int index) -> std::optional<QByteArray> {
                 if (index == 0)
                     return QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
                 return body(index - 1);
             };
             return reply;
         }()},
    };
    for (const auto& [name, reply] : cases) {
        TestHttpServer server([reply](const QByteArray&, int) { return reply; });
        QTemporaryDir dir;
        auto feed = std::make_unique<AnnouncementFeed>(server.url(), [&dir] { return dir.path(); });
        ASSERT_TRUE(feed->startAttempt()) << name;

        // The test's own timer must tick on both sides of a trickled byte
        // while the attempt runs.
        QTimer ticker;
        std::optional<qint64> sentAtFirstTick;
        bool tickedAcrossAByte = false;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!feed->attemptRunning())
                return;
            const qint64 sent = server.piecesBytesSent();
            if (!sentAtFirstTick)
                sentAtFirstTick = sent;
            else if (sent > *sentAtFirstTick)
                tickedAcrossAByte = true;
        });
        ticker.start(50);
        ASSERT_TRUE(QTest::qWaitFor([&tickedAcrossAByte] { return tickedAcrossAByte; }, 10000)) << name;
        ticker.stop();

        feed.reset();
        EXPECT_TRUE(server.waitForClientToHangUp(kHangUpWait)) << name << ": the worker should drop the connection";
        QCoreApplication::processEvents();
    }
}

// Runs one attempt through the feed, as the panel does, and reports whether it
// ended and whether it wrote a saved copy (which only a received feed does).
struct FeedRun {
    bool ended = false;
    QStringList titles;
    bool savedCopyWritten = false;
    qint64 memoryGrowthKiB = 0;
};

FeedRun runThroughFeed(TestHttpServer& server)
{
    QTemporaryDir dir;
    FeedRun run;
    const PeakMemoryGrowth growth;
    {
        AnnouncementFeed feed(server.url(), [&dir] { return dir.path(); });
        std::optional<Announcements> finished;
        if (feed.startAttempt()
            && QTest::qWaitFor([&] { return (finished = feed.takeFinishedAttempt()).has_value(); }, 15000)) {
            run.ended = true;
            run.titles = finished->titles;
        }
    }
    run.memoryGrowthKiB = growth.kib();
    run.savedCopyWritten = QFile::exists(dir.filePath("dresk.ini"));
    return run;
}

TEST(HostileServer, HostileAnswersFailTheAttemptWithBoundedMemory)
{
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray fastPiece = chunk(64 * 1024);
    const std::pair<const char*, Reply> cases[] = {
        {"endless chunked body", endless(ok + "Transfer-Encoding: chunked\r\n\r\n", fastPiece)},
        {"endless close-delimited body", endless(ok + "\r\n", QByteArray(64 * 1024, 'x'))},
        {"endless single header line", endless(ok + "X-Huge: ", QByteArray(64 * 1024, 'h'))},
        {"one header line of a megabyte", {ok + "X-Huge: " + QByteArray(1024 * 1024, 'h') + "\r\n\r\n[gg]\r\nA=1\r\n"}},
        {"a megabyte of header lines", {ok + manyHeaderLines(1024 * 1024, "X-Filler-") + "\r\n[gg]\r\nA=1\r\n"}},
        {"a megabyte of Set-Cookie lines",
         {ok + manyHeaderLines(1024 * 1024, "Set-Cookie: c") + "\r\n[gg]\r\nA=1\r\n"}},
        {"random bytes", {randomBytes(64 * 1024)}},
        {"NUL bytes", {QByteArray(64 * 1024, '\0')}},
        {"NUL inside the status line",
         {QByteArray("HTTP/1.1 2\0"
                     "00 OK\r\n\r\n[gg]\r\nA=1\r\n",
                     31)}},
        {"status line without a code", {"HTTP/1.1 OK\r\nContent-Length: 10\r\n\r\n[gg]\r\nA=1\r\n"}},
        {"status code of letters", {"HTTP/1.1 2OO OK\r\nContent-Length: 10\r\n\r\n[gg]\r\nA=1\r\n"}},
        {"unknown protocol version", {"HTTP/7.5 200 OK\r\nContent-Length: 10\r\n\r\n[gg]\r\nA=1\r\n"}},
        {"not HTTP at all", {"SSH-2.0-OpenSSH_9.2\r\n\r\n[gg]\r\nA=1\r\n"}},
    };
    for (const auto& [name, reply] : cases) {
        TestHttpServer server([reply](const QByteArray&, int) { return reply; });
        const FeedRun run = runThroughFeed(server);
        EXPECT_TRUE(run.ended) << name;
        EXPECT_TRUE(run.titles.isEmpty()) << name;
        EXPECT_FALSE(run.savedCopyWritten) << name << ": the attempt should have failed";
        EXPECT_LT(run.memoryGrowthKiB, kMemoryAllowanceKiB) << name;
    }
}

TEST(HostileServer, EndlessBodyStopsAtTheBound)
{
    TestHttpServer server([](const QByteArray&, int) {
        return endless("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", chunk(64 * 1024));
    });
    CookieJar jar;
    const FetchResult result = httpGet(server.url(), jar);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_TRUE(result.error.contains(QStringLiteral("larger than"))) << result.error.toStdString();
    EXPECT_TRUE(server.waitForClientToHangUp(kHangUpWait));
    EXPECT_LT(server.piecesBytesSent(), 16 * kMaxBodyBytes) << "the client should stop reading at the bound";
}

// A feed without titles is fetched again and again, so a server that sets a
// fresh batch of cookies on every answer must not make the client's memory,
// or the requests it sends, grow attempt after attempt.
TEST(HostileServer, FreshCookiesOnEveryAttemptStayBounded)
{
    constexpr int kAttempts = 4;
    TestHttpServer server([](const QByteArray&, int index) {
        const QByteArray batch = manyHeaderLines(200 * 1024, "Set-Cookie: a" + QByteArray::number(index) + "x");
        return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n" + batch + "\r\n"};
    });
    CookieJar jar;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
        ASSERT_TRUE(httpGet(server.url(), jar).ok) << attempt;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), static_cast<size_t>(kAttempts));
    EXPECT_LT(requests.back().size(), 256 * 1024) << "the Cookie header should not pile up";
    EXPECT_EQ(requests.back().size(), requests[1].size()) << "a full jar should stay the same size";
}

TEST(HostileServer, RedirectsForeverEndAfterTheFifteenthWithAnEmptySavedCopy)
{
    const std::pair<const char*, TestHttpServer::Handler> cases[] = {
        {"to the next path",
         [](const QByteArray&, int index) {
             return Reply{testing::httpResponse(302, {}, {"Location: /loop/" + QByteArray::number(index + 1)})};
         }},
        {"to itself",
         [](const QByteArray&, int) { return Reply{testing::httpResponse(302, {}, {"Location: /gg/dresk.txt"})}; }},
    };
    for (const auto& [name, handler] : cases) {
        TestHttpServer server(handler);
        QTemporaryDir dir;
        CookieJar jar;
        const AttemptOutcome outcome = runFeedAttempt(server.url(), dir.path(), jar);
        EXPECT_TRUE(outcome.error.isEmpty()) << name << ": " << outcome.error.toStdString();
        EXPECT_TRUE(outcome.announcements.titles.isEmpty()) << name;
        QFile saved(dir.filePath("dresk.ini"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(saved.size(), 0) << name;
        EXPECT_EQ(server.requests().size(), 15u) << name;
    }
}

}  // namespace
}  // namespace tolvane::announcements
