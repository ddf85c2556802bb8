"""The panel as a native Wayland client of headless sway: a layer surface
placed by anchors and margins, seen on grim screenshots, with keys typed by
wtype. The stories shared with KWin's native path are in
layer_shell_checks.py; sway's tree tells besides that the panel and its menu
are no windows of the tiling. The compositor runs as an account made for the
session, which needs root; skipped otherwise or where sway, grim, wtype or
convert is missing."""

import functools
import json
import os
import shutil
import subprocess
import time
import unittest

from layer_shell_checks import (ContextMenuChecks, DialogOpenDockingChecks, DropChecks, EdgeDockingChecks,
                                LayerShellPanel, OutputChecks, OutputRemovalChecks, OutputsPanel,
                                OBJECT_NUMBER, PanelCommandChecks, TitleStripDragChecks,
                                assert_drawn_for_scale)
from panel import (ABOUT_BUTTON, PANEL_HEIGHT, PANEL_WIDTH, POINTER_AWAY, PanelSessionTest, client_point,
                   launch_button_point, panel_at, skip_unless_desktop_chosen)
from processes import main_isolated, wait_until
from real_programs import processes_of
from sway import SwaySession
from test_launch_focus import KeyboardToOtherWindowsChecks, LayerShellLaunchFocusChecks, RealProgramLaunchChecks
from xsession import SCREEN_HEIGHT, SCREEN_WIDTH, Geometry


def tree_windows(session):
    """The windows in sway's tree: (tiled, floating), each a list of nodes."""
    tiled, floating = [], []

    def walk(node, into):
        if node.get("pid"):
            into.append(node)
        for child in node.get("nodes", []):
            walk(child, into)
        for child in node.get("floating_nodes", []):
            walk(child, floating)
    walk(json.loads(session.swaymsg(message_type="get_tree")), tiled)
    return tiled, floating


def tree_pids(session):
    """The processes of the windows in sway's tree: (tiled, floating)."""
    return tuple([node["pid"] for node in nodes] for nodes in tree_windows(session))


class SwaySessionTest(LayerShellPanel, PanelSessionTest):
    """PanelSessionTest in one headless sway session for the class."""

    # The scale of sway's output.
    SCALE = 1
    # Outputs side by side, (width, height, scale) each; one of SCALE by default.
    OUTPUT_SIZES = None
    # Where sway's outputs are (SwaySession).
    BACKEND = "headless"
    # Whether the seat has a pointer from the start, and a keyboard all along.
    POINTER = True
    KEYBOARD = False

    @classmethod
    def setUpClass(cls):
        skip_unless_desktop_chosen("sway")
        if os.geteuid() != 0:
            raise unittest.SkipTest("needs root: sway runs as an account made for the test")
        missing = [tool for tool in ("sway", "swaymsg", "grim", "wtype", "convert", "setpriv")
                   if not shutil.which(tool)]
        if missing:
            raise unittest.SkipTest("missing: " + ", ".join(missing))
        cls.session = SwaySession(scale=cls.SCALE, outputs=cls.OUTPUT_SIZES, backend=cls.BACKEND,
                                  pointer=cls.POINTER, keyboard=cls.KEYBOARD).__enter__()
        # The choice of window system is logged at the info level.
        cls.session.env["QT_LOGGING_RULES"] = "tolvane.windowsystem.info=true"

    @functools.cached_property
    def targets(self):
        """A directory of this test's own for launch targets."""
        directory = self.session.root / f"{self.program.directory.name}-targets"
        directory.mkdir()
        return directory

