#include "windowsystem/x11/X11WindowSystem.h"

#include "windowsystem/Log.h"
#include "windowsystem/ScreenLayout.h"
#include "windowsystem/StartupNotification.h"
#include "windowsystem/x11/QtX11Time.h"
#include "windowsystem/x11/WindowManagerTraits.h"
#include "windowsystem/x11/XcbAtom.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvane::windowsystem {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

xcb_connection_t* x11Connection()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers with an X11 interface too, but without
    // a connection.
    return x11 != nullptr ? x11->connection() : nullptr;
}

void setAtomList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, const xcb_atom_t* atoms,
                 uint32_t count)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32, count, atoms);
}

// A window's text property (UTF8_STRING or STRING), empty where it has none.
std::string textProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    constexpr uint32_t longestRead = 256;
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longestRead),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

// The window a property of the root window names (_NET_ACTIVE_WINDOW,
// _NET_SUPPORTING_WM_CHECK); 0 for none.
xcb_window_t rootWindowProperty(xcb_connection_t* connection, const char* name)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, root, internAtom(connection, name), XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) != sizeof(xcb_window_t))
        return 0;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The window manager as its check window names it; empty where none runs.
WindowManagerIdentity windowManagerIdentity(xcb_connection_t* connection)
{
    const xcb_window_t window = rootWindowProperty(connection, "_NET_SUPPORTING_WM_CHECK");
    if (window == 0)
        return {};
    return {textProperty(connection, window, internAtom(connection, "_NET_WM_NAME")),
            textProperty(connection, window, internAtom(connection, "_GNOME_WM_KEYBINDINGS"))};
}

// XWayland names its outputs XWAYLAND<n>; newer servers also announce an
// extension of that name.
bool runsOnXWayland(xcb_connection_t* connection)
{
    if (connection == nullptr)
        return false;
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name().startsWith(QLatin1String("XWAYLAND")))
            return true;
    constexpr std::string_view extension = "XWAYLAND";
    const auto reply = owned(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, static_cast<uint16_t>(extension.size()), extension.data()),
        nullptr));
    return reply && reply->present;
}

// The corner of the window's outermost frame in device pixels: up from the
// window to the child of the root, which is the window manager's frame or
// the window itself where it has none.
std::optional<QPoint> nativeFramePosition(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_window_t current = window;
    for (;;) {
        const auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, current), nullptr));
        if (!tree)
            return std::nullopt;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            break;
        current = tree->parent;
    }
    const auto geometry = owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, current), nullptr));
    if (!geometry)
        return std::nullopt;
    // A child of the root has its position in root coordinates, at the outer
    // edge of its border.
    return QPoint(geometry->x, geometry->y);
}

// A point of the X server's, in device pixels, in the program's
// device-independent pixels: scaled about the origin of the screen it lies
// on, as the toolkit scales that screen.
QPoint fromDevicePixels(QPoint native)
{
    const QScreen* onScreen = QGuiApplication::primaryScreen();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->handle()->geometry().contains(native))
            onScreen = screen;
    if (onScreen == nullptr)
        return native;
    const QPoint nativeOrigin = onScreen->handle()->geometry().topLeft();
    const qreal ratio = onScreen->devicePixelRatio();
    const QPoint offset = native - nativeOrigin;
    return onScreen->geometry().topLeft()
           + QPoint(static_cast<int>(std::lround(offset.x() / ratio)),
                    static_cast<int>(std::lround(offset.y() / ratio)));
}

// The traits of the window manager that serves the display, logged; those
// of none where there is no display.
WindowManagerTraits readWindowManagerTraits(xcb_connection_t* connection)
{
    if (connection == nullptr)
        return {};
    const WindowManagerIdentity windowManager = windowManagerIdentity(connection);
    const WindowManagerTraits traits = windowManagerTraits(windowManager);
    qCInfo(lcWindowSystem).noquote() << describeWindowManager(windowManager, traits);
    return traits;
}

