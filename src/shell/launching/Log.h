#pragma once

#include <QLoggingCategory>

namespace tolvane::shell {

// "tolvane.launching": launches that fail (no handler, a program that cannot
// start, a broken desktop entry) and GIO when it cannot be loaded. Warnings
// and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcLaunching)

}  // namespace tolvane::shell
