/*
 * Decides the panel's language from the locale variables and the translation languages on hand.
 * decideLanguage takes the first set of LC_ALL, LC_MESSAGES and LANG as the locale. It then runs
 * LANGUAGE's list and the locale, each through firstServed, which tries the entries in order with
 * languageServing and writes the reason for the log.
 */
#include "shell/language/LanguageDecision.h"

#include <QLocale>

#include <optional>

namespace tolvane::shell {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE"; "zh-CN", as some sessions spell it, -> "zh_CN"
QString bareLocale(const QString& locale)
{
    QString bare = locale.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
    return bare.replace(QLatin1Char('-'), QLatin1Char('_'));
}

bool namesNoLanguage(const QString& locale)
{
    const QString bare = bareLocale(locale);
    // An empty result counts as no language, so ".UTF-8" alone names none.
    return bare.isEmpty() || bare == QLatin1String("C") || bare == QLatin1String("POSIX");
}

QString englishName(const QString& language)
{
    const QLocale locale(language);
    // A code QLocale does not recognise shows as itself; "de" shows as German.
    return locale.language() == QLocale::C ? language : QLocale::languageToString(locale.language());
}

LanguageDecision decided(const QString& language, const QString& reason)
{
    return {language, englishName(language), reason};
}

// The translation or the program's own language that serves one entry of
// the user's preference.
std::optional<QString> languageServing(const QString& entry, const QStringList& translations)
{
    const QString bare = bareLocale(entry);
    const QString code = bare.section(QLatin1Char('_'), 0, 0);
    // Every Chinese entry, zh_TW too, gets the program's own zh_CN texts.
    if (code == QLatin1String("zh"))
        return QString::fromLatin1(kProgramLanguage);
    // The full locale is tried before its language: pt_BR.UTF-8 takes pt_BR when present, and
    // de_AT falls back to de.
    if (translations.contains(bare))
        return bare;
    if (translations.contains(code))
        return code;
    return std::nullopt;
}

// What one setting's list of languages comes to: the first the program can
// serve, if any, and why, for the log.
struct Preference {
    std::optional<QString> served;
    QString reason;
};

Preference firstServed(const QString& setting, const QStringList& languages, const QStringList& translations)
{
    const QString asked = setting + QStringLiteral(" asks for ");
    // Untranslated entries before the winner go into the reason: LANGUAGE=ja:de reads "asks for
    // Japanese (no translation yet) before German".
    QStringList untranslated;
    for (const QString& entry : languages) {
        // C, POSIX and empty entries are skipped without being listed, so "C:de" reads as asking
        // for German alone.
        if (namesNoLanguage(entry))
            continue;
        if (const std::optional<QString> language = languageServing(entry, translations)) {
            const QString before = untranslated.isEmpty() ? QString()
                                                          : untranslated.join(QStringLiteral(", "))
                                                                + QStringLiteral(" (no translation yet) before ");
            return {language, asked + before + englishName(*language)};
        }
        untranslated << englishName(bareLocale(entry));
    }
    if (untranslated.isEmpty())
        return {std::nullopt, asked + QStringLiteral("no language")};
    return {std::nullopt,
            asked + untranslated.join(QStringLiteral(", ")) + QStringLiteral(", with no translation yet")};
}

}  // namespace

LanguageDecision decideLanguage(const LocaleVariables& variables, const QStringList& translations)
{
    // variable keeps the name of whichever variable was used, for the reason.
    QString variable = QStringLiteral("LC_ALL");
    QString messages = variables.lcAll;
    if (messages.isEmpty()) {
        variable = QStringLiteral("LC_MESSAGES");
        messages = variables.lcMessages;
    }
    if (messages.isEmpty()) {
        variable = QStringLiteral("LANG");
        messages = variables.lang;
    }
    const QString program = QString::fromLatin1(kProgramLanguage);
    if (messages.isEmpty())
        return decided(program, QStringLiteral("no language is set (LC_ALL, LC_MESSAGES and LANG are unset)"));
    if (namesNoLanguage(messages))
        return decided(program, QStringLiteral("no language is set (%1=%2)").arg(variable, messages));

    // The locale is judged as a one-entry list so that its reason reads like LANGUAGE's; when it
    // serves nothing, English stands.
    const Preference byLocale = firstServed(variable + u'=' + messages, {messages}, translations);
    const QString english = QString::fromLatin1(kFallbackLanguage);
    if (variables.language.isEmpty())
        return decided(byLocale.served.value_or(english), byLocale.reason);
    // Empty pieces are dropped, so LANGUAGE=":" is an empty list that serves nothing.
    const Preference byList = firstServed(QStringLiteral("LANGUAGE=") + variables.language,
                                          variables.language.split(QLatin1Char(':'), Qt::SkipEmptyParts), translations);
    if (byList.served)
        return decided(*byList.served, byList.reason);
    // A list that names no language the program has stands aside: the
    // locale's language decides as though LANGUAGE were unset.
    return decided(byLocale.served.value_or(english), byList.reason + QStringLiteral("; ") + byLocale.reason);
}

LocaleVariables sessionLocaleVariables()
{
    // The brace order follows LocaleVariables' fields: LANGUAGE, LC_ALL, LC_MESSAGES, LANG.
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
            qEnvironmentVariable("LANG")};
}

}  // namespace tolvane::shell