class LayerSurfaceTest(SwaySessionTest):

    def test_panel_stands_where_the_position_file_says_and_is_not_tiled(self):
        self.start_at(100, 200)
        artifacts = os.environ.get("TOLVANE_ARTIFACTS_DIR")
        if artifacts:
            self.session.screenshot(os.path.join(artifacts, "sway-panel.png"))
        self.assertNotIn(self.program.process.pid, sum(tree_pids(self.session), []))
        self.assertIn("The panel runs as wayland", self.program.log())
        # The version read on sway's IPC socket, as sway itself gives it.
        version = json.loads(self.session.swaymsg(message_type="get_version"))
        self.assertIn(f"The panel's compositor is sway {version['major']}.{version['minor']}.{version['patch']}",
                      self.program.log())

    def test_help_names_the_native_session(self):
        output = subprocess.run([str(self.program.executable), "--help"], env=self.session.env,
                                capture_output=True, text=True, check=True).stdout
        self.assertIn("This session would run it as wayland", output)

    def test_platform_override_takes_xwayland_where_asked(self):
        env = dict(self.session.env, TOLVANE_PLATFORM="x11")
        output = subprocess.run([str(self.program.executable), "--help"], env=env,
                                capture_output=True, text=True, check=True).stdout
        self.assertIn("This session would run it as xwayland: TOLVANE_PLATFORM=x11", output)


class EdgeDockingTest(EdgeDockingChecks, SwaySessionTest):
    pass


class TitleStripDragTest(TitleStripDragChecks, SwaySessionTest):
    pass


class DialogOpenDockingTest(DialogOpenDockingChecks, SwaySessionTest):
    pass


class PanelCommandTest(PanelCommandChecks, SwaySessionTest):
    """What the native panel's clicks do under sway."""

    def test_about_dialog_opens_floating_and_closes(self):
        self.start_at(100, 200)
        pid = self.program.process.pid

        self.session.click(*client_point(panel_at(100, 200), ABOUT_BUTTON))
        wait_until(lambda: pid in tree_pids(self.session)[1], 10, what="dialog floating")
        self.assertNotIn(pid, tree_pids(self.session)[0])
        # The app_id by which the desktop finds the installed entry.
        self.assertEqual([node["app_id"] for node in tree_windows(self.session)[1]], [os.environ["TOLVANE_APP_ID"]])
        # What a close button of the window's frame asks of it.
        self.session.swaymsg(f"[pid={pid}] kill")
        wait_until(lambda: pid not in sum(tree_pids(self.session), []), 10,
                   what="dialog closed")
        self.assertTrue(self.program.running())
        self.session.wait_for_drawn_area(panel_at(100, 200))

    def test_restart_brings_the_panel_back_native_at_the_same_place(self):
        super().test_restart_brings_the_panel_back_native_at_the_same_place()
        self.assertNotIn(self.program.process.pid, sum(tree_pids(self.session), []))


class ContextMenuTest(ContextMenuChecks, SwaySessionTest):

    def menu_shown(self):
        # A popup, not a window of sway's tree.
        self.assertEqual(tree_pids(self.session), ([], []))


class DropTest(DropChecks, SwaySessionTest):
    pass


def tree_node_named(session, name):
    """The window of sway's tree titled name, or None."""
    tiled, floating = tree_windows(session)
    return next((node for node in tiled + floating if node.get("name") == name), None)


