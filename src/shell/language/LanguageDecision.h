#pragma once

#include <QString>
#include <QStringList>

namespace tolvane::shell {

// The locale variables that name the language of messages, as the C library
// and Qt read them.
struct LocaleVariables {
    QString language;    // LANGUAGE: a list of languages by preference, "de:zh_CN"
    QString lcAll;       // LC_ALL
    QString lcMessages;  // LC_MESSAGES
    QString lang;        // LANG
};

// The language of the program's own texts, "zh_CN".
inline constexpr char kProgramLanguage[] = "zh_CN";
// The language of every user whose language has no translation.
inline constexpr char kFallbackLanguage[] = "en";

struct LanguageDecision {
    // kProgramLanguage for the texts as written in the code; else the
    // language of a translation, as its file names it: "en", "de", "pt_BR".
    QString language;
    // The language's name in English, for the help text: "Chinese".
    QString name;
    // Why, in a sentence for the log and the help text.
    QString reason;
};

// The language the panel speaks. The first of LC_ALL, LC_MESSAGES and LANG
// that is set is the locale of messages; where it is unset, C or POSIX, no
// language is set and the program's own texts stand (LANGUAGE is then
// ignored, as the C library ignores it). Otherwise LANGUAGE, when set, lists
// the languages by preference: the first of them that is Chinese or has a
// translation (among `translations`, "en", "de", "pt_BR") wins. Where it is
// unset, or names no such language ("ja" without a translation, "C", ":"),
// the locale's language decides: Chinese or a translation, else English.
// A language spelled with a dash ("zh-CN") counts as with an underscore.
LanguageDecision decideLanguage(const LocaleVariables& variables, const QStringList& translations);

// The locale variables of this process's environment.
LocaleVariables sessionLocaleVariables();

}  // namespace tolvane::shell
