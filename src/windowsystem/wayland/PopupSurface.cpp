#include "windowsystem/wayland/PopupSurface.h"

#include "windowsystem/Log.h"
#include "windowsystem/wayland/Connection.h"
#include "windowsystem/wayland/LayerShellProtocol.h"
#include "windowsystem/wayland/LayerSurface.h"

#include "xdg-shell-client-protocol.h"

#include <QEvent>
#include <QMetaMethod>
#include <QWindow>
#include <qpa/qplatformwindow.h>

#include <stdexcept>
#include <string>

namespace tolvane::windowsystem::wayland {

namespace {

// The signals by which Qt's Wayland platform window tells that its
// wl_surface was made (each time the window is shown, up to Qt 6.8) and that
// the surface's role goes while the surface still exists (each time the window
// hides): Qt 6.8 and later tell the role's end, and say that the surface is
// destroyed only once it is; earlier versions say so just before.
constexpr const char* kSurfaceCreated = "wlSurfaceCreated()";
constexpr const char* kRoleDestroyed = "surfaceRoleDestroyed()";
constexpr const char* kSurfaceDestroyed = "wlSurfaceDestroyed()";

bool hasSignal(const QObject* sender, const char* signal)
{
    return sender->metaObject()->indexOfSignal(signal) >= 0;
}

void connectSignal(QObject* sender, const char* signal, QObject* receiver, const char* method)
{
    const int signalIndex = sender->metaObject()->indexOfSignal(signal);
    const int slotIndex = receiver->metaObject()->indexOfMethod(method);
    if (signalIndex < 0 || slotIndex < 0
        || !QObject::connect(sender, sender->metaObject()->method(signalIndex), receiver,
                             receiver->metaObject()->method(slotIndex)))
        throw std::runtime_error(std::string("Qt's Wayland window has no signal ") + signal);
}

}  // namespace

const xdg_surface_listener PopupSurface::surfaceListener = {&PopupSurface::onSurfaceConfigure};
// repositioned comes from xdg_wm_base version 3 on, which is not bound.
const xdg_popup_listener PopupSurface::popupListener = {&PopupSurface::onPopupConfigure, &PopupSurface::onPopupDone,
                                                        nullptr};

void PopupSurface::onSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial)
{
    xdg_surface_ack_configure(surface, serial);
    static_cast<PopupSurface*>(data)->configured_ = true;
}

void PopupSurface::onPopupConfigure(void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t)
{
    // The size is always the one asked for: the positioner allows the
    // compositor to slide and flip the popup, not to resize it.
    static_cast<PopupSurface*>(data)->placed_ = QPoint(x, y);
}

void PopupSurface::onPopupDone(void* data, xdg_popup*)
{
    // The compositor ended the popup (a click outside the program): the
    // window closes once this event has been handled, which also takes the
    // role away.
    QMetaObject::invokeMethod(static_cast<PopupSurface*>(data)->window_, &QWindow::close, Qt::QueuedConnection);
}

PopupSurface::PopupSurface(const Connection& connection, QWindow* window)
    : QObject(window), connection_(connection), window_(window)
{
    window->installEventFilter(this);
}

bool PopupSurface::eventFilter(QObject* watched, QEvent* event)
{
    // A wl_surface that Qt keeps while the window is hidden takes the role
    // anew when the window is next shown.
    if (watched == window_ && event->type() == QEvent::Hide)
        releaseRole();
    return QObject::eventFilter(watched, event);
}

PopupSurface::~PopupSurface()
{
    releaseRole();
}

void PopupSurface::followPlatformWindow()
{
    // Qt's platform window is a QObject too; its class is private to Qt, so
    // its signals are found by name.
    auto* platformWindow = dynamic_cast<QObject*>(window_->handle());
    if (platformWindow == nullptr)
        throw std::runtime_error("the popup's window has no Wayland window of Qt's");
    if (platformWindow == platformWindow_)
        return;
    connectSignal(platformWindow, kSurfaceCreated, this, "assignRole()");
    // The role objects must go before the surface they belong to.
    connectSignal(platformWindow, hasSignal(platformWindow, kRoleDestroyed) ? kRoleDestroyed : kSurfaceDestroyed, this,
                  "releaseRole()");
    platformWindow_ = platformWindow;
}

void PopupSurface::prepare(const LayerSurface& parent, QPoint at, QSize size)
{
    followPlatformWindow();
    parent_ = &parent;
    at_ = at;
    size_ = size;
    // A window that has never been shown has its surface already, and so,
    // from Qt 6.9, has a hidden one; up to Qt 6.8 a window shown before gets
    // a new one when shown, and the role then.
    giveRole();
}

void PopupSurface::assignRole()
{
    try {
        giveRole();
    } catch (const std::runtime_error& error) {
        // Without its role the surface would never appear, and the window
        // would hold Qt's popup state: it closes again.
        qCWarning(lcWindowSystem, "The popup cannot be shown: %s", error.what());
        QMetaObject::invokeMethod(window_, &QWindow::close, Qt::QueuedConnection);
    }
}

void PopupSurface::giveRole()
{
    wl_surface* surface = Connection::surfaceOf(window_);
    if (xdgSurface_ != nullptr || parent_ == nullptr || parent_->handle() == nullptr || surface == nullptr)
        return;
    if (connection_.wmBase() == nullptr)
        throw std::runtime_error("the compositor offers no xdg_wm_base for popups");

    auto* wmBase = reinterpret_cast<xdg_wm_base*>(connection_.onPrivateQueue(connection_.wmBase()));
    xdgSurface_ = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_positioner* positioner = xdg_wm_base_create_positioner(wmBase);
    wl_proxy_wrapper_destroy(wmBase);
    xdg_positioner_set_size(positioner, size_.width(), size_.height());
    xdg_positioner_set_anchor_rect(positioner, at_.x(), at_.y(), 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(
        positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y
                        | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    popup_ = xdg_surface_get_popup(xdgSurface_, nullptr, positioner);
    xdg_positioner_destroy(positioner);
    zwlr_layer_surface_v1_get_popup(parent_->handle(), popup_);
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    xdg_popup_add_listener(popup_, &popupListener, this);
    // The input event that opened the popup lets it take the pointer and the
    // keyboard.
    xdg_popup_grab(popup_, connection_.seat(), connection_.lastInputSerial());
    wl_surface_commit(surface);
    configured_ = false;
    bool configured = false;
    try {
        configured = connection_.dispatchUntil([this] { return configured_; }, kConfigureLimit);
    } catch (const std::runtime_error&) {
        releaseRole();
        throw;
    }
    if (!configured) {
        releaseRole();
        throw std::runtime_error("the compositor did not configure the popup in time");
    }
    connection_.toDefaultQueue(xdgSurface_);
    connection_.toDefaultQueue(popup_);
}

void PopupSurface::releaseRole()
{
    // The role objects go before the surface they belong to.
    if (popup_ != nullptr)
        xdg_popup_destroy(popup_);
    if (xdgSurface_ != nullptr)
        xdg_surface_destroy(xdgSurface_);
    popup_ = nullptr;
    xdgSurface_ = nullptr;
    placed_.reset();
}

}  // namespace tolvane::windowsystem::wayland
