/*
 * Tests that `IniDocument` and `TIniFile` read hand-written INI bytes as expected, including line
 * ends, comments, quotes, duplicates, letter case, encodings and junk. A table of `ReadCase`
 * entries gives the bytes, the expected list of section names, the key list of one section and
 * single lookups. The parameterised suite runs the whole table twice, with and without
 * `buildIndex()`, so indexed and scanned lookups must give the same answers. Further tests check
 * the 2047-unit value limit, input that is not valid text, and the `TIniFile` read calls against a
 * real file in the fixture's temporary directory.
 */
#include "ini/IniDocument.h"
#include "ini/IniFile.h"

#include "IniTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tolvane::ini {
namespace {

using testing::IniFileTest;
using testing::utf16le;

// One expected lookup; a `std::nullopt` value means `value()` must report the key as absent, not
// as an empty string.
struct Lookup {
    QString section;
    QString key;
    std::optional<QString> value;
};

// `sections` is the expected full section listing; `keys` is the expected key listing of
// `listedSection` only, which is spelled in any letter case to test case-insensitive matching.
struct ReadCase {
    const char* label;
    QByteArray bytes;
    QStringList sections;
    QString listedSection;
    QStringList keys;
    std::vector<Lookup> lookups;
};

std::vector<ReadCase> readCases()
{
    // Three line-end styles are built from this one CR LF text so the same expectations must hold
    // for CR LF, LF only and CR only.
    const QByteArray basic = "[Tools]\r\nEditor=/usr/bin/vi\r\nShell=/bin/sh\r\n[Web]\r\nHome=http://127.0.0.1/\r\n";
    const std::vector<Lookup> basicLookups = {{"Tools", "Editor", "/usr/bin/vi"},
                                              {"Web", "Home", "http://127.0.0.1/"},
                                              {"Web", "Editor", std::nullopt},
                                              {"Nowhere", "Home", std::nullopt}};
    QByteArray lfOnly = basic;
    lfOnly.replace("\r\n", "\n");
    QByteArray crOnly = basic;
    crOnly.replace("\r\n", "\r");
    // Notes on the cases: entries before the first header belong to no section, so "orphan" is
    // found neither under Tools nor under the empty name. A header is trimmed and text after ']'
    // is ignored. "[broken header" is no header, so "last" stays in Tools. A repeated section
    // ("[a]" after "[A]") adds neither a listing nor keys: only "k" from the first is listed and
    // "j" is not found. An empty section or key name stops the listing yet stays readable.
    return {
        {"CR LF", basic, {"Tools", "Web"}, "Tools", {"Editor", "Shell"}, basicLookups},
        {"LF only", lfOnly, {"Tools", "Web"}, "Tools", {"Editor", "Shell"}, basicLookups},
        {"CR only", crOnly, {"Tools", "Web"}, "Tools", {"Editor", "Shell"}, basicLookups},
        {"no final line end", "[A]\r\nk=v", {"A"}, "A", {"k"}, {{"A", "k", "v"}}},
        {"empty file", "", {}, "A", {}, {{"A", "k", std::nullopt}}},
        {"blanks, comments, lines that are no entries",
         "; top\r\norphan=1\r\n\r\n  [ Tools ]  trailing\r\n\t; c=not a key\r\nno equals sign\r\n"
         "  Editor  =  vi  \r\n[broken header\r\nlast=x\r\n",
         {"Tools"},
         "tools",
         {"Editor", "last"},
         {{"Tools", "Editor", "vi"},
          {"Tools", "; c", std::nullopt},
          {"Tools", "no equals sign", std::nullopt},
          {"Tools", "orphan", std::nullopt},
          {"", "orphan", std::nullopt}}},
        {"duplicates: first section and first key win",
         "[A]\r\nk=1\r\nK=2\r\n[b]\r\nx=1\r\n[a]\r\nk=3\r\nj=4\r\n",
         {"A", "b"},
         "a",
         {"k"},
         {{"a", "K", "1"}, {"A", "j", std::nullopt}}},
        {"an empty section name ends the listing",
         "[A]\r\n[ ]\r\nk=v\r\n[B]\r\nx=y\r\n",
         {"A"},
         "",
         {"k"},
         {{"", "k", "v"}, {"B", "x", "y"}}},
        {"an empty key ends the listing",
         "[A]\r\nfirst=1\r\n =empty\r\nafter=2\r\n",
         {"A"},
         "A",
         {"first"},
         {{"A", "", "empty"}, {"A", "after", "2"}}},
        {"quotes",
         "[q]\r\nd=\"quoted\"\r\ns='single'\r\nm=\"mixed'\r\none=\"\r\ne=\"\"\r\ninner=a\"b\"\r\n"
         "sp= \" padded \" \r\ntwice=\"\"x\"\"\r\n",
         {"q"},
         "q",
         {"d", "s", "m", "one", "e", "inner", "sp", "twice"},
         {{"q", "d", "quoted"},
          {"q", "s", "single"},
          {"q", "m", "\"mixed'"},
          {"q", "one", "\""},
          {"q", "e", ""},
          {"q", "inner", "a\"b\""},
          {"q", "sp", " padded "},
          {"q", "twice", "\"x\""}}},
        {"case-insensitive, non-ASCII",
         "[Ärger]\r\nÖl=1\r\n[ΣΟΦΊΑ]\r\nΚλειδί=2\r\n",
         {"Ärger", "ΣΟΦΊΑ"},
         "ärger",
         {"Öl"},
         {{"äRGER", "öL", "1"}, {"σοφία", "κλειδί", "2"}, {"Arger", "Ol", std::nullopt}}},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[A]\r\nk=v\r\n", {"A"}, "A", {"k"}, {{"A", "k", "v"}}},
        {"UTF-16LE", utf16le("[Ä]\r\nk=ü€\r\n[B]\nx=1"), {"Ä", "B"}, "ä", {"k"}, {{"ä", "K", "ü€"}, {"b", "x", "1"}}},
    };
}

// The `bool` parameter chooses whether `buildIndex()` runs before the queries.
class IniDocumentRead : public ::testing::TestWithParam<bool> {};

TEST_P(IniDocumentRead, HandWrittenFiles)
{
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.label);
        // `buildIndex()` runs only for the Indexed instance; the expectations are the same, so
        // both lookup paths must agree case by case.
        IniDocument document(c.bytes);
        if (GetParam())
            document.buildIndex();
        EXPECT_EQ(document.sectionNames(), c.sections);
        EXPECT_EQ(document.keyNames(c.listedSection), c.keys);
        // The streamed section/key pair labels which lookup failed inside the traced case.
        for (const Lookup& l : c.lookups)
            EXPECT_EQ(document.value(l.section, l.key), l.value)
                << l.section.toStdString() << '/' << l.key.toStdString();
    }
}

