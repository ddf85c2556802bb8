#include "windowsystem/wayland/OutputMoves.h"

#include "windowsystem/Log.h"
#include "windowsystem/ScreenLayout.h"
#include "windowsystem/wayland/Connection.h"
#include "windowsystem/wayland/LayerPlacement.h"
#include "windowsystem/wayland/LayerSurface.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <stdexcept>
#include <utility>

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

}  // namespace

OutputMoves::OutputMoves(Connection& connection, std::function<void(LayerSurface&)> surfaceMade)
    : connection_(connection), surfaceMade_(std::move(surfaceMade))
{
    screenAddedConnection_ = QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp,
                                              [this](QScreen* screen) { screenAdded(screen); });
    screenRemovedConnection_ = QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp,
                                                [this](QScreen* screen) { screenRemoved(screen); });
}

OutputMoves::~OutputMoves()
{
    QObject::disconnect(screenAddedConnection_);
    QObject::disconnect(screenRemovedConnection_);
    // The layer surface belongs to the panel's window but speaks through the
    // connection: it goes first.
    delete surface_.data();
}

QScreen* OutputMoves::screen() const
{
    return screen_ != nullptr ? screen_.data() : QGuiApplication::primaryScreen();
}

void OutputMoves::standPanel(QWidget* panel)
{
    panel_ = panel;
    position_ = panel->pos();
    // On its screen from the start, so that Qt draws it at that output's scale.
    QScreen* screen = screenFor(QRect(position_, panel->frameSize()));
    frame_ = screen->geometry();
    if (!standOnFirstOf(inOrderOfTrial(screen), screen->geometry()))
        qCWarning(lcWindowSystem, "No output takes the panel: it shows once the outputs change");
}

bool OutputMoves::standOnFirstOf(const QList<QScreen*>& screens, const QRect& from)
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
            surface_ = new LayerSurface(connection_, panel_->windowHandle(), Connection::outputOf(screen), size,
                                        placementFor(toRect(QRect(position, size)), toRect(screen->geometry())),
                                        [this] { surfaceClosed(); });
        } catch (const std::runtime_error& error) {
            qCWarning(lcWindowSystem).noquote()
                << "The output" << screen->name() << "does not take the panel:" << error.what();
            panel_->windowHandle()->destroy();
            continue;
        }
        position_ = position;
        screen_ = screen;
        frame_ = screen->geometry();
        surfaceMade_(*surface_);
        return true;
    }
    screen_ = nullptr;
    return false;
}

void OutputMoves::settle()
{
    // Before it is first shown the panel is placed by standPanel.
    if (panel_ == nullptr || !panel_->isVisible() || surface_ == nullptr)
        return;
    QScreen* screen = screenFor(QRect(position_, panel_->frameSize()));
    if (screen == screen_)
        return;
    qCInfo(lcWindowSystem).noquote() << "the panel moves to the output" << screen->name();
    moveSurfaceTo(inOrderOfTrial(screen), screen->geometry());
}

void OutputMoves::remake()
{
    if (panel_ != nullptr && surface_ != nullptr)
        moveSurfaceTo(inOrderOfTrial(screen_), frame_);
}

void OutputMoves::moveSurfaceTo(const QList<QScreen*>& screens, const QRect& from)
{
    // A surface takes the layer role only before its first picture, and Qt
    // draws a window at its screen's scale from its making on: the panel's
    // native window is made anew on the new screen and prepared as at start.
    // The old role object goes first.
    delete surface_.data();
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

void OutputMoves::screenAdded(QScreen* screen)
{
    if (panel_ == nullptr || surface_ != nullptr || !panel_->isVisible())
        return;
    qCInfo(lcWindowSystem).noquote() << "the output" << screen->name() << "comes; the panel tries it";
    moveSurfaceTo(inOrderOfTrial(screen), frame_);
}

void OutputMoves::screenRemoved(QScreen* screen)
{
    // A panel that stands on no output tries the remaining ones too: its
    // surface may have been closed for this output's going.
    if (panel_ == nullptr || !panel_->isVisible() || (surface_ != nullptr && screen != screen_))
        return;
    // Qt tells of a screen's end before it moves the windows off it. The
    // screens Qt still lists may include one whose output is already gone
    // too: that one closes the panel's new surface, and the next is tried.
    const QList<QScreen*> remaining = inOrderOfTrial(QGuiApplication::primaryScreen(), screen);
    if (remaining.isEmpty())
        return;
    qCInfo(lcWindowSystem).noquote() << "the output" << screen->name() << "is gone; the panel moves to"
                                     << remaining.first()->name();
    moveSurfaceTo(remaining, frame_);
}

void OutputMoves::surfaceClosed()
{
    // The outputs' change that follows puts the panel on one that remains.
    delete surface_.data();
    screen_ = nullptr;
}

}  // namespace tolvane::windowsystem::wayland
