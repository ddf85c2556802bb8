/*
 * Defines the lcUi logging category, reporting warnings and above by default.
 */
#include "ui/Log.h"

namespace tolvane::ui {

Q_LOGGING_CATEGORY(lcUi, "tolvane.ui", QtWarningMsg)

}  // namespace tolvane::ui
