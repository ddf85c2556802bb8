// A process that rewrites config.ini in a loop is killed with SIGKILL at
// random moments; the file must always be one of the complete contents the
// loop writes, never a half-written mix, and a later write must still work
// and clear away the sibling files the killed writers left, but not the one
// of a writer that still runs.

#include "ini/IniFile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <random>
#include <set>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tolvane::ini::TIniFile;

constexpr int kKills = 200;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The two values differ in length, so that a torn write would show as a
// file of neither length.
const QString kShortTarget = QStringLiteral("/usr/bin/vi");
const QString kLongTarget = QStringLiteral("/opt/editors/") + QString(3000, u'x');

void writeForever(const QString& path)
{
    TIniFile ini(path);
    for (;;) {
        ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), kShortTarget);
        ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), kLongTarget);
    }
}

TEST(CrashSafety, FileIsAlwaysCompleteWhenTheWriterIsKilled)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString path = directory.filePath(QStringLiteral("config.ini"));

    TIniFile ini(path);
    ini.WriteString(QStringLiteral("Web"), QStringLiteral("Home"), QStringLiteral("http://example.org/"));
    ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), kLongTarget);
    ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Shell"), QStringLiteral("/bin/sh"));
    const QByteArray longState = fileBytes(path);
    ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), kShortTarget);
    const QByteArray shortState = fileBytes(path);
    ASSERT_NE(longState.size(), shortState.size());

    std::mt19937 random(20240611);
    // Wide enough that a loaded machine still finishes a write or two before the kill.
    std::uniform_int_distribution<int> delayMicroseconds(0, 30000);
    std::set<QByteArray> statesSeen;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
            writeForever(path);
        usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";

        const QByteArray now = fileBytes(path);
        ASSERT_TRUE(now == shortState || now == longState)
            << "after kill " << kill << " the file holds " << now.size() << " bytes, neither complete state";
        statesSeen.insert(now);
    }
    EXPECT_EQ(statesSeen.size(), 2u) << "the kills never caught the writer between its two writes";

    // A kill between creating the sibling file and renaming it leaves that
    // sibling behind (only a later writer with the same process and thread
    // ids reuses its name); it must be only such a file.
    QStringList others = QDir(directory.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    others.removeOne(QStringLiteral("config.ini"));
    for (const QString& name : others)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.config\\.ini\\.\\d+\\.\\d+\\.tmp$")).match(name).hasMatch())
            << name.toStdString();
    EXPECT_LE(others.size(), kKills);
    RecordProperty("stray_sibling_files", static_cast<int>(others.size()));

    // A process that still runs, as a writer would that is busy elsewhere.
    const pid_t live = fork();
    ASSERT_GE(live, 0);
    if (live == 0) {
        pause();
        _exit(0);
    }
    const QString liveSibling = QStringLiteral(".config.ini.%1.%1.tmp").arg(live);
    if (!QFile(directory.filePath(liveSibling)).open(QIODevice::WriteOnly)) {
        ::kill(live, SIGKILL);
        waitpid(live, nullptr, 0);
        FAIL() << "cannot make the live writer's sibling " << liveSibling.toStdString();
    }

    ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), QStringLiteral("/usr/bin/nano"));
    ::kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    QStringList left = QDir(directory.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.removeOne(QStringLiteral("config.ini"));
    EXPECT_EQ(left, QStringList{liveSibling}) << "the write left siblings of dead writers, or removed a live one's";
    RecordProperty("stale_siblings_after_next_write", static_cast<int>(left.size() - left.count(liveSibling)));

    EXPECT_EQ(ini.ReadString(QStringLiteral("Tools"), QStringLiteral("Editor"), QString()),
              QStringLiteral("/usr/bin/nano"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Web"), QStringLiteral("Home"), QString()),
              QStringLiteral("http://example.org/"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tools"), QStringLiteral("Shell"), QString()), QStringLiteral("/bin/sh"));
}

}  // namespace
