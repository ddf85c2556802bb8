#include "announcements/HttpFetch.h"

#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

namespace tolvane::announcements {
namespace {

using testing::httpResponse;
using testing::Reply;
using testing::requestTarget;
using testing::TestHttpServer;

const QByteArray kFeed = "[gg]\r\nA=http://a.example\r\n";

Reply ok(const QByteArray& body = kFeed)
{
    return {httpResponse(200, body)};
}

Reply redirect(int status, const QByteArray& location)
{
    return {httpResponse(status, "moved", {"Location: " + location})};
}

QByteArray expectedRequest(const QByteArray& target, const QByteArray& host, const QByteArray& cookies = {})
{
    QByteArray request = "GET " + target + " HTTP/1.1\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\n"
                         "Host: " + host + "\r\n"
                         "Accept: text/html, */*\r\n"
                         "Accept-Encoding: identity\r\n"
                         "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
    if (!cookies.isEmpty())
        request += "Cookie: " + cookies + "\r\nCookie2: $Version=1\r\n";
    return request + "\r\n";
}

QByteArray hostOf(const TestHttpServer& server)
{
    return "127.0.0.1:" + QByteArray::number(server.port());
}

TEST(HttpFetch, SendsExactlyTheFixedRequest)
{
    TestHttpServer server([](const QByteArray&, int) { return ok(); });
    CookieJar jar;
    const FetchResult result = httpGet(server.url(), jar);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body, kFeed);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], expectedRequest("/gg/dresk.txt", hostOf(server)));
}

TEST(HttpFetch, HostHeaderOmitsPort80)
{
    TestHttpServer server([](const QByteArray&, int) { return ok(); }, 80);
    if (!server.listening())
        GTEST_SKIP() << "port 80 on 127.0.0.1 is taken";
    CookieJar jar;
    ASSERT_TRUE(httpGet("http://127.0.0.1/gg/dresk.txt", jar).ok);
    EXPECT_EQ(server.requests().at(0), expectedRequest("/gg/dresk.txt", "127.0.0.1"));
}

TEST(HttpFetch, CredentialsInTheAddressSendNoAuthorization)
{
    TestHttpServer server([](const QByteArray&, int) { return ok(); });
    CookieJar jar;
    ASSERT_TRUE(httpGet(QStringLiteral("http://user:secret@127.0.0.1:%1/gg/dresk.txt").arg(server.port()), jar).ok);
    EXPECT_EQ(server.requests().at(0), expectedRequest("/gg/dresk.txt", hostOf(server)));
}

TEST(HttpFetch, CookiesAreSentOnlyAfterTheServerSetThem)
{
    TestHttpServer server([](const QByteArray&, int index) {
        if (index == 0)
            return Reply{httpResponse(302, {}, {"Set-Cookie: sid=abc; Path=/", "Location: /gg/dresk.txt"})};
        if (index == 1)
            return Reply{httpResponse(200, kFeed, {"Set-Cookie: seen=1"})};
        return ok();
    });
    CookieJar jar;
    ASSERT_TRUE(httpGet(server.url("/start"), jar).ok);
    ASSERT_TRUE(httpGet(server.url(), jar).ok);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], expectedRequest("/start", hostOf(server)));
    EXPECT_EQ(requests[1], expectedRequest("/gg/dresk.txt", hostOf(server), "sid=abc"));
    EXPECT_EQ(requests[2], expectedRequest("/gg/dresk.txt", hostOf(server), "sid=abc; seen=1"));
}

TEST(HttpFetch, FailsOnStatusesOutsideSuccess)
{
    for (const int status : {404, 500, 304, 199}) {
        TestHttpServer server([status](const QByteArray&, int) { return Reply{httpResponse(status, "no")}; });
        CookieJar jar;
        const FetchResult result = httpGet(server.url(), jar);
        EXPECT_FALSE(result.ok) << status;
        EXPECT_FALSE(result.error.isEmpty()) << status;
    }
}

TEST(HttpFetch, SuccessWithALocationIsARedirectExceptCreated)
{
    for (const int status : {200, 204, 299, 201}) {
        TestHttpServer server([status](const QByteArray&, int index) {
            if (index == 0)
                return Reply{httpResponse(status, "first", {"Location: /second"})};
            return ok();
        });
        CookieJar jar;
        const FetchResult result = httpGet(server.url(), jar);
        ASSERT_TRUE(result.ok) << status;
        const bool followed = status != 201;
        EXPECT_EQ(server.requests().size(), followed ? 2u : 1u) << status;
        EXPECT_EQ(result.body, followed ? kFeed : QByteArray("first")) << status;
    }
}

// Redirects 1..n, then the feed.
TestHttpServer::Handler chainOf(int redirects)
{
    return [redirects](const QByteArray&, int index) {
        if (index < redirects)
            return redirect(index % 2 ? 301 : 302, "/r" + QByteArray::number(index + 1));
        return ok();
    };
}

