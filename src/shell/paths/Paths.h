#pragma once

#include <QString>

namespace tolvane::shell {

// The real path of the running executable, read from /proc/self/exe;
// empty when it cannot be read.
QString programPath();

// The directory holding the running executable, with its trailing '/'.
QString programDirectory();

}  // namespace tolvane::shell
