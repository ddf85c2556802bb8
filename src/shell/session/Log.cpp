/*
 * Defines the tolvane.session logging category; warnings and above show by default.
 */
#include "shell/session/Log.h"

namespace tolvane::shell {

Q_LOGGING_CATEGORY(lcSession, "tolvane.session", QtWarningMsg)

}  // namespace tolvane::shell
