#include "announcements/FeedText.h"
#include "announcements/HttpFetch.h"
#include "announcements/Rotation.h"
#include "announcements/WebLink.h"

#include <gtest/gtest.h>

namespace tolvane::announcements {
namespace {

struct LinesCase {
    const char* name;
    QByteArray body;
    QStringList lines;
};

TEST(FeedText, SplitsBodiesIntoLines)
{
    const LinesCase cases[] = {
        {"empty body", QByteArray(), {}},
        {"one line, no end", "a", {"a"}},
        {"CR LF after the last line adds none", "a\r\n", {"a"}},
        {"line end alone", "\n", {""}},
        {"CR LF", "[gg]\r\nA=1\r\nB=2", {"[gg]", "A=1", "B=2"}},
        {"CR only", "[gg]\rA=1\rB=2\r", {"[gg]", "A=1", "B=2"}},
        {"mixed ends", "[gg]\r\nA=1\nB=2\rC=3", {"[gg]", "A=1", "B=2", "C=3"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"CR CR is two ends", "a\r\rb", {"a", "", "b"}},
        {"empty lines kept", "\r\n\r\nx", {"", "", "x"}},
        {"zero byte ends the text", QByteArray("[gg]\r\nA=1\r\nB=2\0tail\r\nC=3", 24), {"[gg]", "A=1", "B=2"}},
        {"zero byte first", QByteArray("\0[gg]", 5), {}},
        {"BOM stays in the first line", "\xEF\xBB\xBF[gg]\r\nA=1", {QString(QChar(0xFEFF)) + "[gg]", "A=1"}},
        {"UTF-8 text", "[gg]\r\n\xE5\x85\xAC\xE5\x91\x8A=x", {"[gg]", QString::fromUtf8("\u516C\u544A=x")}},
        {"invalid UTF-8 keeps the valid text",
         "ok\xFF\xFEyes\r\nB",
         {QString("ok") + QChar(0xFFFD) + QChar(0xFFFD) + "yes", "B"}},
    };
    for (const LinesCase& c : cases)
        EXPECT_EQ(feedLines(c.body), c.lines) << c.name;
}

TEST(FeedText, SavedCopyEndsEveryLineWithCrLf)
{
    EXPECT_EQ(savedCopyBytes({}), QByteArray());
    EXPECT_EQ(savedCopyBytes({""}), QByteArray("\r\n"));
    EXPECT_EQ(savedCopyBytes({"[gg]", QString::fromUtf8("\u516C=http://a")}),
              QByteArray("[gg]\r\n\xE5\x85\xAC=http://a\r\n"));
}

TEST(Rotation, WrapsToTheFirstTitleWithoutAdvancing)
{
    struct Case {
        int count;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {3, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2}},
        {1, {0, 0, 0, 0, 0}},
        {2, {0, 1, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        AnnouncementRotation rotation;
        std::vector<int> shown;
        for (size_t tick = 0; tick < c.shown.size(); ++tick)
            shown.push_back(rotation.showNext(c.count));
        EXPECT_EQ(shown, c.shown) << c.count << " titles";
    }
}

TEST(Rotation, IndexPastAShrunkListWraps)
{
    const RotationStep step = nextAnnouncement(7, 2);
    EXPECT_EQ(step.shown, 0);
    EXPECT_EQ(step.nextIndex, 0);
}

TEST(Ticker, KeepsTheFirstAnnouncementsAndOpensTheLinkOfTheTitleOnShow)
{
    AnnouncementTicker ticker;
    ticker.receive({}, {});
    EXPECT_TRUE(ticker.isEmpty());
    // Two titles alike: each click opens the link of the one on show.
    ticker.receive({"Same", "Local", "Same"}, {"http://one.example", "/usr/bin/xterm", "www.two.example"});
    ticker.receive({"Later"}, {"http://later.example"});
    EXPECT_EQ(ticker.linkToOpen(), QString());
    QStringList shown;
    QStringList opened;
    for (int tick = 0; tick < 5; ++tick) {
        shown << ticker.showNext();
        opened << ticker.linkToOpen();
    }
    EXPECT_EQ(shown, (QStringList{"Same", "Local", "Same", "Same", "Same"}));
    EXPECT_EQ(opened,
              (QStringList{"http://one.example", "", "www.two.example", "http://one.example", "http://one.example"}));
}

TEST(WebLink, AcceptsOnlyWebAddresses)
{
    const std::pair<const char*, bool> cases[] = {
        {"http://example.org/x", true}, {"HTTPS://example.org", true}, {"Http://a", true},
        {"www.example.org", true},      {"WWW.example.org", true},     {"", false},
        {"/usr/bin/xterm", false},      {"file:///etc/passwd", false}, {"ftp://example.org", false},
        {"javascript:alert(1)", false}, {"http:/one-slash", false},    {" http://leading-space", false},
        {"wwwexample.org", false},
    };
    for (const auto& [link, web] : cases)
        EXPECT_EQ(isWebLink(QString::fromUtf8(link)), web) << link;
}

TEST(Redirect, StatusAndLocationDecide)
{
    struct Case {
        long status;
        bool hasLocation;
        bool redirect;
    };
    const Case cases[] = {
        {301, true, true},   {302, false, true},  {300, false, true},  {399, false, true}, {304, false, false},
        {304, true, true},   {200, true, true},   {200, false, false}, {201, true, false}, {404, true, true},
        {404, false, false}, {299, false, false}, {400, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRedirect(c.status, c.hasLocation), c.redirect) << c.status << " location " << c.hasLocation;
}

}  // namespace
}  // namespace tolvane::announcements