// The name generator turns the `bool` parameter into the readable suffixes Indexed and Scanned.
INSTANTIATE_TEST_SUITE_P(ScannedAndIndexed, IniDocumentRead, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "Indexed" : "Scanned"; });

// The limit counts UTF-16 code units, not bytes: "€" takes 3 UTF-8 bytes but 1 unit, so 3000 of
// them (9000 bytes) are cut to 2047 characters. The quoted value is cut the same way, because its
// closing quote lies past the limit.
TEST(IniDocumentValues, ValuesAreCutTo2047CodeUnits)
{
    const QByteArray long3000(3000, 'a');
    IniDocument document("[A]\r\nplain=" + long3000 + "\r\nquoted=\"" + long3000
                         + "\"\r\nwide=" + QString(3000, u'€').toUtf8() + "\r\n");
    EXPECT_EQ(document.value("A", "plain"), QString(2047, u'a'));
    EXPECT_EQ(document.value("A", "quoted"), QString(2047, u'a'));
    EXPECT_EQ(document.value("A", "wide"), QString(2047, u'€'));
}

TEST(IniDocumentValues, SurvivesJunk)
{
    // 0xFF and 0xC0 are not valid UTF-8, and each becomes one U+FFFD. The embedded NUL must stay
    // inside the value of "n" rather than end it.
    QByteArray junk("[A]\r\nk=\xFF\xC0z\r\nn=a");
    junk.append('\0');
    junk.append("b\r\n[B]\r\nhuge=");
    // An 8 MiB value followed by a run of arbitrary bytes must still give a value of exactly 2047
    // units.
    junk.append(QByteArray(8 * 1024 * 1024, 'x'));
    for (int i = 0; i < 4096; ++i)
        junk.append(char((i * 37) & 0xFF));
    IniDocument document(junk);
    EXPECT_EQ(document.sectionNames().first(), "A");
    EXPECT_EQ(document.value("A", "k"), QString::fromUtf8("\uFFFD\uFFFDz"));
    EXPECT_EQ(document.value("A", "n"), QString::fromUtf8("a\0b", 3));
    EXPECT_EQ(document.value("B", "huge")->size(), 2047);

    // An odd last byte of a UTF-16LE file is no character.
    IniDocument odd(utf16le("[A]\r\nk=v") + "\x41");
    EXPECT_EQ(odd.value("A", "k"), "v");
}

