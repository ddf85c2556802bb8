#include "shell/DockWindow.h"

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

void setAtomList(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                 const xcb_atom_t* atoms, uint32_t count)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_ATOM, 32,
                        count, atoms);
}

}  // namespace

void prepareDockWindow(QWidget* window)
{
    if (window->isVisible())
        throw std::logic_error("prepareDockWindow must run before the window is shown");
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers with an X11 interface too, but without
    // a connection.
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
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

}  // namespace tolvane::shell
