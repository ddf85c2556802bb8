#pragma once

#include <QLoggingCategory>

namespace tolvane::ui {

// "tolvane.ui": errors shown to the user and what the windows decide.
// Warnings and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

}  // namespace tolvane::ui
