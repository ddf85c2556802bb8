#include "windowsystem/wayland/WaylandWindowSystem.h"

#include "windowsystem/Log.h"
#include "windowsystem/ScreenLayout.h"
#include "windowsystem/wayland/ActivationTokens.h"
#include "windowsystem/wayland/CompositorIdentity.h"
#include "windowsystem/wayland/Connection.h"
#include "windowsystem/wayland/LayerSurface.h"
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

std::vector<docking::Rect> outputRects(const QList<QScreen*>& screens)
{
    std::vector<docking::Rect> rects;
    for (const QScreen* screen : screens)
        rects.push_back(toRect(screen->geometry()));
    return rects;
}

// The screen whose output a panel at the given rectangle belongs on.
QScreen* screenFor(const QRect& panel)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const int index = outputFor(outputRects(screens), toRect(panel));
    return index >= 0 ? screens.at(index) : QGuiApplication::primaryScreen();
}

// The screens to stand the panel on, in the order they are tried: `first`,
// then the primary screen, then the others; without `gone`.
QList<QScreen*> inOrderOfTrial(QScreen* first, const QScreen* gone = nullptr)
{
    QList<QScreen*> screens = QGuiApplication::screens();
    screens.removeAll(gone);
    for (QScreen* preferred : {QGuiApplication::primaryScreen(), first}) {
        if (screens.removeAll(preferred) > 0)
            screens.prepend(preferred);
    }
    return screens;
}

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
      activationTokens_(std::make_unique<ActivationTokens>(*connection_))
{
    const CompositorIdentity compositor = identifyCompositor(connection_->socket());
    compositor_ = compositorTraits(compositor);
    keyboardOnDemand_ = !compositor_.onDemandKeyboardKeptForGood && !compositor_.activatedWhenOnDemand;
    qCInfo(lcWindowSystem).noquote() << describeCompositor(compositor, compositor_);
    screenAddedConnection_ = QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp,
                                              [this](QScreen* screen) { screenAdded(screen); });
    screenRemovedConnection_ = QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp,
                                                [this](QScreen* screen) { screenRemoved(screen); });
}

WaylandWindowSystem::~WaylandWindowSystem()
{
    QObject::disconnect(screenAddedConnection_);
    QObject::disconnect(screenRemovedConnection_);
    // The layer surface belongs to the panel's window but speaks through the
    // connection: it goes first.
    delete panelSurface_.data();
}

QString WaylandWindowSystem::name() const
{
    return QStringLiteral("wayland");
}

QScreen* WaylandWindowSystem::panelScreen() const
{
    return panelScreen_ != nullptr ? panelScreen_.data() : QGuiApplication::primaryScreen();
}

void WaylandWindowSystem::preparePanel(QWidget* panel)
{
    if (panel->isVisible())
        throw std::logic_error("preparePanel must run before the panel is shown");
    // Without a shell role of Qt's the window can take the layer role.
    panel->setWindowFlag(Qt::BypassWindowManagerHint, true);
    panel_ = panel;
    position_ = panel->pos();
    // On its screen from the start, so that Qt draws it at that output's scale.
    QScreen* screen = screenFor(QRect(position_, panel->frameSize()));
    panelFrame_ = screen->geometry();
    if (!standOnFirstOf(inOrderOfTrial(screen), screen->geometry()))
        qCWarning(lcWindowSystem, "No output takes the panel: it shows once the outputs change");
}

bool WaylandWindowSystem::standOnFirstOf(const QList<QScreen*>& screens, const QRect& from)
{
    const QSize size = panel_->frameSize();
    for (QScreen* screen : screens) {
        const docking::Point onto =
            positionOnto(toRect(QRect(position_, size)), toRect(from), toRect(screen->geometry()));
        const QPoint position(onto.x, onto.y);
        panel_->setScreen(screen);
        panel_->move(position);
        panel_->winId();
        try {
            panelSurface_ = new LayerSurface(*connection_, panel_->windowHandle(), Connection::outputOf(screen), size,
                                             placementFor(toRect(QRect(position, size)), toRect(screen->geometry())),
                                             [this] { surfaceClosed(); });
        } catch (const std::runtime_error& error) {
            qCWarning(lcWindowSystem).noquote()
                << "The output" << screen->name() << "does not take the panel:" << error.what();
            panel_->windowHandle()->destroy();
            continue;
        }
        position_ = position;
        panelScreen_ = screen;
        panelFrame_ = screen->geometry();
        if (compositor_.onDemandKeyboardGivenOnMap)
            panelSurface_->holdKeyboardUntilShown();
        panelSurface_->takeKeyboard(keyboardOnDemand_);
        return true;
    }
    panelScreen_ = nullptr;
    return false;
}