class LaunchFocusTest(RealProgramLaunchChecks, LayerShellLaunchFocusChecks, KeyboardToOtherWindowsChecks,
                      SwaySessionTest):
    """The program the panel starts gets an activation token: its first
    window takes the keyboard; a running one asks to come forward with the
    token, which sway, by its default focus_on_window_activation (urgent),
    answers by marking the window urgent, as it does only for a valid token.
    The seat has a keyboard, as a desktop's has: GTK's windows are active
    only with it."""

    # The compositor makes the tokens.
    ID_PREFIX = ""
    REAL_PROGRAMS = RealProgramLaunchChecks.EVERY_REAL_PROGRAM
    KEYBOARD = True

    def click_other(self, title):
        self.click_window(title)

    def assert_real_program_came_forward(self, program):
        """A running program's window is marked urgent and stays behind; one
        that keeps no instance opens a new window, which is active."""
        if not program.keeps_one_instance:
            super().assert_real_program_came_forward(program)
            return

        def urgent():
            ids = processes_of(program.executable, self.session.env["HOME"])
            tiled, floating = tree_windows(self.session)
            return [node for node in tiled + floating if node["pid"] in ids and node.get("urgent")]
        nodes = wait_until(urgent, 20, what=f"{program.label}: (b) its window marked urgent")
        self.assertFalse(any(node["focused"] for node in nodes), nodes)

    def click_window(self, title):
        """A click on the window of the project's program titled title, once
        sway shows it where its tree says. Sway lists a new layout in its tree
        at once but shows it, and hands out the pointer by it, only once its
        windows have drawn at their new sizes or 200 ms have passed; a click
        before then lands on the window that stood there, which takes the
        keyboard (GNOME Mines of GTK 4, drawing with Mesa in software, takes longer). The
        program tells when the pointer is over its window."""
        node = wait_until(lambda: tree_node_named(self.session, title), 10, what=f"window {title}")
        rect = node["rect"]
        # Its lower right corner lies beside the panel.
        point = (rect["x"] + rect["width"] - 40, rect["y"] + rect["height"] - 40)
        record = next(record for record in self.targets.glob("*.record") if self.instance(record.stem) == title)
        self.session.move_pointer(*point)
        wait_until(lambda: self.pointer_over(record), 10, what=f"the pointer over {title}: {self.lines(record)}")
        self.session.click(*point)

    def pointer_over(self, record):
        """Whether the pointer is over the window of the program record is of."""
        return [line for line in self.lines(record) if line.startswith("pointer ")][-1:] == ["pointer in"]

    def assert_came_forward(self, record, before):
        node = wait_until(lambda: (tree_node_named(self.session, self.instance("notes")) or {}).get("urgent")
                          and tree_node_named(self.session, self.instance("notes")), 10,
                          what="the running program's window marked urgent")
        self.assertFalse(node["focused"])


class ScaledOutputTest(SwaySessionTest):
    """Two outputs, the first at scale 2: the panel stands on the first,
    where the position file says in device-independent pixels, drawn sharp
    at twice as many pixels."""

    SCALE = 2
    SECOND_OUTPUT = "HEADLESS-2"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.swaymsg("create_output")
        cls.session.swaymsg(f"output {cls.SECOND_OUTPUT} mode {SCREEN_WIDTH}x{SCREEN_HEIGHT} "
                            f"scale 1 position {SCREEN_WIDTH} 0")

    def test_panel_on_the_first_output_draws_at_twice_the_pixels(self):
        self.session.env["WAYLAND_DEBUG"] = "1"
        self.addCleanup(self.session.env.pop, "WAYLAND_DEBUG")
        self.program.write_position(100, 200)
        self.program.start()

        self.session.wait_for_drawn_area(Geometry(200, 400, 2 * PANEL_WIDTH, 2 * PANEL_HEIGHT),
                                         timeout=15, output=SwaySession.OUTPUT)
        self.assertIsNone(self.session.drawn_area(output=self.SECOND_OUTPUT))
        # Sharp: the program draws the panel into buffers of twice its size
        # in device-independent pixels, which the compositor shows at scale 2,
        # instead of having a picture of its size stretched.
        protocol = self.program.log()
        assert_drawn_for_scale(self, protocol, 2)
        self.assertRegex(protocol, rf"create_buffer\(new id wl_buffer{OBJECT_NUMBER}, \d+, {2 * PANEL_WIDTH}, "
                                   rf"{2 * PANEL_HEIGHT},")


