// config.ini on a tiny file system that a filler file has filled up: a write
// that needs room must be refused with "Unable to write to <file>" and leave
// the file byte-identical, with no partial sibling file left behind.

#include "ini/IniFile.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using tolvane::ini::EIniFileException;
using tolvane::ini::TIniFile;

// An empty array when the file cannot be opened, so a vanished config.ini differs from the earlier
// contents, which are never empty because SetUp wrote two entries.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base_.isValid());
        // The tmpfs is mounted over the temporary directory itself, so config.ini and the filler
        // live on a 64 KiB file system that the tests can fill quickly.
        mountPoint_ = base_.path().toStdString();
        // Mounting needs privileges a normal test run lacks; without them the test is skipped
        // rather than failed.
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=64k") != 0)
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << ")";
        // Set only after a successful mount, so TearDown never unmounts what this fixture did not
        // mount.
        mounted_ = true;
        path_ = base_.filePath(QStringLiteral("config.ini"));
        // The file is written while there is still room; its two entries are the contents that
        // every refused write must leave unchanged.
        TIniFile ini(path_);
        ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), QStringLiteral("/usr/bin/vi"));
        ini.WriteString(QStringLiteral("Web"), QStringLiteral("Home"), QStringLiteral("http://example.org/"));
        // Filling comes last, so every write in the tests meets a file system with no room left.
        fill();
    }

    void TearDown() override
    {
        if (mounted_)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }

    // Writes a filler file until the file system has no room left.
    void fill()
    {
        // WritesWorkAgainOnceThereIsRoom removes the file by this same name to free the space.
        const QByteArray filler = base_.filePath(QStringLiteral("filler")).toLocal8Bit();
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray block(1024, 'f');
        // Writes 1 KiB blocks until write returns 0 or -1; a short last block is followed by one
        // more call that fails.
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        // Saved before close, which could overwrite errno.
        const int error = errno;
        ::close(fd);
        // ENOSPC shows that the loop stopped because the file system is full and not for some
        // other error.
        ASSERT_EQ(error, ENOSPC);
    }

    QString path_;

private:
    QTemporaryDir base_;
    std::string mountPoint_;
    bool mounted_ = false;
};

TEST_F(FullDisk, RefusedWriteLeavesTheFileAsItWas)
{
    // Each case pairs a trace label with one write; even the erase, which would shorten the file,
    // is expected to be refused.
    const std::pair<const char*, std::function<void(TIniFile&)>> writes[] = {
        {"a new entry",
         [](TIniFile& ini) { ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Shell"), QString(4000, u's')); }},
        {"a new section",
         [](TIniFile& ini) {
             ini.WriteString(QStringLiteral("Games"), QStringLiteral("Chess"), QStringLiteral("/usr/games/chess"));
         }},
        {"a changed value",
         [](TIniFile& ini) {
             ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Editor"), QStringLiteral("/usr/bin/nano"));
         }},
        {"an erased section", [](TIniFile& ini) { ini.EraseSection(QStringLiteral("Web")); }},
    };
    const QByteArray before = fileBytes(path_);
    // The message carries the absolute path, so it is built from QFileInfo rather than from path_
    // as given.
    const QString expected = QStringLiteral("Unable to write to ") + QFileInfo(path_).absoluteFilePath();
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        // A fresh TIniFile for each case, so a refused write in one case carries no state into the
        // next.
        TIniFile ini(path_);
        try {
            write(ini);
            // Reached only when the write returned without throwing.
            ADD_FAILURE() << "the write on a full disk was not refused";
        } catch (const EIniFileException& refused) {
            EXPECT_EQ(refused.message(), expected);
        }
        // Every case is compared against the same bytes, so a write that got through would also
        // fail the cases after it.
        EXPECT_EQ(fileBytes(path_), before);
        // Only config.ini and filler may remain; Hidden also counts a dot-named temporary file.
        EXPECT_EQ(QDir(QFileInfo(path_).path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "a partial sibling file was left behind";
    }
}

TEST_F(FullDisk, WritesWorkAgainOnceThereIsRoom)
{
    // Removing the filler frees the space; the file's directory is the mount point.
    ASSERT_TRUE(QFile::remove(QFileInfo(path_).path() + QStringLiteral("/filler")));
    TIniFile ini(path_);
    ini.WriteString(QStringLiteral("Tools"), QStringLiteral("Shell"), QStringLiteral("/bin/sh"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tools"), QStringLiteral("Shell"), QString()), QStringLiteral("/bin/sh"));
    // Reading the old entry shows that the rewrite kept the contents written in SetUp.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Tools"), QStringLiteral("Editor"), QString()),
              QStringLiteral("/usr/bin/vi"));
}

}  // namespace
