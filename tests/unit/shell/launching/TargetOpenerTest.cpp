/*
 * Tests target opening in two layers: classifyTarget picks a TargetKind from a target string and
 * given FileFacts without touching the disk, and fileFacts reads those facts from the file system.
 * openTarget is then run end to end, and its effects are observed through records written by
 * recording scripts and by the recording default handler in the test home. OpenTargetTest clears
 * the handler record before each test and checks afterwards that no started child was left
 * unreaped.
 */
#include "shell/launching/TargetOpener.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace tolvane::shell {
namespace {

using launchtest::Record;

struct ClassifyCase {
    const char* target;
    FileFacts facts;
    TargetKind expected;
};

// The fields are, in order, exists, isDirectory, isRegularFile and isExecutable, as the checks on
// fileFacts below read them; kExecutableDevice exists and is executable but is not a regular file.
constexpr FileFacts kMissing{};
constexpr FileFacts kFolder{true, true, false, false};
constexpr FileFacts kPlainFile{true, false, true, false};
constexpr FileFacts kExecutableFile{true, false, true, true};
constexpr FileFacts kExecutableDevice{true, false, false, true};

TEST(TargetOpenerTest, ClassifiesTargets)
{
    const ClassifyCase cases[] = {
        {"", kMissing, TargetKind::Nothing},
        {"/no/such/file", kMissing, TargetKind::Nothing},
        {"relative/missing", kMissing, TargetKind::Nothing},
        {"http://example.org", kMissing, TargetKind::WebAddress},
        {"HtTpS://example.org/a?b", kMissing, TargetKind::WebAddress},
        {"www.example.org", kMissing, TargetKind::WebAddress},
        {"WWW.EXAMPLE.ORG", kPlainFile, TargetKind::WebAddress},
        {"http:example", kMissing, TargetKind::OtherUrl},
        {"mailto:someone@example.org", kMissing, TargetKind::OtherUrl},
        {"ftp://example.org/pub", kMissing, TargetKind::OtherUrl},
        {"file:///tmp", kFolder, TargetKind::OtherUrl},
        {"1abc:x", kMissing, TargetKind::Nothing},
        {"/tmp/a:b", kPlainFile, TargetKind::OtherFile},
        {"/home/user", kFolder, TargetKind::Folder},
        {"/home/user/dir.desktop", kFolder, TargetKind::Folder},
        {"/apps/tool.desktop", kExecutableFile, TargetKind::DesktopEntry},
        {"/apps/tool.desktop", kPlainFile, TargetKind::DesktopEntry},
        {"/bin/tool", kExecutableFile, TargetKind::Executable},
        {"/home/notes.txt", kPlainFile, TargetKind::OtherFile},
        {"/dev/odd", kExecutableDevice, TargetKind::OtherFile},
    };
    for (const ClassifyCase& c : cases)
        EXPECT_EQ(classifyTarget(QString::fromUtf8(c.target), c.facts), c.expected) << c.target;
}

TEST(TargetOpenerTest, FileFactsFollowTheFileSystem)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString script = directory.filePath("tool");
    launchtest::writeRecordingScript(script, directory.filePath("unused"));
    const QString link = directory.filePath("link");
    // A symbolic link to the script; fileFacts follows it and reports a regular executable file.
    ASSERT_TRUE(QFile::link(script, link));

    const FileFacts folder = fileFacts(directory.path());
    EXPECT_TRUE(folder.exists && folder.isDirectory && !folder.isRegularFile);
    const FileFacts linked = fileFacts(link);
    EXPECT_TRUE(linked.exists && linked.isRegularFile && linked.isExecutable);
    EXPECT_FALSE(fileFacts(directory.filePath("missing")).exists);
    // An empty path reports a missing file.
    EXPECT_FALSE(fileFacts("").exists);
}

class OpenTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        // The handler record lives in the shared test home, so a previous test's record would
        // otherwise be read as this test's.
        QFile::remove(launchtest::handlerRecord());
    }

    // A child that exited without being waited for shows up as a zombie.
    void TearDown() override { EXPECT_FALSE(launchtest::hasZombieChild()); }

    QTemporaryDir directory;
};

TEST_F(OpenTargetTest, ExecutableRunsDirectlyWithNoArguments)
{
    // A shell would split this name and run the commands in it.
    const QString script = directory.filePath("run me; touch pwned & `id` $(id) >x.sh");
    const QString record = directory.filePath("record");
    launchtest::writeRecordingScript(script, record);

    openTarget(script);

    const std::optional<Record> seen = launchtest::waitForRecord(record);
    ASSERT_TRUE(seen);
    // Run by its path, with the name passed whole; the script's $0 equals the path.
    EXPECT_EQ(seen->program, script);
    EXPECT_TRUE(seen->arguments.isEmpty());
}

