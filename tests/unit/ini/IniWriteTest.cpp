/*
 * Tests the writing calls of `TIniFile` by comparing the file bytes after a series of writes. The
 * `run` helper starts from no file or from given bytes, applies the writes and checks the result
 * byte for byte, along with a directory that holds only "config.ini". Further tests cover UTF-16LE
 * files, a second handle that must see each write, and hostile names and values that must neither
 * create nor change any other entry. They also check refused names, which must throw
 * `EIniNameException` with a reason and leave the file untouched, even for `WriteStrings` with one
 * bad pair.
 */
#include "ini/IniFile.h"

#include "IniTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace tolvane::ini {
namespace {

using testing::IniFileTest;
using testing::utf16le;

struct WriteCase {
    const char* label;
    // When `before` is `std::nullopt`, the case starts with no file.
    std::optional<QByteArray> before;  // nothing: no file
    std::function<void(TIniFile&)> writes;
    QByteArray after;
};

class TIniFileWrite : public IniFileTest {
protected:
    void run(const WriteCase& c)
    {
        SCOPED_TRACE(c.label);
        // The file is removed first so that no case sees what an earlier case wrote.
        QFile::remove(path());
        if (c.before)
            writeBytes(*c.before);
        TIniFile ini(path());
        c.writes(ini);
        EXPECT_EQ(readBytes(), c.after);
        // A leftover temporary file from a rewrite would show up in this listing.
        EXPECT_EQ(directoryEntries(), QStringList{"config.ini"});
    }
};

TEST_F(TIniFileWrite, BytesAfterWrites)
{
    const WriteCase cases[] = {
        {"first write creates the file", std::nullopt,
         [](TIniFile& ini) { ini.WriteString("Tools", "Editor", "/usr/bin/vi"); }, "[Tools]\r\nEditor=/usr/bin/vi\r\n"},
        {"sections appended, keys appended in their section, values replaced in place", std::nullopt,
         [](TIniFile& ini) {
             // Trace: A/k=1 and B/x=2 create two sections. "a"/"K" matches A/k without regard to
             // case and replaces the value in place, keeping the spelling "k". j is appended after
             // k, and b/n lands in B as -42.
             ini.WriteString("A", "k", "1");
             ini.WriteString("B", "x", "2");
             ini.WriteString("a", "K", "3");
             ini.WriteString("A", "j", "4");
             ini.WriteInteger("b", "n", -42);
         },
         "[A]\r\nk=3\r\nj=4\r\n[B]\r\nx=2\r\nn=-42\r\n"},
        {"a new key goes after the section's last line, before blank lines; untouched lines keep LF",
         "[A]\nk=1\n\n[B]\nx=2\n", [](TIniFile& ini) { ini.WriteString("A", "j", "2"); },
         "[A]\nk=1\nj=2\r\n\n[B]\nx=2\n"},
        {"a replaced value keeps the key's spelling and place", "[A]\r\n  Key = old ; text\r\nz=1\r\n",
         [](TIniFile& ini) { ini.WriteString("a", "KEY", "new"); }, "[A]\r\n  Key =new\r\nz=1\r\n"},
        {"a file without a final line end", "[A]\r\nk=1",
         [](TIniFile& ini) {
             // The last line "k=1" first gets CR LF, so j=2 does not join it, and [B] is appended
             // after that.
             ini.WriteString("A", "j", "2");
             ini.WriteString("B", "x", "3");
         },
         "[A]\r\nk=1\r\nj=2\r\n[B]\r\nx=3\r\n"},
        {"appending a section to a file without a final line end", "[A]\r\nk=1",
         [](TIniFile& ini) { ini.WriteString("B", "x", "3"); }, "[A]\r\nk=1\r\n[B]\r\nx=3\r\n"},
        {"DeleteKey removes every entry of the key in the first section", "[A]\r\nk=1\r\nj=2\r\nK=3\r\n[B]\r\nk=4\r\n",
         [](TIniFile& ini) { ini.DeleteKey("a", "k"); }, "[A]\r\nj=2\r\n[B]\r\nk=4\r\n"},
        {"EraseSection removes every section of the name with its lines",
         "[A]\r\nk=1\r\n; note\r\n\r\n[B]\r\nx=2\r\n[a]\r\nk=3", [](TIniFile& ini) { ini.EraseSection("A"); },
         "[B]\r\nx=2\r\n"},
        {"removing what is missing changes nothing", "[A]\nk=1",
         [](TIniFile& ini) {
             ini.DeleteKey("A", "zz");
             ini.DeleteKey("Z", "k");
             ini.EraseSection("Z");
         },
         "[A]\nk=1"},
        {"bytes of untouched lines survive, invalid UTF-8 included", "[A]\r\nk=\xFF\xC0 junk\r\n",
         [](TIniFile& ini) { ini.WriteString("A", "j", "ü"); }, "[A]\r\nk=\xFF\xC0 junk\r\nj=\xC3\xBC\r\n"},
        {"a UTF-8 byte-order mark is kept", "\xEF\xBB\xBF[A]\r\nk=1\r\n",
         [](TIniFile& ini) { ini.WriteString("A", "k", "2"); }, "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
        {"empty names are stored", std::nullopt, [](TIniFile& ini) { ini.WriteString("", "", "v"); }, "[]\r\n=v\r\n"},
        {"WriteStrings writes every pair into one section, a later pair of a key wins", "[A]\r\nk=1\r\n[B]\r\nx=2\r\n",
         [](TIniFile& ini) {
             // " a " is trimmed and matched to A, and "K" replaces k. "J" comes after "j", so its
             // 4 wins, while the entry keeps the first spelling "j". The "\n" in the value becomes
             // a blank.
             ini.WriteStrings(" a ", {{"j", "2"}, {"K", "3"}, {"J", "4"}, {"n", "x\ny"}});
             ini.WriteStrings("C", {{"c", "5"}});
             // An empty pair list adds no "[D]" header.
             ini.WriteStrings("D", {});
         },
         "[A]\r\nk=3\r\nj=4\r\nn=x y\r\n[B]\r\nx=2\r\n[C]\r\nc=5\r\n"},
        {"names lose surrounding blanks, values are stored unchanged", std::nullopt,
         [](TIniFile& ini) { ini.WriteString(" A\t", "  k ", " \"v\" "); }, "[A]\r\nk= \"v\" \r\n"},
    };
    for (const WriteCase& c : cases)
        run(c);
}

// Deleting from a file that does not exist must not create an empty file.
TEST_F(TIniFileWrite, RemovingFromAMissingFileCreatesNothing)
{
    TIniFile ini(path());
    ini.DeleteKey("A", "k");
    ini.EraseSection("A");
    EXPECT_FALSE(readBytes());
}

TEST_F(TIniFileWrite, Utf16FileStaysUtf16WithItsMark)
{
    writeBytes(utf16le("[A]\r\nk=1\r\n"));
    TIniFile ini(path());
    ini.WriteString("a", "k", "ü");
    ini.WriteString("B", "x", QString::fromUcs4(U"€\U0001F600"));
    // The whole file is written back in UTF-16LE with its mark; the emoji goes out as a surrogate
    // pair and reads back whole.
    EXPECT_EQ(readBytes(), utf16le(QString::fromUcs4(U"[A]\r\nk=ü\r\n[B]\r\nx=€\U0001F600\r\n")));
    EXPECT_EQ(ini.ReadString("b", "X", ""), QString::fromUcs4(U"€\U0001F600"));
}

TEST_F(TIniFileWrite, WhatOneHandleWritesTheNextSees)
{
    TIniFile writer(path());
    // The reader exists before any write and still sees each change, so reads cannot rely on
    // contents captured when the handle was made.
    const TIniFile reader(path());
    writer.WriteString("A", "k", "1");
    EXPECT_EQ(reader.ReadString("A", "k", ""), "1");
    writer.WriteString("A", "k", "22");
    EXPECT_EQ(reader.ReadString("A", "k", ""), "22");
    writer.DeleteKey("A", "k");
    EXPECT_EQ(reader.ReadString("A", "k", "gone"), "gone");
}

// A hostile name or value must not create, break or change any other entry.
TEST_F(TIniFileWrite, StructureSafety)
{
    const QByteArray start = "[A]\r\nk=1\r\n[B]\r\nx=2\r\n";
    struct Case {
        const char* label;
        QString section;
        QString key;
        QString value;
        bool refused;
        QStringList sectionsAfter;
    };
    const Case cases[] = {
        {"line breaks in a value", "A", "v", "C:/a\r\n[B]\r\nx=evil\n", false, {"A", "B"}},
        {"line breaks in a key", "A", "k2\r\n[B]\r\nx", "v", false, {"A", "B"}},
        {"line breaks in a section name", "C\r\n[B\r\n", "x", "evil", false, {"A", "B", "C  [B"}},
        {"'=' in a key", "A", "x=evil", "v", true, {"A", "B"}},
        {"a key that would be a header", "A", "[B]", "v", true, {"A", "B"}},
        {"a key that would be a comment", "A", " ;k", "v", true, {"A", "B"}},
        {"']' in a section name", "A]\r\nk=evil\r\n[B", "x", "evil", true, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(start);
        TIniFile ini(path());
        if (c.refused) {
            // The same refusal must match both exception types.
            EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniFileException);
            EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EIniNameException);
            EXPECT_EQ(readBytes(), start);
        } else {
            ini.WriteString(c.section, c.key, c.value);
            // An accepted value reads back with CR and LF turned into blanks and with its ends
            // trimmed. A section name such as "C\r\n[B\r\n" is stored as "C  [B", which is why the
            // expected listing holds that name.
            QString expected = c.value;
            expected.replace(u'\r', u' ').replace(u'\n', u' ');
            EXPECT_EQ(ini.ReadString(c.section, c.key, "missing"), expected.trimmed());
        }
        QStringList list;
        ini.ReadSections(list);
        EXPECT_EQ(list, c.sectionsAfter);
        // Whatever the outcome, the original entries and B's key listing must be unchanged.
        EXPECT_EQ(ini.ReadString("A", "k", ""), "1");
        EXPECT_EQ(ini.ReadString("B", "x", ""), "2");
        ini.ReadSection("B", list);
        EXPECT_EQ(list, QStringList{"x"});
    }
}

// `WriteStrings` must check every name before it writes anything: even with a good pair first, the
// bytes must stay as they were.
TEST_F(TIniFileWrite, WriteStringsWritesNothingWhenAnyNameIsRefused)
{
    const QByteArray start = "[A]\r\nk=1\r\n";
    struct Case {
        const char* label;
        QString section;
        QList<QPair<QString, QString>> keyValues;
    };
    const Case cases[] = {
        {"a refused key after a good one", "A", {{"j", "2"}, {"x=evil", "3"}}},
        {"a refused key before a good one", "A", {{"[B]", "2"}, {"j", "3"}}},
        {"a refused section", "A]", {{"j", "2"}}},
        {"a refused section without pairs", "A]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(start);
        TIniFile ini(path());
        EXPECT_THROW(ini.WriteStrings(c.section, c.keyValues), EIniFileException);
        EXPECT_EQ(readBytes(), start);
    }
}

// A refused name says which character the format cannot hold; it is no
// write failure.
TEST_F(TIniFileWrite, RefusedNameSaysWhy)
{
    struct Case {
        QString section;
        QString key;
        const char* reason;
    };
    const Case cases[] = {
        {"A", "a=b", "a key may not hold '='"},
        {"A", " [2024] x", "a key may not start with '['"},
        {"A", ";x", "a key may not start with ';'"},
        {"A]", "k", "a section name may not hold ']'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Nothing is written here; each refusal must come from the name rule alone.
        TIniFile ini(path());
        try {
            ini.WriteString(c.section, c.key, "v");
            ADD_FAILURE() << "not refused";
        } catch (const EIniNameException& e) {
            // The message ends with the reason, names the file, and must not start like a
            // write-failure message.
            EXPECT_TRUE(e.message().endsWith(QString::fromUtf8(c.reason))) << e.what();
            EXPECT_TRUE(e.message().contains(path())) << e.what();
            EXPECT_FALSE(e.message().startsWith("Unable to write")) << e.what();
        }
    }
}

}  // namespace
}  // namespace tolvane::ini
