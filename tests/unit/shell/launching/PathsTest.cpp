#include "shell/Paths.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tolvane::shell {
namespace {

struct PathCase {
    const char* path;
    const char* expected;
};

TEST(PathsTest, DirectoryPartCutsAtTheLastSlash)
{
    const PathCase cases[] = {
        {"/a/b/c.txt", "/a/b"},
        {"/app", "/"},
        {"app", ""},
        {"", ""},
        {"/a/b/", "/a/b"},
        {"//x", "//"},
        {"/a:b/c", "/a:b"},
        {"http://example.org/page", "http://example.org"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(directoryPart(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathsTest, FileNamePartIsWhatFollowsTheLastSlash)
{
    const PathCase cases[] = {
        {"/a/b/c.txt", "c.txt"},
        {"c.txt", "c.txt"},
        {"/a/b:c", "b:c"},
        {"/x/folder/", ""},
        {"/", ""},
        {"", ""},
        {"/文件/说明.txt", "说明.txt"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(fileNamePart(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathsTest, ItemNameOfAFolderWithTrailingSlashesIsTheFolderName)
{
    const PathCase cases[] = {
        {"/x/folder/", "folder"},
        {"/x/folder//", "folder"},
        {"/x/file.txt", "file.txt"},
        {"/", ""},
        {"", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(itemNameForPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathsTest, ProgramPathIsTheRealPathOfTheRunningExecutable)
{
    const QString expected = QFileInfo(QCoreApplication::arguments().first()).canonicalFilePath();
    EXPECT_EQ(programPath(), expected);
    EXPECT_EQ(programDirectory(), QFileInfo(expected).absolutePath() + u'/');
}

}  // namespace
}  // namespace tolvane::shell
