"""The panel in a GNOME Wayland session, through XWayland: GNOME Shell runs
nested in a private Xvfb, the panel is an X11 client of its XWayland
display. XWayland tells an X11 client where the pointer is only while it is
over one of the client's windows, so these stories show that the panel
hides again once the pointer has left it for the bare desktop."""

import shutil
import unittest

import harness
from panel import PanelSessionTest
from test_commands import CommandChecks
from test_desktops import PlacementChecks
from test_docking import DockingChecks


@unittest.skipUnless(shutil.which("gnome-shell") and shutil.which("Xwayland")
                     and shutil.which("unshare"), "gnome-shell, Xwayland or unshare missing")
class GnomeShellWaylandTest(PlacementChecks, DockingChecks, CommandChecks, PanelSessionTest):
    # The shell's start-up notification stands below the middle of the top
    # bar for a while and takes the pointer there.
    TOP_STRIP_POINTS = ((1, 0), (200, 2))

    @classmethod
    def setUpClass(cls):
        cls.session = harness.NestedWaylandSession("gnome-shell").__enter__()


if __name__ == "__main__":
    harness.main_isolated()
