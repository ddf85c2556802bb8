#pragma once

#include <xcb/xcb.h>

#include <string_view>

namespace tolvane::windowsystem {

// The atom of a name, asked of the X server (one round trip). Throws
// std::runtime_error when the server does not answer.
xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name);

}  // namespace tolvane::windowsystem
