#pragma once

#include <QString>

namespace tolvane::shell {

// The user's own temp directory, ending in '/': $XDG_RUNTIME_DIR when it names
// a directory owned by the user (not a symlink), else the private directory
// <system temp>/tolvane-<uid>, created with mode 0700 when missing. Throws
// std::runtime_error, saying why, when that directory cannot be created or is
// not a real directory of the user's with mode 0700: another user could then
// read or replace what is written there.
QString tempDirectory();

}  // namespace tolvane::shell
