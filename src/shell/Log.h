#pragma once

#include <QLoggingCategory>

namespace tolvane::shell {

// "tolvane.shell": the desktop: launches, the restart script, autostart, icons, the language. Warnings and above by
// default.
Q_DECLARE_LOGGING_CATEGORY(lcShell)

}  // namespace tolvane::shell
