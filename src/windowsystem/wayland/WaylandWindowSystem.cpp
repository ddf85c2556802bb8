#include "windowsystem/wayland/WaylandWindowSystem.h"

#include "windowsystem/Log.h"
#include "windowsystem/ScreenLayout.h"
#include "windowsystem/wayland/ActivationTokens.h"
#include "windowsystem/wayland/CompositorIdentity.h"
#include "windowsystem/wayland/Connection.h"
#include "windowsystem/wayland/LayerSurface.h"
#include "windowsystem/wayland/OutputMoves.h"
#include "windowsystem/wayland/PointerTracker.h"
#include "windowsystem/wayland/PopupSurface.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <stdexcept>

namespace tolvane::windowsystem::wayland {

namespace {

QWidget* widgetOf(const QWindow* window)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

}  // namespace

WaylandWindowSystem::WaylandWindowSystem()
    : connection_(std::make_unique<Connection>()),
      pointer_(std::make_unique<PointerTracker>(
          *connection_, [this](const QWindow* window) { grabEnded(window); },
          [this](const QWindow* window) { pointerLeft(window); })),
      activationTokens_(std::make_unique<ActivationTokens>(*connection_)),
      outputs_(std::make_unique<OutputMoves>(*connection_, [this](LayerSurface& surface) { surfaceMade(surface); }))
{
    const CompositorIdentity compositor = identifyCompositor(connection_->socket());
    compositor_ = compositorTraits(compositor);
    keyboardOnDemand_ = !compositor_.onDemandKeyboardKeptForGood && !compositor_.activatedWhenOnDemand;
    qCInfo(lcWindowSystem).noquote() << describeCompositor(compositor, compositor_);
}

WaylandWindowSystem::~WaylandWindowSystem() = default;

QString WaylandWindowSystem::name() const
{
    return QStringLiteral("wayland");
}

void WaylandWindowSystem::preparePanel(QWidget* panel)
{
    if (panel->isVisible())
        throw std::logic_error("preparePanel must run before the panel is shown");
    // Without a shell role of Qt's the window can take the layer role.
    panel->setWindowFlag(Qt::BypassWindowManagerHint, true);
    outputs_->standPanel(panel);
}

void WaylandWindowSystem::surfaceMade(LayerSurface& surface)
{
    if (compositor_.onDemandKeyboardGivenOnMap)
        surface.holdKeyboardUntilShown();
    surface.takeKeyboard(keyboardOnDemand_);
}

LayerSurface* WaylandWindowSystem::surfaceOf(const QWidget* panel) const
{
    return panel != nullptr && panel == outputs_->panel() ? outputs_->surface() : nullptr;
}

void WaylandWindowSystem::movePanel(QWidget* panel, QPoint position)
{
    if (panel == outputs_->panel())
        outputs_->setPosition(position);
    LayerSurface* surface = surfaceOf(panel);
    if (surface == nullptr) {
        panel->move(position);
        return;
    }
    const bool held = pointer_->grabWindow() == panel->windowHandle();
    surface->place(placementFor(toRect(QRect(position, panel->frameSize())), toRect(outputs_->screen()->geometry())));
    // Qt maps the pointer's surface coordinates to global ones through the
    // window's position, which therefore follows the surface; but where the
    // compositor gives them from the surface's place at the press while a
    // button pressed on the panel is held, the window stays there till the
    // grab ends.
    if (!compositor_.grabCoordinatesFromPressPlace || !held)
        panel->move(position);
    // A new surface would end the hand's hold: the panel changes output when
    // the hand lets go.
    if (!held)
        outputs_->settle();
}

void WaylandWindowSystem::grabEnded(const QWindow* window)
{
    QWidget* panel = outputs_->panel();
    if (panel == nullptr || outputs_->surface() == nullptr || window != panel->windowHandle())
        return;
    panel->move(outputs_->position());
    settleAfterRelease_ = connection_->afterPendingEvents([this] { outputs_->settle(); });
}

QPoint WaylandWindowSystem::panelPosition(const QWidget* panel)
{
    return panel == outputs_->panel() ? outputs_->position() : panel->pos();
}

void WaylandWindowSystem::activateOnPress(QWidget* window, unsigned long)
{
    LayerSurface* surface = surfaceOf(window);
    if (surface == nullptr)
        return;
    // Where a surface that may take the keyboard on demand is made active,
    // the panel's may from the first press on it, which makes it active
    // anyway, and keeps that, as programs started from it expect.
    if (compositor_.activatedWhenOnDemand)
        keyboardOnDemand_ = true;
    // On every press, whether Qt counts the panel active or not: Qt may miss
    // a leave that follows an enter closely, and the activation token a
    // launch from the press asks for is granted to a surface only while it
    // has the keyboard.
    surface->takeKeyboard(true);
}

void WaylandWindowSystem::takeKeyboard(QWidget* panel, const KeyboardRequest& request)
{
    LayerSurface* surface = surfaceOf(panel);
    if (surface == nullptr)
        return;
    surface->holdKeyboard(true);
    activationTokens_->activate(request.activationToken, Connection::surfaceOf(panel->windowHandle()));
}

void WaylandWindowSystem::giveBackKeyboard(QWidget* panel, KeyboardReturn why)
{
    LayerSurface* surface = surfaceOf(panel);
    if (surface == nullptr)
        return;
    // Let go, the compositor gives the keyboard to the window that had it,
    // and a program just started takes it by its token.
    surface->holdKeyboard(false);
    // Where only the surface's going gives it back, the surface goes and
    // comes back once the compositor has seen it let go, outside the key's
    // handling, which the window's end would cut short.
    if (why == KeyboardReturn::ToPrevious && compositor_.keyboardKeptUntilSurfaceGoes)
        remakeToGiveBackKeyboard_ = connection_->afterPendingEvents([this] {
            if (outputs_->surface() == nullptr)
                return;
            // The new surface must not be made active as it maps.
            if (compositor_.activatedWhenOnDemand)
                keyboardOnDemand_ = false;
            outputs_->remake();
        });
}

void WaylandWindowSystem::pointerLeft(const QWindow* window)
{
    QWidget* panel = outputs_->panel();
    if (panel != nullptr && outputs_->surface() != nullptr && window == panel->windowHandle())
        outputs_->surface()->takeKeyboard(keyboardOnDemand_);
}

QString WaylandWindowSystem::beginLaunch(const shell::LaunchDescription& program)
{
    // A launch follows a press on the panel, which gave its surface the
    // keyboard by the time the compositor sees the request, though Qt may
    // not know yet.
    QWindow* window = outputs_->panel() != nullptr ? outputs_->panel()->windowHandle() : nullptr;
    QString token =
        activationTokens_->request(program.applicationId, window != nullptr ? Connection::surfaceOf(window) : nullptr);
    // Where the panel takes the keyboard only while worked, it gives it back
    // now; on demand, the program's window takes it by the token.
    if (outputs_->surface() != nullptr)
        outputs_->surface()->takeKeyboard(keyboardOnDemand_);
    return token;
}

void WaylandWindowSystem::launchFailed(const QString&)
{
    // An unused token expires with the compositor's own rules.
}

std::optional<QPoint> WaylandWindowSystem::cursorPos()
{
    return pointer_->point();
}

PointerTraits WaylandWindowSystem::pointerTraits() const
{
    // The tracker's own wl_pointer hears of every surface of the program, so a
    // reading is the pointer's point over one of them, or nothing elsewhere.
    return {.cursorAlwaysCurrent = true, .enterNeedsMotion = false};
}

QWidget* WaylandWindowSystem::topLevelAt(QPoint point)
{
    // The compositor said which surface the pointer is in: that holds at its
    // point whatever Qt believes of the windows' positions.
    if (pointer_->window() != nullptr && pointer_->point() == point)
        return widgetOf(pointer_->window());
    // Elsewhere only the panel's place is known, since the compositor tells
    // no client where it put a toplevel; on the top layer the panel stands
    // above every ordinary window.
    QWidget* panel = outputs_->panel();
    if (panel != nullptr && outputs_->surface() != nullptr && panel->isVisible()
        && QRect(outputs_->position(), panel->frameSize()).contains(point))
        return panel;
    return nullptr;
}

void WaylandWindowSystem::popupMenu(QMenu* menu, QWidget* panel, QPoint at)
{
    LayerSurface* surface = surfaceOf(panel);
    if (surface == nullptr) {
        menu->popup(at);
        return;
    }
    // The popup's place is given when its role is: a menu still open is
    // closed first.
    menu->hide();
    // Without a shell role of Qt's the window can take the popup role; the
    // flag is set before the window exists, since setting it recreates one.
    if (!menu->windowFlags().testFlag(Qt::BypassWindowManagerHint))
        menu->setWindowFlag(Qt::BypassWindowManagerHint, true);
    menu->winId();
    QWindow* window = menu->windowHandle();
    auto* popup = window->findChild<PopupSurface*>(QString(), Qt::FindDirectChildrenOnly);
    if (popup == nullptr)
        popup = new PopupSurface(*connection_, window);
    try {
        popup->prepare(*surface, at - outputs_->position(), menu->sizeHint());
    } catch (const std::runtime_error& error) {
        qCWarning(lcWindowSystem, "The menu cannot be opened as a popup of the panel: %s", error.what());
        return;
    }
    menu->popup(at);
    // The compositor may have slid or flipped it back onto the output: Qt
    // maps the pointer on the menu through where the window stands.
    if (const std::optional<QPoint> placed = popup->placed())
        menu->move(outputs_->position() + *placed);
}

docking::ScreenLayout WaylandWindowSystem::screenLayout()
{
    // A layer shell tells its clients nothing of the other panels' exclusive
    // zones: the whole output is the usable area.
    return screenLayoutAround(outputs_->screen(), false);
}

}  // namespace tolvane::windowsystem::wayland
