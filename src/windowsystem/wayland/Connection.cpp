#include "windowsystem/wayland/Connection.h"

#include "windowsystem/Log.h"
#include "windowsystem/wayland/LayerShellProtocol.h"

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tolvane::windowsystem::wayland {

namespace {

QPlatformNativeInterface* nativeInterface()
{
    return QGuiApplication::platformNativeInterface();
}

// The versions this program speaks: layer shell 4 brings keyboard
// interactivity on demand, xdg_wm_base 2 is all a popup needs.
constexpr std::uint32_t kLayerShellVersion = 4;
constexpr std::uint32_t kWmBaseVersion = 2;

struct Globals {
    wl_registry* registry;
    zwlr_layer_shell_v1* layerShell = nullptr;
    xdg_wm_base* wmBase = nullptr;
    xdg_activation_v1* activation = nullptr;
};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && globals->layerShell == nullptr)
        globals->layerShell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, std::min(version, kLayerShellVersion)));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && globals->wmBase == nullptr)
        globals->wmBase = static_cast<xdg_wm_base*>(
            wl_registry_bind(registry, name, &xdg_wm_base_interface, std::min(version, kWmBaseVersion)));
    else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && globals->activation == nullptr)
        globals->activation =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemoved};

void onPing(void*, xdg_wm_base* wmBase, std::uint32_t serial)
{
    xdg_wm_base_pong(wmBase, serial);
}

constexpr xdg_wm_base_listener kWmBaseListener = {onPing};

}  // namespace

const wl_callback_listener AfterPendingEvents::listener_ = {&AfterPendingEvents::onDone};

AfterPendingEvents::AfterPendingEvents(wl_display* display, std::function<void()> then)
    : then_(std::move(then)), callback_(wl_display_sync(display))
{
    wl_callback_add_listener(callback_, &listener_, this);
    wl_display_flush(display);
}

AfterPendingEvents::~AfterPendingEvents()
{
    if (callback_ != nullptr)
        wl_callback_destroy(callback_);
}

void AfterPendingEvents::onDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto* self = static_cast<AfterPendingEvents*>(data);
    wl_callback_destroy(callback);
    self->callback_ = nullptr;
    self->then_();
}

Connection::Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        throw std::runtime_error("the panel is not a Wayland client here");
    display_ = static_cast<wl_display*>(nativeInterface()->nativeResourceForIntegration("wl_display"));
    if (display_ == nullptr)
        throw std::runtime_error("Qt gives no Wayland display");
    queue_ = wl_display_create_queue(display_);
    if (queue_ == nullptr)
        throw std::runtime_error("cannot create a Wayland event queue");

    auto* display = reinterpret_cast<wl_display*>(onPrivateQueue(display_));
    Globals globals{wl_display_get_registry(display)};
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(globals.registry, &kRegistryListener, &globals);
    const int sent = wl_display_roundtrip_queue(display_, queue_);
    // The registry's later announcements are of no interest: its proxy goes,
    // the bound globals stay.
    wl_registry_destroy(globals.registry);
    layerShell_ = globals.layerShell;
    wmBase_ = globals.wmBase;
    activation_ = globals.activation;
    if (sent < 0 || layerShell_ == nullptr) {
        release();
        throw std::runtime_error(sent < 0 ? "the Wayland connection failed"
                                          : "the compositor offers no zwlr_layer_shell_v1");
    }
    toDefaultQueue(layerShell_);
    if (wmBase_ != nullptr) {
        xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, nullptr);
        toDefaultQueue(wmBase_);
    }
    if (activation_ != nullptr)
        toDefaultQueue(activation_);
}

Connection::~Connection()
{
    release();
}

void Connection::release()
{
    if (activation_ != nullptr)
        xdg_activation_v1_destroy(activation_);
    activation_ = nullptr;
    if (wmBase_ != nullptr)
        xdg_wm_base_destroy(wmBase_);
    if (layerShell_ != nullptr)
        zwlr_layer_shell_v1_destroy(layerShell_);
    wmBase_ = nullptr;
    layerShell_ = nullptr;
    if (queue_ != nullptr)
        wl_event_queue_destroy(queue_);
    queue_ = nullptr;
}

wl_seat* Connection::seat() const
{
    return static_cast<wl_seat*>(nativeInterface()->nativeResourceForIntegration("wl_seat"));
}

unsigned int Connection::lastInputSerial() const
{
    return static_cast<unsigned int>(
        reinterpret_cast<quintptr>(nativeInterface()->nativeResourceForIntegration("serial")));
}

wl_proxy* Connection::onPrivateQueue(void* proxy) const
{
    auto* wrapper = static_cast<wl_proxy*>(wl_proxy_create_wrapper(proxy));
    if (wrapper == nullptr)
        throw std::runtime_error("cannot wrap a Wayland object");
    wl_proxy_set_queue(wrapper, queue_);
    return wrapper;
}

void Connection::dispatchUntil(const std::function<bool()>& done) const
{
    while (!done()) {
        if (wl_display_dispatch_queue(display_, queue_) < 0)
            throw std::runtime_error(std::string("the Wayland connection failed: ") + std::strerror(errno));
    }
}

bool Connection::dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) const
{
    const auto failed = [] {
        return std::runtime_error(std::string("the Wayland connection failed: ") + std::strerror(errno));
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        while (wl_display_prepare_read_queue(display_, queue_) != 0) {
            if (wl_display_dispatch_queue_pending(display_, queue_) < 0)
                throw failed();
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (done() || left.count() <= 0) {
            wl_display_cancel_read(display_);
            return done();
        }
        wl_display_flush(display_);
        pollfd descriptor{wl_display_get_fd(display_), POLLIN, 0};
        if (poll(&descriptor, 1, static_cast<int>(left.count())) > 0) {
            if (wl_display_read_events(display_) < 0)
                throw failed();
        } else {
            wl_display_cancel_read(display_);
        }
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0)
            throw failed();
    }
}

void Connection::toDefaultQueue(void* proxy) const
{
    // Whatever arrived meanwhile is handled before the proxy moves on.
    wl_display_dispatch_queue_pending(display_, queue_);
    wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
}

void Connection::flush() const
{
    wl_display_flush(display_);
}

std::string Connection::compositorName() const
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(wl_display_get_fd(display_), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        qCWarning(lcWindowSystem, "Cannot tell the compositor's process: %s", std::strerror(errno));
        return {};
    }
    std::ifstream comm("/proc/" + std::to_string(peer.pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

std::unique_ptr<AfterPendingEvents> Connection::afterPendingEvents(std::function<void()> then) const
{
    return std::make_unique<AfterPendingEvents>(display_, std::move(then));
}

wl_surface* Connection::surfaceOf(QWindow* window)
{
    return static_cast<wl_surface*>(nativeInterface()->nativeResourceForWindow("surface", window));
}

wl_output* Connection::outputOf(QScreen* screen)
{
    return static_cast<wl_output*>(nativeInterface()->nativeResourceForScreen("output", screen));
}

}  // namespace tolvane::windowsystem::wayland
