/*
 * Tests the text rules of the INI format directly: strict integer parsing, how names are
 * normalised and case-folded, which names and values can be stored without breaking a line or the
 * structure, and how values are cut to the length limit without splitting a surrogate pair.
 */
#include "ini/IniText.h"

#include "IniTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvane::ini {
namespace {

// `std::nullopt` marks text the parser must reject.
struct IntegerCase {
    const char* text;
    std::optional<int> expected;
};

TEST(ParseProfileInteger, FollowsTheStrictRule)
{
    // Taken together, the rule is an optional '-' followed by decimal digits, or "0x"/"0X"
    // followed by hex digits up to 0x7FFFFFFF. There may be no '+', no blanks and no trailing
    // text, and only ASCII digits are accepted. Out-of-range values are rejected rather than
    // wrapped. The minimum is written as -2147483647 - 1 because the literal 2147483648 is not an
    // `int`.
    const IntegerCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"-0", 0},
        {"00012", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0x1F", 31},
        {"0X1f", 31},
        {"0x0000001F", 31},
        {"0x7FFFFFFF", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x80000000", std::nullopt},
        {"0xFFFFFFFF", std::nullopt},
        {"0x", std::nullopt},
        {"0x-1", std::nullopt},
        {"0xG", std::nullopt},
        {"0x1F ", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"12abc", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"--1", std::nullopt},
        {"\xD9\xA3", std::nullopt},  // ARABIC-INDIC DIGIT THREE
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseProfileInteger(QString::fromUtf8(c.text)), c.expected) << "text: " << c.text;
    }
}

TEST(NameRules, NormalizeFoldAndStorability)
{
    EXPECT_EQ(normalizedName(QStringLiteral(" \tTools \t")), QStringLiteral("Tools"));
    // Each CR and each LF becomes a blank and the result is then trimmed, so "\r\n" gives two
    // blanks and the final "\n" disappears.
    EXPECT_EQ(normalizedName(QStringLiteral("a\r\nb\rc\n")), QStringLiteral("a  b c"));
    EXPECT_EQ(foldedName(u"ÄrGER"), foldedName(u"ärger"));
    EXPECT_EQ(foldedName(u"ΣΟΦΊΑ"), foldedName(u"σοφία"));
    // Folding must also work on characters outside the BMP, which a QString holds as surrogate
    // pairs.
    EXPECT_EQ(foldedName(QString::fromUcs4(U"\U00010400")), QString::fromUcs4(U"\U00010428"));  // DESERET

    // '[' and ';' are refused only at the start of a key, while '=' is refused anywhere. For a
    // section name, ']' is refused and '[' is allowed.
    EXPECT_TRUE(isStorableKey(u"C:/path [x]; y"));
    EXPECT_FALSE(isStorableKey(u"a=b"));
    EXPECT_FALSE(isStorableKey(u"[B]"));
    EXPECT_FALSE(isStorableKey(u";note"));
    EXPECT_TRUE(isStorableSection(u"[x"));
    EXPECT_FALSE(isStorableSection(u"a]b"));

    // `storableValue` turns CR and LF into blanks but does not trim, so the leading blank and the
    // final blank remain.
    EXPECT_EQ(storableValue(QStringLiteral(" C:/x\r\n[B]\n")), QStringLiteral(" C:/x  [B] "));
}

TEST(CutToMaxValueLength, KeepsWholeCharacters)
{
    EXPECT_EQ(cutToMaxValueLength(QString(3000, u'a')).size(), 2047);
    EXPECT_EQ(cutToMaxValueLength(QString(2047, u'a')).size(), 2047);
    // A surrogate pair straddling the limit goes entirely.
    const QString pairAtLimit = QString(2046, u'a') + QString::fromUcs4(U"\U0001F600");
    // Keeping half of the pair would leave a lone surrogate, so the cut drops both units and
    // returns 2046 units.
    EXPECT_EQ(cutToMaxValueLength(pairAtLimit), QString(2046, u'a'));
}

}  // namespace
}  // namespace tolvane::ini