// Asks the window manager to make a window active, as a pager or another
// tool of the user's does: window managers weigh such a request as the
// user's own. Throws std::runtime_error when the server does not answer.
void requestActivation(xcb_connection_t* connection, xcb_window_t window, uint32_t timestamp)
{
    constexpr uint32_t sourceIsUserTool = 2;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = internAtom(connection, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = sourceIsUserTool;
    message.data.data32[1] = timestamp;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, false, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace

X11WindowSystem::X11WindowSystem()
    : xwayland_(runsOnXWayland(x11Connection())), windowManager_(readWindowManagerTraits(x11Connection())),
      startupNotifier_(x11Connection(), windowManager_.idForEveryLaunch)
{}

QString X11WindowSystem::name() const
{
    return xwayland_ ? QStringLiteral("xwayland") : QStringLiteral("x11");
}

void X11WindowSystem::preparePanel(QWidget* panel)
{
    if (panel->isVisible())
        throw std::logic_error("the panel must be prepared before it is shown");
    const bool above = !windowManager_.docksAboveByType;
    panel->setWindowFlag(Qt::WindowStaysOnTopHint, above);
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;

    // The native window must exist first: a dock type set on the widget
    // before that is dropped when Qt creates the window.
    const auto native = static_cast<xcb_window_t>(panel->winId());

    const xcb_atom_t dockType = internAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    setAtomList(connection, native, internAtom(connection, "_NET_WM_WINDOW_TYPE"), &dockType, 1);

    std::vector<xcb_atom_t> states = {
        internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        internAtom(connection, "_NET_WM_STATE_SKIP_PAGER"),
    };
    if (above)
        states.push_back(internAtom(connection, "_NET_WM_STATE_ABOVE"));
    setAtomList(connection, native, internAtom(connection, "_NET_WM_STATE"), states.data(),
                static_cast<uint32_t>(states.size()));
    xcb_flush(connection);
}

void X11WindowSystem::movePanel(QWidget* panel, QPoint position)
{
    panel->move(position);
}

QPoint X11WindowSystem::panelPosition(const QWidget* panel)
{
    const QWindow* window = panel->windowHandle();
    const QPoint known = window != nullptr ? window->frameGeometry().topLeft() : panel->frameGeometry().topLeft();
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window == nullptr)
        return known;
    const std::optional<QPoint> native = nativeFramePosition(connection, static_cast<xcb_window_t>(panel->winId()));
    return native ? fromDevicePixels(*native) : known;
}

void X11WindowSystem::activateOnPress(QWidget* window, unsigned long timestamp)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window->windowHandle() == nullptr || window->isActiveWindow())
        return;
    try {
        requestActivation(connection, static_cast<xcb_window_t>(window->winId()), static_cast<uint32_t>(timestamp));
    } catch (const std::runtime_error& error) {
        // Called from input handling, where the window simply stays inactive.
        qCWarning(lcWindowSystem, "Cannot ask for the keyboard: %s", error.what());
    }
}

void X11WindowSystem::takeKeyboard(QWidget* panel, const KeyboardRequest& request)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || panel->windowHandle() == nullptr)
        return;
    const auto window = static_cast<xcb_window_t>(panel->winId());
    try {
        const xcb_window_t active = rootWindowProperty(connection, "_NET_ACTIVE_WINDOW");
        if (active != window)
            keyboardWasWith_ = active;
        requestActivation(connection, window, startupIdTime(request.startupId).value_or(serverTime()));
    } catch (const std::runtime_error& error) {
        qCWarning(lcWindowSystem, "Cannot take the keyboard: %s", error.what());
    }
    // The desktop's launch feedback for the start that asked ends here: that
    // start shows no window of its own.
    if (!request.startupId.isEmpty())
        startupNotifier_.end(request.startupId);
}

void X11WindowSystem::giveBackKeyboard(QWidget* panel, KeyboardReturn why)
{
    const xcb_window_t previous = std::exchange(keyboardWasWith_, 0);
    xcb_connection_t* connection = x11Connection();
    if (why != KeyboardReturn::ToPrevious || connection == nullptr)
        return;
    if (previous == 0) {
        // No X11 window had the keyboard: under XWayland a Wayland window may
        // have had it, which no X11 request names. The panel's window is
        // withdrawn and shown again, and the window manager gives the
        // keyboard where it gives it when a window goes; outside the key's
        // handling, which the window's withdrawal would cut short.
        qCInfo(lcWindowSystem,
               "No X11 window was active before the panel took the keyboard: the panel withdraws "
               "its window for a moment");
        QTimer::singleShot(0, panel, [panel] {
            panel->hide();
            panel->show();
        });
        return;
    }
    try {
        requestActivation(connection, previous, serverTime());
    } catch (const std::runtime_error& error) {
        qCWarning(lcWindowSystem, "Cannot give the keyboard back: %s", error.what());
    }
}

std::optional<QPoint> X11WindowSystem::cursorPos()
{
    if (QGuiApplication::primaryScreen() == nullptr)
        return std::nullopt;
    return QCursor::pos();
}

PointerTraits X11WindowSystem::pointerTraits() const
{
    // XWayland learns where the pointer is only while it is over an X11
    // window, and keeps that point once it has left for a Wayland one.
    return xwayland_ ? PointerTraits{false, true} : PointerTraits{true, false};
}

QWidget* X11WindowSystem::topLevelAt(QPoint point)
{
    QWidget* widget = QApplication::widgetAt(point);
    return widget != nullptr ? widget->window() : nullptr;
}

void X11WindowSystem::popupMenu(QMenu* menu, QWidget*, QPoint at)
{
    // An X11 menu is an override-redirect window that stands where it is put.
    menu->popup(at);
}

QString X11WindowSystem::beginLaunch(const shell::LaunchDescription& program)
{
    return startupNotifier_.beginLaunch(program);
}

void X11WindowSystem::launchFailed(const QString& id)
{
    startupNotifier_.launchFailed(id);
}

docking::ScreenLayout X11WindowSystem::screenLayout()
{
    return screenLayoutAround(QGuiApplication::primaryScreen(), true);
}

}  // namespace tolvane::windowsystem
