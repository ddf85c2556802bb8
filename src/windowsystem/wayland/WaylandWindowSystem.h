#pragma once

#include "windowsystem/WindowSystem.h"
#include "windowsystem/wayland/CompositorTraits.h"

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <memory>

class QScreen;
class QWindow;

namespace tolvane::windowsystem::wayland {

class ActivationTokens;
class AfterPendingEvents;
class Connection;
class LayerSurface;
class PointerTracker;

// The seam on a Wayland compositor that offers the layer shell: the panel is
// a layer surface on the top layer of the output that holds it, placed by
// anchors and margins (LayerPlacement.h). A layer surface stays on its
// output: the panel moves to another output when it is put there other than
// by the hand holding it, or when the hand lets go of it there, and when its
// output goes away. Where no output takes it (the compositor closes its
// surface, as for an output that went at the same moment, or does not
// configure it in time) the panel stands on none, shown nowhere, until the
// outputs change. The docking rules count from its output's frame. The
// compositor tells a client no positions, so the panel's position is the one
// last given, and the pointer is known only over the program's own surfaces
// (PointerTracker.h). The panel may take the keyboard on demand, as a click
// gives it, and the program it starts takes it by its activation token;
// where the compositor gives a surface that may take the keyboard the
// keyboard for good, the panel takes it only from a press on it until the
// pointer leaves it or it starts a program.
// Needs the QApplication on the wayland platform with
// QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT set.
class WaylandWindowSystem : public WindowSystem {
public:
    // Throws std::runtime_error when the compositor offers no layer shell.
    WaylandWindowSystem();
    ~WaylandWindowSystem() override;

    QString name() const override;
    void preparePanel(QWidget* panel) override;
    void movePanel(QWidget* panel, QPoint position) override;
    QPoint panelPosition(const QWidget* panel) override;
    void activateOnPress(QWidget* window, unsigned long timestamp) override;
    // For a request the panel's surface holds the keyboard exclusively (so
    // that the compositor gives it at once, without a click), and the token
    // goes to the compositor with an activation request.
    void takeKeyboard(QWidget* panel, const KeyboardRequest& request) override;
    void giveBackKeyboard(QWidget* panel, KeyboardReturn why) override;
    std::optional<QPoint> cursorPos() override;
    PointerTraits pointerTraits() const override;
    QWidget* topLevelAt(QPoint point) override;
    // The menu becomes an xdg_popup of the panel's layer surface
    // (PopupSurface.h); a menu that cannot be one is logged and not opened.
    void popupMenu(QMenu* menu, QWidget* panel, QPoint at) override;
    docking::ScreenLayout screenLayout() override;
    // An activation token (ActivationTokens.h). The panel gives the keyboard
    // back first, so that the program's window may take it.
    QString beginLaunch(const shell::LaunchDescription& program) override;
    void launchFailed(const QString& id) override;

private:
    QScreen* panelScreen() const;
    // Gives the panel's window, which has a native surface that has never
    // been shown, a layer surface on the first of the screens whose output
    // takes it, the panel's place carried over from the frame `from` onto
    // that output; false where none does. Each try that fails leaves a
    // native surface that had a layer role: it is made anew for the next.
    bool standOnFirstOf(const QList<QScreen*>& screens, const QRect& from);
    // Moves the panel's surface to the output that holds it, if another.
    void settleOnOutput();
    // Makes the panel's native window anew and stands it on the first of the
    // screens that takes it; it stays shown, nowhere where none does.
    void moveSurfaceTo(const QList<QScreen*>& screens, const QRect& from);
    void screenAdded(QScreen* screen);
    void screenRemoved(QScreen* screen);
    void surfaceClosed();
    void grabEnded(const QWindow* window);
    void pointerLeft(const QWindow* window);

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<PointerTracker> pointer_;
    std::unique_ptr<ActivationTokens> activationTokens_;
    QPointer<QWidget> panel_;
    // Where the panel's surface stands (Qt's window may lag, see movePanel).
    QPoint position_;
    QPointer<LayerSurface> panelSurface_;
    // The move to another output after the hand let go, once Qt has its
    // release: a surface gone before Qt reads the release leaves Qt's
    // button held.
    std::unique_ptr<AfterPendingEvents> settleAfterRelease_;
    std::unique_ptr<AfterPendingEvents> remakeToGiveBackKeyboard_;
    // The screen whose output holds the panel's surface, and that output's
    // frame, which stays known once the screen is gone.
    QPointer<QScreen> panelScreen_;
    QRect panelFrame_;
    // How the compositor departs from the protocols (CompositorTraits.h).
    CompositorTraits compositor_;
    QMetaObject::Connection screenAddedConnection_;
    QMetaObject::Connection screenRemovedConnection_;
    // Whether the panel may take the keyboard on demand when nobody works it;
    // where that makes its surface active, only once a press has.
    bool keyboardOnDemand_ = true;
};

}  // namespace tolvane::windowsystem::wayland
