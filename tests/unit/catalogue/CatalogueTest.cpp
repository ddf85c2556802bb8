/*
 * Exercises Catalogue, which reads and edits an INI file where categories are sections and items
 * are keys mapping to targets, and PositionFile, which keeps a panel's left and top in the same
 * format. The fixture gives each test a fresh temporary directory. Each test writes the file bytes
 * directly, builds the object on that path and calls it. It then compares the exact bytes on disk,
 * CRLF line ends included, so ordering and spelling of every key count.
 */
#include "catalogue/Catalogue.h"
#include "catalogue/PositionFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvane::catalogue {
namespace {

class CatalogueTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return directory_.filePath(name); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        // An ASSERT in a void helper returns only from the helper, so a failed open leaves the
        // test running with the file unwritten.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        // An absent or unopenable file reads as empty bytes, so a later comparison fails instead
        // of throwing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QTemporaryDir removes the directory when the fixture is destroyed, so files never carry over
    // between tests.
    QTemporaryDir directory_;
};

TEST_F(CatalogueTest, ShowsTheFirstEightItemsAndReadsTargetsFromTheFile)
{
    QByteArray text = "[Tools]\r\n";
    // Ten items t1 to t10, two more than shownItems keeps.
    for (int i = 1; i <= 10; ++i)
        text += "t" + QByteArray::number(i) + "=/bin/t" + QByteArray::number(i) + "\r\n";
    text += "[Web]\r\nDebian=www.debian.org\r\n";
    write("config.ini", text);
    const Catalogue catalogue(path("config.ini"));

    EXPECT_EQ(catalogue.categories(), (QStringList{"Tools", "Web"}));
    const QStringList items = catalogue.items("Tools");
    EXPECT_EQ(items.size(), 10);
    // shownItems caps the list at its first eight entries; a shorter list, like the one-item list
    // below, comes back whole.
    EXPECT_EQ(Catalogue::shownItems(items), items.mid(0, 8));
    EXPECT_EQ(Catalogue::shownItems({"a"}), QStringList{"a"});
    // Category and item names match regardless of case: "web" and "debian" find "Web" and
    // "Debian".
    EXPECT_EQ(catalogue.target("web", "debian"), "www.debian.org");
    EXPECT_EQ(catalogue.target("Web", "missing"), QString());

    // The same Catalogue object returns the rewritten value, so targets come from the file at
    // lookup time, not from a copy taken at construction.
    write("config.ini", "[Web]\r\nDebian=https://www.debian.org\r\n");
    EXPECT_EQ(catalogue.target("Web", "Debian"), "https://www.debian.org");
}

TEST_F(CatalogueTest, DroppedPathsLandInOneWriteNamedByTheirFiles)
{
    write("config.ini", "[Tools]\r\nREADME.txt=/old/readme\r\n[Other]\r\nz=/z\r\n");
    Catalogue catalogue(path("config.ini"));
    const QString longPath = "/deep/" + QString(1100, QLatin1Char('d'));
    // "readme.txt" matches the stored "README.txt" regardless of case, so it replaces that item's
    // target and keeps the stored spelling. The two notes.md paths share a name and the later one
    // wins. The trailing-slash folder is named "folder".
    catalogue.addDroppedPaths("Tools", {"/a/notes.md", "/b/notes.md", "/c/readme.txt", "/srv/folder/", longPath});

    // The long path is cut to kMaxDroppedPathLength before its name is taken, so the key is the
    // cut path minus the six characters of "/deep/".
    const QByteArray cut = longPath.left(Catalogue::kMaxDroppedPathLength).toUtf8();
    // New items go to the end of their own section, ahead of [Other], which stays as it was.
    EXPECT_EQ(read("config.ini"),
              "[Tools]\r\nREADME.txt=/c/readme.txt\r\nnotes.md=/b/notes.md\r\n"
              "folder=/srv/folder/\r\n"
                  + cut.mid(6) + "=" + cut + "\r\n[Other]\r\nz=/z\r\n");
}

TEST_F(CatalogueTest, DroppedNamesTheFormatCannotHoldAreMadeStorable)
{
    Catalogue catalogue(path("config.ini"));
    // No file exists yet; the drop creates it with a Tools section.
    catalogue.addDroppedPaths("Tools", {"/x/a=b.txt", "/x/[2024] report.pdf", "/x/;notes"});
    // '=', a leading '[' and a leading ';' would be read as separator, section header or comment,
    // so they become fullwidth look-alikes. The closing ']' stays as it is, and the target keeps
    // the original path.
    EXPECT_EQ(catalogue.items("Tools"), (QStringList{"a＝b.txt", "［2024] report.pdf", "；notes"}));
    EXPECT_EQ(catalogue.target("Tools", "a＝b.txt"), "/x/a=b.txt");
}

TEST_F(CatalogueTest, ADropOntoAFileThatRefusesWritingWritesNothing)
{
    const QByteArray before = "[Tools]\r\na=/a\r\n";
    write("config.ini", before);
    Catalogue catalogue(path("config.ini"));
    // With only owner-read left, the drop's write is refused.
    QFile::setPermissions(path("config.ini"), QFile::ReadOwner);
    // The refusal surfaces as the INI layer's exception, and the file keeps its earlier bytes.
    EXPECT_THROW(catalogue.addDroppedPaths("Tools", {"/x/fine.txt"}), ini::EIniFileException);
    EXPECT_EQ(read("config.ini"), before);
}

TEST_F(CatalogueTest, RemovesItemsAndCategories)
{
    write("config.ini", "[A]\r\none=/1\r\ntwo=/2\r\n[B]\r\nthree=/3\r\n");
    Catalogue catalogue(path("config.ini"));
    // "a" and "ONE" match "A" and "one" regardless of case. Removing an absent item raises
    // nothing. addItem on a missing category appends a new section at the end.
    catalogue.removeItem("a", "ONE");
    catalogue.removeItem("A", "absent");
    catalogue.removeCategory("b");
    catalogue.addItem("C", "four", "/4");
    EXPECT_EQ(read("config.ini"), "[A]\r\ntwo=/2\r\n[C]\r\nfour=/4\r\n");
}

TEST_F(CatalogueTest, PositionFileKeepsLeftAndTopOfTheFormSection)
{
    PositionFile positions(path("temp.ini"));
    // A missing file loads as 0, 0.
    EXPECT_EQ(positions.load().left, 0);
    EXPECT_EQ(positions.load().top, 0);
    positions.save({-5, 312});
    // Negative coordinates are stored as written, under a section named form.
    EXPECT_EQ(read("temp.ini"), "[form]\r\nleft=-5\r\ntop=312\r\n");
    const PanelPosition loaded = positions.load();
    EXPECT_EQ(loaded.left, -5);
    EXPECT_EQ(loaded.top, 312);

    write("temp.ini", "[form]\r\nleft=0x20\r\ntop=abc\r\n");
    // "0x20" parses as hex, giving 32, while "abc" does not parse and falls back to 0.
    EXPECT_EQ(positions.load().left, 32);
    EXPECT_EQ(positions.load().top, 0);
}

}  // namespace
}  // namespace tolvane::catalogue
