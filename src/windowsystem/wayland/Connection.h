#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QScreen;
class QWindow;
struct wl_callback;
struct wl_callback_listener;
struct wl_registry_listener;
struct xdg_wm_base_listener;
struct wl_display;
struct wl_event_queue;
struct wl_interface;
struct wl_proxy;
struct wl_registry;
struct wl_surface;
struct wl_output;
struct wl_seat;
struct zwlr_layer_shell_v1;
struct xdg_activation_v1;
struct xdg_wm_base;

namespace tolvane::windowsystem::wayland {

// A function that runs once every event the compositor sent before it was
// made has been dispatched on Qt's queue (a wl_display.sync); destroyed
// before that, it never runs.
class AfterPendingEvents {
public:
    static const wl_callback_listener listener;

    AfterPendingEvents(wl_display* display, std::function<void()> then);
    ~AfterPendingEvents();
    AfterPendingEvents(const AfterPendingEvents&) = delete;
    AfterPendingEvents& operator=(const AfterPendingEvents&) = delete;

private:
    static void onDone(void* data, wl_callback* callback, std::uint32_t);

    std::function<void()> then_;
    wl_callback* callback_;
};

// The program's share of Qt's Wayland connection: the globals Qt does not
// bind for it (the layer shell, an xdg_wm_base for the layer surface's
// popups, and xdg_activation_v1 for the programs it starts where the
// compositor offers it), each at a version this program states, and a private
// event queue on which a new surface's first configure is awaited, for a
// limited time. Everything else it binds lives on Qt's default queue, which
// Qt's event loop dispatches. Needs the QApplication on the wayland platform.
class Connection {
public:
    // The versions this program speaks: layer shell 4 brings keyboard
    // interactivity on demand, xdg_wm_base 2 is all a popup needs.
    static constexpr std::uint32_t kLayerShellVersion = 4;
    static constexpr std::uint32_t kWmBaseVersion = 2;
    static constexpr std::uint32_t kActivationVersion = 1;
    static const wl_registry_listener registryListener;
    static const xdg_wm_base_listener wmBaseListener;

    // Throws std::runtime_error when Qt runs on another platform or the
    // compositor offers no zwlr_layer_shell_v1.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    xdg_wm_base* wmBase() const { return wmBase_; }
    // Null where the compositor offers no activation.
    xdg_activation_v1* activation() const { return activation_; }
    wl_seat* seat() const;
    // The serial of the last input event Qt received, for a popup's grab.
    unsigned int lastInputSerial() const;

    // Binds the first global of the interface the compositor offers, at its
    // version or at maxVersion where that is lower, on Qt's queue; null where
    // none is offered. A listener added before control returns to Qt's event
    // loop hears every event of the new object.
    void* bind(const wl_interface& interface, std::uint32_t maxVersion) const;

    // A wrapper of proxy whose new objects are created on the private queue;
    // destroy it with wl_proxy_wrapper_destroy.
    wl_proxy* onPrivateQueue(void* proxy) const;
    // Dispatches the private queue until done() holds, for at most `limit`;
    // false when done() still does not hold. Throws std::runtime_error when
    // the connection fails first.
    bool dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) const;
    // Moves a proxy, and what it receives from now on, to Qt's queue.
    void toDefaultQueue(void* proxy) const;

    // Sends what is buffered now, since Qt's event loop may not flush soon.
    void flush() const;

    // Runs `then` once the events the compositor has sent so far have been
    // dispatched on Qt's queue, unless the returned object goes first.
    std::unique_ptr<AfterPendingEvents> afterPendingEvents(std::function<void()> then) const;

    // The socket Qt's connection speaks over.
    int socket() const;

    static wl_surface* surfaceOf(QWindow* window);
    static wl_output* outputOf(QScreen* screen);

    // A global the compositor announced.
    struct Global {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };

private:
    void release();

    wl_display* display_ = nullptr;
    wl_event_queue* queue_ = nullptr;
    // Kept on the private queue, so that a global announced later (a seat)
    // can still be bound.
    wl_registry* registry_ = nullptr;
    std::vector<Global> globals_;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    xdg_wm_base* wmBase_ = nullptr;
    xdg_activation_v1* activation_ = nullptr;
};

}  // namespace tolvane::windowsystem::wayland
