/*
 * Tests the reordering and renaming edits of `TIniFile` by comparing the exact file bytes after
 * each call. Every case writes a fresh file, calls `MoveKey`, `MoveSection` or `ReplaceKey`, and
 * checks both the returned outcome and the bytes, including comments, blank lines, line ends and
 * the UTF-16LE encoding. After each move the directory must hold only "config.ini", so no side
 * file may remain after a write. A read-only file must make a move throw `EIniFileException` and
 * keep its bytes.
 */
#include "ini/IniFile.h"

#include "IniTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace tolvane::ini {
namespace {

using testing::IniFileTest;
using testing::utf16le;

// A catalogue with a comment above the first section, a comment inside one,
// a value in quotes and a section the launcher does not know.
const QByteArray kCatalogue =
    "; written by hand\r\n"
    "[A]\r\n"
    "a=/bin/a\r\n"
    "; about b\r\n"
    "b=\"/bin/b b\"\r\n"
    "c=/bin/c\r\n"
    "\r\n"
    "[Unknown]\r\n"
    "x = keep  me \r\n";

// `move` runs the edit and returns whether the file was written. `after` is the whole expected
// file, which equals `before` when nothing should be written.
struct EditCase {
    const char* label;
    QByteArray before;
    std::function<bool(TIniFile&)> move;
    bool written;
    QByteArray after;
};

class TIniFileReorder : public IniFileTest {};

TEST_F(TIniFileReorder, BytesAfterMovesAndReplacements)
{
    // Places are zero-based key or section positions. With keys a, b, c, place 2 is after c, and a
    // comment line stays where it was rather than travelling with a key. Place 99 is taken as the
    // last place. Both entries of a key held twice move together in their old order, so a lookup
    // still finds a=1. A moved last line that has no line end gets CR LF, even in an LF file.
    const EditCase cases[] = {
        {"first key to last: it follows the last key; comments keep their lines", kCatalogue,
         [](TIniFile& ini) { return ini.MoveKey("A", "a", 2); }, true,
         "; written by hand\r\n[A]\r\n; about b\r\nb=\"/bin/b b\"\r\nc=/bin/c\r\na=/bin/a\r\n\r\n"
         "[Unknown]\r\nx = keep  me \r\n"},
        {"last key to first, names matched without regard to case", kCatalogue,
         [](TIniFile& ini) { return ini.MoveKey("a", "C", 0); }, true,
         "; written by hand\r\n[A]\r\nc=/bin/c\r\na=/bin/a\r\n; about b\r\nb=\"/bin/b b\"\r\n\r\n"
         "[Unknown]\r\nx = keep  me \r\n"},
        {"a key moved to its own place writes nothing", kCatalogue,
         [](TIniFile& ini) { return ini.MoveKey("A", "b", 1); }, false, kCatalogue},
        {"a place past the end is the last place, where the last key already is", kCatalogue,
         [](TIniFile& ini) { return ini.MoveKey("A", "c", 99); }, false, kCatalogue},
        {"a key held twice moves with both entries, so the first still wins", "[A]\r\na=1\r\nb=2\r\nA=3\r\nc=4\r\n",
         [](TIniFile& ini) { return ini.MoveKey("A", "a", 2); }, true, "[A]\r\nb=2\r\nc=4\r\na=1\r\nA=3\r\n"},
        {"a file in UTF-16LE stays UTF-16LE with its mark",
         utf16le(QStringLiteral("[甲]\r\n一=/x\r\n二=/y\r\n[乙]\r\nz=1\r\n")),
         [](TIniFile& ini) { return ini.MoveSection(QStringLiteral("乙"), 0); }, true,
         utf16le(QStringLiteral("[乙]\r\nz=1\r\n[甲]\r\n一=/x\r\n二=/y\r\n"))},
        {"a key of a missing section writes nothing", kCatalogue,
         [](TIniFile& ini) { return ini.MoveKey("Z", "a", 0); }, false, kCatalogue},
        {"a missing section writes nothing", kCatalogue, [](TIniFile& ini) { return ini.MoveSection("Z", 0); }, false,
         kCatalogue},
        {"first section to last carries its lines up to the next header", kCatalogue,
         [](TIniFile& ini) { return ini.MoveSection("A", 1); }, true,
         "; written by hand\r\n[Unknown]\r\nx = keep  me \r\n[A]\r\na=/bin/a\r\n; about b\r\nb=\"/bin/b b\"\r\n"
         "c=/bin/c\r\n\r\n"},
        {"lines without a final line end get one where they move away from the end", "[A]\nk=1\n[B]\nx=2",
         [](TIniFile& ini) { return ini.MoveSection("B", 0); }, true, "[B]\nx=2\r\n[A]\nk=1\n"},
        {"a key moved after a last line without a line end starts a new line", "[A]\r\na=1\r\nb=2",
         [](TIniFile& ini) { return ini.MoveKey("A", "a", 1); }, true, "[A]\r\nb=2\r\na=1\r\n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(c.before);
        TIniFile ini(path());
        // The return value must be false exactly when the bytes stay unchanged.
        EXPECT_EQ(c.move(ini), c.written);
        EXPECT_EQ(readBytes(), c.after);
        // The listing includes hidden entries, so a leftover temporary or backup file would fail
        // this check.
        EXPECT_EQ(directoryEntries(), QStringList{"config.ini"});
    }
}

// `outcome` is the expected `ReplaceOutcome`, and `after` is the expected whole file.
struct ReplaceCase {
    const char* label;
    QByteArray before;
    const char* key;
    const char* newKey;
    ReplaceOutcome outcome;
    QByteArray after;
};

TEST_F(TIniFileReorder, AReplacementChangesTheOneEntryItNamesOrNothing)
{
    // `twice` holds key a twice (as "a" and "A") and has no final line end. In `hidden`, the empty
    // key ends the listing of A, yet the "b" after it must still count as taken.
    const QByteArray twice = "[A]\r\n  a = 1\r\nb=2\r\nA=3\r\nc=4";
    const QByteArray hidden = "[A]\r\na=1\r\n=/empty\r\nb=2\r\n[B]\r\nc=3\r\n";
    const ReplaceCase cases[] = {
        {"the entry keeps its indentation and place; a later entry of its old name stays", twice, "a", "D",
         ReplaceOutcome::Replaced, "[A]\r\n  D=/new\r\nb=2\r\nA=3\r\nc=4"},
        {"a name another entry holds, in any case, is refused", twice, "a", "B", ReplaceOutcome::NameTaken, twice},
        {"so is one held after an empty name, where the listing ends", hidden, "a", "B", ReplaceOutcome::NameTaken,
         hidden},
        {"a name held in another section is free", hidden, "a", "c", ReplaceOutcome::Replaced,
         "[A]\r\nc=/new\r\n=/empty\r\nb=2\r\n[B]\r\nc=3\r\n"},
        {"a rename in letter case only is the same entry", twice, "a", "A", ReplaceOutcome::Replaced,
         "[A]\r\n  A=/new\r\nb=2\r\nA=3\r\nc=4"},
        {"a missing entry writes nothing", twice, "z", "y", ReplaceOutcome::NothingToReplace, twice},
        {"nor does an entry that already reads so", "[A]\r\nC=/new\r\n", "c", "C", ReplaceOutcome::NothingToReplace,
         "[A]\r\nC=/new\r\n"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(c.before);
        TIniFile ini(path());
        // Every case replaces within section "A" with the value "/new". The rewritten entry keeps
        // its leading indentation but is written as name=value, with no blanks around '='.
        EXPECT_EQ(ini.ReplaceKey("A", c.key, c.newKey, "/new"), c.outcome);
        EXPECT_EQ(readBytes(), c.after);
    }
}

TEST_F(TIniFileReorder, ReadOnlyFileRefusesTheMoveAndStaysAsItWas)
{
    writeBytes(kCatalogue);
    // Only the owner's read permission is left, so the rewrite cannot open the file for writing.
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner));
    TIniFile ini(path());
    // The move must throw, not return false, and the file must keep its bytes.
    EXPECT_THROW(ini.MoveKey("A", "c", 0), EIniFileException);
    EXPECT_EQ(readBytes(), kCatalogue);
}

}  // namespace
}  // namespace tolvane::ini
