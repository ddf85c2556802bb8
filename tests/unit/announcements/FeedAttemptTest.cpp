/*
 * Tests runFeedAttempt, which fetches the URL once, synchronously, using the given CookieJar. It
 * returns an AttemptOutcome with the titles and links of section gg and an error text. It also
 * writes the body to dresk.ini in the given directory, with every line ended by CRLF. Each test
 * uses a fresh local server, directory and jar. One test feeds the titles to AnnouncementRotation
 * to fix the ticker's order.
 */
#include "announcements/FeedAttempt.h"
#include "announcements/Rotation.h"

#include "support/TestHttpServer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvane::announcements {
namespace {

using testing::httpResponse;
using testing::Reply;
using testing::TestHttpServer;

QByteArray savedCopy(const QTemporaryDir& dir)
{
    QFile file(dir.filePath("dresk.ini"));
    // The "<missing>" marker keeps an absent file distinct from an empty saved copy, which the
    // empty-body case expects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Served {
    AttemptOutcome outcome;
    QByteArray savedCopy;
};

Served serveOnce(const QByteArray& body)
{
    TestHttpServer server([body](const QByteArray&, int) { return Reply{httpResponse(200, body)}; });
    QTemporaryDir dir;
    CookieJar jar;
    // A fresh jar, so no cookies carry over between calls.
    AttemptOutcome outcome = runFeedAttempt(server.url(), dir.path(), jar);
    return {outcome, savedCopy(dir)};
}

TEST(FeedAttempt, ThreeTitlesThenTheRotation)
{
    const Served served = serveOnce("[gg]\r\nA=http://a\r\nB=http://b\r\nC=http://c");
    ASSERT_TRUE(served.outcome.error.isEmpty()) << served.outcome.error.toStdString();
    const Announcements& found = served.outcome.announcements;
    EXPECT_EQ(found.links, (QStringList{"http://a", "http://b", "http://c"}));
    // The saved copy gains a CRLF after its last line.
    EXPECT_EQ(served.savedCopy, QByteArray("[gg]\r\nA=http://a\r\nB=http://b\r\nC=http://c\r\n"));

    AnnouncementRotation rotation;
    QStringList ticker;
    for (int tick = 0; tick < 9; ++tick)
        ticker.append(found.titles.at(rotation.showNext(static_cast<int>(found.titles.size()))));
    // With three titles, showNext yields indices 0 1 2 0 0 1 2 0 0: a four-tick cycle that starts
    // and ends with the first title.
    EXPECT_EQ(ticker, (QStringList{"A", "B", "C", "A", "A", "B", "C", "A", "A"}));
}

TEST(FeedAttempt, BodiesAndWhatTheyYield)
{
    struct Case {
        const char* name;
        QByteArray body;
        QStringList titles;
        QByteArray saved;
    };
    // The explicit length 23 keeps the zero byte and the rest in the body; everything from the
    // zero byte on is dropped, both from the titles and from the saved copy. Bare CR, bare LF and
    // CRLF all end a line.
    const Case cases[] = {
        {"one title", "[gg]\nOne=www.one", {"One"}, "[gg]\r\nOne=www.one\r\n"},
        {"empty body", "", {}, ""},
        {"no section gg", "[other]\r\nX=y\r\n", {}, "[other]\r\nX=y\r\n"},
        {"empty section gg", "[gg]\r\n[next]\r\nX=y", {}, "[gg]\r\n[next]\r\nX=y\r\n"},
        {"zero byte mid-body", QByteArray("[gg]\r\nA=1\r\nB=2\0C=3\r\nD=4", 23), {"A", "B"}, "[gg]\r\nA=1\r\nB=2\r\n"},
        {"CR-only line ends", "[gg]\rA=1\rB=2\r", {"A", "B"}, "[gg]\r\nA=1\r\nB=2\r\n"},
        {"mixed line ends", "[gg]\r\nA=1\nB=2\rC=3", {"A", "B", "C"}, "[gg]\r\nA=1\r\nB=2\r\nC=3\r\n"},
    };
    for (const Case& c : cases) {
        const Served served = serveOnce(c.body);
        EXPECT_TRUE(served.outcome.error.isEmpty()) << c.name << ": " << served.outcome.error.toStdString();
        EXPECT_EQ(served.outcome.announcements.titles, c.titles) << c.name;
        // Every title has one link.
        EXPECT_EQ(served.outcome.announcements.links.size(), c.titles.size()) << c.name;
        EXPECT_EQ(served.savedCopy, c.saved) << c.name;
    }
}

TEST(FeedAttempt, FailureLeavesTheSavedCopyAlone)
{
    // A 404 reply fails the attempt even though its body would parse.
    TestHttpServer server([](const QByteArray&, int) { return Reply{httpResponse(404, "[gg]\r\nA=1\r\n")}; });
    QTemporaryDir dir;
    {
        QFile earlier(dir.filePath("dresk.ini"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("[gg]\r\nOld=1\r\n");
    }
    CookieJar jar;
    const AttemptOutcome outcome = runFeedAttempt(server.url(), dir.path(), jar);
    EXPECT_TRUE(outcome.announcements.titles.isEmpty());
    EXPECT_FALSE(outcome.error.isEmpty());
    // The copy from the earlier attempt survives the failed one byte for byte.
    EXPECT_EQ(savedCopy(dir), QByteArray("[gg]\r\nOld=1\r\n"));
}

TEST(FeedAttempt, UnwritableSavedCopyFailsTheAttempt)
{
    TestHttpServer server([](const QByteArray&, int) { return Reply{httpResponse(200, "[gg]\r\nA=1")}; });
    QTemporaryDir dir;
    CookieJar jar;
    // The directory does not exist, so saving fails. The attempt then fails with no titles, even
    // though the body is fine.
    const AttemptOutcome outcome = runFeedAttempt(server.url(), dir.filePath("missing"), jar);
    EXPECT_TRUE(outcome.announcements.titles.isEmpty());
    EXPECT_FALSE(outcome.error.isEmpty());
}

}  // namespace
}  // namespace tolvane::announcements