TEST_F(OpenTargetTest, DesktopEntryRunsItsExecInItsPath)
{
    const QString program = directory.filePath("bin/record-args");
    const QString record = directory.filePath("record");
    launchtest::writeRecordingScript(program, record);
    const QString workDirectory = directory.filePath("work dir");
    ASSERT_TRUE(QDir().mkpath(workDirectory));
    const QString entryPath = directory.filePath("entry.desktop");
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // In the expected arguments, the quoted "two words" stays one argument and %F, given no files,
    // vanishes. %c becomes the Name and %k the entry's path, %% becomes %, and ";$(id)" passes
    // through literally because no shell runs the line. Path= sets the working directory.
    entry.write(("[Desktop Entry]\n"
                 "Type=Application\n"
                 "Name=Recorder Entry\n"
                 "Exec=\""
                 + program
                 + "\" \"two words\" %F --name=%c %k 100%% ;$(id)\n"
                   "Path="
                 + workDirectory + "\n")
                    .toUtf8());
    entry.close();

    openTarget(entryPath);

    const std::optional<Record> seen = launchtest::waitForRecord(record);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->program, program);
    EXPECT_EQ(seen->workingDirectory, workDirectory);
    EXPECT_EQ(seen->arguments, (QStringList{"two words", "--name=Recorder Entry", entryPath, "100%", ";$(id)"}));
}

TEST_F(OpenTargetTest, DesktopEntryWhoseTryExecIsMissingDoesNotRun)
{
    const QString program = directory.filePath("record-args");
    const QString record = directory.filePath("record");
    launchtest::writeRecordingScript(program, record);
    const QString entryPath = directory.filePath("entry.desktop");
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(("[Desktop Entry]\nType=Application\nName=x\nTryExec=" + directory.filePath("absent")
                 + "\nExec=" + program + "\n")
                    .toUtf8());
    entry.close();

    openTarget(entryPath);
    // The handler runs after the entry would have; once it has, the entry
    // had its chance.
    openTarget("mailto:after@example.org");
    ASSERT_TRUE(launchtest::waitForRecord(launchtest::handlerRecord()));
    // Had the entry run, its record would exist by now.
    EXPECT_FALSE(QFileInfo::exists(record));
}

struct HandlerCase {
    QString target;
    QString expectedArgument;
};

// GIO hands a local file to the handler as a path or a file:// URI,
// depending on what the handler's Exec asks for; both name the same file.
QString asLocalPathWhenFileUri(const QString& argument)
{
    return argument.startsWith(QLatin1String("file:")) ? QUrl(argument).toLocalFile() : argument;
}

TEST_F(OpenTargetTest, UrlsFoldersAndDocumentsGoToTheDefaultHandler)
{
    // The blank here and the '#' in the file name below must be escaped in a URI, which checks
    // that the handler gets the right file either way.
    const QString folder = directory.filePath("my folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString document = directory.filePath("notes #1.txt");
    QFile text(document);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text\n");
    text.close();

    const HandlerCase cases[] = {
        {"https://example.org/a?b=1;touch${IFS}pwned&c=`id`$(id)",
         "https://example.org/a?b=1;touch${IFS}pwned&c=`id`$(id)"},
        {"HTTP://example.org/", "HTTP://example.org/"},
        {"www.example.org/page", "http://www.example.org/page"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"ftp://example.org/pub", "ftp://example.org/pub"},
        {folder, folder},
        {document, document},
    };
    for (const HandlerCase& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        QFile::remove(launchtest::handlerRecord());
        openTarget(c.target);
        const std::optional<Record> seen = launchtest::waitForRecord(launchtest::handlerRecord());
        ASSERT_TRUE(seen);
        // The handler's Exec has a single %u, so exactly one argument is expected.
        ASSERT_EQ(seen->arguments.size(), 1);
        EXPECT_EQ(asLocalPathWhenFileUri(seen->arguments.first()), c.expectedArgument);
    }
}

// main() set two variables as the panel sets its own Qt's (setPanelVariables):
// a program started from the panel sees the session's values, whichever way
// it is started.
TEST_F(OpenTargetTest, EveryWayOfStartingGivesTheProgramTheSessionsValues)
{
    const QString program = directory.filePath("program");
    const QString record = directory.filePath("record");
    launchtest::writeRecordingScript(program, record);
    const QString entryPath = directory.filePath("entry.desktop");
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write(("[Desktop Entry]\nType=Application\nName=x\nExec=" + program + "\n").toUtf8());
    entry.close();

    const struct {
        QString target;
        QString record;
    } cases[] = {
        {program, record},                                            // an executable, by QProcess
        {entryPath, record},                                          // a desktop entry's Exec, by QProcess
        {"mailto:someone@example.org", launchtest::handlerRecord()},  // a default handler, by GIO
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        QFile::remove(c.record);
        openTarget(c.target);
        const std::optional<Record> seen = launchtest::waitForRecord(c.record);
        ASSERT_TRUE(seen);
        // The session's values from setPanelVariables, for all three ways of starting.
        EXPECT_EQ(seen->panelVariables, "session unset");
    }
}

}  // namespace
}  // namespace tolvane::shell
