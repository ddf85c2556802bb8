/*
 * Defines the INI engine's log category, enabled from warnings up.
 */
#include "ini/Log.h"

namespace tolvane::ini {

Q_LOGGING_CATEGORY(lcIni, "tolvane.ini", QtWarningMsg)

}  // namespace tolvane::ini
