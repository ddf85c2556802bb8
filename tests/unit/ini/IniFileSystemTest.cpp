/*
 * Tests how TIniFile refuses writes it cannot carry out and what it leaves on disk. A refusal
 * throws EIniFileException carrying "Unable to write to " and the full path, except that deleting
 * a key logs a warning instead. After each refusal the tests check the old bytes, mode bits and
 * directory listing, so no partial file or temporary sibling may remain. Successful rewrites keep
 * permission bits, follow symbolic links and remove temporaries left by ended writers.
 */
#include "ini/IniFile.h"

#include "IniTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

#include <QDir>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tolvane::ini {
namespace {

using testing::IniFileTest;

const QByteArray kCatalogue = "[A]\r\nk=1\r\n";

class TIniFileRefusal : public IniFileTest {
protected:
    QString refusal(const QString& file) const { return "Unable to write to " + file; }

    // The exception's message, or a note that none came.
    template <typename Write>
    QString messageOf(Write write)
    {
        try {
            write();
        } catch (const EIniFileException& e) {
            return e.message();
        }
        return QStringLiteral("(no exception)");
    }

    mode_t modeOf(const QString& file) const
    {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
        return st.st_mode & 07777;
    }
};

// The warnings logged while `act` runs, each as "category: message".
QStringList warningsOf(const std::function<void()>& act)
{
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture. It
    // reaches the list through this static pointer, which points at lines only while act runs.
    static QStringList* captured = nullptr;
    QStringList lines;
    captured = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg)
                *captured << QString::fromUtf8(context.category) + QStringLiteral(": ") + message;
        });
    act();
    // The previous handler is put back before returning, so later tests log as usual.
    qInstallMessageHandler(previous);
    captured = nullptr;
    return lines;
}

// Root passes every access() check, so the mode bits are what refuses here.
TEST_F(TIniFileRefusal, ReadOnlyFile)
{
    writeBytes(kCatalogue);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0444), 0);
    TIniFile ini(path());

    // "a" matches section "A" regardless of case, so erasing it is a change and is refused like a
    // write.
    EXPECT_EQ(messageOf([&] { ini.WriteString("A", "j", "2"); }), refusal(path()));
    EXPECT_EQ(messageOf([&] { ini.EraseSection("a"); }), refusal(path()));
    // Deleting a key swallows the refusal and logs exactly one warning in the tolvane.ini
    // category.
    const QStringList logged = warningsOf([&] { EXPECT_NO_THROW(ini.DeleteKey("A", "k")); });
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0], "tolvane.ini: cannot delete k from A: " + refusal(path()));
    // Erasing an absent section changes nothing, so it raises nothing.
    EXPECT_NO_THROW(ini.EraseSection("missing"));
    EXPECT_EQ(readBytes(), kCatalogue);
    EXPECT_EQ(modeOf(path()), 0444u);
    EXPECT_EQ(directoryEntries(), QStringList{"config.ini"});
}

TEST_F(TIniFileRefusal, ReadOnlyDirectory)
{
    writeBytes(kCatalogue);
    // At 0555 no entry can be created in the directory, and both the rewrite of the existing file
    // and the new file are refused.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0555), 0);
    TIniFile existing(path());
    TIniFile fresh(path("new.ini"));
    EXPECT_EQ(messageOf([&] { existing.WriteString("A", "k", "2"); }), refusal(path()));
    EXPECT_EQ(messageOf([&] { fresh.WriteString("A", "k", "2"); }), refusal(path("new.ini")));
    // Write access comes back so the temporary directory can be removed afterwards.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0755), 0);
    EXPECT_EQ(readBytes(), kCatalogue);
    EXPECT_EQ(directoryEntries(), QStringList{"config.ini"});
}

