"""The launch stories of test_launch_focus.py under GNOME on Wayland: GNOME
Shell runs nested in a private Xvfb, the panel is an X11 client of its
XWayland display and starts a Wayland program. A run of its own: a nested
GNOME Shell session that started Wayland programs disturbs the popups of a
later nested KWin session in the same run."""

from panel import NestedWaylandSessionTest
from processes import main_isolated
from test_launch_focus import RealProgramLaunchChecks, X11LaunchFocusChecks


class GnomeShellLaunchFocusTest(RealProgramLaunchChecks, X11LaunchFocusChecks, NestedWaylandSessionTest):
    """The panel, through XWayland, starts a Wayland program with its
    startup-notification id, which GNOME Shell takes as an activation token.
    The other program is an XWayland one, found and clicked on the X display.
    The panel starts as in a user's session, choosing XWayland itself, and
    the real programs it starts are Wayland clients."""

    APP_ENVIRONMENT = ("QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=tolvane-wayland")
    REAL_PROGRAMS = RealProgramLaunchChecks.EVERY_REAL_PROGRAM
    PANEL_ENVIRONMENT = {"QT_QPA_PLATFORM": "", "WAYLAND_DISPLAY": "tolvane-wayland"}


if __name__ == "__main__":
    main_isolated()
