#include "shell/DockWindow.h"

#include "shell/Log.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvane::shell {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, std::string_view name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, false, static_cast<uint16_t>(name.size()), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        throw std::runtime_error("The X server did not answer for atom " + std::string(name));
    return reply->atom;
}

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

}  // namespace

void prepareDockWindow(QWidget* window)
{
    if (window->isVisible())
        throw std::logic_error("prepareDockWindow must run before the window is shown");
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr)
        return;

    // The native window must exist first: a dock type set on the widget before
    // that is dropped when Qt creates the window.
    const auto native = static_cast<xcb_window_t>(window->winId());

    const xcb_atom_t dockType = internAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    setAtomList(connection, native, internAtom(connection, "_NET_WM_WINDOW_TYPE"), &dockType, 1);

    const std::array<xcb_atom_t, 3> states = {
        internAtom(connection, "_NET_WM_STATE_ABOVE"),
        internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        internAtom(connection, "_NET_WM_STATE_SKIP_PAGER"),
    };
    setAtomList(connection, native, internAtom(connection, "_NET_WM_STATE"), states.data(),
                static_cast<uint32_t>(states.size()));
    xcb_flush(connection);
}

std::optional<QPoint> nativeFramePosition(const QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window->windowHandle() == nullptr)
        return std::nullopt;
    // Up from the window to the child of the root: the window manager's
    // frame, or the window itself where it has none.
    auto current = static_cast<xcb_window_t>(window->winId());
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
    // A child of the root has its position in root coordinates, at the
    // outer edge of its border.
    return QPoint(geometry->x, geometry->y);
}

void activateOnUserAction(const QWidget* window, unsigned long timestamp)
{
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr || window->windowHandle() == nullptr)
        return;
    constexpr uint32_t sourceIsUserTool = 2;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    try {
        message.type = internAtom(connection, "_NET_ACTIVE_WINDOW");
    } catch (const std::runtime_error& error) {
        // Called from input handling, where the panel simply stays inactive.
        qCWarning(lcShell, "Cannot ask for the keyboard: %s", error.what());
        return;
    }
    message.data.data32[0] = sourceIsUserTool;
    message.data.data32[1] = static_cast<uint32_t>(timestamp);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_send_event(connection, false, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace tolvane::shell
