#include "announcements/AnnouncementFeed.h"

#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace tolvane::announcements {
namespace {

using testing::httpResponse;
using testing::Reply;
using testing::TestHttpServer;

struct Finished {
    QStringList titles;
    QStringList links;
    bool onOwnThread;
};

// Runs the event loop until the feed reports; nullopt when it never does.
std::optional<Finished> waitForAttempt(AnnouncementFeed& feed)
{
    // The spy records on the emitting thread; this notes which thread that is.
    bool onOwnThread = false;
    const auto connection = QObject::connect(
        &feed, &AnnouncementFeed::attemptFinished, &feed,
        [&] { onOwnThread = QThread::currentThread() == feed.thread(); }, Qt::DirectConnection);
    QSignalSpy finished(&feed, &AnnouncementFeed::attemptFinished);
    const bool reported = finished.wait(20000);
    QObject::disconnect(connection);
    if (!reported)
        return std::nullopt;
    return Finished{finished[0][0].toStringList(), finished[0][1].toStringList(), onOwnThread};
}

TEST(AnnouncementFeed, DeliversTitlesAndLinksOnItsOwnThread)
{
    TestHttpServer server(
        [](const QByteArray&, int) { return Reply{httpResponse(200, "[gg]\r\nA=http://a\r\nB=www.b\r\n")}; });
    QTemporaryDir dir;
    AnnouncementFeed feed(server.url(), [&dir] { return dir.path(); });
    ASSERT_TRUE(feed.startAttempt());
    const auto finished = waitForAttempt(feed);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->onOwnThread);
    EXPECT_EQ(finished->titles, (QStringList{"A", "B"}));
    EXPECT_EQ(finished->links, (QStringList{"http://a", "www.b"}));
    EXPECT_FALSE(feed.attemptRunning());
}

TEST(AnnouncementFeed, HungServerFailsWhileTheEventLoopKeepsRunning)
{
    TestHttpServer server([](const QByteArray&, int) { return Reply{{}, true}; });
    QTemporaryDir dir;
    AnnouncementFeed feed(server.url(), [&dir] { return dir.path(); });
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&ticks] { ++ticks; });
    other.start(100);

    ASSERT_TRUE(feed.startAttempt());
    EXPECT_FALSE(feed.startAttempt()) << "a second attempt must not overlap the first";
    const auto finished = waitForAttempt(feed);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->titles.isEmpty());
    EXPECT_GE(ticks, 10) << "the other timer should tick throughout the attempt";
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(AnnouncementFeed, KeepsCookiesAcrossAttempts)
{
    TestHttpServer server([](const QByteArray&, int index) {
        if (index == 0)
            return Reply{httpResponse(200, "[other]\r\n", {"Set-Cookie: visit=1"})};
        return Reply{httpResponse(200, "[gg]\r\nA=1\r\n")};
    });
    QTemporaryDir dir;
    AnnouncementFeed feed(server.url(), [&dir] { return dir.path(); });
    ASSERT_TRUE(feed.startAttempt());
    ASSERT_TRUE(waitForAttempt(feed));
    ASSERT_TRUE(feed.startAttempt());
    const auto second = waitForAttempt(feed);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->titles, QStringList{"A"});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].contains("Cookie"));
    EXPECT_TRUE(requests[1].contains("\r\nCookie: visit=1\r\nCookie2: $Version=1\r\n"));
}

TEST(AnnouncementFeed, ThrowingDirectoryProviderFailsTheAttemptSilently)
{
    TestHttpServer server([](const QByteArray&, int) { return Reply{httpResponse(200, "[gg]\r\nA=1\r\n")}; });
    int asked = 0;
    AnnouncementFeed feed(server.url(), [&asked]() -> QString {
        ++asked;
        throw std::runtime_error("no temp directory");
    });
    ASSERT_TRUE(feed.startAttempt());
    const auto finished = waitForAttempt(feed);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->titles.isEmpty());
    EXPECT_EQ(asked, 1);

    ASSERT_TRUE(feed.startAttempt()) << "the next attempt may start";
    ASSERT_TRUE(waitForAttempt(feed));
    EXPECT_EQ(asked, 2);
}

TEST(AnnouncementFeed, DestroyedMidAttemptStopsTheWorkerWithoutWaiting)
{
    TestHttpServer server([](const QByteArray&, int) { return Reply{{}, true}; });
    QTemporaryDir dir;
    auto feed = std::make_unique<AnnouncementFeed>(server.url(), [&dir] { return dir.path(); });
    ASSERT_TRUE(feed->startAttempt());
    ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.requests().empty(); }, 10000));
    feed.reset();
    // Destruction returned at once; the worker then ends on its own and drops
    // the connection, and its result goes nowhere.
    EXPECT_TRUE(server.waitForClientToHangUp(std::chrono::seconds(10)));
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace tolvane::announcements
