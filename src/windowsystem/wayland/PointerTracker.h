#pragma once

#include <QPoint>
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <optional>

struct wl_pointer;
struct wl_pointer_listener;
struct wl_seat;
struct wl_seat_listener;
struct wl_surface;

namespace tolvane::windowsystem::wayland {

class Connection;

// Where the pointer is, as far as a Wayland client can tell: a compositor
// speaks of the pointer only while it is over one of the client's surfaces,
// by enter, motion and leave, in surface coordinates, mapped here to global
// ones through the window's position as Qt maps them. The tracker binds the
// seat itself, at a version whose every event it handles, and has a
// wl_pointer of its own there, so that it hears of every surface of the
// program, also of those a modal window blocks, to which Qt passes no pointer
// events. The wl_pointer follows the seat's pointer capability: a seat may
// have no pointer yet (a keyboard-only machine, a mouse plugged in later) or
// lose it for a while; without one the pointer is over no window. Keeps the
// program's window the pointer is in and its point there. Also keeps the
// window that holds the pointer while a button pressed on it is down (the
// compositor's implicit grab).
class PointerTracker {
public:
    // wl_seat 5 brings the pointer's release (3) and its frames (5); later
    // versions bring nothing the tracker uses.
    static constexpr std::uint32_t kSeatVersion = 5;
    static const wl_seat_listener seatListener;
    static const wl_pointer_listener pointerListener;

    // grabEnded runs when the last button held on a window comes up; left
    // when the pointer leaves a window with no button held.
    PointerTracker(const Connection& connection, std::function<void(const QWindow*)> grabEnded,
                   std::function<void(const QWindow*)> left);
    ~PointerTracker();
    PointerTracker(const PointerTracker&) = delete;
    PointerTracker& operator=(const PointerTracker&) = delete;

    // The program's window the pointer is in, or null.
    QWindow* window() const { return window_; }
    // Where the pointer is over that window; nothing when it is over none,
    // or the seat has no pointer.
    std::optional<QPoint> point() const;
    // The window a held button was pressed on, or null.
    QWindow* grabWindow() const { return grabWindow_; }

private:
    static void onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
    static void onEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface, std::int32_t x,
                        std::int32_t y);
    static void onLeave(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface);
    static void onMotion(void* data, wl_pointer* pointer, std::uint32_t time, std::int32_t x, std::int32_t y);
    static void onButton(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                         std::uint32_t button, std::uint32_t state);
    // x and y are wl_fixed_t surface coordinates.
    void moved(std::int32_t x, std::int32_t y);
    // Lets the seat's pointer go, and with it the window it was over and any
    // grab: no release or leave comes for a pointer that is gone.
    void losePointer();

    std::function<void(const QWindow*)> grabEnded_;
    std::function<void(const QWindow*)> left_;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    QPointer<QWindow> window_;
    QPointer<QWindow> grabWindow_;
    int buttonsHeld_ = 0;
    QPoint point_;
};

}  // namespace tolvane::windowsystem::wayland
