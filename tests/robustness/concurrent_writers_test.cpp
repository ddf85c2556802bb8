// Several writers rewrite one config.ini at the same moment: every write
// must land, none may vanish under another writer's rename. A writer that
// hangs while it holds the file's lock makes the others give up with the
// write error once kWriteLockWait has passed, the file left as it was.

#include "ini/IniFile.h"
#include "ini/WriteLock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tolvane::ini::EIniFileException;
using tolvane::ini::kWriteLockWait;
using tolvane::ini::TIniFile;
using tolvane::ini::WriteLock;

constexpr int kWritesPerWriter = 250;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList directoryEntries(const QString& directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Every write is flushed to disk, which makes a thousand writes in a row
// take many seconds on a disk; on tmpfs they are quick, and flock(), rename()
// and inotify work there as on any local file system.
QString scratchDirectoryTemplate()
{
    const QFileInfo sharedMemory(QStringLiteral("/dev/shm"));
    if (sharedMemory.isDir() && sharedMemory.isWritable())
        return QStringLiteral("/dev/shm/tolvane-writers-XXXXXX");
    return QDir::temp().filePath(QStringLiteral("tolvane-writers-XXXXXX"));
}

QString keyOf(int writer, int write)
{
    return QStringLiteral("w%1-item%2").arg(writer).arg(write);
}

QString valueOf(int writer, int write)
{
    return QStringLiteral("/usr/share/applications/program-%1-%2.desktop").arg(writer).arg(write);
}

// Writes the writer's keys one by one, all into one section; the number of
// refused writes.
int writeKeys(const QString& path, int writer)
{
    TIniFile ini(path);
    int refused = 0;
    for (int write = 0; write < kWritesPerWriter; ++write) {
        try {
            ini.WriteString(QStringLiteral("Items"), keyOf(writer, write), valueOf(writer, write));
        } catch (const EIniFileException&) {
            ++refused;
        }
    }
    return refused;
}

// The file holds the section header and one entry per write, nothing else,
// and nothing else is left in the directory.
void expectEveryWrite(const QString& directory, const QString& path, int writers)
{
    QStringList expected{QStringLiteral("[Items]")};
    for (int writer = 0; writer < writers; ++writer)
        for (int write = 0; write < kWritesPerWriter; ++write)
            expected.append(keyOf(writer, write) + u'=' + valueOf(writer, write));

    QStringList keys;
    TIniFile(path).ReadSection(QStringLiteral("Items"), keys);
    EXPECT_EQ(keys.size(), writers * kWritesPerWriter) << "writes were lost";
    ::testing::Test::RecordProperty("writes_attempted", writers * kWritesPerWriter);
    ::testing::Test::RecordProperty("keys_found", static_cast<int>(keys.size()));

    QStringList lines = QString::fromUtf8(fileBytes(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.sort();
    expected.sort();
    EXPECT_TRUE(lines == expected) << "the file holds " << lines.size() << " lines instead of the " << expected.size()
                                   << " that the writes make";
    EXPECT_EQ(directoryEntries(directory), QStringList{QStringLiteral("config.ini")});
}

class ConcurrentProcesses : public ::testing::TestWithParam<int> {};

TEST_P(ConcurrentProcesses, EveryKeyOfEveryWriterLands)
{
    QTemporaryDir directory(scratchDirectoryTemplate());
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("config.ini"));
    const int writers = GetParam();

    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            _exit(std::min(writeKeys(path, writer), 255));
        children.push_back(child);
    }
    int refused = 0;
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "a writer ended abnormally";
        refused += WEXITSTATUS(status);
    }
    EXPECT_EQ(refused, 0) << "writes were refused";
    expectEveryWrite(directory.path(), path, writers);
}

INSTANTIATE_TEST_SUITE_P(Writers, ConcurrentProcesses, ::testing::Values(2, 4));

// flock() locks belong to an open file, not to a process, so the threads of
// one process exclude each other too.
TEST(ConcurrentThreads, EveryKeyOfEveryThreadLands)
{
    QTemporaryDir directory(scratchDirectoryTemplate());
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("config.ini"));
    constexpr int kThreads = 2;

    std::vector<int> refused(kThreads, 0);
    std::vector<std::thread> threads;
    for (int writer = 0; writer < kThreads; ++writer)
        threads.emplace_back([&, writer] { refused[writer] = writeKeys(path, writer); });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(refused, std::vector<int>(kThreads, 0));
    expectEveryWrite(directory.path(), path, kThreads);
}

TEST(HungWriter, OthersGiveUpWithTheWriteErrorAndLeaveTheFile)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("config.ini"));
    TIniFile ini(path);
    ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), QStringLiteral("/usr/bin/vi"));
    const QByteArray before = fileBytes(path);

    // A writer that took the lock and then stopped doing anything.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const auto lock = WriteLock::acquire(QFile::encodeName(path).toStdString());
        const char answer = lock ? 'y' : 'n';
        if (write(ready[1], &answer, 1) == 1)
            pause();
        _exit(1);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y') << "the hanging writer did not get the lock";

    QString message = QStringLiteral("(no exception)");
    const auto start = std::chrono::steady_clock::now();
    try {
        ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), QStringLiteral("/usr/bin/nano"));
    } catch (const EIniFileException& e) {
        message = e.message();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    ::kill(holder, SIGKILL);
    ASSERT_EQ(waitpid(holder, nullptr, 0), holder);
    ::close(ready[0]);
    ::close(ready[1]);

    EXPECT_EQ(message.toStdString(), "Unable to write to " + QFileInfo(path).absoluteFilePath().toStdString());
    // It waited for the holder rather than failing at once, and gave up
    // rather than hanging along with it.
    EXPECT_GE(waited, kWriteLockWait);
    EXPECT_LT(waited, 3 * kWriteLockWait);
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(directoryEntries(directory.path()), QStringList{QStringLiteral("config.ini")});

    // The lock ended with its holder.
    ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), QStringLiteral("/usr/bin/nano"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tools"), QStringLiteral("Editor"), QString()),
              QStringLiteral("/usr/bin/nano"));
}

}  // namespace
