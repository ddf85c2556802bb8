#pragma once

#include <QPoint>

#include <optional>

class QWidget;

namespace tolvane::shell {

// Makes a top-level widget a dock window for the window manager: window type
// _NET_WM_WINDOW_TYPE_DOCK (so that it may stand partly off the screen and
// carries no decoration) and the states ABOVE, SKIP_TASKBAR and SKIP_PAGER.
// Call it once before the window is first shown; throws std::logic_error when
// the window is already visible, since the states are read only at mapping.
// Changing the widget's window flags afterwards recreates the native window
// and loses the hints. Does nothing on platforms other than xcb.
void prepareDockWindow(QWidget* window);

// The top-left corner of the window's outermost frame as the X server has
// it, which may differ from where the toolkit last asked the window to be
// (a window manager may place it elsewhere and not say so). Nothing on
// platforms other than xcb, before the window exists, or when the server
// does not answer.
std::optional<QPoint> nativeFramePosition(const QWidget* window);

// Asks the window manager to make the window active, as a direct user action
// at X server time timestamp (_NET_ACTIVE_WINDOW from a pager or tool). Some
// window managers (KWin) give a dock window the keyboard only on such a
// request, neither on a click nor on the application's own request. Does
// nothing on platforms other than xcb or before the window exists; a server
// that does not answer is logged.
void activateOnUserAction(const QWidget* window, unsigned long timestamp);

}  // namespace tolvane::shell
