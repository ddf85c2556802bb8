/*
 * Asks the compositor named by WAYLAND_DISPLAY, on a short-lived connection of its own, whether it
 * lists the layer shell global. It also gives the Qt environment variables that a layer-shell
 * panel needs. The registry listener sets the caller's bool when that interface name comes by, and
 * one roundtrip lets the initial globals arrive.
 */
#include "windowsystem/wayland/WaylandStart.h"

#include "windowsystem/Log.h"

#include <QtGlobal>

#include <wayland-client.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace tolvane::windowsystem::wayland {

namespace {

// `data` is the caller's bool. Only the interface name is compared, so the global's name number
// and version are ignored.
void onGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0)
        *static_cast<bool*>(data) = true;
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kListener = {onGlobal, onGlobalRemoved};

}  // namespace

bool compositorOffersLayerShell()
{
    // The deleter disconnects on every return. A null name means the default display.
    const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(wl_display_connect(nullptr),
                                                                                &wl_display_disconnect);
    if (!display) {
        qCInfo(lcWindowSystem, "No Wayland compositor answers on WAYLAND_DISPLAY");
        return false;
    }
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(registry, &kListener, &offered);
    // A negative roundtrip result means the connection failed, so `offered` counts only when this
    // also holds.
    const bool answered = wl_display_roundtrip(display.get()) >= 0;
    wl_registry_destroy(registry);
    if (!answered)
        qCWarning(lcWindowSystem, "The Wayland compositor did not list its globals");
    return answered && offered;
}

QList<QtVariable> qtVariablesForLayerShell()
{
    QList<QtVariable> variables = {{"QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT", "1"},
                                   {"QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1"}};
    // An explicit platform choice is kept. With the variable unset, three variables are returned,
    // with the platform first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        variables.prepend({"QT_QPA_PLATFORM", "wayland"});
    return variables;
}

}  // namespace tolvane::windowsystem::wayland
