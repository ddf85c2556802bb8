/*
 * Checks decideLanguage against a table of locale environments. Each case fills the four locale
 * variables and a comma-separated list of installed translations, then expects a chosen language
 * and a reason that names the deciding variable. The cases cover how LANGUAGE, LC_ALL, LC_MESSAGES
 * and LANG take precedence, and C, POSIX and unset locales ending in zh_CN. They also cover
 * languages with no translation ending in en, territory translations preferred over plain ones,
 * and dash spellings. A last test checks the language's English display name.
 */
#include "shell/language/LanguageDecision.h"

#include <gtest/gtest.h>

namespace {

using tolvane::shell::decideLanguage;
using tolvane::shell::LocaleVariables;

// One row of the table; the four variables go to LocaleVariables in LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG order, and an empty string leaves that variable empty.
struct Case {
    const char* name;
    const char* language;  // LANGUAGE
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* translations;  // the installed translations, comma-separated
    // The code decision.language must equal exactly, e.g. zh_CN for every Chinese territory, since
    // only zh_CN is expected there.
    const char* speaks;
    // What the reason must name: the variable that decided and its value.
    const char* credited;
};

// Parameterised over Case so each row runs and fails as its own named test.
class DecideLanguage : public testing::TestWithParam<Case> {};

TEST_P(DecideLanguage, FollowsTheLocaleOfMessages)
{
    const Case& c = GetParam();
    // Built in the same order as the Case fields; an empty literal gives an empty QString.
    const LocaleVariables variables{QString::fromUtf8(c.language), QString::fromUtf8(c.lcAll),
                                    QString::fromUtf8(c.lcMessages), QString::fromUtf8(c.lang)};
    // SkipEmptyParts drops empty pieces, so an empty translations string gives an empty list
    // rather than one empty name.
    const auto decision =
        decideLanguage(variables, QString::fromLatin1(c.translations).split(QLatin1Char(','), Qt::SkipEmptyParts));
    EXPECT_EQ(decision.language, QLatin1String(c.speaks));
    // Only a substring of the reason is checked, so the wording around the credited part may
    // change; the whole reason is printed on failure.
    EXPECT_TRUE(decision.reason.contains(QLatin1String(c.credited))) << decision.reason.toStdString();
}

// The name generator takes Case::name, so each row's name must be unique and usable as a test
// name.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DecideLanguage,
    testing::Values(
        Case{"SimplifiedChinese", "", "", "", "zh_CN.UTF-8", "en", "zh_CN", "LANG=zh_CN.UTF-8 asks for Chinese"},
        Case{"TraditionalChinese", "", "", "", "zh_TW.UTF-8", "en", "zh_CN", "LANG=zh_TW.UTF-8"},
        Case{"HongKongChinese", "", "", "", "zh_HK.UTF-8", "en", "zh_CN", "LANG=zh_HK.UTF-8"},
        Case{"BritishEnglish", "", "", "", "en_GB.UTF-8", "en", "en", "LANG=en_GB.UTF-8 asks for English"},
        Case{"GermanWithoutTranslation", "", "", "", "de_DE.UTF-8", "en", "en", "German, with no translation yet"},
        Case{"GermanOnceTranslated", "", "", "", "de_DE.UTF-8", "en,de", "de", "LANG=de_DE.UTF-8 asks for German"},
        Case{"TerritoryTranslationFirst", "", "", "", "pt_BR.UTF-8", "en,pt,pt_BR", "pt_BR", "LANG=pt_BR.UTF-8"},
        Case{"ModifierIgnored", "", "", "", "de_AT.UTF-8@euro", "en,de", "de", "LANG=de_AT.UTF-8@euro"},
        Case{"CLocale", "", "", "", "C", "en", "zh_CN", "no language is set (LANG=C)"},
        Case{"CUtf8Locale", "", "", "", "C.UTF-8", "en", "zh_CN", "no language is set (LANG=C.UTF-8)"},
        Case{"PosixLocale", "", "", "", "POSIX", "en", "zh_CN", "no language is set (LANG=POSIX)"},
        Case{"Unset", "", "", "", "", "en", "zh_CN", "no language is set"},
        Case{"PreferenceListFallsToChinese", "de:zh_CN", "", "", "de_DE.UTF-8", "en", "zh_CN",
             "LANGUAGE=de:zh_CN asks for German (no translation yet) before Chinese"},
        Case{"PreferenceListOverLang", "fr:en", "", "", "zh_CN.UTF-8", "en", "en", "LANGUAGE=fr:en"},
        Case{"PreferenceListWithoutTranslation", "fr:nl", "", "", "fr_FR.UTF-8", "en", "en", "LANGUAGE=fr:nl"},
        Case{"PreferenceListIgnoredWithoutLanguage", "en", "", "", "C.UTF-8", "en", "zh_CN", "LANG=C.UTF-8"},
        Case{"LcAllOverLang", "", "en_US.UTF-8", "", "zh_CN.UTF-8", "en", "en", "LC_ALL=en_US.UTF-8"},
        Case{"LcAllCOverLang", "", "C", "", "en_US.UTF-8", "en", "zh_CN", "LC_ALL=C"},
        Case{"LcMessagesOverLang", "", "", "zh_CN.UTF-8", "en_US.UTF-8", "en", "zh_CN", "LC_MESSAGES=zh_CN.UTF-8"},
        // A preference list naming nothing the program can serve leaves the
        // decision to the locale.
        Case{"PreferenceListWithoutTranslationUnderChinese", "ja", "", "", "zh_CN.UTF-8", "en", "zh_CN",
             "LANGUAGE=ja asks for Japanese, with no translation yet; LANG=zh_CN.UTF-8 asks for Chinese"},
        Case{"PreferenceListWithoutTranslationUnderTranslated", "ja", "", "", "de_DE.UTF-8", "en,de", "de",
             "LANG=de_DE.UTF-8 asks for German"},
        Case{"PreferenceListOfCUnderChinese", "C", "", "", "zh_CN.UTF-8", "en", "zh_CN",
             "LANGUAGE=C asks for no language; LANG=zh_CN.UTF-8 asks for Chinese"},
        Case{"EmptyPreferenceListUnderChinese", ":", "", "", "zh_CN.UTF-8", "en", "zh_CN",
             "LANGUAGE=: asks for no language; LANG=zh_CN.UTF-8 asks for Chinese"},
        Case{"ChineseSpelledWithADash", "", "", "", "zh-CN", "en", "zh_CN", "LANG=zh-CN asks for Chinese"},
        Case{"TerritorySpelledWithADash", "pt-BR", "", "", "en_US.UTF-8", "en,pt,pt_BR", "pt_BR",
             "LANGUAGE=pt-BR asks for Portuguese"}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// name is given in English whatever the locale: zh_TW gives Chinese, and German with only en
// installed falls back to English.
TEST(DecideLanguage, NamesTheLanguageInEnglish)
{
    const auto chinese = decideLanguage({{}, {}, {}, QStringLiteral("zh_TW.UTF-8")}, {QStringLiteral("en")});
    EXPECT_EQ(chinese.name, QLatin1String("Chinese"));
    const auto english = decideLanguage({{}, {}, {}, QStringLiteral("de_DE.UTF-8")}, {QStringLiteral("en")});
    EXPECT_EQ(english.name, QLatin1String("English"));
}

}  // namespace
