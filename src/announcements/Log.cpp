/*
 * Defines the feed's logging category; messages below warning stay off unless enabled.
 */
#include "announcements/Log.h"

namespace tolvane::announcements {

Q_LOGGING_CATEGORY(lcFeed, "tolvane.feed", QtWarningMsg)

}  // namespace tolvane::announcements
