/*
 * Finds, lists and installs the translations for the panel's language. sessionLanguage hands the
 * languages found in the translations directory to decideLanguage. installTranslations logs the
 * decision, then loads English beneath the chosen translation and Qt's own texts, each through
 * installTranslator.
 */
#include "shell/language/Translations.h"

#include "shell/language/Log.h"
#include "shell/paths/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace tolvane::shell {

namespace {

QString installTranslator(QCoreApplication& application, const QString& fileName, const QString& directory)
{
    // Parented to the application, so it lives as long as the application does. A failed load is
    // deleted at once and returns an empty path, which callers take as failure.
    auto* translator = new QTranslator(&application);
    if (!translator->load(fileName, directory)) {
        delete translator;
        return {};
    }
    QCoreApplication::installTranslator(translator);
    return translator->filePath();
}

}  // namespace

QString translationsDirectory(const QString& programDirectory)
{
    // programDirectory ends in '/', so plain concatenation forms the path.
    QString beside = programDirectory + QStringLiteral("translations");
    if (QFileInfo(beside).isDir())
        return beside;
    return QDir::cleanPath(programDirectory + QStringLiteral(TOLVANE_TRANSLATIONS_FROM_PROGRAM));
}

QStringList translationLanguages(const QString& directory)
{
    const QString prefix = QString::fromLatin1(kTranslationPrefix);
    QStringList languages;
    for (const QString& file : QDir(directory).entryList({prefix + QStringLiteral("*.qm")}, QDir::Files))
        languages << file.mid(prefix.size()).chopped(3);
    return languages;
}

LanguageDecision sessionLanguage()
{
    return decideLanguage(sessionLocaleVariables(), translationLanguages(translationsDirectory(programDirectory())));
}

QString installQtTranslation(QCoreApplication& application, const QString& language)
{
    return installTranslator(application, QStringLiteral("qtbase_") + language,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString installProgramTranslation(QCoreApplication& application, const QString& language, const QString& directory)
{
    // The program's own language is the text in the code and has no file to load.
    if (language == QLatin1String(kProgramLanguage))
        return {};
    return installTranslator(application, QString::fromLatin1(kTranslationPrefix) + language, directory);
}

void installTranslations(QCoreApplication& application, const LanguageDecision& language)
{
    qCInfo(lcLanguage, "The panel speaks %s: %s.", qUtf8Printable(language.name), qUtf8Printable(language.reason));
    const QString directory = translationsDirectory(programDirectory());
    if (language.language != QLatin1String(kProgramLanguage)) {
        // A text a translation lacks shows in English rather than in Chinese:
        // Qt asks the translator installed last first.
        QStringList layers{QString::fromLatin1(kFallbackLanguage)};
        // English goes in first and the chosen language over it; for English itself, the list
        // holds one layer.
        if (language.language != layers.first())
            layers << language.language;
        for (const QString& layer : std::as_const(layers))
            if (installProgramTranslation(application, layer, directory).isEmpty())
                qCWarning(lcLanguage, "The translation %s%s.qm is not in %s.", kTranslationPrefix,
                          qUtf8Printable(layer), qUtf8Printable(directory));
    }
    // Qt's own texts are English to begin with.
    if (language.language != QLatin1String(kFallbackLanguage)
        && installQtTranslation(application, language.language).isEmpty())
        qCWarning(lcLanguage, "Qt's translation qtbase_%s is not installed; Qt's own texts stay in English.",
                  qUtf8Printable(language.language));
}

}  // namespace tolvane::shell
