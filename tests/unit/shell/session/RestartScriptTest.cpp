/*
 * Tests the restart script: shellQuote, the text restartScriptText builds, and writing, running
 * and removing it. The text prints a message and waits in a bounded way for the given process id
 * to end. It then starts the program in the background with no arguments and its standard streams
 * on /dev/null, and exits. Pure tests compare the text exactly and check quoting of a path full of
 * shell characters. The fixture tests write the script, run it with /bin/sh, check the program
 * started once in the script's folder, and cover truncation and folders in the way.
 */
#include "shell/session/RestartScript.h"
#include "SessionEnvironment.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gmock/gmock.h>

namespace tolvane::shell {
namespace {

using ::testing::HasSubstr;

// Wraps everything in single quotes, and each ' becomes '\'' (close, escaped quote, reopen). So
// "a'b" gives 'a'\''b', and the empty string gives ''.
TEST(ShellQuote, QuotesEveryCharacterForSh)
{
    struct Case {
        const char* text;
        const char* quoted;
    };
    const Case cases[] = {
        {"", "''"},
        {"/usr/bin/tolvane", "'/usr/bin/tolvane'"},
        {"a'b", "'a'\\''b'"},
        {"''", "''\\'''\\'''"},
        {"$x `y` \"z\" \\n", "'$x `y` \"z\" \\n'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shellQuote(QString::fromUtf8(c.text)), QString::fromUtf8(c.quoted)) << c.text;
}

// With process id 4321: a background sleep 1 sets a floor. Then kill -0 is polled every 0.1 s
// while the process lives, at most 50 times, about five seconds. The final wait collects the
// sleep, so the program never starts sooner than one second.
constexpr const char* kPause =
    "sleep 1 & i=0; while kill -0 4321 2>/dev/null && [ \"$i\" -lt 50 ]; do sleep 0.1; i=$((i+1)); done; wait\n";

TEST(RestartScriptText, FiveLinesForAnOrdinaryPath)
{
    const QByteArray expected = QByteArray("#!/bin/sh\n"
                                           "echo '\xE6\xAD\xA3\xE5\x9C\xA8\xE5\x90\xAF\xE5\x8A\xA8\xE7\xA8\x8B"
                                           "\xE5\xBA\x8F,\xE8\xAF\xB7\xE7\xA8\x8D\xE5\x80\x99...'\n")
                                + kPause
                                + "'/opt/tolvane/tolvane' </dev/null >/dev/null 2>&1 &\n"
                                  "exit\n";
    // Shebang, message, pause, start and exit make the five lines, with the program path
    // single-quoted.
    EXPECT_EQ(restartScriptText(QStringLiteral("/opt/tolvane/tolvane"), 4321).toUtf8(), expected);
}

TEST(RestartScriptText, HostilePathStaysOneQuotedWord)
{
    const QString text = restartScriptText(QStringLiteral("/opt/a b'$(id)`q\\\n\"/tolvane"), 4321);
    // The newline and backslash stay literal inside the quotes; only the ' is broken out.
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("; wait\n'/opt/a b'\\''$(id)`q\\\n\"/tolvane' "
                                     "</dev/null >/dev/null 2>&1 &\nexit\n")))
        << text.toStdString();
}

class RestartScriptRun : public testing::SessionEnvironment {
protected:
    // The process id of a process that has already ended.
    static qint64 endedProcessId()
    {
        QProcess process;
        process.start(QStringLiteral("/bin/true"));
        EXPECT_TRUE(process.waitForStarted());
        const qint64 pid = process.processId();
        EXPECT_TRUE(process.waitForFinished());
        return pid;
    }

    QStringList filesNamed(const QString& name)
    {
        QStringList found;
        // Searches the whole fixture tree, so a file created anywhere by a stray command is found.
        QDirIterator it(path(QString()), {name}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
};

TEST_F(RestartScriptRun, StartsTheProgramOnceWithoutArgumentsInTheScriptsDirectory)
{
    // Every form of command substitution and separator, plus a newline, must stay part of one
    // path.
    const QString program = path("x/a b'$(touch pwned)`touch pwned`q\\\n\";touch pwned;/prog");
    createRecordingProgram(program);
    const QString workDir = path("work");
    ASSERT_TRUE(QDir().mkpath(workDir));

    const QString scriptName = QStringLiteral("mirttemp.bat");
    // The script is run by its relative name from workDir, so the program must start in workDir.
    writeRestartScript(workDir + u'/' + scriptName, restartScriptText(program, endedProcessId()));

    QProcess sh;
    sh.setWorkingDirectory(workDir);
    sh.start(QStringLiteral("/bin/sh"), {scriptName});
    ASSERT_TRUE(sh.waitForFinished());
    EXPECT_EQ(sh.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), QStringLiteral("正在启动程序,请稍候...\n"));
    // The empty standard error shows the pause and the start raised no shell errors.
    EXPECT_EQ(sh.readAllStandardError(), QByteArray());

    EXPECT_EQ(waitForRecord(), recordOfOneStartIn(workDir));
    // No touch command may have run anywhere in the tree.
    EXPECT_EQ(filesNamed(QStringLiteral("pwned")), QStringList());
}

TEST_F(RestartScriptRun, WriteCreatesOrTruncatesAndReportsAFolderInTheWay)
{
    const QString scriptPath = path("mirttemp.bat");
    QFile old(scriptPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A longer old file: after the write, nothing of it may remain past the new text.
    old.write(QByteArray(4096, 'x'));
    old.close();

    writeRestartScript(scriptPath, QStringLiteral("#!/bin/sh\necho '请稍候'\n"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QStringLiteral("#!/bin/sh\necho '请稍候'\n").toUtf8());

    ASSERT_TRUE(QDir().mkpath(path("work/mirttemp.bat")));
    ASSERT_TRUE(QDir::setCurrent(path("work")));
    // The relative name is resolved against the current directory, and the message names the
    // absolute path. Text follows it after ". ", hence HasSubstr.
    EXPECT_THAT(testing::runtimeErrorOf([] { writeRestartScript(QStringLiteral("mirttemp.bat"), QString()); }),
                HasSubstr("Cannot create file " + path("work/mirttemp.bat").toStdString() + ". "));
}

TEST_F(RestartScriptRun, RemoveTakesALeftoverScriptAndLeavesAFolderOfItsName)
{
    writeRestartScript(path("mirttemp.bat"), QStringLiteral("exit\n"));
    removeRestartScript(path("mirttemp.bat"));
    EXPECT_FALSE(QFileInfo::exists(path("mirttemp.bat")));
    // Nothing there is no error either.
    removeRestartScript(path("mirttemp.bat"));

    ASSERT_TRUE(QDir().mkpath(path("work/mirttemp.bat")));
    // A folder with the script's name is left in place.
    removeRestartScript(path("work/mirttemp.bat"));
    EXPECT_TRUE(QFileInfo(path("work/mirttemp.bat")).isDir());
}

}  // namespace
}  // namespace tolvane::shell
