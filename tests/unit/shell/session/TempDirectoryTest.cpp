/*
 * Checks how tempDirectory picks a per-user directory. It uses the directory named by
 * XDG_RUNTIME_DIR when that is usable. Otherwise it falls back to tolvane-<euid> under the private
 * home's tmp, which it creates or reuses only as a real directory owned by this user with mode
 * 0700, and refuses with a std::runtime_error otherwise. The table tests call freshEnvironment
 * before each case, so one case's links and files never reach the next.
 */
#include "shell/session/TempDirectory.h"
#include "SessionEnvironment.h"

#include <QFile>

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace tolvane::shell {
namespace {

constexpr uid_t kOtherUser = 65534;

class TempDirectoryTest : public testing::SessionEnvironment {
public:
    QString privatePath() const
    {
        // The fallback path the tests expect. canonicalPath resolves links in the tmp path, so the
        // expected text can match what tempDirectory reports.
        return QDir(path("tmp")).canonicalPath() + QStringLiteral("/tolvane-%1").arg(geteuid());
    }

    static void chmod(const QString& path, mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    }

    static void chown(const QString& path, uid_t owner)
    {
        // lchown changes a symbolic link itself, not its target, and gives owner and group the
        // same number. A failing ASSERT here leaves only this helper, not the test that called it.
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, owner), 0);
    }
};

TEST_F(TempDirectoryTest, UsesTheRuntimeDirectoryWithOneTrailingSlash)
{
    // Right after SetUp the runtime directory is the private home's runtime. The result ends in
    // exactly one slash, even when the variable is given with two.
    EXPECT_EQ(tempDirectory(), path("runtime") + u'/');
    setenv("XDG_RUNTIME_DIR", path("runtime") + QStringLiteral("//"));
    EXPECT_EQ(tempDirectory(), path("runtime") + u'/');
}

// One way to spoil the runtime directory. arrange runs on a fresh home; needsRoot cases are
// skipped unless the test runs as root.
struct UnusableRuntimeCase {
    const char* name;
    std::function<void(TempDirectoryTest&)> arrange;
    bool needsRoot = false;
};

TEST_F(TempDirectoryTest, FallsBackToAPrivateDirectoryWhenTheRuntimeDirectoryIsUnusable)
{
    const UnusableRuntimeCase cases[] = {
        {"unset", [](auto&) { ::unsetenv("XDG_RUNTIME_DIR"); }},
        {"empty", [](auto&) { ::setenv("XDG_RUNTIME_DIR", "", 1); }},
        {"relative", [](auto&) { ::setenv("XDG_RUNTIME_DIR", "runtime", 1); }},
        {"missing", [](auto& t) { setenv("XDG_RUNTIME_DIR", t.path("nowhere")); }},
        {"symlink",
         [](auto& t) {
             // The link points at a good directory, yet the runtime directory must not be reached
             // through a link.
             ASSERT_TRUE(QFile::link(t.path("runtime"), t.path("runtime-link")));
             setenv("XDG_RUNTIME_DIR", t.path("runtime-link"));
         }},
        {"regular file",
         [](auto& t) {
             QFile file(t.path("runtime-file"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             setenv("XDG_RUNTIME_DIR", t.path("runtime-file"));
         }},
        {"another user's", [](auto& t) { chown(t.path("runtime"), kOtherUser); }, true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue;  // changing ownership needs root
        SCOPED_TRACE(c.name);
        freshEnvironment();
        c.arrange(*this);
        EXPECT_EQ(tempDirectory(), privatePath() + u'/');
        struct stat info {};
        // lstat rather than stat, so a link left at the fallback path would fail the S_ISDIR
        // check. The 07777 mask also catches setuid, setgid and sticky bits.
        ASSERT_EQ(::lstat(QFile::encodeName(privatePath()).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        EXPECT_EQ(info.st_uid, geteuid());
    }
}

TEST_F(TempDirectoryTest, ReusesAnExistingPrivateDirectory)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_TRUE(QDir().mkpath(privatePath()));
    // mkpath leaves the mode to the umask, so it is set to 0700 here to make the directory
    // acceptable.
    chmod(privatePath(), 0700);
    QFile marker(privatePath() + QStringLiteral("/kept"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();

    EXPECT_EQ(tempDirectory(), privatePath() + u'/');
    // The marker surviving shows the directory was taken as it was, neither emptied nor made anew.
    EXPECT_TRUE(marker.exists());
}

struct UnsafePrivateCase {
    const char* name;
    std::function<void(TempDirectoryTest&, const QString&)> arrange;
    // Text that the error message must contain.
    const char* reason;
    bool needsRoot = false;
};

TEST_F(TempDirectoryTest, RefusesAnUnsafePrivateDirectory)
{
    const UnsafePrivateCase cases[] = {
        {"group and others may enter",
         [](auto&, const QString& p) {
             ASSERT_TRUE(QDir().mkpath(p));
             chmod(p, 0755);
         },
         "permissions"},
        {"symlink to a private directory",
         [](auto& t, const QString& p) {
             ASSERT_TRUE(QDir().mkpath(t.path("elsewhere")));
             chmod(t.path("elsewhere"), 0700);
             // The target is private, but the fallback path itself is a link, and that alone is
             // refused.
             ASSERT_TRUE(QFile::link(t.path("elsewhere"), p));
         },
         "symbolic link"},
        {"regular file",
         [](auto&, const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         "not a directory"},
        {"another user's",
         [](auto&, const QString& p) {
             ASSERT_TRUE(QDir().mkpath(p));
             chmod(p, 0700);
             chown(p, kOtherUser);
         },
         "another user", true},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && geteuid() != 0)
            continue;  // changing ownership needs root
        SCOPED_TRACE(c.name);
        freshEnvironment();
        ::unsetenv("XDG_RUNTIME_DIR");
        c.arrange(*this, privatePath());
        // runtimeErrorOf returns "no error" when nothing is thrown, so a case that does not throw
        // fails both HasSubstr checks with that text shown.
        const std::string error = testing::runtimeErrorOf(tempDirectory);
        EXPECT_THAT(error, ::testing::HasSubstr(c.reason));
        EXPECT_THAT(error, ::testing::HasSubstr(privatePath().toStdString()));
    }
}

}  // namespace
}  // namespace tolvane::shell
