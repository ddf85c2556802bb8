/*
 * Asks the X server for the atom of a name and waits for the reply, which is freed on every path;
 * a missing reply becomes an exception rather than atom 0.
 */
#include "windowsystem/x11/XcbAtom.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace tolvane::windowsystem {

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name)
{
    // With only_if_exists false, the server creates the atom when the name is new, so a reply
    // always carries a usable atom.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, false, static_cast<uint16_t>(name.size()), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        throw std::runtime_error("The X server did not answer for atom " + std::string(name));
    return reply->atom;
}

}  // namespace tolvane::windowsystem
