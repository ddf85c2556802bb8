#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>

#include <chrono>
#include <cstdint>
#include <optional>

class QWindow;
struct xdg_popup;
struct xdg_popup_listener;
struct xdg_surface;
struct xdg_surface_listener;

namespace tolvane::windowsystem::wayland {

class Connection;
class LayerSurface;

// A window shown as an xdg_popup of a layer surface, so that a compositor
// which tiles every toplevel shows it beside what it was opened on: the
// compositor keeps it on the output, gives the program's surfaces the pointer
// and the keyboard while it is open (a popup grab) and ends it by a click
// elsewhere, which closes the window. The window must be one Qt gives no role
// of its own (Qt::BypassWindowManagerHint under
// QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT). The role lasts while the window
// is shown: it goes when the window hides, and the surface gets it anew
// before Qt draws into it again. Up to Qt 6.8 that is a new wl_surface each
// time the window is shown; from Qt 6.9 the window keeps one wl_surface for
// its whole life and unmaps it when hidden.
class PopupSurface : public QObject {
    Q_OBJECT
public:
    static const xdg_surface_listener surfaceListener;
    static const xdg_popup_listener popupListener;
    // How long the popup's first configure is awaited.
    static constexpr std::chrono::milliseconds kConfigureLimit{2000};

    PopupSurface(const Connection& connection, QWindow* window);
    ~PopupSurface() override;

    // Where the window stands when it is next shown: its top-left corner at a
    // point of the parent surface, at the given size. Throws
    // std::runtime_error when the window is no Wayland window of Qt's, the
    // compositor does not configure the popup in time, or the connection
    // fails while waiting for the compositor.
    void prepare(const LayerSurface& parent, QPoint at, QSize size);

    // Where the compositor put the window's top-left corner, in the parent
    // surface's coordinates, while the window has the role.
    std::optional<QPoint> placed() const { return placed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Connected to Qt's signals by name: a failure is logged and closes the
    // window.
    Q_INVOKABLE void assignRole();
    Q_INVOKABLE void releaseRole();
    void giveRole();
    void followPlatformWindow();

    static void onSurfaceConfigure(void* data, xdg_surface* surface, std::uint32_t serial);
    static void onPopupConfigure(void* data, xdg_popup* popup, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height);
    static void onPopupDone(void* data, xdg_popup* popup);

    const Connection& connection_;
    QWindow* window_;
    // Qt's platform window, whose signals tell when its wl_surface comes and goes.
    QPointer<QObject> platformWindow_;
    QPointer<const LayerSurface> parent_;
    QPoint at_;
    QSize size_;
    xdg_surface* xdgSurface_ = nullptr;
    xdg_popup* popup_ = nullptr;
    bool configured_ = false;
    std::optional<QPoint> placed_;
};

}  // namespace tolvane::windowsystem::wayland
