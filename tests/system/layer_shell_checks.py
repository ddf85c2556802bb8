"""The stories of the panel as a native layer surface, run once per
compositor that offers the layer shell (test_sway.py, test_wayland.py). The
compositor lists no layer surface, so what the panel does is read off
screenshots (the session's drawn_area)."""

import contextlib
import re
import time

from dragging import drag_and_drop, launch_drag_source, source_log
from panel import (ABOUT_BUTTON, MENU_COMMANDS, PANEL_HEIGHT, PANEL_WIDTH, POINTER_AWAY, client_point,
                   launch_button_point, menu_command_point, panel_at, title_strip_point)
from processes import wait_for_reading, wait_until
from targets import Recorder, tool_in_a_folder
from xsession import SCREEN_HEIGHT, SCREEN_WIDTH, Geometry

# A point of the desktop under no window: beside the panel at the top and
# below the dialogs, which open in the middle.
BARE_DESKTOP = (60, 700)

# An object's number after its interface's name in libwayland's protocol log
# (WAYLAND_DEBUG): wl_surface@12, or wl_surface#12 from libwayland 1.23 on.
OBJECT_NUMBER = r"[@#]\d+"


def attached_buffer_sizes(protocol, after):
    """The (width, height) of each buffer attached to a surface in a Wayland
    protocol log after the first line holding `after`. A buffer may have been
    made before: the toolkit keeps its buffers across the panel's surfaces."""
    made, attached, seen = {}, [], False
    for line in protocol.splitlines():
        seen = seen or after in line
        creation = re.search(r"create_buffer\(new id wl_buffer[@#](\d+), \d+, (\d+), (\d+),", line)
        if creation:
            made[creation[1]] = (int(creation[2]), int(creation[3]))
        attachment = re.search(r"\.attach\(wl_buffer[@#](\d+),", line)
        if seen and attachment and attachment[1] in made:
            attached.append(made[attachment[1]])
    return attached


def assert_drawn_for_scale(test, protocol, scale):
    """The panel told the compositor, in the Wayland protocol log given, that
    its pictures are drawn for an output scale: by the surface's buffer scale
    where Qt draws at the output's integer scale (up to Qt 6.7), or where the
    compositor offers fractional scales (Qt from 6.8), by taking the
    preferred scale and showing its buffers through a viewport of the
    panel's size in device-independent pixels."""
    if re.search(rf"wl_surface{OBJECT_NUMBER}\.set_buffer_scale\({scale}\)", protocol):
        return
    test.assertRegex(protocol, rf"wp_fractional_scale_v1{OBJECT_NUMBER}\.preferred_scale\({scale * 120}\)")
    test.assertRegex(protocol, rf"wp_viewport{OBJECT_NUMBER}\.set_destination\({PANEL_WIDTH}, {PANEL_HEIGHT}\)")


class LayerShellPanel:
    """What the stories ask of a test with self.session, self.program and
    self.targets, the pointer away from the panel at its start and the
    tolvane.windowsystem log at the info level."""

    @contextlib.contextmanager
    def running(self):
        """Ends the program this block starts, also where the block fails."""
        try:
            yield
        finally:
            self.program.stop()

    def start_at(self, left, top, drawn=None):
        """Starts the program at a position and waits until the panel is
        drawn there, or what is given as drawn."""
        self.program.write_position(left, top)
        self.program.start()
        self.session.wait_for_drawn_area(drawn or panel_at(left, top), timeout=15)
        self.assertIn("The panel runs as wayland", self.program.log())

    def menu_shown(self):
        """Runs while the context menu is open, for what a compositor can
        tell of it beyond the screenshot."""


