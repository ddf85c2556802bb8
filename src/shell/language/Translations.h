#pragma once

#include "shell/language/LanguageDecision.h"

#include <QString>
#include <QStringList>

class QCoreApplication;

namespace tolvane::shell {

// The base name of the program's translations: tolvane_en.qm, tolvane_de.qm.
inline constexpr char kTranslationPrefix[] = "tolvane_";

// Where the program's translations are for the program in programDirectory
// (with its trailing '/'): a translations folder beside it (the build tree, a
// portable copy), else the install prefix's share/tolvane/translations.
QString translationsDirectory(const QString& programDirectory);

// The languages that have a translation in directory: "en" for tolvane_en.qm.
QStringList translationLanguages(const QString& directory);

// The language this session asks for, among the translations installed for
// the running program.
LanguageDecision sessionLanguage();

// Installs the texts of the language decided: the program's translation from
// the running program's translations directory (none for the program's own
// language) and Qt's own translation of that language. The decision goes to
// the log, and a translation that cannot be loaded with a warning.
void installTranslations(QCoreApplication& application, const LanguageDecision& language);

// Installs Qt's own translation of language (Chinese by default: standard
// buttons, line-edit menus, the file dialog) from Qt's translations
// directory, so that the texts Qt draws match the program's. Returns the file
// it loaded, or an empty string when that translation is not installed (Qt
// then keeps its English texts).
QString installQtTranslation(QCoreApplication& application,
                             const QString& language = QString::fromLatin1(kProgramLanguage));

// Installs the program's translation of language from directory, none for
// the program's own language. Returns the file it loaded, or an empty
// string when there is none.
QString installProgramTranslation(QCoreApplication& application, const QString& language, const QString& directory);

}  // namespace tolvane::shell