TEST_F(TIniFileRefusal, MissingDirectoryAndRelativeNameGiveTheFullName)
{
    TIniFile ini(path("no/such/dir/config.ini"));
    EXPECT_EQ(messageOf([&] { ini.WriteString("A", "k", "1"); }), refusal(path("no/such/dir/config.ini")));

    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    // The relative name is reported as an absolute path under the working directory set here. The
    // message is taken before the old working directory comes back.
    TIniFile relative("missing-dir/config.ini");
    const QString message = messageOf([&] { relative.WriteString("A", "k", "1"); });
    ASSERT_TRUE(QDir::setCurrent(previous));
    EXPECT_EQ(message, refusal(QDir(dir_.path()).filePath("missing-dir/config.ini")));
}

TEST_F(TIniFileRefusal, AFileThatCannotBeReadIsNotOverwritten)
{
    // A directory named config.ini: reads give an empty section list, clearing "stale", and the
    // default value. The write is refused instead of replacing the directory.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("config.ini"));
    TIniFile ini(path());
    QStringList list{"stale"};
    ini.ReadSections(list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(ini.ReadString("A", "k", "d"), "d");
    EXPECT_EQ(messageOf([&] { ini.WriteString("A", "k", "1"); }), refusal(path()));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

// A file-size limit makes write() fail the way a full disk does.
TEST_F(TIniFileRefusal, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    writeBytes(kCatalogue);
    TIniFile ini(path());
    // Ignoring SIGXFSZ makes an over-limit write fail with an error instead of ending the test
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    rlimit small = previousLimit;
    // 64 bytes is more than the old file but far less than a 1000-character value, so the rewrite
    // fails partway.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = messageOf([&] { ini.WriteString("A", "long", QString(1000, u'x')); });
    ::setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, refusal(path()));
    EXPECT_EQ(readBytes(), kCatalogue);
    EXPECT_EQ(directoryEntries(), QStringList{"config.ini"});
}

TEST_F(TIniFileRefusal, RewriteKeepsPermissionBitsAndFollowsSymbolicLinks)
{
    writeBytes(kCatalogue, "real.ini");
    ASSERT_EQ(::chmod(QFile::encodeName(path("real.ini")).constData(), 0640), 0);
    ASSERT_TRUE(QFile::link(path("real.ini"), path("config.ini")));
    TIniFile ini(path());
    ini.WriteString("A", "k", "2");
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_EQ(readBytes("real.ini"), "[A]\r\nk=2\r\n");
    EXPECT_EQ(modeOf(path("real.ini")), 0640u);

    // Under umask 027 the new file comes out 0640, which is 0666 masked by 027.
    const mode_t previousMask = ::umask(027);
    TIniFile fresh(path("fresh.ini"));
    fresh.WriteString("A", "k", "1");
    ::umask(previousMask);
    EXPECT_EQ(modeOf(path("fresh.ini")), 0640u);
}

// Sibling files are named ".<file>.<pid>.<tid>.tmp"; a write removes those
// of the file whose process has ended, and nothing else.
TEST_F(IniFileTest, AWriteRemovesSiblingsOfEndedWritersOnly)
{
    // The child exits at once and is reaped, so its pid names a process that has ended.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    const QString gone = QString::number(ended);
    const QString running = QString::number(::getpid());

    writeBytes(kCatalogue);
    const QStringList kept{
        ".config.ini." + running + ".7.tmp",  // a process that runs
        ".other.ini." + gone + ".7.tmp",      // another file's
        ".config.ini." + gone + ".tmp",       // not a sibling's name
        ".config.ini.x" + gone + ".7.tmp",   ".config.ini." + gone + ".7.tmp.bak",
    };
    // The last two names match the sibling pattern with the ended pid and differ only in the
    // thread part; both must go. Each kept name differs in file, pid, shape or suffix.
    for (const QString& name : kept + QStringList{".config.ini." + gone + ".7.tmp", ".config.ini." + gone + ".1.tmp"})
        writeBytes("partial", name);

    // One successful write is enough to trigger the cleanup.
    TIniFile(path()).WriteString("A", "j", "2");
    QStringList expected = kept + QStringList{"config.ini"};
    expected.sort();
    EXPECT_EQ(directoryEntries(), expected);
}

}  // namespace
}  // namespace tolvane::ini
