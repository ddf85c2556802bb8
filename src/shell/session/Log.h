#pragma once

#include <QLoggingCategory>

namespace tolvane::shell {

// "tolvane.session": the restart script, a second start that cannot be
// reached or handed over, the global shortcut portal. Warnings and above by
// default.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

}  // namespace tolvane::shell
