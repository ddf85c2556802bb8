/*
 * Table-driven checks of the helpers that turn dropped paths into directory, file, item and
 * display names. Each table pairs an input path with its expected result, and the path is streamed
 * into the failure message so a failing row names itself. Only '/' separates parts; colons, dots
 * inside directory names and non-ASCII names pass through untouched.
 */
#include "catalogue/PathNames.h"

#include <gtest/gtest.h>

namespace tolvane::catalogue {
namespace {

struct PathCase {
    const char* path;
    const char* expected;
};

TEST(PathNamesTest, DirectoryPartCutsAtTheLastSlash)
{
    // "/app" keeps "/" as its directory and "//x" keeps both slashes, while a name with no slash
    // has an empty directory. A trailing slash cuts only at that slash, so "/a/b/" gives "/a/b".
    const PathCase cases[] = {
        {"/a/b/c.txt", "/a/b"}, {"/app", "/"}, {"app", ""},        {"", ""},
        {"/a/b/", "/a/b"},      {"//x", "//"}, {"/a:b/c", "/a:b"}, {"http://example.org/page", "http://example.org"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(directoryPart(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathNamesTest, FileNamePartIsWhatFollowsTheLastSlash)
{
    // A trailing slash leaves an empty file name.
    const PathCase cases[] = {
        {"/a/b/c.txt", "c.txt"},        {"c.txt", "c.txt"}, {"/a/b:c", "b:c"}, {"/x/folder/", ""}, {"/", ""}, {"", ""},
        {"/文件/说明.txt", "说明.txt"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(fileNamePart(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathNamesTest, ItemNameOfAFolderWithTrailingSlashesIsTheFolderName)
{
    // Every trailing slash is stripped before the last part is taken, so "folder//" still gives
    // "folder", and the root alone gives "".
    const PathCase cases[] = {
        {"/x/folder/", "folder"}, {"/x/folder//", "folder"}, {"/x/file.txt", "file.txt"}, {"/", ""}, {"", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(itemNameForPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(PathNamesTest, DisplayNameDropsOnlyTheLastExtension)
{
    // Only what follows the last dot of the file name goes: "archive.tar.gz" keeps ".tar", and the
    // dot in "app.d" is ignored. ".bashrc", whose only dot leads, stays whole. A trailing dot, as
    // in "name.", is dropped.
    const PathCase cases[] = {
        {"/usr/share/doc/index.html", "index"},
        {"/opt/app.d/README", "README"},
        {"/tmp/archive.tar.gz", "archive.tar"},
        {"/home/u/.bashrc", ".bashrc"},
        {"/home/u/.config.bak", ".config"},
        {"/tmp/name.", "name"},
        {"/mnt/c:x.exe", "c:x"},
        {"notepad.exe", "notepad"},
        {"/srv/data/", ""},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(displayNameForFile(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

}  // namespace
}  // namespace tolvane::catalogue
