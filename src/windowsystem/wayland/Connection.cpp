/*
 * Gives the program its own part of Qt's Wayland connection and binds the globals it needs there.
 * The constructor makes a private event queue, puts a registry on it and does one roundtrip so the
 * registry listener fills globals_. bind then creates objects from that list on Qt's default
 * queue. A new object made through an onPrivateQueue wrapper is awaited with dispatchUntil and
 * then handed to Qt's queue with toDefaultQueue. release undoes the constructor, both when
 * construction fails and on destruction, and never touches the display, which stays Qt's.
 */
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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tolvane::windowsystem::wayland {

namespace {

QPlatformNativeInterface* nativeInterface()
{
    return QGuiApplication::platformNativeInterface();
}

// Answers the compositor's liveness ping on xdg_wm_base at once, whatever the serial.
void onPing(void*, xdg_wm_base* wmBase, std::uint32_t serial)
{
    xdg_wm_base_pong(wmBase, serial);
}

// data is the Connection's globals_, so each announcement, at the roundtrip or later on the
// private queue, is appended in arrival order.
void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version)
{
    static_cast<std::vector<Connection::Global>*>(data)->push_back({name, interface, version});
}

// A withdrawn global leaves the list by its numeric name, so bind no longer finds it; objects
// bound from it earlier are not touched here.
void onGlobalRemoved(void* data, wl_registry*, std::uint32_t name)
{
    std::erase_if(*static_cast<std::vector<Connection::Global>*>(data),
                  [name](const Connection::Global& global) { return global.name == name; });
}

}  // namespace

const wl_registry_listener Connection::registryListener = {onGlobal, onGlobalRemoved};
const xdg_wm_base_listener Connection::wmBaseListener = {onPing};

const wl_callback_listener AfterPendingEvents::listener = {&AfterPendingEvents::onDone};

// The sync callback is made on the display proxy and so belongs to Qt's default queue; the flush
// sends the request now rather than whenever Qt next flushes.
AfterPendingEvents::AfterPendingEvents(wl_display* display, std::function<void()> then)
    : then_(std::move(then)), callback_(wl_display_sync(display))
{
    wl_callback_add_listener(callback_, &listener, this);
    wl_display_flush(display);
}

AfterPendingEvents::~AfterPendingEvents()
{
    if (callback_ != nullptr)
        wl_callback_destroy(callback_);
}

// callback_ is cleared before then_ runs, so if then_ ends this object its destructor does not
// destroy the callback a second time.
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

    // The registry is requested through a display wrapper set on the private queue, so the globals
    // arrive there and not on Qt's queue; the wrapper only carries the queue and goes at once.
    auto* display = reinterpret_cast<wl_display*>(onPrivateQueue(display_));
    registry_ = wl_display_get_registry(display);
    wl_proxy_wrapper_destroy(display);
    wl_registry_add_listener(registry_, &registryListener, &globals_);
    // The roundtrip returns once the compositor has answered the registry request, so globals_
    // then holds every global announced so far.
    if (wl_display_roundtrip_queue(display_, queue_) < 0) {
        // A throwing constructor runs no destructor, so release is called here by hand.
        release();
        throw std::runtime_error("the Wayland connection failed");
    }
    layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(zwlr_layer_shell_v1_interface, kLayerShellVersion));
    if (layerShell_ == nullptr) {
        release();
        throw std::runtime_error("the compositor offers no zwlr_layer_shell_v1");
    }
    // The wm base and activation are optional and stay null where not offered; the ping listener
    // needs no data.
    wmBase_ = static_cast<xdg_wm_base*>(bind(xdg_wm_base_interface, kWmBaseVersion));
    if (wmBase_ != nullptr)
        xdg_wm_base_add_listener(wmBase_, &wmBaseListener, nullptr);
    activation_ = static_cast<xdg_activation_v1*>(bind(xdg_activation_v1_interface, kActivationVersion));
}

Connection::~Connection()
{
    release();
}

void Connection::release()
{
    // Objects go before the registry and queue, and each pointer is nulled, so a repeated call
    // does nothing.
    if (activation_ != nullptr)
        xdg_activation_v1_destroy(activation_);
    activation_ = nullptr;
    if (wmBase_ != nullptr)
        xdg_wm_base_destroy(wmBase_);
    if (layerShell_ != nullptr)
        zwlr_layer_shell_v1_destroy(layerShell_);
    wmBase_ = nullptr;
    layerShell_ = nullptr;
    if (registry_ != nullptr)
        wl_registry_destroy(registry_);
    registry_ = nullptr;
    // The queue goes last, after the registry that was assigned to it.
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
    // Qt hands the serial through a pointer-typed value, which is turned back into an integer via
    // quintptr.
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

void* Connection::bind(const wl_interface& interface, std::uint32_t maxVersion) const
{
    // Matches by interface name alone, so of several globals of one interface the first announced
    // wins.
    const auto global = std::find_if(globals_.begin(), globals_.end(), [&interface](const Global& offered) {
        return offered.interface == interface.name;
    });
    if (global == globals_.end())
        return nullptr;
    // The new object comes on the queue of the registry's wrapper: Qt's.
    auto* registry = static_cast<wl_registry*>(wl_proxy_create_wrapper(registry_));
    if (registry == nullptr)
        throw std::runtime_error("cannot wrap a Wayland object");
    // A null queue means the default one; the bound proxy inherits the wrapper's queue. Example: a
    // compositor offering layer shell 5 is bound at 4, one offering 3 at 3.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(registry), nullptr);
    void* bound = (wl_registry_bind(registry, global->name, &interface, std::min(global->version, maxVersion)));
    wl_proxy_wrapper_destroy(registry);
    return bound;
}

bool Connection::dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) const
{
    const auto failed = [] {
        return std::runtime_error(std::string("the Wayland connection failed: ") + std::strerror(errno));
    };
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Preparing fails while events already wait on the private queue; they are dispatched
        // first, so done() sees them before any blocking.
        while (wl_display_prepare_read_queue(display_, queue_) != 0) {
            if (wl_display_dispatch_queue_pending(display_, queue_) < 0)
                throw failed();
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The prepared read must be cancelled before returning. left is truncated to whole
        // milliseconds, so 0.7 ms left counts as 0 and ends the wait.
        if (done() || left.count() <= 0) {
            wl_display_cancel_read(display_);
            return done();
        }
        // Flushed before polling so that requests just made, such as a commit, reach the
        // compositor and it can answer.
        wl_display_flush(display_);
        pollfd descriptor{wl_display_get_fd(display_), POLLIN, 0};
        // When readable, reading ends the prepared read and sorts events into every queue; on
        // timeout or a poll error the read is cancelled and the loop checks the deadline again.
        if (poll(&descriptor, 1, static_cast<int>(left.count())) > 0) {
            if (wl_display_read_events(display_) < 0)
                throw failed();
        } else {
            wl_display_cancel_read(display_);
        }
        // Only the private queue is dispatched here; events read for Qt's queue wait there for
        // Qt's loop.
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

int Connection::socket() const
{
    return wl_display_get_fd(display_);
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