class EdgeDockingChecks(LayerShellPanel):
    """A panel placed at an edge hides there leaving its strip, comes back
    while the pointer rests on the strip and hides again once it leaves:
    with the pointer known only from entering and leaving the panel."""

    # (start position, the strip left while hidden, a point on the strip)
    EDGES = {
        "top": ((200, 0), Geometry(200, 0, PANEL_WIDTH, 3), (400, 1)),
        "right": ((SCREEN_WIDTH - PANEL_WIDTH, 300),
                  Geometry(SCREEN_WIDTH - 4, 300, 4, PANEL_HEIGHT),
                  (SCREEN_WIDTH - 2, 350)),
    }

    def test_hides_to_its_strip_and_is_revealed_by_the_pointer(self):
        for edge, (start, strip, on_strip) in self.EDGES.items():
            with self.subTest(edge=edge), self.running():
                self.start_at(*start, drawn=strip)
                self.session.move_pointer(*on_strip)
                self.session.wait_for_drawn_area(panel_at(*start))
                self.session.move_pointer(*POINTER_AWAY)
                self.session.wait_for_drawn_area(strip)


class DialogOpenDockingChecks(LayerShellPanel):
    """While About is open, the compositor still tells the program where the
    pointer is over its surfaces, though Qt passes the panel, which the
    dialog blocks, no pointer events: the docked panel stays shown under a
    resting pointer, hides once the pointer is on the bare desktop and comes
    back when it rests on the strip."""

    def panel_drawn(self, panel, expected, what):
        wait_for_reading(lambda: self.session.drawn_area(within=panel), expected, 5, what)

    def test_with_a_dialog_open_the_docked_panel_follows_the_pointer(self):
        start, strip, on_strip = EdgeDockingChecks.EDGES["top"]
        panel = panel_at(*start)
        with self.running():
            self.start_at(*start, drawn=strip)
            self.session.move_pointer(*on_strip)
            self.session.wait_for_drawn_area(panel)
            self.session.click(*client_point(panel, ABOUT_BUTTON))
            wait_until(lambda: self.session.drawn_area() != panel, 10, what="About shown")

            # Longer than the half second after which a panel the pointer
            # has left hides, and the ticks that see it.
            time.sleep(2)
            self.assertEqual(self.session.drawn_area(within=panel), panel)
            self.session.move_pointer(*BARE_DESKTOP)
            self.panel_drawn(panel, strip, "panel hidden with the pointer on the desktop")
            self.session.move_pointer(*on_strip)
            self.panel_drawn(panel, panel, "panel shown with the pointer on its strip")


