#pragma once

#include <QLoggingCategory>

namespace tolvane::announcements {

// "tolvane.feed": feed attempts and their failures. Warnings and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcFeed)

}  // namespace tolvane::announcements
