#pragma once

#include <QLoggingCategory>

namespace tolvane::shell {

// "tolvane.language": the language chosen at start and a translation that
// cannot be loaded. Warnings and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcLanguage)

}  // namespace tolvane::shell