void WaylandWindowSystem::settleOnOutput()
{
    // Before it is first shown the panel is placed by preparePanel.
    if (!panel_->isVisible() || panelSurface_ == nullptr)
        return;
    QScreen* screen = screenFor(QRect(position_, panel_->frameSize()));
    if (screen == panelScreen_)
        return;
    qCInfo(lcWindowSystem).noquote() << "the panel moves to the output" << screen->name();
    moveSurfaceTo(inOrderOfTrial(screen), screen->geometry());
}

void WaylandWindowSystem::moveSurfaceTo(const QList<QScreen*>& screens, const QRect& from)
{
    // A surface takes the layer role only before its first picture, and Qt
    // draws a window at its screen's scale from its making on: the panel's
    // native window is made anew on the new screen and prepared as at start.
    // The old role object goes first.
    delete panelSurface_.data();
    QWindow* window = panel_->windowHandle();
    // Qt closes the windows that stand on a native window it destroys: the
    // panel's dialogs stand aside meanwhile and stay open.
    QList<QWindow*> dialogs;
    for (QWindow* topLevel : QGuiApplication::topLevelWindows()) {
        if (topLevel->transientParent() == window) {
            dialogs.append(topLevel);
            topLevel->setTransientParent(nullptr);
        }
    }
    panel_->hide();
    window->destroy();
    if (!standOnFirstOf(screens, from))
        qCWarning(lcWindowSystem, "No output takes the panel: it shows once the outputs change");
    panel_->show();
    for (QWindow* dialog : dialogs)
        dialog->setTransientParent(window);
}

void WaylandWindowSystem::screenAdded(QScreen* screen)
{
    if (panel_ == nullptr || panelSurface_ != nullptr || !panel_->isVisible())
        return;
    qCInfo(lcWindowSystem).noquote() << "the output" << screen->name() << "comes; the panel tries it";
    moveSurfaceTo(inOrderOfTrial(screen), panelFrame_);
}

void WaylandWindowSystem::screenRemoved(QScreen* screen)
{
    // A panel that stands on no output tries the remaining ones too: its
    // surface may have been closed for this output's going.
    if (panel_ == nullptr || !panel_->isVisible() || (panelSurface_ != nullptr && screen != panelScreen_))
        return;
    // Qt tells of a screen's end before it moves the windows off it. The
    // screens Qt still lists may include one whose output is already gone
    // too: that one closes the panel's new surface, and the next is tried.
    const QList<QScreen*> remaining = inOrderOfTrial(QGuiApplication::primaryScreen(), screen);
    if (remaining.isEmpty())
        return;
    qCInfo(lcWindowSystem).noquote() << "the output" << screen->name() << "is gone; the panel moves to"
                                     << remaining.first()->name();
    moveSurfaceTo(remaining, panelFrame_);
}

void WaylandWindowSystem::surfaceClosed()
{
    // The outputs' change that follows puts the panel on one that remains.
    delete panelSurface_.data();
    panelScreen_ = nullptr;
}

void WaylandWindowSystem::movePanel(QWidget* panel, QPoint position)
{
    if (panel == panel_)
        position_ = position;
    if (panelSurface_ == nullptr || panel != panel_) {
        panel->move(position);
        return;
    }
    const bool held = pointer_->grabWindow() == panel->windowHandle();
    panelSurface_->place(placementFor(toRect(QRect(position, panel->frameSize())), toRect(panelScreen()->geometry())));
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
        settleOnOutput();
}

