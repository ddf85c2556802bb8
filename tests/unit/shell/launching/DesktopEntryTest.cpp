/*
 * Tests desktop entry support. parseDesktopEntry reads the [Desktop Entry] group into a
 * DesktopEntry, while desktopEntryId and dbusApplication derive names from the file name.
 * launchArguments turns the Exec key into an argument list, with no shell involved. The Exec
 * tables trace quoting, escapes and field codes, and they show that malformed commands and entries
 * that are not Application give an empty list.
 */
#include "shell/launching/DesktopEntry.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace tolvane::shell {
namespace {

TEST(DesktopEntryTest, ReadsTheMainGroupWithEscapesResolved)
{
    // The text mixes a comment, a CRLF line, spaces around '=', a localized key, an unknown key
    // and a second group, none of which may change the main group's values.
    const std::optional<DesktopEntry> entry = parseDesktopEntry(
        "# comment\n"
        "[Desktop Entry]\r\n"
        "Type=Application\n"
        "Name = Two\\sWords\\tand\\\\slash \n"
        "Name[de]=Zwei Wörter\n"
        "Exec=prog %U\n"
        "TryExec=prog\n"
        "Icon=/icons/prog.png\n"
        "Path=/work dir\n"
        "Terminal=true\n"
        "Unknown=ignored\n"
        "[Desktop Action second]\n"
        "Exec=other\n"
        "Name=Other\n",
        "/apps/prog.desktop");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->type, "Application");
    EXPECT_EQ(entry->name, "Two Words\tand\\slash");
    EXPECT_EQ(entry->exec, "prog %U");
    EXPECT_EQ(entry->tryExec, "prog");
    EXPECT_EQ(entry->icon, "/icons/prog.png");
    EXPECT_EQ(entry->path, "/work dir");
    EXPECT_TRUE(entry->terminal);
    // location is the path handed to the parser, not anything read from the text.
    EXPECT_EQ(entry->location, "/apps/prog.desktop");
}

TEST(DesktopEntryTest, TextWithoutTheMainGroupIsNoEntry)
{
    // Empty text, keys outside any group, only another group and an unclosed header all give
    // nullopt.
    for (const char* text : {"", "Exec=prog\n", "[Other]\nExec=prog\n", "[Desktop Entry\nExec=prog\n"})
        EXPECT_FALSE(parseDesktopEntry(QString::fromUtf8(text), {})) << text;
}

TEST(DesktopEntryTest, LastOfARepeatedKeyWinsAndOnlyTrueIsTrue)
{
    const std::optional<DesktopEntry> entry =
        parseDesktopEntry("[Desktop Entry]\nExec=first\nExec=second\nTerminal=1\n", {});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->exec, "second");
    // Terminal=1 is false because only the literal true counts.
    EXPECT_FALSE(entry->terminal);
}