TEST(HttpFetch, FollowsFourteenRedirects)
{
    TestHttpServer server(chainOf(14));
    CookieJar jar;
    const FetchResult result = httpGet(server.url(), jar);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body, kFeed);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 15u);
    EXPECT_EQ(requestTarget(requests[14]), "/r14");
}

TEST(HttpFetch, FifteenthRedirectEndsWithAnEmptyBodyAndNoError)
{
    TestHttpServer server(chainOf(1000));
    CookieJar jar;
    const FetchResult result = httpGet(server.url(), jar);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(server.requests().size(), 15u);
}

TEST(HttpFetch, ResolvesRelativeAndAbsoluteLocations)
{
    QByteArray absolute;
    TestHttpServer server([&absolute](const QByteArray&, int index) {
        switch (index) {
        case 0:
            return redirect(302, "../gg/next.txt?x=1");
        case 1:
            return redirect(307, "deeper/last.txt");
        case 2:
            return redirect(303, absolute);
        default:
            return ok();
        }
    });
    absolute = server.url("/abs").toUtf8();
    CookieJar jar;
    const FetchResult result = httpGet(server.url("/a/b"), jar);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.body, kFeed);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requestTarget(requests[0]), "/a/b");
    EXPECT_EQ(requestTarget(requests[1]), "/gg/next.txt?x=1");
    EXPECT_EQ(requestTarget(requests[2]), "/gg/deeper/last.txt");
    EXPECT_EQ(requestTarget(requests[3]), "/abs");
}

TEST(HttpFetch, RedirectToAnotherSchemeFails)
{
    for (const QByteArray& location : {QByteArray("https://127.0.0.1/gg/dresk.txt"), QByteArray("ftp://127.0.0.1/x"),
                                       QByteArray("file:///etc/passwd")}) {
        TestHttpServer server([location](const QByteArray&, int) { return redirect(302, location); });
        CookieJar jar;
        const FetchResult result = httpGet(server.url(), jar);
        EXPECT_FALSE(result.ok) << location.constData();
        EXPECT_EQ(server.requests().size(), 1u) << location.constData();
    }
}

TEST(HttpFetch, RefusesAddressesThatAreNotHttp)
{
    CookieJar jar;
    for (const char* url : {"https://127.0.0.1/", "file:///etc/passwd", "ftp://127.0.0.1/", "not an address"})
        EXPECT_FALSE(httpGet(QString::fromUtf8(url), jar).ok) << url;
}

TEST(HttpFetch, ReadsChunkedAndCloseDelimitedBodies)
{
    const std::pair<const char*, QByteArray> cases[] = {
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "6\r\n[gg]\r\n\r\n"
         "14\r\nA=http://a.example\r\n\r\n"
         "0\r\n\r\n"},
        {"close-delimited", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + kFeed},
        {"gzip label is not decoded", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + kFeed},
    };
    for (const auto& [name, response] : cases) {
        TestHttpServer server([response](const QByteArray&, int) { return Reply{response}; });
        CookieJar jar;
        const FetchResult result = httpGet(server.url(), jar);
        EXPECT_TRUE(result.ok) << name << ": " << result.error.toStdString();
        EXPECT_EQ(result.body, kFeed) << name;
    }
}

TEST(HttpFetch, BodyIsBoundedToOneMebibyte)
{
    const QByteArray limit(kMaxBodyBytes, 'x');
    const QByteArray over(kMaxBodyBytes + 1, 'x');
    const std::tuple<const char*, QByteArray, bool> cases[] = {
        {"exactly the limit", httpResponse(200, limit), true},
        {"declared length over the limit", httpResponse(200, over), false},
        {"close-delimited over the limit", "HTTP/1.1 200 OK\r\n\r\n" + over + over, false},
    };
    for (const auto& [name, response, fits] : cases) {
        TestHttpServer server([response](const QByteArray&, int) { return Reply{response}; });
        CookieJar jar;
        const FetchResult result = httpGet(server.url(), jar);
        EXPECT_EQ(result.ok, fits) << name;
        EXPECT_EQ(result.body.size(), fits ? kMaxBodyBytes : 0) << name;
    }
}

TEST(HttpFetch, ServerThatNeverAnswersFails)
{
    TestHttpServer server([](const QByteArray&, int) { return Reply{{}, true}; });
    CookieJar jar;
    const FetchResult result = httpGet(server.url(), jar);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("no data"))) << result.error.toStdString();
}

TEST(HttpFetch, ConnectionRefusedAndEarlyCloseFail)
{
    CookieJar jar;
    quint16 closedPort = 0;
    {
        TestHttpServer gone([](const QByteArray&, int) { return ok(); });
        closedPort = gone.port();
    }
    EXPECT_FALSE(httpGet(QStringLiteral("http://127.0.0.1:%1/gg/dresk.txt").arg(closedPort), jar).ok);

    TestHttpServer truncated(
        [](const QByteArray&, int) { return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n[gg]"}; });
    EXPECT_FALSE(httpGet(truncated.url(), jar).ok);
}

}  // namespace
}  // namespace tolvane::announcements
