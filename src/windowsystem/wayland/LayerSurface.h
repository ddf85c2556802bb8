#pragma once

#include "windowsystem/wayland/LayerPlacement.h"

#include <QObject>
#include <QSize>

#include <chrono>
#include <functional>

class QWindow;
struct wl_output;
struct wl_surface;
struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;

namespace tolvane::windowsystem::wayland {

class Connection;

// A window made a layer surface on the top layer of one output: it stands
// above the ordinary windows, pushes none of them aside (exclusive zone 0)
// and takes the keyboard only when asked to (takeKeyboard). The window must exist natively, with
// Qt::BypassWindowManagerHint under QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT so
// that Qt gives it no role of its own, and must not have been shown: the role
// is given and the first configure acknowledged before Qt draws into it. The
// layer surface ends with the window's native surface. The compositor may
// close it, when its output goes: it then shows nothing until the window
// gets a new native surface and a new layer surface.
class LayerSurface : public QObject {
public:
    static const zwlr_layer_surface_v1_listener listener;
    // How long the first configure is awaited: a compositor that neither
    // configures nor closes the surface by then (its output going at that
    // moment) leaves it unusable.
    static constexpr std::chrono::milliseconds kConfigureLimit{2000};

    // `closed` runs from Qt's event loop once the compositor has closed the
    // surface after its first configure. Throws std::runtime_error when the
    // window has no Wayland surface, the compositor closes the surface or
    // does not configure it in time, or the connection fails.
    LayerSurface(const Connection& connection, QWindow* window, wl_output* output, QSize size,
                 const LayerPlacement& placement, std::function<void()> closed);
    ~LayerSurface() override;

    // Moves the surface: anchors and margins take effect at once.
    void place(const LayerPlacement& placement);
    const LayerPlacement& placement() const { return placement_; }

    // Whether the surface may have the keyboard: on demand, as a click gives
    // it, or not at all. Some compositors (sway 1.7) give a surface that may
    // have it the keyboard for good, so that no other window gets keys.
    void takeKeyboard(bool take);
    // Lets the surface take the keyboard only once it has shown its first
    // picture, for compositors (sway from 1.9) that give it to an on-demand
    // surface as it maps: until then takeKeyboard only records the wish.
    void holdKeyboardUntilShown() { holdKeyboardUntilShown_ = true; }
    // While held the surface has the keyboard exclusively, as the compositor
    // gives it at once, whatever takeKeyboard asks meanwhile; once let go it
    // has none for a moment, so that the compositor gives the keyboard back
    // to the window that had it, and then as takeKeyboard last asked.
    void holdKeyboard(bool hold);

    zwlr_layer_surface_v1* handle() const { return layerSurface_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setPlacement(const LayerPlacement& placement);
    // Tells the compositor the interactivity that the wishes above make.
    void updateKeyboard();
    void setKeyboardInteractivity(std::uint32_t interactivity);
    void release();

    static void onConfigure(void* data, zwlr_layer_surface_v1* layerSurface, std::uint32_t serial, std::uint32_t width,
                            std::uint32_t height);
    static void onClosed(void* data, zwlr_layer_surface_v1* layerSurface);

    const Connection& connection_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layerSurface_ = nullptr;
    LayerPlacement placement_{0};
    std::function<void()> closed_;
    bool configured_ = false;
    bool closedByCompositor_ = false;
    // What takeKeyboard last asked, whether the keyboard is held, and the
    // interactivity the compositor was last told.
    bool keyboardWanted_ = false;
    bool held_ = false;
    bool holdKeyboardUntilShown_ = false;
    bool shown_ = false;
    std::uint32_t interactivity_ = 0;
};

}  // namespace tolvane::windowsystem::wayland
