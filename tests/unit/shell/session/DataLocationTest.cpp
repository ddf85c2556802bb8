/*
 * Tests how the shell picks and prepares its data directory. decideDataLocation is a pure function
 * of DataLocationInputs (program directory, whether it is writable, XDG_CONFIG_HOME,
 * XDG_CONFIG_DIRS, HOME) and a predicate saying which paths exist. It returns whether the location
 * is per user, the directory and the default catalogue to copy in. The rule test feeds it a fixed
 * set of existing paths. The fixture tests then run decide followed by prepareDataLocation on the
 * real files of the session tree, checking creation, permissions, the one-time copy and the error
 * messages.
 */
#include "shell/paths/DataLocation.h"
#include "SessionEnvironment.h"
#include "shell/paths/Paths.h"

#include <QFile>
#include <QSet>

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace tolvane::shell {
namespace {

using ::testing::HasSubstr;

// Ends in a slash: every directory in the expectations carries a trailing slash, and the writable
// case returns this value as it is.
constexpr const char* kProgram = "/usr/libexec/tolvane/";
constexpr const char* kHome = "/home/ann";

// existing is the set of paths the fake predicate reports as present. An empty directory means no
// usable location, and an empty seed means nothing is to be copied.
struct RuleCase {
    const char* name;
    bool writable;
    const char* configHome;
    const char* configDirs;
    const char* home;
    QSet<QString> existing;
    const char* directory;
    const char* seed;
};

// Writable program directory: use it. Otherwise use an absolute XDG_CONFIG_HOME with its trailing
// slashes collapsed ("/cfg//" gives "/cfg/tolvane/"), else $HOME/.config, else nothing. A default
// is sought only when the user catalogue is absent, in the absolute entries of XDG_CONFIG_DIRS, or
// in /etc/xdg only when that variable is empty. For "/a:/b/:/c" with defaults in /b and /c, the
// first hit wins: "/b/tolvane/config.ini", with no doubled slash.
TEST(DataLocationRule, DecidesTheDirectoryAndTheSeedFromTheInputs)
{
    const QString userCatalogue = QStringLiteral("/home/ann/.config/tolvane/config.ini");
    const QString etcDefault = QStringLiteral("/etc/xdg/tolvane/config.ini");
    const RuleCase cases[] = {
        {"writable program directory: beside the program, whatever else exists",
         true,
         "/cfg",
         "",
         kHome,
         {etcDefault},
         kProgram,
         ""},
        {"read-only, XDG_CONFIG_HOME absolute", false, "/cfg", "", kHome, {}, "/cfg/tolvane/", ""},
        {"read-only, XDG_CONFIG_HOME with trailing slashes", false, "/cfg//", "", kHome, {}, "/cfg/tolvane/", ""},
        {"read-only, XDG_CONFIG_HOME unset or empty", false, "", "", kHome, {}, "/home/ann/.config/tolvane/", ""},
        {"read-only, XDG_CONFIG_HOME relative is ignored",
         false,
         "cfg",
         "",
         kHome,
         {},
         "/home/ann/.config/tolvane/",
         ""},
        {"read-only, neither XDG_CONFIG_HOME nor HOME absolute", false, "cfg", "", "home", {etcDefault}, "", ""},
        {"read-only, HOME unset", false, "", "", "", {etcDefault}, "", ""},
        {"no catalogue, default in /etc/xdg when XDG_CONFIG_DIRS is unset",
         false,
         "",
         "",
         kHome,
         {etcDefault},
         "/home/ann/.config/tolvane/",
         "/etc/xdg/tolvane/config.ini"},
        {"no catalogue and no default: nothing to copy", false, "", "", kHome, {}, "/home/ann/.config/tolvane/", ""},
        {"an existing catalogue is never replaced by the default",
         false,
         "",
         "",
         kHome,
         {etcDefault, userCatalogue},
         "/home/ann/.config/tolvane/",
         ""},
        {"XDG_CONFIG_DIRS replaces /etc/xdg",
         false,
         "",
         "/opt/xdg",
         kHome,
         {etcDefault},
         "/home/ann/.config/tolvane/",
         ""},
        {"the first directory of XDG_CONFIG_DIRS holding a default wins",
         false,
         "",
         "/a:/b/:/c",
         kHome,
         {"/b/tolvane/config.ini", "/c/tolvane/config.ini"},
         "/home/ann/.config/tolvane/",
         "/b/tolvane/config.ini"},
        {"relative and empty entries of XDG_CONFIG_DIRS are ignored",
         false,
         "",
         "xdg::/c",
         kHome,
         {"xdg/tolvane/config.ini", "/c/tolvane/config.ini"},
         "/home/ann/.config/tolvane/",
         "/c/tolvane/config.ini"},
        {"only relative entries: no default",
         false,
         "",
         "xdg",
         kHome,
         {"xdg/tolvane/config.ini", etcDefault},
         "/home/ann/.config/tolvane/",
         ""},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DataLocationInputs inputs{QString::fromUtf8(kProgram), c.writable, QString::fromUtf8(c.configHome),
                                        QString::fromUtf8(c.configDirs), QString::fromUtf8(c.home)};
        const DataLocation location =
            decideDataLocation(inputs, [&c](const QString& path) { return c.existing.contains(path); });
        // perUser is the exact opposite of writable in every case.
        EXPECT_EQ(location.perUser, !c.writable);
        EXPECT_EQ(location.directory, QString::fromUtf8(c.directory));
        EXPECT_EQ(location.seedCatalogue, QString::fromUtf8(c.seed));
    }
}

class PrepareDataLocationTest : public testing::SessionEnvironment {
public:
    // Keeps only the permission and special bits, dropping the file-type bits, so 0700 compares
    // directly. A failed stat records a test failure.
    static mode_t modeOf(const QString& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
        return info.st_mode & 07777;
    }

    // Creates the parent folders first, so a default can be planted deep in the tree.
    static void write(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // "(missing)" keeps a missing file distinct from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // A read-only program directory with XDG_CONFIG_HOME, XDG_CONFIG_DIRS and HOME all inside the
    // test tree. The predicate looks at the real filesystem, so the decision changes as files are
    // written.
    DataLocation perUserLocation() const
    {
        return decideDataLocation(
            {QStringLiteral("/usr/libexec/tolvane/"), false, path("config/xdg"), path("etc-xdg"), path("home")},
            [](const QString& p) { return QFileInfo::exists(p); });
    }
};

TEST_F(PrepareDataLocationTest, CreatesThePerUserDirectoryPrivatelyAndSeedsItOnlyOnce)
{
    // Non-ASCII text and CRLF line ends check that the copy is byte for byte.
    const QByteArray seed = "[网站]\r\nDebian=https://www.debian.org\r\n";
    write(path("etc-xdg/tolvane/config.ini"), seed);

    const QString directory = prepareDataLocation(perUserLocation());

    EXPECT_EQ(directory, path("config/xdg/tolvane/"));
    // The intermediate config home that prepare creates must be private too, not only the tolvane
    // folder.
    EXPECT_EQ(modeOf(path("config/xdg")), 0700u);
    EXPECT_EQ(modeOf(directory), 0700u);
    EXPECT_EQ(read(directory + QStringLiteral("config.ini")), seed);

    // The user's own changes survive later starts.
    write(directory + QStringLiteral("config.ini"), "[mine]\r\n");
    // Once a catalogue exists, the decision no longer names a default, so a later start cannot
    // overwrite the user's file.
    EXPECT_TRUE(perUserLocation().seedCatalogue.isEmpty());
    EXPECT_EQ(prepareDataLocation(perUserLocation()), directory);
    EXPECT_EQ(read(directory + QStringLiteral("config.ini")), "[mine]\r\n");
}

TEST_F(PrepareDataLocationTest, WithoutADefaultTheDirectoryStaysEmpty)
{
    const QString directory = prepareDataLocation(perUserLocation());
    // No default anywhere: the directory is created but holds nothing, hidden files included.
    EXPECT_TRUE(QDir(directory).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A location that is not per user is returned unchanged and is not created.
TEST_F(PrepareDataLocationTest, APortableLocationIsUsedAsItIs)
{
    const DataLocation portable{false, path("program") + u'/', {}};
    EXPECT_EQ(prepareDataLocation(portable), path("program") + u'/');
    EXPECT_FALSE(QFileInfo::exists(path("program")));
}

TEST_F(PrepareDataLocationTest, SaysWhatFailed)
{
    EXPECT_THAT(testing::runtimeErrorOf([] {
                    // A per-user location with no directory means neither variable gave an
                    // absolute path.
                    prepareDataLocation({true, {}, {}});
                }),
                HasSubstr("neither XDG_CONFIG_HOME nor HOME is an absolute path"));

    write(path("config/file"), "not a directory");
    const DataLocation blocked{true, path("config/file/tolvane/"), {}};
    // The failing path is reported without its trailing slash, followed by the system's reason
    // text.
    EXPECT_EQ(testing::runtimeErrorOf([&] { prepareDataLocation(blocked); }),
              "Unable to create " + path("config/file/tolvane").toStdString() + ": Not a directory");

    // A directory where the default should be: nothing half-copied remains.
    ASSERT_TRUE(QDir().mkpath(path("etc-xdg/tolvane/config.ini")));
    const DataLocation location = perUserLocation();
    EXPECT_THAT(testing::runtimeErrorOf([&] { prepareDataLocation(location); }),
                HasSubstr("Unable to read " + location.seedCatalogue.toStdString()));
    // No partial config.ini may be left behind after the failed read.
    EXPECT_FALSE(QFileInfo::exists(location.directory + QStringLiteral("config.ini")));
}

TEST_F(PrepareDataLocationTest, TheTestsOwnWritableDirectoryIsAPortableInstall)
{
    // The test binary's own directory is writable, so the live decision keeps data beside the
    // program.
    const DataLocation location = currentDataLocation();
    EXPECT_FALSE(location.perUser);
    EXPECT_EQ(location.directory, programDirectory());
}

}  // namespace
}  // namespace tolvane::shell
