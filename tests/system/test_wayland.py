"""The panel in GNOME and KDE Wayland sessions, through XWayland: GNOME
Shell or KWin runs nested in a private Xvfb, the panel is an X11 client of
its XWayland display. XWayland tells an X11 client where the pointer is
only while it is over one of the client's windows, so these stories show
that the panel hides again once the pointer has left it for the bare
desktop.

Under GNOME Shell, a pointer grab through the nested compositor's window
(a drag of the title strip, the context menu) ends the pointer crossings
reported to the X11 windows started after it, which would break every later
story of a shared session: there, the stories that grab run in sessions of
their own. KWin keeps reporting them, so all its stories share one."""

import shutil
import unittest

import harness
from panel import PanelSessionTest, panel_at
from test_commands import CommandChecks
from test_docking import DockingChecks


class WaylandSessionChecks(DockingChecks):
    """The docking checks plus the panel's placement, run once per nested
    compositor by the classes below."""

    COMPOSITOR = None

    @classmethod
    def setUpClass(cls):
        cls.session = harness.NestedWaylandSession(cls.COMPOSITOR).__enter__()

    def test_panel_is_placed_above_as_a_dock(self):
        self.program.write_position(left=100, top=200)
        window = self.program.start().panel()

        self.session.wait_for_geometry(window, panel_at(100, 200))
        properties = self.session.window_properties(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE")
        self.assertIn("_NET_WM_WINDOW_TYPE_DOCK", properties["_NET_WM_WINDOW_TYPE"].split(", "))
        self.assertIn("_NET_WM_STATE_ABOVE", properties["_NET_WM_STATE"].split(", "))


@unittest.skipUnless(shutil.which("gnome-shell") and shutil.which("Xwayland")
                     and shutil.which("unshare"), "gnome-shell, Xwayland or unshare missing")
class GnomeShellWaylandTest(WaylandSessionChecks, PanelSessionTest):
    COMPOSITOR = "gnome-shell"
    # The shell's start-up notification stands below the middle of the top
    # bar for a while and takes the pointer there.
    TOP_STRIP_POINTS = ((1, 0), (200, 2))

    def test_panel_held_near_an_edge_stays_under_the_hand(self):
        self.skipTest("grabs the pointer: runs in GnomeShellWaylandHeldStripTest")


@unittest.skipUnless(shutil.which("gnome-shell") and shutil.which("Xwayland")
                     and shutil.which("unshare"), "gnome-shell, Xwayland or unshare missing")
class GnomeShellWaylandHeldStripTest(DockingChecks, PanelSessionTest):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.NestedWaylandSession("gnome-shell").__enter__()

    def test_top_edge(self):
        self.skipTest("runs in GnomeShellWaylandTest")

    def test_right_edge(self):
        self.skipTest("runs in GnomeShellWaylandTest")


@unittest.skipUnless(shutil.which("gnome-shell") and shutil.which("Xwayland")
                     and shutil.which("unshare"), "gnome-shell, Xwayland or unshare missing")
class GnomeShellWaylandCommandTest(CommandChecks, PanelSessionTest):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.NestedWaylandSession("gnome-shell").__enter__()


@unittest.skipUnless(shutil.which("kwin_wayland") and shutil.which("Xwayland")
                     and shutil.which("unshare"), "kwin_wayland, Xwayland or unshare missing")
class KWinWaylandTest(WaylandSessionChecks, CommandChecks, PanelSessionTest):
    COMPOSITOR = "kwin_wayland"


if __name__ == "__main__":
    harness.main_isolated()
