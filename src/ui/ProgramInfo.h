#pragma once

#include "ui/ProgramVersion.h"

#include <QCoreApplication>
#include <QStringView>

namespace tolvane::ui {

// The program's own facts, shown in the About dialog and wherever the
// program names itself.
inline constexpr QStringView ProgramName = u"Tolvane";
inline constexpr QStringView ProgramVersion = u"V" TOLVANE_VERSION;
// The name of the installed desktop entry and AppStream metadata.
inline constexpr QStringView ProgramApplicationId = u"" TOLVANE_APP_ID;
// Translated where it is shown, as a text of the About dialog.
inline constexpr char ProgramAuthor[] = QT_TRANSLATE_NOOP("tolvane::ui::Tfrm_about", "Tolvane 开发组");
inline constexpr QStringView ProgramEmail = u"dev@tolvane.org";
inline constexpr QStringView ProgramWebSite = u"http://www.tolvane.org/";
inline constexpr QStringView ProgramBlog = u"http://blog.tolvane.org/";

}  // namespace tolvane::ui
