#include "catalogue/WebTarget.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* target;
    bool web;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << '"' << c.target << '"';
}

class WebTargetTest : public ::testing::TestWithParam<Case> {};

TEST_P(WebTargetTest, ClassifiesTarget)
{
    const Case& c = GetParam();
    EXPECT_EQ(tolvane::catalogue::isWebTarget(QString::fromUtf8(c.target)), c.web) << c.target;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WebTargetTest,
    ::testing::Values(Case{"http://example.org/a", true}, Case{"HtTp:whatever", true}, Case{"www.example.de", true},
                      Case{"WwW.x", true},
                      // The secure scheme matches only through its ending.
                      Case{"https://example.de/page", false}, Case{"https://example.com", true},
                      Case{"HTTPS://EXAMPLE.CN", true},
                      // Endings apply to any path, local programs included.
                      Case{"/usr/games/COMMAND.COM", true}, Case{"/srv/app.Net", true}, Case{"/srv/data.oRg", true},
                      Case{".cn", true}, Case{"cn", false}, Case{"n", false}, Case{"", false}, Case{"http", false},
                      Case{"/usr/bin/gimp", false}, Case{"/home/me/readme.cnx", false},
                      // Only ASCII letters fold: a dotless capital I or a fullwidth letter never matches.
                      Case{"/x/y.\xc4\xb0NFO.COM", true}, Case{"\xef\xbd\x97ww.example", false},
                      Case{"/x/y.\xc3\x87N", false}));

}  // namespace
