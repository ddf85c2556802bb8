/*
 * Defines tolvane.language; messages below warnings are off unless logging rules enable them.
 */
#include "shell/language/Log.h"

namespace tolvane::shell {

Q_LOGGING_CATEGORY(lcLanguage, "tolvane.language", QtWarningMsg)

}  // namespace tolvane::shell
