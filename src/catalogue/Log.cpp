/*
 * Defines the catalogue's logging category; its info messages stay off by default.
 */
#include "catalogue/Log.h"

namespace tolvane::catalogue {

Q_LOGGING_CATEGORY(lcCatalogue, "tolvane.catalogue", QtWarningMsg)

}  // namespace tolvane::catalogue