class TIniFileRead : public IniFileTest {};

TEST_F(TIniFileRead, MissingFileGivesDefaultsAndEmptyListings)
{
    const TIniFile ini(path());
    // The list starts non-empty to prove that the listing calls clear it rather than append to it.
    QStringList list{"stale"};
    ini.ReadSections(list);
    EXPECT_TRUE(list.isEmpty());
    list = {"stale"};
    ini.ReadSection("A", list);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(ini.ReadString("A", "k", "fallback"), "fallback");
    // Even the caller's default is cut to 2047 units when no file exists.
    EXPECT_EQ(ini.ReadString("A", "k", QString(3000, u'd')).size(), 2047);
    EXPECT_EQ(ini.ReadInteger("A", "k", -7), -7);
}

TEST_F(TIniFileRead, ReadsThroughTheFile)
{
    // Expected `ReadInteger` results: "  12  " is trimmed and parses to 12. After its quotes are
    // removed, "\" 12\"" keeps a leading blank, so the strict parser rejects it and the default 5
    // comes back. "line" has no '=' and "=x" has an empty key, so Tools lists only "Editor".
    writeBytes(
        "[Pos]\r\nhex=0x1F\r\nbad=abc\r\nempty=\r\npadded=  12  \r\nquoted=\" 12\"\r\n"
        "[ Tools ]\r\n Editor = \"vi\" \r\nline\r\n=x\r\n");
    const TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("pos", "HEX", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Pos", "bad", 5), 5);
    EXPECT_EQ(ini.ReadInteger("Pos", "empty", 5), 5);
    EXPECT_EQ(ini.ReadInteger("Pos", "padded", 5), 12);
    EXPECT_EQ(ini.ReadInteger("Pos", "quoted", 5), 5);
    // The section argument is normalised (blanks and line end removed) and then matched without
    // regard to case.
    EXPECT_EQ(ini.ReadString("  tools\n", "editor", ""), "vi");
    QStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"Pos", "Tools"}));
    // `list` is reused here; `ReadSection` replaces its contents rather than appending to them.
    ini.ReadSection("TOOLS", list);
    EXPECT_EQ(list, QStringList({"Editor"}));
}

TEST_F(TIniFileRead, HundredsOfSectionsAndKeysAllListed)
{
    QByteArray bytes;
    QStringList sections;
    QStringList keys;
    // There are 500 sections, and only section 0 gets 400 keys, so both listings are long enough
    // to catch a fixed-size or truncating buffer.
    for (int s = 0; s < 500; ++s) {
        sections.append(QStringLiteral("Category %1").arg(s));
        bytes += "[" + sections.back().toUtf8() + "]\r\n";
        for (int k = 0; k < (s == 0 ? 400 : 2); ++k) {
            if (s == 0)
                keys.append(QStringLiteral("Item %1").arg(k));
            bytes += QStringLiteral("Item %1=/bin/%2\r\n").arg(k).arg(s).toUtf8();
        }
    }
    writeBytes(bytes);
    const TIniFile ini(path());
    QStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list, sections);
    ini.ReadSection("category 0", list);
    EXPECT_EQ(list, keys);
    EXPECT_EQ(ini.ReadString("Category 499", "item 1", ""), "/bin/499");
}

}  // namespace
}  // namespace tolvane::ini