TEST(DesktopEntryTest, IdIsTheFileNameWithoutItsExtension)
{
    const struct {
        const char* fileName;
        // nullopt unless the name ends in exactly .desktop, case included.
        std::optional<QString> expected;
    } cases[] = {
        {"org.example.Notes.desktop", QStringLiteral("org.example.Notes")},
        {"my app.desktop", QStringLiteral("my app")},
        {"notes.desktop.bak", std::nullopt},
        {"notes.Desktop", std::nullopt},
        {"README", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopEntryId(QString::fromUtf8(c.fileName)), c.expected) << c.fileName;
}

TEST(DesktopEntryTest, DBusNameComesFromAWellFormedFileName)
{
    const struct {
        const char* location;
        // The service is the id; the object path is a slash before the id with dots turned into
        // slashes and dashes into underscores, e.g. org.example.my-notes gives
        // /org/example/my_notes.
        std::optional<DBusApplication> expected;
    } cases[] = {
        {"/apps/org.example.Notes.desktop", DBusApplication{"org.example.Notes", "/org/example/Notes"}},
        {"/apps/org.example.my-notes.desktop", DBusApplication{"org.example.my-notes", "/org/example/my_notes"}},
        {"/apps/notes.desktop", std::nullopt},                // one element only
        {"/apps/org.2example.Notes.desktop", std::nullopt},   // an element starting with a digit
        {"/apps/org.example.Notes\n.desktop", std::nullopt},  // a line break at the end of the name
        {"/apps/org.example.Notes.txt", std::nullopt},
    };
    for (const auto& c : cases) {
        DesktopEntry entry;
        // Set on every case so the outcome turns on the location alone.
        entry.dbusActivatable = true;
        entry.location = QString::fromUtf8(c.location);
        const std::optional<DBusApplication> application = dbusApplication(entry);
        ASSERT_EQ(application.has_value(), c.expected.has_value()) << c.location;
        if (application) {
            EXPECT_EQ(application->service, c.expected->service);
            EXPECT_EQ(application->objectPath, c.expected->objectPath);
        }
    }
}

// A fixed Application entry whose name, icon and location feed %c, %i and %k; the space in the
// location shows %k stays one argument.
DesktopEntry application(const QString& exec)
{
    DesktopEntry entry;
    entry.type = "Application";
    entry.name = "My App";
    entry.icon = "my-icon";
    entry.location = "/apps/my app.desktop";
    entry.exec = exec;
    return entry;
}

struct ExecCase {
    const char* exec;
    QStringList expected;
};

TEST(DesktopEntryTest, ExecIsSplitAndFieldCodesExpanded)
{
    // %f %F %u %U and %d %D %n %N %v %m vanish, even inside a word as in --file=%f; %i gives two
    // arguments, %c and %k one each, and %% a literal percent.
    const ExecCase cases[] = {
        {"prog", {"prog"}},
        {"  prog \t a  b ", {"prog", "a", "b"}},
        {"prog %f %F %u %U", {"prog"}},
        {"prog --file=%f end", {"prog", "--file=", "end"}},
        {"prog %d %D %n %N %v %m", {"prog"}},
        {"prog %i", {"prog", "--icon", "my-icon"}},
        {"prog %c", {"prog", "My App"}},
        {"prog --name=%c", {"prog", "--name=My App"}},
        {"prog %k", {"prog", "/apps/my app.desktop"}},
        {"prog 100%% %%", {"prog", "100%", "%"}},
        {"prog \"two words\" plain", {"prog", "two words", "plain"}},
        {"prog \"\"", {"prog", ""}},
        {"prog \"a\\\"b\" \"c\\$d\" \"e\\\\f\" \"g\\`h\"", {"prog", "a\"b", "c$d", "e\\f", "g`h"}},
        {"prog \"keep\\xbackslash\"", {"prog", "keep\\xbackslash"}},
        {"prog \"%c and %%\"", {"prog", "My App and %"}},
        {"prog a\\ b", {"prog", "a b"}},
        {"prog pre\"quoted part\"post", {"prog", "prequoted partpost"}},
        {"\"/opt/my prog/run\" x", {"/opt/my prog/run", "x"}},
        // Never a shell: its metacharacters are ordinary argument text.
        {"prog ; rm -rf $HOME | cat > out & `id` $(id)",
         {"prog", ";", "rm", "-rf", "$HOME", "|", "cat", ">", "out", "&", "`id`", "$(id)"}},
    };
    for (const ExecCase& c : cases)
        EXPECT_EQ(launchArguments(application(QString::fromUtf8(c.exec))), c.expected) << c.exec;
}

TEST(DesktopEntryTest, IconCodeGivesNothingWithoutAnIcon)
{
    // With no icon, %i expands to nothing at all, not a bare --icon.
    DesktopEntry entry = application("prog %i");
    entry.icon.clear();
    EXPECT_EQ(launchArguments(entry), QStringList{"prog"});
}

TEST(DesktopEntryTest, MalformedExecGivesNoArguments)
{
    // Each gives an empty list: an unclosed quote, a trailing backslash, a lone or unknown % code,
    // a program that is only %f, and an empty quoted program.
    const char* const cases[] = {
        "",
        "   ",
        "prog \"open quote",
        "prog \"dangling\\",
        "prog trailing\\",
        "prog %",
        "prog %z",
        "prog %5",
        "prog \"%z\"",
        "prog x%",
        "%f",
        "\"\" arg",
        "\"",
    };
    for (const char* exec : cases)
        EXPECT_TRUE(launchArguments(application(QString::fromUtf8(exec))).isEmpty()) << exec;
}

TEST(DesktopEntryTest, OnlyApplicationsLaunch)
{
    // Only the exact type Application launches; lower-case application does not.
    for (const char* type : {"", "Link", "Directory", "application"}) {
        DesktopEntry entry = application("prog");
        entry.type = QString::fromUtf8(type);
        EXPECT_TRUE(launchArguments(entry).isEmpty()) << type;
    }
}

TEST(DesktopEntryTest, TerminalEntryRunsInTheTerminalEmulator)
{
    DesktopEntry entry = application("prog \"an arg\"");
    entry.terminal = true;
    // The split arguments follow -e one by one, so "an arg" stays a single argument.
    EXPECT_EQ(launchArguments(entry), (QStringList{"x-terminal-emulator", "-e", "prog", "an arg"}));
}

TEST(DesktopEntryTest, FileEscapesAndExecQuotingCombine)
{
    // In the file a literal backslash inside a quoted argument is written
    // four times: once for the string escapes, once for the Exec quoting.
    const std::optional<DesktopEntry> entry =
        parseDesktopEntry("[Desktop Entry]\nType=Application\nExec=prog \"x\\\\\\\\y\" a\\sb\n", {});
    ASSERT_TRUE(entry);
    // \s in the file becomes a plain space before Exec is split, so a\sb gives two arguments.
    EXPECT_EQ(launchArguments(*entry), (QStringList{"prog", "x\\y", "a", "b"}));
}

}  // namespace
}  // namespace tolvane::shell
