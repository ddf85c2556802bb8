"""The panel under the window managers of the big desktops on X11: GNOME
Shell, whose top bar covers the screen's top edge, and KDE's KWin, and
under plain mutter, GNOME's window manager without the shell. One
session per desktop serves all its stories: placement and staying above,
docking at the top and the right (the pointer leaving onto the bare desktop
included), a panel held near an edge, the commands, and the panel and its
dialogs worked from the keyboard (under mutter: placement and docking)."""

import shutil
import unittest

from panel import (PANEL_WIDTH, PanelSessionTest, drag_title_strip, panel_at)
from test_commands import CommandChecks
from test_docking import DockingChecks
from test_keyboard import KeyboardChecks


class DockPlacement:
    # Whether the panel asks to be kept above: mutter keeps a dock above by
    # its type, and refuses the keyboard to a new window that a window kept
    # above would cover.
    ABOVE_STATE = True

    def start_placed_dock(self):
        """Starts the panel at 100, 200, checks that it stands there above
        the other windows as a dock, and returns it."""
        self.program.write_position(left=100, top=200)
        window = self.program.start().panel()

        self.session.wait_for_geometry(window, panel_at(100, 200))
        properties = self.session.window_properties(window, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE")
        self.assertIn("_NET_WM_WINDOW_TYPE_DOCK", properties["_NET_WM_WINDOW_TYPE"].split(", "))
        self.assertEqual("_NET_WM_STATE_ABOVE" in properties["_NET_WM_STATE"].split(", "), self.ABOVE_STATE)
        return window


class PlacementChecks(DockPlacement):
    def test_panel_is_placed_above_as_a_dock_and_moves_by_its_title_strip(self):
        window = self.start_placed_dock()
        drag_title_strip(self.session, window, 150, 100)


def desktop_test(window_manager):
    return unittest.skipUnless(shutil.which(window_manager), f"{window_manager} is not installed")


@desktop_test("gnome-shell")
class GnomeShellX11Test(PlacementChecks, DockingChecks, CommandChecks, KeyboardChecks,
                        PanelSessionTest):
    WINDOW_MANAGER = "gnome-shell"
    ABOVE_STATE = False


@desktop_test("kwin_x11")
class KwinX11Test(PlacementChecks, DockingChecks, CommandChecks, KeyboardChecks, PanelSessionTest):
    WINDOW_MANAGER = "kwin_x11"
    # KWin keeps the screen's top-left corner for its own hot corner, which
    # takes the pointer there.
    TOP_STRIP_POINTS = ((300, 0), (PANEL_WIDTH - 2, 2))


@desktop_test("mutter")
class MutterX11Test(PlacementChecks, DockingChecks, PanelSessionTest):
    WINDOW_MANAGER = "mutter"
    ABOVE_STATE = False


if __name__ == "__main__":
    unittest.main()
