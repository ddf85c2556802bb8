#pragma once

#include <QLoggingCategory>

namespace tolvane::catalogue {

// "tolvane.catalogue": changes made to the catalogue. Warnings and above by default.
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)

}  // namespace tolvane::catalogue
