#include "catalogue/CatalogueNames.h"

#include "ini/IniText.h"

#include <gtest/gtest.h>

namespace tolvane::catalogue {
namespace {

// Names from dropped files: what the catalogue lists them as, and why the
// name as given could not be stored.
TEST(StorableItemName, MapsEveryRefusedCharacterAndNothingElse)
{
    struct Case {
        QString given;
        QString stored;
        std::optional<NameProblem> problem;
    };
    const Case cases[] = {
        {u"report"_qs, u"report"_qs, std::nullopt},
        {u"a=b"_qs, u"a＝b"_qs, NameProblem{u'=', false}},
        {u"==x=="_qs, u"＝＝x＝＝"_qs, NameProblem{u'=', false}},
        {u"[2024] report"_qs, u"［2024] report"_qs, NameProblem{u'[', true}},
        {u";notes"_qs, u"；notes"_qs, NameProblem{u';', true}},
        {u"[a=b]"_qs, u"［a＝b]"_qs, NameProblem{u'[', true}},
        // The engine drops blanks at both ends, so a bracket after them leads.
        {u" \t[x"_qs, u"［x"_qs, NameProblem{u'[', true}},
        // Only a leading '[' or ';' is refused; ']' is fine in a key.
        {u"a [b]; c"_qs, u"a [b]; c"_qs, std::nullopt},
        {u"日本語 ＝ 済み"_qs, u"日本語 ＝ 済み"_qs, std::nullopt},
        {QString(), QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(storableItemName(c.given), c.stored);
        EXPECT_EQ(itemNameProblem(c.given), c.problem);
        EXPECT_FALSE(itemNameProblem(c.stored).has_value());
        EXPECT_TRUE(ini::isStorableKey(ini::normalizedName(c.stored)));
        // Stable: mapping again changes nothing.
        EXPECT_EQ(storableItemName(c.stored), c.stored);
    }
}

TEST(CategoryNameProblem, NamesTheClosingBracket)
{
    struct Case {
        QString given;
        std::optional<NameProblem> problem;
    };
    const Case cases[] = {
        {u"工具"_qs, std::nullopt},
        {u"[x"_qs, std::nullopt},
        {u"a]b]"_qs, NameProblem{u']', false}},
        {u" ] "_qs, NameProblem{u']', false}},
        {u"a=b"_qs, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(categoryNameProblem(c.given), c.problem);
        EXPECT_EQ(ini::isStorableSection(ini::normalizedName(c.given)), !c.problem.has_value());
    }
}

}  // namespace
}  // namespace tolvane::catalogue
