#include "catalogue/CatalogueNames.h"

#include "ini/IniText.h"

#include <gtest/gtest.h>

namespace tolvane::catalogue {
namespace {

using namespace Qt::StringLiterals;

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
        {u"report"_s, u"report"_s, std::nullopt},
        {u"a=b"_s, u"a＝b"_s, NameProblem{u'=', false}},
        {u"==x=="_s, u"＝＝x＝＝"_s, NameProblem{u'=', false}},
        {u"[2024] report"_s, u"［2024] report"_s, NameProblem{u'[', true}},
        {u";notes"_s, u"；notes"_s, NameProblem{u';', true}},
        {u"[a=b]"_s, u"［a＝b]"_s, NameProblem{u'[', true}},
        // The engine drops blanks at both ends, so a bracket after them leads.
        {u" \t[x"_s, u"［x"_s, NameProblem{u'[', true}},
        // Only a leading '[' or ';' is refused; ']' is fine in a key.
        {u"a [b]; c"_s, u"a [b]; c"_s, std::nullopt},
        {u"日本語 ＝ 済み"_s, u"日本語 ＝ 済み"_s, std::nullopt},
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
        {u"工具"_s, std::nullopt},
        {u"[x"_s, std::nullopt},
        {u"a]b]"_s, NameProblem{u']', false}},
        {u" ] "_s, NameProblem{u']', false}},
        {u"a=b"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(categoryNameProblem(c.given), c.problem);
        EXPECT_EQ(ini::isStorableSection(ini::normalizedName(c.given)), !c.problem.has_value());
    }
}

// A name the file would store as nothing, which the settings refuse.
TEST(IsBlankName, OnlyBlanksAndLineBreaksAreBlank)
{
    for (const QString& blank : {QString(), u" "_s, u"\t \r\n"_s})
        EXPECT_TRUE(isBlankName(blank)) << blank.toStdString();
    for (const QString& name : {u"x"_s, u" 工具 "_s, u"\u3000"_s})
        EXPECT_FALSE(isBlankName(name)) << name.toStdString();
}

}  // namespace
}  // namespace tolvane::catalogue
