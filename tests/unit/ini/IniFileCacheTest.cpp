/*
 * Tests IniFileCache, which keeps parsed documents by native path and hands back the same document
 * while the file looks unchanged, and TIniFile reads after outside edits. The cache's constructor
 * argument is an age: a file changed more recently than that is parsed again on every load. The
 * helpers mimic another program changing the file, either by renaming a new file over it or by
 * rewriting it in place and restoring its old times.
 */
#include "ini/IniFileCache.h"
#include "ini/IniFile.h"

#include "IniTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <chrono>

#include <sys/stat.h>
#include <utime.h>

namespace tolvane::ini {
namespace {

using testing::IniFileTest;

class IniFileCacheTest : public IniFileTest {
protected:
    // POSIX calls get the path in the local 8-bit encoding Qt uses for file names.
    std::string native(const QString& file) const { return QFile::encodeName(file).toStdString(); }

    // Another program replacing the file: a new file renamed over it.
    void replaceByRename(const QByteArray& bytes)
    {
        writeBytes(bytes, "other.tmp");
        ASSERT_EQ(::rename(native(path("other.tmp")).c_str(), native(path()).c_str()), 0);
    }

    // Another program rewriting the file in place and putting its old mtime back.
    void rewriteInPlaceKeepingMtime(const QByteArray& bytes)
    {
        struct stat st {};
        ASSERT_EQ(::stat(native(path()).c_str(), &st), 0);
        writeBytes(bytes);
        // utimbuf holds access time then modification time. Restoring both leaves the mtime as
        // before, and with content of equal length the size matches too.
        const utimbuf times{st.st_atime, st.st_mtime};
        ASSERT_EQ(::utime(native(path()).c_str(), &times), 0);
    }
};

TEST_F(IniFileCacheTest, ASettledFileIsParsedOnceAndChangesAreSeen)
{
    // At zero age every file counts as settled, so an unchanged file is served from the cache and
    // the same document comes back.
    IniFileCache cache(std::chrono::nanoseconds(0));
    writeBytes("[A]\r\nk=1\r\n");
    const auto first = cache.load(native(path()));
    ASSERT_EQ(first.state, FileState::Present);
    EXPECT_EQ(cache.load(native(path())).document, first.document);

    replaceByRename("[A]\r\nk=2\r\n");
    const auto renamed = cache.load(native(path()));
    EXPECT_EQ(renamed.document->value("A", "k"), "2");

    // "k=333" changes the file size, so this in-place rewrite is noticed.
    writeBytes("[A]\r\nk=333\r\n");
    EXPECT_EQ(cache.load(native(path())).document->value("A", "k"), "333");

    const auto before = cache.load(native(path())).document;
    // forget drops the entry, so the next load parses again and yields a different document.
    cache.forget(native(path()));
    EXPECT_NE(cache.load(native(path())).document, before);
}

TEST_F(IniFileCacheTest, AFreshlyChangedFileIsNotKept)
{
    // With a one-hour age the file just written never counts as settled, so two loads give two
    // documents.
    IniFileCache cache(std::chrono::hours(1));
    writeBytes("[A]\r\nk=1\r\n");
    EXPECT_NE(cache.load(native(path())).document, cache.load(native(path())).document);
}

TEST_F(IniFileCacheTest, MissingAndUnreadableFiles)
{
    IniFileCache cache(std::chrono::nanoseconds(0));
    EXPECT_EQ(cache.load(native(path())).state, FileState::Missing);
    // A path under a missing directory is Missing as well, while a directory in the file's place
    // is Unreadable.
    EXPECT_EQ(cache.load(native(path("no/dir.ini"))).state, FileState::Missing);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("dir.ini"));
    EXPECT_EQ(cache.load(native(path("dir.ini"))).state, FileState::Unreadable);
}

// Same size, same mtime, right after a read: only the guard against
// coarse file times makes the next read see it.
TEST_F(IniFileCacheTest, EditsBehindTheEnginesBackAreSeenByTheNextRead)
{
    writeBytes("[A]\r\nk=1\r\n");
    const TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
    rewriteInPlaceKeepingMtime("[A]\r\nk=2\r\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    replaceByRename("[A]\r\nk=3\r\n");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "3");
}

}  // namespace
}  // namespace tolvane::ini
