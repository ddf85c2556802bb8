// Every object the Wayland backend makes is bound at a version it states, and
// libwayland calls a listener's function for each event of that version
// without checking it: a missing one ends the program at the first such
// event. Each listener is checked against the protocol's own description of
// its interface.

#include "windowsystem/wayland/ActivationTokens.h"
#include "windowsystem/wayland/Connection.h"
#include "windowsystem/wayland/LayerShellProtocol.h"
#include "windowsystem/wayland/LayerSurface.h"
#include "windowsystem/wayland/PointerTracker.h"
#include "windowsystem/wayland/PopupSurface.h"

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <wayland-client.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tolvane::windowsystem::wayland {
namespace {

// The version that brought a message: its signature starts with it where
// that is later than 1.
std::uint32_t since(const wl_message& message)
{
    return std::isdigit(static_cast<unsigned char>(message.signature[0])) != 0
               ? static_cast<std::uint32_t>(std::strtoul(message.signature, nullptr, 10))
               : 1;
}

struct Coverage {
    std::string interface;
    std::uint32_t version;
    // The interface's highest version these bindings know.
    std::uint32_t known;
    // The events of the version with no function in the listener.
    std::vector<std::string> unhandled;
};

// libwayland reads a listener as an array of functions in the order of the
// interface's events.
template <typename Listener>
Coverage coverage(const Listener& listener, const wl_interface& interface, std::uint32_t version)
{
    using Function = void (*)();
    constexpr std::size_t entries = sizeof(Listener) / sizeof(Function);
    const auto* functions = reinterpret_cast<const Function*>(&listener);
    Coverage result{interface.name, version, static_cast<std::uint32_t>(interface.version), {}};
    for (int event = 0; event < interface.event_count; ++event) {
        const auto index = static_cast<std::size_t>(event);
        if (since(interface.events[index]) <= version && (index >= entries || functions[index] == nullptr))
            result.unhandled.emplace_back(interface.events[index].name);
    }
    return result;
}

TEST(WaylandListenersTest, EveryEventOfTheBoundVersionHasAFunction)
{
    const std::vector<Coverage> listeners = {
        coverage(Connection::registryListener, wl_registry_interface, 1),
        coverage(AfterPendingEvents::listener, wl_callback_interface, 1),
        coverage(Connection::wmBaseListener, xdg_wm_base_interface, Connection::kWmBaseVersion),
        coverage(PointerTracker::seatListener, wl_seat_interface, PointerTracker::kSeatVersion),
        coverage(PointerTracker::pointerListener, wl_pointer_interface, PointerTracker::kSeatVersion),
        coverage(LayerSurface::listener, zwlr_layer_surface_v1_interface, Connection::kLayerShellVersion),
        coverage(PopupSurface::surfaceListener, xdg_surface_interface, Connection::kWmBaseVersion),
        coverage(PopupSurface::popupListener, xdg_popup_interface, Connection::kWmBaseVersion),
        coverage(ActivationTokens::tokenListener, xdg_activation_token_v1_interface, Connection::kActivationVersion),
    };
    for (const Coverage& listener : listeners) {
        SCOPED_TRACE(listener.interface + " at version " + std::to_string(listener.version));
        EXPECT_LE(listener.version, listener.known);
        EXPECT_EQ(listener.unhandled, std::vector<std::string>{});
    }
}

TEST(WaylandListenersTest, AnEmptyListenerLacksEveryEventOfItsVersion)
{
    // wl_pointer 5: enter, leave, motion, button, axis, then frame,
    // axis_source, axis_stop and axis_discrete; none of version 8.
    const Coverage empty = coverage(wl_pointer_listener{}, wl_pointer_interface, 5);
    EXPECT_EQ(empty.unhandled, (std::vector<std::string>{"enter", "leave", "motion", "button", "axis", "frame",
                                                         "axis_source", "axis_stop", "axis_discrete"}));
}

}  // namespace
}  // namespace tolvane::windowsystem::wayland
