"""The panel in GNOME and KDE Wayland sessions, through XWayland: GNOME
Shell or KWin runs nested in a private Xvfb, the panel is an X11 client of
its XWayland display. XWayland tells an X11 client where the pointer is
only while it is over one of the client's windows, so these stories show
that the panel hides again once the pointer has left it for the bare
desktop. KWin also offers the layer shell, and its native path runs the
stories of the panel as a layer surface.

Under GNOME Shell, a pointer grab through the nested compositor's window
(a drag of the title strip, the context menu) ends the pointer crossings
reported to the X11 windows started after it, which would break every later
docking story of a shared session: there, the stories that grab the pointer
run in a session of their own. KWin keeps reporting them, so all its
stories share one."""

import layer_shell_checks
from panel import ABOUT_BUTTON, NestedWaylandSessionTest, client_point, panel_at
from processes import main_isolated, wait_until
from test_launch_focus import KeyboardToOtherWindowsChecks, LayerShellLaunchFocusChecks, RealProgramLaunchChecks
from test_commands import CommandChecks
from test_desktops import DockPlacement
from test_docking import EdgeDockingChecks, HeldDragChecks
from test_keyboard import KeyboardChecks
from xsession import SCREEN_HEIGHT, SCREEN_WIDTH, Geometry


class WaylandSessionChecks(DockPlacement, EdgeDockingChecks):
    """The edge docking checks plus the panel's placement, run once per
    nested compositor by the classes below."""

    def test_panel_is_placed_above_as_a_dock(self):
        self.start_placed_dock()


class GnomeShellWaylandTest(WaylandSessionChecks, NestedWaylandSessionTest):
    ABOVE_STATE = False
    # The shell's start-up notification stands below the middle of the top
    # bar for a while and takes the pointer there.
    TOP_STRIP_POINTS = ((1, 0), (200, 2))


class GnomeShellWaylandGrabTest(HeldDragChecks, CommandChecks, KeyboardChecks,
                                NestedWaylandSessionTest):
    """The stories that grab the pointer, in a GNOME Shell session of their own."""


class KWinWaylandTest(WaylandSessionChecks, HeldDragChecks, CommandChecks, KeyboardChecks,
                      NestedWaylandSessionTest):
    COMPOSITOR = "kwin_wayland"


class KWinNativeSessionTest(layer_shell_checks.LayerShellPanel, NestedWaylandSessionTest):
    """KWin's native path: the panel as a layer surface on KWin's own
    Wayland socket, seen on screenshots of the display KWin runs in."""

    COMPOSITOR = "kwin_wayland"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The program chooses its platform itself, as in a user's session.
        cls.session.env["WAYLAND_DISPLAY"] = "tolvane-wayland"
        del cls.session.env["QT_QPA_PLATFORM"]
        cls.session.env["QT_LOGGING_RULES"] = "tolvane.windowsystem.info=true"
        cls.session.read_background()


class KWinLayerShellTest(layer_shell_checks.EdgeDockingChecks, layer_shell_checks.DialogOpenDockingChecks,
                         layer_shell_checks.TitleStripDragChecks, layer_shell_checks.ContextMenuChecks,
                         layer_shell_checks.PanelCommandChecks, layer_shell_checks.DropChecks, KWinNativeSessionTest):

    def test_about_dialog_opens_and_closes_by_its_key(self):
        self.start_at(100, 200)
        panel = panel_at(100, 200)

        self.session.click(*client_point(panel, ABOUT_BUTTON))
        wait_until(lambda: self.session.drawn_area() != panel, 10, what="dialog shown")
        self.session.key("Escape")
        self.session.wait_for_drawn_area(panel)
        self.assertTrue(self.program.running())


class NestedLaunchFocusChecks(LayerShellLaunchFocusChecks):
    """The launch stories where the started program is a Wayland client,
    whose windows are not seen on the X display: a new window takes the
    keyboard by itself."""

    def make_active(self, title, record):
        self.wait_for_line(record, "active")


class KWinLaunchFocusTest(RealProgramLaunchChecks, NestedLaunchFocusChecks, KeyboardToOtherWindowsChecks,
                          KWinNativeSessionTest):
    """The native panel gives the program an activation token of KWin's. The
    editor's window is maximized, so that a click beside the panel is on it."""

    EDITOR_ARGUMENTS = ("maximized",)
    REAL_PROGRAMS = RealProgramLaunchChecks.EVERY_REAL_PROGRAM
    # KWin's granted tokens; one refused reads "not-granted-…".
    ID_PREFIX = "kwin-"

    def click_window(self, title):
        self.session.click(900, 700)


class KWinTwoOutputsTest(layer_shell_checks.OutputChecks, layer_shell_checks.OutputRemovalChecks,
                         KWinNativeSessionTest):
    """Two outputs of KWin's side by side; its nested outputs have scale 1.
    The second goes away when its window on the host display closes."""

    OUTPUT_COUNT = 2
    OUTPUTS = (("XWAYLAND0", Geometry(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), 1),
               ("XWAYLAND1", Geometry(SCREEN_WIDTH, 0, SCREEN_WIDTH, SCREEN_HEIGHT), 1))

    def remove_second_output(self):
        self.session.close_output(1)


if __name__ == "__main__":
    main_isolated()
