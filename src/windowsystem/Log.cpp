/*
 * Defines the window-system log category; Qt logging rules can enable its info messages.
 */
#include "windowsystem/Log.h"

namespace tolvane::windowsystem {

Q_LOGGING_CATEGORY(lcWindowSystem, "tolvane.windowsystem", QtWarningMsg)

}  // namespace tolvane::windowsystem
