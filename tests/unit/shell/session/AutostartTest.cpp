/*
 * Tests the functions that place, write and remove the shell's autostart desktop entry. The
 * fixture supplies a private tree through path(), environment variables set from it,
 * freshEnvironment() to start over, a recording program and waitForRecord(). Most tests check
 * paths, text and files directly. One test hands the written entry to GLib's GDesktopAppInfo and
 * launches it, to prove a path full of shell characters starts exactly one program. Another passes
 * the entry through desktop-file-validate when that tool is installed, and the last checks that
 * each failure message names the entry's path.
 */
#include "shell/session/Autostart.h"
#include "SessionEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gio/gdesktopappinfo.h>
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace tolvane::shell {
namespace {

using ::testing::HasSubstr;

class AutostartTest : public testing::SessionEnvironment {
public:
    // A missing or unreadable entry reads as an empty array, so comparisons fail without throwing.
    QByteArray readEntry() const
    {
        QFile file(autostartEntryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(AutostartTest, DirectoryFollowsConfigHomeElseHome)
{
    // With the fixture's own XDG_CONFIG_HOME, which is path("config"), the directory lies right
    // under it.
    EXPECT_EQ(autostartDirectory(), path("config/autostart"));
    EXPECT_EQ(autostartEntryPath(), path("config/autostart/Tolvane.desktop"));

    // An empty value and a relative value must both be ignored, falling back to $HOME/.config. The
    // trace names whichever one failed.
    for (const char* configHome : {"", "relative/config"}) {
        SCOPED_TRACE(configHome);
        ::setenv("XDG_CONFIG_HOME", configHome, 1);
        EXPECT_EQ(autostartDirectory(), path("home/.config/autostart"));
    }
    ::unsetenv("XDG_CONFIG_HOME");
    // Unset must behave the same as empty.
    EXPECT_EQ(autostartDirectory(), path("home/.config/autostart"));
}

TEST_F(AutostartTest, EntryTextIsAMinimalDesktopEntry)
{
    EXPECT_EQ(autostartEntryText(QStringLiteral("/usr/bin/tolvane")),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Tolvane\nExec=/usr/bin/tolvane\n"));
}

TEST_F(AutostartTest, ExecQuotesOnlyWhenNeededAndEscapesForBothLevels)
{
    struct Case {
        const char* programPath;
        const char* exec;
    };
    const Case cases[] = {
        {"/opt/tolvane/tolvane", "/opt/tolvane/tolvane"},
        {"/opt/100%/tolvane", "/opt/100%%/tolvane"},
        {"/opt/my app/tolvane", "\"/opt/my app/tolvane\""},
        {"/opt/it's/tolvane", "\"/opt/it's/tolvane\""},
        {"/opt/a\"b/tolvane", "\"/opt/a\\\\\"b/tolvane\""},
        {"/opt/$HOME/tolvane", "\"/opt/\\\\$HOME/tolvane\""},
        {"/opt/`x`/tolvane", "\"/opt/\\\\`x\\\\`/tolvane\""},
        {"/opt/back\\slash/tolvane", "\"/opt/back\\\\\\\\slash/tolvane\""},
        {"/opt/line\nbreak/tolvane", "\"/opt/line\\nbreak/tolvane\""},
        {"/opt/100% sure/tolvane", "\"/opt/100%% sure/tolvane\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programPath);
        const QString text = autostartEntryText(QString::fromUtf8(c.programPath));
        // Only the ending is checked, so the Exec line must be the last line of the text.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\nExec=") + QString::fromUtf8(c.exec) + u'\n')) << text.toStdString();
    }
}

// The second write must replace the first in place. Afterwards only Tolvane.desktop may remain in
// the directory, so no temporary or backup file is left behind.
TEST_F(AutostartTest, WriteCreatesTheDirectoryAndRemoveTakesTheEntryAway)
{
    const QString program = QStringLiteral("/opt/my app/tolvane");
    EXPECT_FALSE(autostartEntryExists());

    writeAutostartEntry(program);
    EXPECT_TRUE(autostartEntryExists());
    EXPECT_EQ(readEntry(), autostartEntryText(program).toUtf8());

    writeAutostartEntry(QStringLiteral("/usr/bin/tolvane"));
    EXPECT_EQ(readEntry(), autostartEntryText(QStringLiteral("/usr/bin/tolvane")).toUtf8());
    EXPECT_EQ(QDir(autostartDirectory()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Tolvane.desktop")});

    removeAutostartEntry();
    EXPECT_FALSE(autostartEntryExists());
    // Removing an entry that is already gone is not an error.
    EXPECT_NO_THROW(removeAutostartEntry());
}

// Existence ignores the contents: any file at the entry path counts.
TEST_F(AutostartTest, AnyFileAtThePathCountsAsTheEntry)
{
    ASSERT_TRUE(QDir().mkpath(autostartDirectory()));
    QFile file(autostartEntryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a desktop entry");
    file.close();
    EXPECT_TRUE(autostartEntryExists());
}

TEST_F(AutostartTest, DesktopLauncherStartsAHostilePathOnceWithoutArguments)
{
    // No '%': GLib looks for the program before it turns "%%" back into '%'.
    const QString program = path("a b'\"$HOME`touch pwned`\\y;&|<>*?#()~/tol vane");
    createRecordingProgram(program);
    writeAutostartEntry(program);

    // The unique_ptr releases the GDesktopAppInfo with g_object_unref on every exit from the test.
    const std::unique_ptr<GDesktopAppInfo, decltype(&g_object_unref)> info(
        g_desktop_app_info_new_from_filename(QFile::encodeName(autostartEntryPath()).constData()), &g_object_unref);
    // A null result means GLib could not parse the entry, so the entry text is printed with the
    // failure.
    ASSERT_NE(info, nullptr) << "GLib rejected the entry:\n" << readEntry().toStdString();
    // The launch inherits this working directory. That is where the record must show the program
    // started, and where a backtick command that ran would have created pwned.
    ASSERT_TRUE(QDir::setCurrent(path("home")));
    GError* error = nullptr;
    ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info.get()), nullptr, nullptr, &error)) << (error ? error->message : "");

    // The record must equal what a single start in home looks like.
    EXPECT_EQ(waitForRecord(), recordOfOneStartIn(path("home")));
    EXPECT_FALSE(QFileInfo::exists(path("home/pwned")));
}

TEST_F(AutostartTest, WrittenEntryPassesDesktopFileValidate)
{
    // Both paths must pass with exit code 0 and with no output at all, so even warnings count as
    // failures.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";

    for (const char* program : {"/usr/bin/tolvane", "/opt/a b/$x`\\\"%/tolvane"}) {
        SCOPED_TRACE(program);
        writeAutostartEntry(QString::fromUtf8(program));
        QProcess validate;
        validate.start(validator, {autostartEntryPath()});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        EXPECT_EQ(validate.readAllStandardOutput(), QByteArray());
    }
}

// Each case blocks the write in a different way, and both errors must name the entry's path
// exactly.
TEST_F(AutostartTest, FailuresNameTheFile)
{
    struct Case {
        const char* name;
        std::function<void(AutostartTest&)> arrange;
    };
    const Case cases[] = {
        {"entry path is a folder",
         [](auto&) { ASSERT_TRUE(QDir().mkpath(autostartEntryPath() + QStringLiteral("/inner"))); }},
        {"config home is a file",
         [](auto& t) {
             // A regular file used as XDG_CONFIG_HOME, so the autostart directory cannot be
             // created under it. The expected message is computed after arrange(), so it names the
             // path beneath that file.
             QFile file(t.path("config-file"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             setenv("XDG_CONFIG_HOME", t.path("config-file"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the environment so the first case's folder and variables cannot leak into the
        // second.
        freshEnvironment();
        c.arrange(*this);
        EXPECT_EQ(testing::runtimeErrorOf([] { writeAutostartEntry(QStringLiteral("/usr/bin/tolvane")); }),
                  "Unable to write to " + autostartEntryPath().toStdString());
    }

    freshEnvironment();
    // A folder with content at the entry path cannot be removed. The reason text may follow the
    // path, hence HasSubstr.
    ASSERT_TRUE(QDir().mkpath(autostartEntryPath() + QStringLiteral("/inner")));
    EXPECT_THAT(testing::runtimeErrorOf(removeAutostartEntry),
                HasSubstr("Unable to remove " + autostartEntryPath().toStdString()));
}

}  // namespace
}  // namespace tolvane::shell
