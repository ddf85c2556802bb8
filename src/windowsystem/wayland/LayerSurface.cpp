#include "windowsystem/wayland/LayerSurface.h"

#include "windowsystem/Log.h"
#include "windowsystem/wayland/Connection.h"
#include "windowsystem/wayland/LayerShellProtocol.h"

#include <QCoreApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWindow>

#include <wayland-client.h>

#include <stdexcept>

namespace tolvane::windowsystem::wayland {

const zwlr_layer_surface_v1_listener LayerSurface::listener = {&LayerSurface::onConfigure, &LayerSurface::onClosed};

void LayerSurface::onConfigure(void* data, zwlr_layer_surface_v1* layerSurface, std::uint32_t serial, std::uint32_t,
                               std::uint32_t)
{
    // The size is always the one asked for: the surface is anchored to at
    // most one edge of each axis.
    zwlr_layer_surface_v1_ack_configure(layerSurface, serial);
    static_cast<LayerSurface*>(data)->configured_ = true;
}

void LayerSurface::onClosed(void* data, zwlr_layer_surface_v1*)
{
    auto* self = static_cast<LayerSurface*>(data);
    self->closedByCompositor_ = true;
    if (!self->configured_)
        return;
    qCInfo(lcWindowSystem, "The compositor closed the panel's layer surface: its output is gone");
    // Whoever hears of it may end this object: not from within a Wayland
    // event, nor from an event of the object's own.
    QMetaObject::invokeMethod(
        qApp,
        [surface = QPointer<LayerSurface>(self)] {
            if (surface != nullptr)
                surface->closed_();
        },
        Qt::QueuedConnection);
}

LayerSurface::LayerSurface(const Connection& connection, QWindow* window, wl_output* output, QSize size,
                           const LayerPlacement& placement, std::function<void()> closed)
    : QObject(window), connection_(connection), surface_(Connection::surfaceOf(window)), closed_(std::move(closed))
{
    if (surface_ == nullptr)
        throw std::runtime_error("the panel's window has no Wayland surface");
    auto* shell = reinterpret_cast<zwlr_layer_shell_v1*>(connection.onPrivateQueue(connection.layerShell()));
    layerSurface_ =
        zwlr_layer_shell_v1_get_layer_surface(shell, surface_, output, ZWLR_LAYER_SHELL_V1_LAYER_TOP, "tolvane");
    wl_proxy_wrapper_destroy(shell);
    zwlr_layer_surface_v1_add_listener(layerSurface_, &listener, this);

    zwlr_layer_surface_v1_set_size(layerSurface_, static_cast<std::uint32_t>(size.width()),
                                   static_cast<std::uint32_t>(size.height()));
    zwlr_layer_surface_v1_set_exclusive_zone(layerSurface_, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    setPlacement(placement);
    wl_surface_commit(surface_);
    try {
        connection.dispatchUntil([this] { return configured_ || closedByCompositor_; }, kConfigureLimit);
    } catch (const std::runtime_error&) {
        release();
        throw;
    }
    if (!configured_) {
        release();
        throw std::runtime_error(closedByCompositor_ ? "the compositor closed the layer surface at once"
                                                     : "the compositor did not configure the layer surface in time");
    }
    connection.toDefaultQueue(layerSurface_);
    window->installEventFilter(this);
}

LayerSurface::~LayerSurface()
{
    release();
}

void LayerSurface::release()
{
    if (layerSurface_ != nullptr)
        zwlr_layer_surface_v1_destroy(layerSurface_);
    layerSurface_ = nullptr;
    surface_ = nullptr;
}

void LayerSurface::place(const LayerPlacement& placement)
{
    if (layerSurface_ == nullptr || placement == placement_)
        return;
    setPlacement(placement);
    // Qt commits only when it draws; the new place needs no new picture.
    wl_surface_commit(surface_);
    connection_.flush();
}

void LayerSurface::takeKeyboard(bool take)
{
    keyboardWanted_ = take;
    updateKeyboard();
}

void LayerSurface::holdKeyboard(bool hold)
{
    if (layerSurface_ == nullptr || hold == held_)
        return;
    held_ = hold;
    // Through none either way: some compositors (KWin) give the keyboard
    // only to a surface that comes to want it, not to one that had it on
    // demand, and give it back to the window that had it only when the
    // surface stops wanting it.
    setKeyboardInteractivity(ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    if (hold)
        setKeyboardInteractivity(ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    else
        updateKeyboard();
}

void LayerSurface::updateKeyboard()
{
    if (layerSurface_ == nullptr || held_ || (holdKeyboardUntilShown_ && !shown_))
        return;
    if (keyboardWanted_
        && zwlr_layer_surface_v1_get_version(layerSurface_) < ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND) {
        qCWarning(lcWindowSystem,
                  "The compositor's layer shell gives a panel no keyboard on demand: keys stay elsewhere");
        return;
    }
    setKeyboardInteractivity(keyboardWanted_ ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_ON_DEMAND
                                             : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
}

void LayerSurface::setKeyboardInteractivity(std::uint32_t interactivity)
{
    if (interactivity == interactivity_)
        return;
    interactivity_ = interactivity;
    zwlr_layer_surface_v1_set_keyboard_interactivity(layerSurface_, interactivity);
    wl_surface_commit(surface_);
    connection_.flush();
}

void LayerSurface::setPlacement(const LayerPlacement& placement)
{
    placement_ = placement;
    zwlr_layer_surface_v1_set_anchor(layerSurface_, placement.anchors);
    zwlr_layer_surface_v1_set_margin(layerSurface_, placement.top, placement.right, placement.bottom, placement.left);
}

bool LayerSurface::eventFilter(QObject* watched, QEvent* event)
{
    // The role object must go before Qt destroys the surface it belongs to.
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
               == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        release();
    // Qt draws and commits the first picture as it handles the first
    // exposure: a keyboard wish held until then is told after it.
    if (event->type() == QEvent::Expose && !shown_ && static_cast<QWindow*>(watched)->isExposed()) {
        shown_ = true;
        if (holdKeyboardUntilShown_)
            QMetaObject::invokeMethod(
                this, [this] { updateKeyboard(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tolvane::windowsystem::wayland
