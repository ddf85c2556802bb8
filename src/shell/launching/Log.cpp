/*
 * Defines the tolvane.launching logging category; warnings and above show by default.
 */
#include "shell/launching/Log.h"

namespace tolvane::shell {

Q_LOGGING_CATEGORY(lcLaunching, "tolvane.launching", QtWarningMsg)

}  // namespace tolvane::shell
