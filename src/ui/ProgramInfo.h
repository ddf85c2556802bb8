#pragma once

#include "ui/ProgramVersion.h"

#include <QStringView>

namespace tolvane::ui {

// The program's own facts, shown in the About dialog and wherever the
// program names itself.
inline constexpr QStringView ProgramName = u"Tolvane";
inline constexpr QStringView ProgramVersion = u"V" TOLVANE_VERSION;
inline constexpr QStringView ProgramAuthor = u"Tolvane 开发组";
inline constexpr QStringView ProgramEmail = u"dev@tolvane.org";
inline constexpr QStringView ProgramWebSite = u"http://www.tolvane.org/";
inline constexpr QStringView ProgramBlog = u"http://blog.tolvane.org/";

}  // namespace tolvane::ui
