#pragma once

#include <cstdint>

namespace tolvane::windowsystem {

// X server times that Qt's X11 platform keeps or asks of the server; 0
// (CurrentTime) where there is no such platform or screen.
//
// The time of the user's last click or key on the program's windows.
std::uint32_t userTime();
// The server's time now, a round trip to the server.
std::uint32_t serverTime();

}  // namespace tolvane::windowsystem
