/*
 * Defines the shell's logging category, which enables warnings and above unless logging rules say
 * otherwise.
 */
#include "shell/Log.h"

namespace tolvane::shell {

Q_LOGGING_CATEGORY(lcShell, "tolvane.shell", QtWarningMsg)

}  // namespace tolvane::shell