void WaylandWindowSystem::grabEnded(const QWindow* window)
{
    if (panel_ == nullptr || panelSurface_ == nullptr || window != panel_->windowHandle())
        return;
    panel_->move(position_);
    settleAfterRelease_ = connection_->afterPendingEvents([this] { settleOnOutput(); });
}

QPoint WaylandWindowSystem::panelPosition(const QWidget* panel)
{
    return panel == panel_ ? position_ : panel->pos();
}

void WaylandWindowSystem::activateOnPress(QWidget* window, unsigned long)
{
    if (panelSurface_ == nullptr || window != panel_)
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
    panelSurface_->takeKeyboard(true);
}

void WaylandWindowSystem::takeKeyboard(QWidget* panel, const KeyboardRequest& request)
{
    if (panelSurface_ == nullptr || panel != panel_)
        return;
    panelSurface_->holdKeyboard(true);
    activationTokens_->activate(request.activationToken, Connection::surfaceOf(panel->windowHandle()));
}

void WaylandWindowSystem::giveBackKeyboard(QWidget* panel, KeyboardReturn why)
{
    if (panelSurface_ == nullptr || panel != panel_)
        return;
    // Let go, the compositor gives the keyboard to the window that had it,
    // and a program just started takes it by its token.
    panelSurface_->holdKeyboard(false);
    // Where only the surface's going gives it back, the surface goes and
    // comes back once the compositor has seen it let go, outside the key's
    // handling, which the window's end would cut short.
    if (why == KeyboardReturn::ToPrevious && compositor_.keyboardKeptUntilSurfaceGoes)
        remakeToGiveBackKeyboard_ = connection_->afterPendingEvents([this] {
            if (panelSurface_ == nullptr)
                return;
            // The new surface must not be made active as it maps.
            if (compositor_.activatedWhenOnDemand)
                keyboardOnDemand_ = false;
            moveSurfaceTo(inOrderOfTrial(panelScreen_), panelFrame_);
        });
}

void WaylandWindowSystem::pointerLeft(const QWindow* window)
{
    if (panel_ != nullptr && panelSurface_ != nullptr && window == panel_->windowHandle())
        panelSurface_->takeKeyboard(keyboardOnDemand_);
}

QString WaylandWindowSystem::beginLaunch(const shell::LaunchDescription& program)
{
    // A launch follows a press on the panel, which gave its surface the
    // keyboard by the time the compositor sees the request, though Qt may
    // not know yet.
    QWindow* window = panel_ != nullptr ? panel_->windowHandle() : nullptr;
    QString token =
        activationTokens_->request(program.applicationId, window != nullptr ? Connection::surfaceOf(window) : nullptr);
    // Where the panel takes the keyboard only while worked, it gives it back
    // now; on demand, the program's window takes it by the token.
    if (panelSurface_ != nullptr)
        panelSurface_->takeKeyboard(keyboardOnDemand_);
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
    if (panel_ != nullptr && panelSurface_ != nullptr && panel_->isVisible()
        && QRect(position_, panel_->frameSize()).contains(point))
        return panel_;
    return nullptr;
}

void WaylandWindowSystem::popupMenu(QMenu* menu, QWidget* panel, QPoint at)
{
    if (panelSurface_ == nullptr || panel != panel_) {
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
        popup->prepare(*panelSurface_, at - position_, menu->sizeHint());
    } catch (const std::runtime_error& error) {
        qCWarning(lcWindowSystem, "The menu cannot be opened as a popup of the panel: %s", error.what());
        return;
    }
    menu->popup(at);
    // The compositor may have slid or flipped it back onto the output: Qt
    // maps the pointer on the menu through where the window stands.
    if (const std::optional<QPoint> placed = popup->placed())
        menu->move(position_ + *placed);
}

docking::ScreenLayout WaylandWindowSystem::screenLayout()
{
    // A layer shell tells its clients nothing of the other panels' exclusive
    // zones: the whole output is the usable area.
    return screenLayoutAround(panelScreen(), false);
}

}  // namespace tolvane::windowsystem::wayland
