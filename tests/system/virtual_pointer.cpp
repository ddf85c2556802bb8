// A pointer device for a compositor that has none (headless sway): creates
// one through zwlr_virtual_pointer_v1 on the compositor named by
// WAYLAND_DISPLAY, prints "ready" once the compositor has it, then moves it
// and presses its buttons as told on standard input, one command a line:
//
//   move X Y WIDTH HEIGHT   to X, Y of an output layout of WIDTH x HEIGHT
//   down BUTTON / up BUTTON a button by its Linux code (272 is the left one)
//   wheel STEPS             the wheel turned by STEPS notches, down where
//                           positive, as a mouse's wheel reports it
//
// and prints "ok" once the compositor has handled it. Input from a device
// reaches clients as a hand's would, also while a button is held, where the
// compositor's own cursor commands send no motion. Ends with its input.

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* manager = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kListener = {onGlobal, onGlobalRemoved};

std::uint32_t now()
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Sends one command's events; false when the line is no command.
bool carryOut(zwlr_virtual_pointer_v1* pointer, const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb == "move") {
        std::uint32_t x = 0, y = 0, width = 0, height = 0;
        if (!(words >> x >> y >> width >> height))
            return false;
        zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
    } else if (verb == "down" || verb == "up") {
        std::uint32_t button = 0;
        if (!(words >> button))
            return false;
        zwlr_virtual_pointer_v1_button(pointer, now(), button,
                                       verb == "down" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                      : WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (verb == "wheel") {
        std::int32_t steps = 0;
        if (!(words >> steps))
            return false;
        // A notch scrolls 15 units, as libinput reports a wheel's.
        zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
        zwlr_virtual_pointer_v1_axis_discrete(pointer, now(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                              wl_fixed_from_int(15 * steps), steps);
    } else {
        return false;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    return true;
}

}  // namespace

int main()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fputs("virtual_pointer: no Wayland compositor on WAYLAND_DISPLAY\n", stderr);
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &kListener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.manager == nullptr) {
        std::fputs("virtual_pointer: the compositor offers no seat or no zwlr_virtual_pointer_manager_v1\n", stderr);
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.manager, globals.seat);
    if (wl_display_roundtrip(display) < 0) {
        std::fputs("virtual_pointer: the compositor refused the pointer\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    pollfd sources[] = {{wl_display_get_fd(display), POLLIN, 0}, {0, POLLIN, 0}};
    while (poll(sources, 2, -1) >= 0) {
        if ((sources[0].revents & POLLIN) != 0 && wl_display_dispatch(display) < 0)
            return 1;
        if ((sources[1].revents & (POLLIN | POLLHUP)) == 0)
            continue;
        std::string line;
        if (!std::getline(std::cin, line))
            return 0;
        if (!carryOut(pointer, line)) {
            std::fprintf(stderr, "virtual_pointer: no command: %s\n", line.c_str());
            return 1;
        }
        // The compositor has handled the events once it answers a round trip.
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::puts("ok");
        std::fflush(stdout);
    }
    return 1;
}
