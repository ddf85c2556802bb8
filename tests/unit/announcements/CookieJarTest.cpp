/*
 * Tests CookieJar, which stores Set-Cookie values with store(host, request path, value, now) and
 * builds a Cookie header value for a request with headerFor(host, path, now). The fixed kNow makes
 * expiry deterministic. The cases cover host, path and domain matching, replacement and expiry,
 * malformed or foreign cookies, and the limits on the number of cookies and on their size.
 */
#include "announcements/CookieJar.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace tolvane::announcements {
namespace {

// Later times are relative to this one: 12:30 GMT is kNow plus 1800 s.
const QDateTime kNow = QDateTime(QDate(2024, 5, 1), QTime(12, 0), QTimeZone::utc());

TEST(CookieJar, SendsCookiesBackToTheHostThatSetThem)
{
    CookieJar jar;
    EXPECT_EQ(jar.headerFor("news.example.org", "/gg/dresk.txt", kNow), QByteArray());
    jar.store("news.example.org", "/gg/dresk.txt", "sid=abc; HttpOnly", kNow);
    jar.store("news.example.org", "/gg/dresk.txt", "lang=zh", kNow);
    // Host names match case-insensitively. Cookies come out in the order they were stored, joined
    // by "; ", with attributes such as HttpOnly left off.
    EXPECT_EQ(jar.headerFor("NEWS.example.org", "/gg/dresk.txt", kNow), QByteArray("sid=abc; lang=zh"));
    EXPECT_EQ(jar.headerFor("other.example.org", "/gg/dresk.txt", kNow), QByteArray());
    // A host-only cookie is not sent to the parent domain.
    EXPECT_EQ(jar.headerFor("example.org", "/gg/dresk.txt", kNow), QByteArray());
}

TEST(CookieJar, ReplacesAndExpires)
{
    CookieJar jar;
    jar.store("h", "/", "a=1", kNow);
    jar.store("h", "/", "b=2", kNow);
    jar.store("h", "/", "a=3", kNow);
    // a=3 replaces a=1 but keeps its place before b.
    EXPECT_EQ(jar.headerFor("h", "/", kNow), QByteArray("a=3; b=2"));
    jar.store("h", "/", "a=gone; Max-Age=0", kNow);
    jar.store("h", "/", "b=gone; Expires=Thu, 01 Jan 1970 00:00:00 GMT", kNow);
    // Max-Age=0 and an Expires date in the past both remove a stored cookie.
    EXPECT_EQ(jar.headerFor("h", "/", kNow), QByteArray());

    jar.store("h", "/", "short=1; Max-Age=60", kNow);
    jar.store("h", "/", "dated=1; Expires=Wed, 01 May 2024 12:30:00 GMT", kNow);
    EXPECT_EQ(jar.headerFor("h", "/", kNow), QByteArray("short=1; dated=1"));
    // At 61 s the 60-second cookie has expired. At 1800 s the dated one has expired too, so
    // reaching the expiry instant exactly counts as expired.
    EXPECT_EQ(jar.headerFor("h", "/", kNow.addSecs(61)), QByteArray("dated=1"));
    EXPECT_EQ(jar.headerFor("h", "/", kNow.addSecs(1800)), QByteArray());
}

TEST(CookieJar, HonoursPathAndDomain)
{
    CookieJar jar;
    // With no Path attribute, the path is the request path up to its last slash.
    jar.store("www.example.org", "/gg/dresk.txt", "dir=1", kNow);  // default path /gg
    jar.store("www.example.org", "/", "deep=1; Path=/gg/sub", kNow);
    jar.store("www.example.org", "/", "wide=1; Domain=.example.org", kNow);
    jar.store("www.example.org", "/", "foreign=1; Domain=evil.org", kNow);  // not this host's domain
    jar.store("www.example.org", "/", "secure=1; Secure", kNow);            // never sent over http

    // deep is not sent because /gg/dresk.txt is outside /gg/sub. The Secure cookie and the
    // evil.org cookie are never sent.
    EXPECT_EQ(jar.headerFor("www.example.org", "/gg/dresk.txt", kNow), QByteArray("dir=1; wide=1"));
    EXPECT_EQ(jar.headerFor("www.example.org", "/gg/sub/x", kNow), QByteArray("dir=1; deep=1; wide=1"));
    // /ggx does not match path /gg: the prefix must end at a slash.
    EXPECT_EQ(jar.headerFor("www.example.org", "/ggx", kNow), QByteArray("wide=1"));
    // With a Domain attribute, the cookie also goes to sibling hosts under that domain.
    EXPECT_EQ(jar.headerFor("cdn.example.org", "/", kNow), QByteArray("wide=1"));
    EXPECT_EQ(jar.headerFor("evil.org", "/", kNow), QByteArray());
}

TEST(CookieJar, IgnoresMalformedCookiesAndAddressDomains)
{
    CookieJar jar;
    jar.store("127.0.0.1", "/", "novalue", kNow);
    jar.store("127.0.0.1", "/", "=anonymous", kNow);
    jar.store("127.0.0.1", "/", "a=1; Domain=0.0.1", kNow);
    // A cookie with no '=' and one with an empty name are dropped, and so is a Domain attribute
    // set from an IP-address host.
    EXPECT_EQ(jar.headerFor("127.0.0.1", "/", kNow), QByteArray());
    EXPECT_EQ(jar.headerFor("0.0.1", "/", kNow), QByteArray());
}

TEST(CookieJar, IsBoundedInCountAndSize)
{
    CookieJar jar;
    // Stores kMaxCookies + 1 cookies, one more than the jar holds. The first one, c0, is dropped,
    // and the last stored, c50, ends the header.
    for (int i = 0; i <= CookieJar::kMaxCookies; ++i)
        jar.store("h", "/", "c" + QByteArray::number(i) + "=v", kNow);
    const QByteArray header = jar.headerFor("h", "/", kNow);
    EXPECT_FALSE(header.startsWith("c0=")) << "the oldest cookie makes room";
    EXPECT_TRUE(header.startsWith("c1=v; "));
    EXPECT_TRUE(header.endsWith("; c50=v"));
    EXPECT_EQ(header.count('='), CookieJar::kMaxCookies);

    CookieJar sized;
    // name=value exactly kMaxCookieBytes long (2 + kMaxCookieBytes - 2) is kept. The next cookie
    // is one byte over, so it is dropped and the first stays as it was.
    const QByteArray fits = "a=" + QByteArray(CookieJar::kMaxCookieBytes - 2, 'x');
    sized.store("h", "/", fits, kNow);
    sized.store("h", "/", "b=" + QByteArray(CookieJar::kMaxCookieBytes - 1, 'x'), kNow);
    EXPECT_EQ(sized.headerFor("h", "/", kNow), fits);
}

}  // namespace
}  // namespace tolvane::announcements
