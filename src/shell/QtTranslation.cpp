/*
 * Loads Qt's own translation from Qt's translations directory and installs it on the application.
 * It returns the loaded file's path, or an empty string.
 */
#include "shell/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tolvane::shell {

QString installQtTranslation(QCoreApplication& application)
{
    // The translator is parented to the application, so an installed one lives as long as the
    // application. On a failed load it is deleted at once.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLatin1String(kQtTranslationName), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return {};
    }
    QCoreApplication::installTranslator(translator);
    return translator->filePath();
}

}  // namespace tolvane::shell
