#pragma once

#include <QString>

class QCoreApplication;

namespace tolvane::shell {

// The base name of Qt's own Chinese texts (standard buttons, line-edit menus,
// the file dialog), as Debian's qt6-translations-l10n ships them.
inline constexpr char kQtTranslationName[] = "qtbase_zh_CN";

// Installs Qt's own Chinese translation on the application from Qt's
// translations directory, whatever the user's locale, so that the texts Qt
// draws match the program's. Returns the file it loaded, or an empty string
// when the translation is not installed (Qt then keeps its English texts).
QString installQtTranslation(QCoreApplication& application);

}  // namespace tolvane::shell