class TwoOutputsTest(OutputChecks, SwaySessionTest):
    """A second output right of the first, at scale 2."""

    OUTPUT_SIZES = [(SCREEN_WIDTH, SCREEN_HEIGHT, 1), (SCREEN_WIDTH, SCREEN_HEIGHT, 2)]
    OUTPUTS = (("HEADLESS-1", Geometry(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), 1),
               ("HEADLESS-2", Geometry(SCREEN_WIDTH, 0, SCREEN_WIDTH, SCREEN_HEIGHT), 2))

    def repaint(self, name):
        # Sway 1.7 damages a layer surface that moves or unmaps on an output
        # away from the layout's origin at the wrong place, so that the
        # surface's old picture stays on the screen: the output is drawn
        # afresh, as a command on it does.
        self.session.swaymsg(f"output {name} enable")


class OutputGoneTest(OutputRemovalChecks, SwaySessionTest):
    """Sway's headless outputs cannot be disabled or taken away: here sway's
    two outputs are windows of a private X server, and the second goes away
    when its window closes."""

    BACKEND = "x11"
    OUTPUT_SIZES = [(SCREEN_WIDTH, SCREEN_HEIGHT, 1), (SCREEN_WIDTH, SCREEN_HEIGHT, 2)]
    OUTPUTS = (("X11-1", Geometry(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT), 1),
               ("X11-2", Geometry(SCREEN_WIDTH, 0, SCREEN_WIDTH, SCREEN_HEIGHT), 2))

    def remove_second_output(self):
        self.session.close_output(1)



class SeatWithoutPointerTest(SwaySessionTest):
    """A seat with no pointer when the panel starts, as on a keyboard-only
    machine or before a wireless mouse connects; then a pointer that comes,
    goes while over the panel, and comes again."""

    POINTER = False

    def setUp(self):
        # There is no pointer to move away from the panel.
        self.program = self.session.program(name=self.case_name)
        self.addCleanup(self.program.stop)

    def test_the_docked_panel_stands_without_a_pointer_and_follows_one_that_comes_and_goes(self):
        start, strip, on_strip = EdgeDockingChecks.EDGES["top"]
        panel = panel_at(*start)
        with self.running():
            self.start_at(*start, drawn=strip)
            time.sleep(1)
            self.assertEqual(self.session.drawn_area(), strip)
            for plugged in range(2):
                with self.subTest(plugged=plugged):
                    self.session.add_pointer()
                    self.session.move_pointer(*POINTER_AWAY)
                    self.session.move_pointer(*on_strip)
                    self.session.wait_for_drawn_area(panel)
                    # Unplugged while over the panel: no pointer is over it.
                    self.session.remove_pointer()
                    self.session.wait_for_drawn_area(strip)
                    self.assertTrue(self.program.running())


class OutputsGoneTogetherTest(OutputsPanel, SwaySessionTest):
    """Three outputs, windows of a private X server; the panel's and the
    first, which the toolkit takes for the primary, go away at once, so that
    the toolkit may still list one of them when the panel moves."""

    BACKEND = "x11"
    OUTPUT_SIZES = [(SCREEN_WIDTH, SCREEN_HEIGHT, 1)] * 3
    OUTPUTS = tuple((f"X11-{number + 1}", Geometry(number * SCREEN_WIDTH, 0, SCREEN_WIDTH, SCREEN_HEIGHT), 1)
                    for number in range(3))

    def test_two_outputs_gone_at_once_leave_the_panel_working_on_the_remaining_one(self):
        self.start_on(2, 2 * SCREEN_WIDTH + 176, 200)
        self.session.close_outputs(0, 2)
        moved = panel_at(SCREEN_WIDTH + 176, 200)
        self.wait_drawn_on(1, moved)

        # Still answering: its context menu opens below the button.
        self.session.click(*launch_button_point(moved, 0), button=3)
        wait_until(lambda: (lambda area: area is not None and area.height > moved.height)(self.drawn_on(1)), 10,
                   what="the context menu on the remaining output")
        self.session.key("Escape")
        self.wait_drawn_on(1, moved)
        self.assertTrue(self.program.running())


if __name__ == "__main__":
    main_isolated()
