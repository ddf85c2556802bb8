#include "windowsystem/wayland/PointerTracker.h"

#include "windowsystem/Log.h"
#include "windowsystem/wayland/Connection.h"

#include <QGuiApplication>

#include <wayland-client.h>

namespace tolvane::windowsystem::wayland {

namespace {

QWindow* windowOf(wl_surface* surface)
{
    if (surface == nullptr)
        return nullptr;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() != nullptr && Connection::surfaceOf(window) == surface)
            return window;
    }
    return nullptr;
}

// Events the tracker has no use for.
void onSeatName(void*, wl_seat*, const char*) {}
void onAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, std::uint32_t) {}
void onAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void onAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

// The pointer's release request came with wl_seat 3.
void releasePointer(wl_pointer* pointer)
{
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
}

}  // namespace

// Built field by field: the bindings of a newer libwayland list events of
// later versions too, which an object bound at kSeatVersion never receives.
const wl_seat_listener PointerTracker::seatListener = [] {
    wl_seat_listener listener{};
    listener.capabilities = &PointerTracker::onCapabilities;
    listener.name = onSeatName;
    return listener;
}();

const wl_pointer_listener PointerTracker::pointerListener = [] {
    wl_pointer_listener listener{};
    listener.enter = &PointerTracker::onEnter;
    listener.leave = &PointerTracker::onLeave;
    listener.motion = &PointerTracker::onMotion;
    listener.button = &PointerTracker::onButton;
    listener.axis = onAxis;
    listener.frame = onFrame;
    listener.axis_source = onAxisSource;
    listener.axis_stop = onAxisStop;
    listener.axis_discrete = onAxisDiscrete;
    return listener;
}();

PointerTracker::PointerTracker(const Connection& connection, std::function<void(const QWindow*)> grabEnded,
                               std::function<void(const QWindow*)> left)
    : grabEnded_(std::move(grabEnded)), left_(std::move(left))
{
    // The seat's capabilities come as its first event, on Qt's queue.
    seat_ = static_cast<wl_seat*>(connection.bind(wl_seat_interface, kSeatVersion));
    if (seat_ == nullptr) {
        qCInfo(lcWindowSystem, "The compositor offers no seat: the pointer is over no window of the panel's");
        return;
    }
    wl_seat_add_listener(seat_, &seatListener, this);
    connection.flush();
}

PointerTracker::~PointerTracker()
{
    if (pointer_ != nullptr)
        releasePointer(pointer_);
    if (seat_ != nullptr) {
        if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(seat_);
        else
            wl_seat_destroy(seat_);
    }
}

void PointerTracker::onCapabilities(void* data, wl_seat* seat, std::uint32_t capabilities)
{
    auto* self = static_cast<PointerTracker*>(data);
    const bool hasPointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (hasPointer && self->pointer_ == nullptr) {
        self->pointer_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->pointer_, &pointerListener, self);
        qCInfo(lcWindowSystem, "The seat has a pointer");
    } else if (!hasPointer && self->pointer_ != nullptr) {
        qCInfo(lcWindowSystem, "The seat has lost its pointer");
        self->losePointer();
    }
}

void PointerTracker::losePointer()
{
    releasePointer(pointer_);
    pointer_ = nullptr;
    buttonsHeld_ = 0;
    QWindow* held = grabWindow_;
    grabWindow_ = nullptr;
    QWindow* window = window_;
    window_ = nullptr;
    if (held != nullptr)
        grabEnded_(held);
    else if (window != nullptr)
        left_(window);
}

std::optional<QPoint> PointerTracker::point() const
{
    if (window_ == nullptr)
        return std::nullopt;
    return point_;
}

void PointerTracker::onEnter(void* data, wl_pointer*, std::uint32_t, wl_surface* surface, wl_fixed_t x, wl_fixed_t y)
{
    auto* self = static_cast<PointerTracker*>(data);
    self->window_ = windowOf(surface);
    // A grab of the program's ends with a release while the pointer is in:
    // one that gave none (a drag and drop took the pointer away) is over.
    self->buttonsHeld_ = 0;
    self->grabWindow_ = nullptr;
    self->moved(x, y);
}

void PointerTracker::onLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*)
{
    // The pointer leaves the one surface it entered last, also where that
    // surface is gone and the leave names none.
    auto* self = static_cast<PointerTracker*>(data);
    QWindow* window = self->window_;
    self->window_ = nullptr;
    if (window != nullptr && self->grabWindow_ == nullptr)
        self->left_(window);
}

void PointerTracker::onMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y)
{
    static_cast<PointerTracker*>(data)->moved(x, y);
}

void PointerTracker::moved(wl_fixed_t x, wl_fixed_t y)
{
    if (window_ != nullptr)
        point_ = window_->mapToGlobal(QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y))).toPoint();
}

void PointerTracker::onButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state)
{
    auto* self = static_cast<PointerTracker*>(data);
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
        if (self->buttonsHeld_++ == 0)
            self->grabWindow_ = self->window_;
        return;
    }
    // A button held since before the pointer came gives a release only.
    if (self->buttonsHeld_ == 0 || --self->buttonsHeld_ > 0)
        return;
    QWindow* released = self->grabWindow_;
    self->grabWindow_ = nullptr;
    if (released != nullptr)
        self->grabEnded_(released);
}

}  // namespace tolvane::windowsystem::wayland
