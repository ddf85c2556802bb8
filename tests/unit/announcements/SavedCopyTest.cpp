#include "announcements/SavedCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <system_error>

namespace tolvane::announcements {
namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void plant(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SavedCopy, ReplacesAnEarlierCopyAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    plant(dir.filePath("dresk.ini"), "an older and much longer saved copy\r\n");
    const QString path = writeSavedCopy(dir.path(), "[gg]\r\nA=1\r\n");
    EXPECT_EQ(path, dir.filePath("dresk.ini"));
    EXPECT_EQ(contents(path), QByteArray("[gg]\r\nA=1\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dresk.ini"});
}

TEST(SavedCopy, ReplacesAPlantedSymlinkInsteadOfFollowingIt)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString victim = outside.filePath("victim.txt");
    plant(victim, "precious");
    ASSERT_TRUE(QFile::link(victim, dir.filePath("dresk.ini")));

    writeSavedCopy(dir.path(), "[gg]\r\n");

    EXPECT_EQ(contents(victim), QByteArray("precious"));
    const QFileInfo saved(dir.filePath("dresk.ini"));
    EXPECT_FALSE(saved.isSymLink());
    EXPECT_EQ(contents(saved.filePath()), QByteArray("[gg]\r\n"));
}

TEST(SavedCopy, MissingDirectoryThrowsAndWritesNothing)
{
    QTemporaryDir dir;
    EXPECT_THROW(writeSavedCopy(dir.filePath("missing"), "x"), std::system_error);

    // A directory standing at the file's name cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("dresk.ini"));
    EXPECT_THROW(writeSavedCopy(dir.path(), "x"), std::system_error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(SavedCopy, ReadsTitlesAndLinksOfSectionGgInFileOrder)
{
    QTemporaryDir dir;
    const QString path = writeSavedCopy(dir.path(),
                                        "[other]\r\nX=no\r\n[gg]\r\nZeta=http://z\r\nAlpha=www.a\r\nEmpty=\r\n"
                                        "[more]\r\nY=no\r\n");
    const Announcements found = readAnnouncements(path);
    EXPECT_EQ(found.titles, (QStringList{"Zeta", "Alpha", "Empty"}));
    EXPECT_EQ(found.links, (QStringList{"http://z", "www.a", ""}));
}

}  // namespace
}  // namespace tolvane::announcements
