#pragma once

#include <QLoggingCategory>

namespace tolvane::ini {

// "tolvane.ini": what the INI engine could not do and does not report to
// its caller. Warnings and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcIni)

}  // namespace tolvane::ini
