"""The launch stories of test_launch_focus.py under GNOME on Wayland: GNOME
Shell runs nested in a private Xvfb, the panel is an X11 client of its
XWayland display and starts a Wayland program. A run of its own: a nested
GNOME Shell session that started Wayland programs disturbs the popups of a
later nested KWin session in the same run."""

from panel import NestedWaylandSessionTest
from processes import main_isolated
from real_programs import processes_of
from test_launch_focus import RealProgramLaunchChecks, X11LaunchFocusChecks


class GnomeShellLaunchFocusTest(RealProgramLaunchChecks, X11LaunchFocusChecks, NestedWaylandSessionTest):
    """The panel, through XWayland, starts a Wayland program with its
    startup-notification id, which GNOME Shell takes as an activation token.
    The other program is an XWayland one, found and clicked on the X display.
    The panel starts as in a user's session of GNOME on Wayland, choosing
    XWayland itself, and the real programs it starts are Wayland clients, as
    when GNOME's own launcher starts them: the Qt program too, which Qt
    makes one by XDG_SESSION_TYPE, since it does not get the QT_QPA_PLATFORM
    that the panel set for itself."""

    APP_ENVIRONMENT = ("QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=tolvane-wayland")
    REAL_PROGRAMS = RealProgramLaunchChecks.EVERY_REAL_PROGRAM
    PANEL_ENVIRONMENT = {"QT_QPA_PLATFORM": "", "WAYLAND_DISPLAY": "tolvane-wayland", "XDG_SESSION_TYPE": "wayland",
                         "XDG_CURRENT_DESKTOP": "GNOME"}

    def assert_runs_as_the_session_runs_it(self, program, other):
        """Besides, the program has no window on the X display, where the
        other program, an X11 client, has its own."""
        other_pid = int(next(line for line in self.lines(other) if line.startswith("started ")).split(" ")[1])
        self.assertTrue(self.session.windows_of(other_pid), "the X11 client's window on the X display")
        for pid in processes_of(program.executable, self.session.env["HOME"]):
            self.assertEqual(self.session.windows_of(pid), [], f"{program.label} runs through XWayland")
        super().assert_runs_as_the_session_runs_it(program, other)


if __name__ == "__main__":
    main_isolated()
