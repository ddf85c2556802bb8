/*
 * Chooses the language the program shows and words a reason for it. decideLanguage takes the first
 * non-empty of LC_ALL, LC_MESSAGES and LANG; an unset value, or one naming C or POSIX, keeps the
 * program's own language. Otherwise a non-empty LANGUAGE replaces that value with a
 * colon-separated preference list. The first entry served by a translation, or by the program's
 * language, wins. If no entry is served, the fallback language is used, and every result carries
 * the language, its English name and the reason.
 */
#include "shell/LanguageDecision.h"

#include <QLocale>

#include <optional>

namespace tolvane::shell {

namespace {

// "de_DE.UTF-8@euro" -> "de_DE"
QString withoutCodesetAndModifier(const QString& locale)
{
    return locale.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
}

bool namesNoLanguage(const QString& locale)
{
    const QString bare = withoutCodesetAndModifier(locale);
    return bare.isEmpty() || bare == QLatin1String("C") || bare == QLatin1String("POSIX");
}

QString englishName(const QString& language)
{
    const QLocale locale(language);
    // A code QLocale does not recognise yields QLocale::C, so the code itself is shown instead of
    // "C".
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
    const QString bare = withoutCodesetAndModifier(entry);
    // Any entry with the code "zh", whatever its region, is served by kProgramLanguage without
    // consulting translations.
    const QString code = bare.section(QLatin1Char('_'), 0, 0);
    if (code == QLatin1String("zh"))
        return QString::fromLatin1(kProgramLanguage);
    // An exact match such as "pt_BR" wins over its bare code "pt".
    if (translations.contains(bare))
        return bare;
    if (translations.contains(code))
        return code;
    return std::nullopt;
}

}  // namespace

LanguageDecision decideLanguage(const LocaleVariables& variables, const QStringList& translations)
{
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
    // This returns before LANGUAGE is read, so with LANG=C the program's own language holds even
    // when LANGUAGE is set.
    if (namesNoLanguage(messages))
        return decided(program, QStringLiteral("no language is set (%1=%2)").arg(variable, messages));

    QStringList preference{messages};
    // LANGUAGE counts only once a real locale is set. Empty items, as in "de::fr", are skipped.
    if (!variables.language.isEmpty()) {
        variable = QStringLiteral("LANGUAGE");
        messages = variables.language;
        preference = variables.language.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    }
    const QString asked = QStringLiteral("%1=%2 asks for ").arg(variable, messages);
    QStringList untranslated;
    // Entries are tried in order, and each unserved one is named in the reason. With
    // LANGUAGE=fr:de and only "de" translated, the reason reads "LANGUAGE=fr:de asks for French
    // (no translation yet) before German".
    for (const QString& entry : std::as_const(preference)) {
        if (namesNoLanguage(entry))
            continue;
        if (const std::optional<QString> language = languageServing(entry, translations)) {
            const QString before = untranslated.isEmpty() ? QString()
                                                          : untranslated.join(QStringLiteral(", "))
                                                                + QStringLiteral(" (no translation yet) before ");
            return decided(*language, asked + before + englishName(*language));
        }
        untranslated << englishName(withoutCodesetAndModifier(entry));
    }
    const QString english = QString::fromLatin1(kFallbackLanguage);
    // Every entry named C, POSIX or nothing, so no language was asked for.
    if (untranslated.isEmpty())
        return decided(english, asked + QStringLiteral("no language"));
    return decided(english,
                   asked + untranslated.join(QStringLiteral(", ")) + QStringLiteral(", with no translation yet"));
}

LocaleVariables sessionLocaleVariables()
{
    // Listed in LocaleVariables' field order, with LANGUAGE first and LANG last.
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"), qEnvironmentVariable("LC_MESSAGES"),
            qEnvironmentVariable("LANG")};
}

}  // namespace tolvane::shell
