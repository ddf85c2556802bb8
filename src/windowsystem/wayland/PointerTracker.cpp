#include "windowsystem/wayland/PointerTracker.h"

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
void onAxis(void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {}
void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, std::uint32_t) {}
void onAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void onAxisDiscrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}
void onAxisValue120(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

}  // namespace

const wl_pointer_listener PointerTracker::listener_ = {&PointerTracker::onEnter,
                                                       &PointerTracker::onLeave,
                                                       &PointerTracker::onMotion,
                                                       &PointerTracker::onButton,
                                                       onAxis,
                                                       onFrame,
                                                       onAxisSource,
                                                       onAxisStop,
                                                       onAxisDiscrete,
                                                       onAxisValue120};

PointerTracker::PointerTracker(const Connection& connection, std::function<void(const QWindow*)> grabEnded,
                               std::function<void(const QWindow*)> left)
    : grabEnded_(std::move(grabEnded)), left_(std::move(left))
{
    // Made on Qt's queue, whose events Qt dispatches on this thread.
    if (wl_seat* seat = connection.seat()) {
        pointer_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(pointer_, &listener_, this);
        connection.flush();
    }
}

PointerTracker::~PointerTracker()
{
    if (pointer_ != nullptr)
        wl_pointer_release(pointer_);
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