class TitleStripDragChecks(LayerShellPanel):
    """The panel follows the hand that holds its title strip, though no
    compositor moves a layer surface, and docks where it is let go near an
    edge."""

    def test_panel_dragged_near_an_edge_follows_the_hand_and_docks(self):
        for edge, near, strip in [
                ("top", (200, 10), Geometry(200, 0, PANEL_WIDTH, 3)),
                ("right", (SCREEN_WIDTH - PANEL_WIDTH - 10, 300),
                 Geometry(SCREEN_WIDTH - 4, 300, 4, PANEL_HEIGHT))]:
            with self.subTest(edge=edge), self.running():
                self.start_at(100, 400)
                grab = title_strip_point(panel_at(100, 400), 300)
                held = (grab[0] + near[0] - 100, grab[1] + near[1] - 400)
                self.session.move_pointer(*grab)
                self.session.input("mousedown", "1")
                self.addCleanup(self.session.input, "mouseup", "1", check=False)
                for step in range(1, 9):
                    self.session.move_pointer(grab[0] + (held[0] - grab[0]) * step // 8,
                                              grab[1] + (held[1] - grab[1]) * step // 8)
                self.session.wait_for_drawn_area(panel_at(*near))
                self.session.input("mouseup", "1")
                self.session.wait_for_drawn_area(strip)


class PanelCommandChecks(LayerShellPanel):
    """A launch click, and a restart that brings the panel back where it was
    moved to."""

    def test_clicking_a_launch_button_runs_its_target(self):
        first, second = Recorder(self.targets, "first"), Recorder(self.targets, "second")
        self.program.write_catalogue([("甲", [("一", first.script), ("二", second.script)])])
        self.start_at(100, 200)

        self.session.click(*launch_button_point(panel_at(100, 200), 1))
        self.assertEqual(second.wait_for_runs(), ["run "])
        self.assertEqual(first.runs(), [])

    def test_restart_brings_the_panel_back_native_at_the_same_place(self):
        one, two = Recorder(self.targets, "one"), Recorder(self.targets, "two")
        self.program.write_catalogue([("甲", [("一", one.script), ("二", two.script)])])
        self.start_at(100, 200)
        grab = title_strip_point(panel_at(100, 200), 300)
        self.session.drag(grab, (grab[0] + 120, grab[1] + 80))
        moved = panel_at(220, 280)
        self.session.wait_for_drawn_area(moved)

        # Moving a button is written to config.ini and takes effect by a restart.
        self.session.drag(launch_button_point(moved, 1), launch_button_point(moved, 0))
        self.program.adopt_restarted()
        self.session.move_pointer(*POINTER_AWAY)

        self.session.wait_for_drawn_area(moved, timeout=15)
        self.assertEqual(self.program.catalogue(), {"甲": {"二": str(two.script), "一": str(one.script)}})
        self.assertEqual(list(self.program.catalogue()["甲"]), ["二", "一"])


class DropChecks(LayerShellPanel):
    """Files dragged from a native Wayland program onto the panel become its
    buttons."""

    def test_files_dragged_from_a_wayland_program_become_buttons(self):
        report = self.targets / "report.pdf"
        report.write_bytes(b"%PDF-1.4\n%%EOF\n")
        folder = self.targets / "a folder"
        folder.mkdir()
        self.program.write_catalogue([("文件", [])])
        self.start_at(100, 200)
        panel = panel_at(100, 200)

        source = launch_drag_source(self, [report, folder], env=dict(self.session.env, QT_QPA_PLATFORM="wayland"))
        # The compositor places the source's window where it likes; a
        # Wayland client cannot ask for a place. It is pressed low in what
        # shows of it below the panel, clear of a title bar.
        bottom = panel.top + panel.height
        shown = wait_until(
            lambda: self.session.drawn_area(
                within=Geometry(0, bottom, SCREEN_WIDTH, SCREEN_HEIGHT - bottom)),
            10, what="drag source shown")
        start = (shown.left + shown.width // 2, shown.top + shown.height - 20)
        drag_and_drop(self.session, start, client_point(panel, (300, 60)))
        self.program.adopt_restarted()

        self.assertEqual(self.program.catalogue(), {"文件": {"report.pdf": str(report), "a folder": str(folder)}})
        self.assertEqual(source.wait(timeout=10), 0)
        self.assertIn("dropped", source_log(self).read_text())


class ContextMenuChecks(LayerShellPanel):
    """The context menu is a popup of the panel's layer surface: it opens
    beside the item, on the output, and works by mouse and by keys."""

    # (the panel's top, how the command is chosen, where the menu opens): it
    # hangs from the pointer over the panel's lower edge, or, with no room
    # below, rises from it over the panel's upper edge.
    CASES = ((200, "mouse", "below"), (200, "keys", "below"), (620, "mouse", "above"))

    def test_open_folder_by_mouse_and_by_keys_opens_the_targets_folder(self):
        folder, tool, file_manager = tool_in_a_folder(self.session, self.targets)
        self.program.write_catalogue([("甲", [("一", tool.script)])])
        for runs, (top, by, side) in enumerate(self.CASES, start=1):
            with self.subTest(top=top, by=by), self.running():
                self.start_at(100, top)
                panel = panel_at(100, top)
                item = launch_button_point(panel, 0)
                self.session.click(*item, button=3)
                corner = self.menu_corner(panel, item, side)
                self.menu_shown()

                if by == "mouse":
                    self.session.click(*menu_command_point(corner, "打开目录"))
                else:
                    self.session.key(*["Down"] * (MENU_COMMANDS.index("打开目录") + 1), "Return")
                self.assertEqual(file_manager.wait_for_runs(runs), [f"run {folder}"] * runs)
                self.session.wait_for_drawn_area(panel)
                self.assertTrue(self.program.running())
        self.assertEqual(tool.runs(), [])

    def test_the_wheel_over_the_buttons_and_the_menu_leaves_the_panel_up_and_drawn(self):
        # As a hand scrolls in passing: over a button, then over the open
        # menu, which Escape closes; three times.
        tool = Recorder(self.targets, "一")
        self.program.write_catalogue([("甲", [("一", tool.script)])])
        with self.running():
            self.start_at(100, 200)
            panel = panel_at(100, 200)
            item = launch_button_point(panel, 0)
            bottom = panel.top + panel.height
            below = Geometry(0, bottom, SCREEN_WIDTH, SCREEN_HEIGHT - bottom)
            for turn in range(3):
                with self.subTest(turn=turn):
                    self.session.move_pointer(*item)
                    for notch in ("5", "4", "5"):
                        self.session.input("click", notch)
                    self.session.click(*item, button=3)
                    corner = self.menu_corner(panel, item, "below")
                    self.session.move_pointer(corner[0] + 20, corner[1] + 10)
                    self.session.input("click", "5")
                    self.session.key("Escape")
                    wait_until(lambda: self.session.drawn_area(within=below) is None, 5, what="menu closed")
                    self.session.wait_for_drawn_area(panel)
                    self.assertTrue(self.program.running())
        self.assertEqual(tool.runs(), [])

    def menu_corner(self, panel, item, side):
        """Waits for the menu to show on a side of the panel, its left edge at
        the pointer, and returns its top-left corner."""
        bottom = panel.top + panel.height
        region = (Geometry(0, bottom, SCREEN_WIDTH, SCREEN_HEIGHT - bottom)
                  if side == "below" else Geometry(0, 0, SCREEN_WIDTH, panel.top))
        menu = wait_until(lambda: self.session.drawn_area(within=region), 5, what=f"menu shown {side}")
        self.assertEqual(menu.left, item[0])
        if side == "below":
            self.assertEqual(menu.top, bottom)
            return item
        self.assertEqual(menu.top + menu.height, panel.top)
        return menu.left, menu.top


class OutputsPanel(LayerShellPanel):
    """A panel on one of several outputs side by side. Positions are global,
    in device-independent pixels, whatever an output's scale."""

    # Each output left to right: (name, Geometry in device-independent pixels, scale).
    OUTPUTS = ()

    def repaint(self, name):
        """Has the compositor draw an output afresh before a screenshot."""

    def drawn_on(self, index):
        """What is drawn on an output, in global device-independent pixels."""
        name, frame, scale = self.OUTPUTS[index]
        self.repaint(name)
        area = self.session.drawn_area(output=name)
        if area is None:
            return None
        return Geometry(frame.left + area.left // scale, frame.top + area.top // scale,
                        area.width // scale, area.height // scale)

    def wait_drawn_on(self, index, expected, timeout=10):
        wait_for_reading(lambda: self.drawn_on(index), expected, timeout,
                         f"drawn on output {self.OUTPUTS[index][0]} not {expected}")

    def start_on(self, index, left, top, drawn=None):
        self.program.write_position(left, top)
        self.program.start()
        self.wait_drawn_on(index, drawn or panel_at(left, top), timeout=15)
        self.assertIn("The panel runs as wayland", self.program.log())

    def second_output_left(self):
        return self.OUTPUTS[1][1].left


class OutputChecks(OutputsPanel):
    """A layer surface lives on one output: the panel stands on the one that
    holds its saved position, moves to another where the hand lets go of its
    title strip, and docks at the edges of its output where no output
    continues."""

    # Long enough for two reveal checks and two hide steps.
    SETTLE_SECONDS = 1.5

    def test_stands_on_the_second_output_where_the_position_file_says(self):
        at = (self.second_output_left() + 150, 200)
        self.start_on(1, *at)
        self.assertIsNone(self.drawn_on(0))

    def test_carried_by_its_title_strip_onto_the_second_output_and_back_there_after_a_restart(self):
        one, two = Recorder(self.targets, "one"), Recorder(self.targets, "two")
        self.program.write_catalogue([("甲", [("一", one.script), ("二", two.script)])])
        self.session.env["WAYLAND_DEBUG"] = "1"
        self.addCleanup(self.session.env.pop, "WAYLAND_DEBUG")
        self.start_on(0, 100, 200)

        target = (self.second_output_left() + 176, 300)
        grab = title_strip_point(panel_at(100, 200), 300)
        self.session.drag(grab, (grab[0] + target[0] - 100, grab[1] + target[1] - 200), steps=16)
        moved = panel_at(*target)
        self.wait_drawn_on(1, moved)
        self.assertIsNone(self.drawn_on(0))
        # Sharp at the second output's scale: the same size in
        # device-independent pixels, drawn into buffers of that many times
        # the pixels.
        scale = self.OUTPUTS[1][2]
        if scale != self.OUTPUTS[0][2]:
            protocol = self.program.log()
            moves = "the panel moves to the output"
            assert_drawn_for_scale(self, protocol.split(moves, 1)[-1], scale)
            self.assertIn((scale * PANEL_WIDTH, scale * PANEL_HEIGHT), attached_buffer_sizes(protocol, after=moves))

        # Moving a button restarts the panel, which saves its position first.
        self.session.drag(launch_button_point(moved, 1), launch_button_point(moved, 0))
        self.program.adopt_restarted()
        self.session.move_pointer(*POINTER_AWAY)
        self.wait_drawn_on(1, moved, timeout=15)
        self.assertEqual(self.program.saved_position(), target)
        self.assertIsNone(self.drawn_on(0))

    def test_carried_near_the_top_of_the_second_output_it_docks_there(self):
        self.start_on(0, 100, 200)
        near = (self.second_output_left() + 176, 10)
        grab = title_strip_point(panel_at(100, 200), 300)
        self.session.drag(grab, (grab[0] + near[0] - 100, grab[1] + near[1] - 200), steps=16)
        # Let go, the hand still rests on the panel, which a compositor may
        # tell its surface on the new output at once: it hides once the hand
        # leaves.
        away = (self.second_output_left() + 500, 700)
        self.session.move_pointer(*away)
        strip = Geometry(near[0], 0, PANEL_WIDTH, 3)
        self.wait_drawn_on(1, strip)
        self.session.move_pointer(near[0] + 200, 1)
        self.wait_drawn_on(1, panel_at(near[0], 0))
        self.session.move_pointer(*away)
        self.wait_drawn_on(1, strip)

    def test_no_edge_between_the_outputs(self):
        at = (self.second_output_left() - PANEL_WIDTH - 10, 300)
        self.start_on(0, *at)
        time.sleep(self.SETTLE_SECONDS)
        self.assertEqual(self.drawn_on(0), panel_at(*at))


class OutputRemovalChecks(OutputsPanel):
    """An output that goes away takes neither the panel nor its dialog with
    it."""

    def test_when_its_output_goes_away_it_comes_onto_the_remaining_one(self):
        at = (self.second_output_left() + 176, 200)
        self.start_on(1, *at)
        self.session.click(*client_point(panel_at(*at), ABOUT_BUTTON))
        wait_until(lambda: self.drawn_on(1) != panel_at(*at) or self.drawn_on(0) is not None, 10,
                   what="About shown")

        self.remove_second_output()
        # The dialog stays open, on the remaining output beside the panel.
        moved = panel_at(176, 200)
        wait_until(lambda: (lambda area: area is not None and area != moved and area.contains(176, 200)
                            and area.contains(176 + PANEL_WIDTH - 1, 200 + PANEL_HEIGHT - 1))(self.drawn_on(0)),
                   10, what="the panel and its dialog on the remaining output")
        self.assertTrue(self.program.running())

    def remove_second_output(self):
        raise NotImplementedError
