/*
 * Tests AnnouncementFeed against a local TestHttpServer whose handler receives each request's
 * bytes and its index and returns a Reply. The feed gets the server's URL and a function that
 * provides the directory for the saved copy; the function is called once per attempt. startAttempt
 * begins an attempt in the background and refuses to start while one is pending. The test spins
 * the event loop until takeFinishedAttempt hands the result over. The tests cover delivery, a
 * server that does not answer, cookies kept across attempts, a throwing directory provider and
 * destruction during an attempt.
 */
#include "announcements/AnnouncementFeed.h"

#include "support/TestHttpServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace tolvane::announcements {
namespace {

using testing::httpResponse;
using testing::Reply;
using testing::TestHttpServer;

// Runs the event loop until the feed's attempt has ended and takes it;
// nullopt when it never ends.
std::optional<Announcements> waitForAttempt(AnnouncementFeed& feed)
{
    std::optional<Announcements> finished;
    // qWaitFor keeps processing events while it polls. The assignment keeps the value taken on the
    // successful call, because takeFinishedAttempt hands a result over only once.
    if (!QTest::qWaitFor([&] { return (finished = feed.takeFinishedAttempt()).has_value(); }, 20000))
        return std::nullopt;
    return finished;
}

TEST(AnnouncementFeed, DeliversTitlesAndLinksWhenTakenAndNotBefore)
{
    TestHttpServer server(
        [](const QByteArray&, int) { return Reply{httpResponse(200, "[gg]\r\nA=http://a\r\nB=www.b\r\n")}; });
    QTemporaryDir dir;
    AnnouncementFeed feed(server.url(), [&dir] { return dir.path(); });
    ASSERT_TRUE(feed.startAttempt());
    // The saved copy is written before the attempt ends; from then on the
    // attempt waits, still counted as running, until it is taken.
    ASSERT_TRUE(QTest::qWaitFor([&dir] { return QFile::exists(dir.filePath("dresk.ini")); }, 20000));
    // The extra 200 ms lets the attempt end, so a true attemptRunning shows that the attempt is
    // held until it is taken, not that it is still downloading.
    QTest::qWait(200);
    EXPECT_TRUE(feed.attemptRunning());
    EXPECT_FALSE(feed.startAttempt()) << "an attempt not yet taken must not be overlapped";

    const auto finished = waitForAttempt(feed);
    ASSERT_TRUE(finished);
    // Titles are the keys of section gg, in file order, and links are their values.
    EXPECT_EQ(finished->titles, (QStringList{"A", "B"}));
    EXPECT_EQ(finished->links, (QStringList{"http://a", "www.b"}));
    EXPECT_FALSE(feed.attemptRunning());
    EXPECT_FALSE(feed.takeFinishedAttempt()) << "an attempt is taken once";
    // A single request shows that waiting and taking started no second download.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(AnnouncementFeed, HungServerFailsWhileTheEventLoopKeepsRunning)
{
    TestHttpServer server([](const QByteArray&, int) { return Reply{{}, true}; });
    QTemporaryDir dir;
    AnnouncementFeed feed(server.url(), [&dir] { return dir.path(); });
    int ticks = 0;
    // A 100 ms timer counts ticks. At least 10 ticks means the loop ran for about a second during
    // the attempt, so the attempt does not block the thread that runs the loop.
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&ticks] { ++ticks; });
    other.start(100);

    ASSERT_TRUE(feed.startAttempt());
    EXPECT_FALSE(feed.startAttempt()) << "a second attempt must not overlap the first";
    const auto finished = waitForAttempt(feed);
    ASSERT_TRUE(finished);
    // A failed attempt still finishes and is taken; it yields no titles.
    EXPECT_TRUE(finished->titles.isEmpty());
    EXPECT_GE(ticks, 10) << "the other timer should tick throughout the attempt";
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(AnnouncementFeed, KeepsCookiesAcrossAttempts)
{
    TestHttpServer server([](const QByteArray&, int index) {
        // The first reply sets a cookie and has no section gg; the second gives one title.
        if (index == 0)
            return Reply{httpResponse(200, "[other]\r\n", {"Set-Cookie: visit=1"})};
        return Reply{httpResponse(200, "[gg]\r\nA=1\r\n")};
    });
    QTemporaryDir dir;
    AnnouncementFeed feed(server.url(), [&dir] { return dir.path(); });
    ASSERT_TRUE(feed.startAttempt());
    // The first attempt yields no titles, but it must be taken before the second can start.
    ASSERT_TRUE(waitForAttempt(feed));
    ASSERT_TRUE(feed.startAttempt());
    const auto second = waitForAttempt(feed);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->titles, QStringList{"A"});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].contains("Cookie"));
    // The second request carries the cookie the first reply set, followed by the Cookie2 line,
    // exactly in this CRLF-delimited order.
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
    // The exception does not escape; it turns into an empty result.
    EXPECT_TRUE(finished->titles.isEmpty());
    EXPECT_EQ(asked, 1);

    // A failed attempt does not block the next one, and the next one asks the provider again.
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
    // Waits until the server holds the request, so the feed is destroyed in the middle of the
    // attempt.
    ASSERT_TRUE(QTest::qWaitFor([&server] { return !server.requests().empty(); }, 10000));
    feed.reset();
    // Destruction returned at once; the worker then ends on its own and drops
    // the connection, and its result goes nowhere.
    EXPECT_TRUE(server.waitForClientToHangUp(std::chrono::seconds(10)));
    // Runs events still pending before the server and the directory are destroyed.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace tolvane::announcements
