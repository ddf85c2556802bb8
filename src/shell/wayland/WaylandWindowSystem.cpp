#include "shell/wayland/WaylandWindowSystem.h"

#include "shell/Log.h"
#include "shell/wayland/ActivationTokens.h"
#include "shell/wayland/Connection.h"
#include "shell/wayland/LayerSurface.h"
#include "shell/wayland/PointerTracker.h"
#include "shell/wayland/PopupSurface.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <stdexcept>

namespace tolvane::shell::wayland {

namespace {

docking::Rect toRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.width(), rect.height()};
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
      activationTokens_(std::make_unique<ActivationTokens>(*connection_)),
      grabCoordinatesFromPressPlace_(connection_->compositorName() == "sway"),
      keyboardOnDemand_(connection_->compositorName() != "sway")
{}

WaylandWindowSystem::~WaylandWindowSystem()
{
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
    return QGuiApplication::primaryScreen();
}

void WaylandWindowSystem::preparePanel(QWidget* panel)
{
    if (panel->isVisible())
        throw std::logic_error("preparePanel must run before the panel is shown");
    // Without a shell role of Qt's the window can take the layer role.
    panel->setWindowFlag(Qt::BypassWindowManagerHint, true);
    panel->winId();
    panel_ = panel;
    position_ = panel->pos();
    QScreen* screen = panelScreen();
    const QRect geometry(panel->pos(), panel->frameSize());
    panelSurface_ = new LayerSurface(*connection_, panel->windowHandle(), Connection::outputOf(screen), geometry.size(),
                                     placementFor(toRect(geometry), toRect(screen->geometry())));
    panelSurface_->takeKeyboard(keyboardOnDemand_);
}

void WaylandWindowSystem::movePanel(QWidget* panel, QPoint position)
{
    if (panelSurface_ == nullptr || panel != panel_) {
        panel->move(position);
        return;
    }
    position_ = position;
    panelSurface_->place(placementFor(toRect(QRect(position, panel->frameSize())), toRect(panelScreen()->geometry())));
    // Qt maps the pointer's surface coordinates to global ones through the
    // window's position, which therefore follows the surface; but where the
    // compositor gives them from the surface's place at the press while a
    // button pressed on the panel is held, the window stays there till the
    // grab ends.
    if (!grabCoordinatesFromPressPlace_ || pointer_->grabWindow() != panel->windowHandle())
        panel->move(position);
}

void WaylandWindowSystem::grabEnded(const QWindow* window)
{
    if (panel_ != nullptr && panelSurface_ != nullptr && window == panel_->windowHandle())
        panel_->move(position_);
}

QPoint WaylandWindowSystem::panelPosition(const QWidget* panel)
{
    return panel == panel_ && panelSurface_ != nullptr ? position_ : panel->pos();
}

void WaylandWindowSystem::activateOnPress(QWidget* window, unsigned long)
{
    if (panelSurface_ != nullptr && window == panel_)
        panelSurface_->takeKeyboard(true);
}

void WaylandWindowSystem::pointerLeft(const QWindow* window)
{
    if (panel_ != nullptr && panelSurface_ != nullptr && window == panel_->windowHandle())
        panelSurface_->takeKeyboard(keyboardOnDemand_);
}

QString WaylandWindowSystem::beginLaunch(const LaunchDescription& program)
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
    if (panel_ != nullptr && panel_->isVisible() && QRect(panelPosition(panel_), panel_->frameSize()).contains(point))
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
        qCWarning(lcShell, "The menu cannot be opened as a popup of the panel: %s", error.what());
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
    QScreen* primary = panelScreen();
    // A layer shell tells its clients nothing of the other panels' exclusive
    // zones: the whole output is the usable area.
    docking::ScreenLayout layout{toRect(primary->geometry()), toRect(primary->geometry()), {}};
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            layout.others.push_back(toRect(screen->geometry()));
    }
    return layout;
}

}  // namespace tolvane::shell::wayland
