"""Edge docking on a real X server: a docked panel hides to a strip at the
screen edge, comes back when the pointer rests on the strip and hides again
when it leaves. Run under each window manager the panel is checked with."""

import time
import unittest

from panel import (ABOUT_BUTTON, HIDDEN_TOP, PANEL_HEIGHT, PANEL_WIDTH, PanelSessionTest,
                    client_point, panel_at, title_strip_point, wait_for_window)
from processes import wait_until
from xsession import Geometry

# Hiding and showing take one or two 500 ms ticks; the bound only keeps a
# broken panel from hanging the run.
MOVE_TIMEOUT = 5


class PanelPlacing:
    def start_panel_at(self, left, top, pointer_away):
        self.session.move_pointer(*pointer_away)
        self.program.write_position(left=left, top=top)
        return self.program.start().panel()

    def wait_for_position(self, window, left, top):
        self.session.wait_for_geometry(
            window, Geometry(left, top, PANEL_WIDTH, PANEL_HEIGHT), MOVE_TIMEOUT)


class EdgeDockingChecks(PanelPlacing):
    """Hiding at the top and right edges and coming back."""

    # Points of the 3-pixel strip a panel hidden at the top leaves, from the
    # top-left corner of the usable area: both ends of the strip.
    TOP_STRIP_POINTS = ((1, 0), (PANEL_WIDTH - 2, 2))

    def test_top_edge(self):
        # The top edge is that of the usable area: below a desktop's top bar.
        area = self.session.work_area()
        away = (900, 700)
        window = self.start_panel_at(left=0, top=area.top, pointer_away=away)
        hidden_top = area.top + 3 - PANEL_HEIGHT
        self.wait_for_position(window, 0, hidden_top)

        # Both ends of the 3-pixel strip that stays on the screen.
        for strip_point in [(x, area.top + y) for x, y in self.TOP_STRIP_POINTS]:
            with self.subTest(pointer=strip_point):
                self.session.move_pointer(*strip_point)
                self.wait_for_position(window, 0, area.top)
                self.session.move_pointer(*away)
                self.wait_for_position(window, 0, hidden_top)

    def test_right_edge(self):
        area = self.session.work_area()
        screen_right = area.left + area.width
        away = (100, 100)
        shown_left = screen_right - PANEL_WIDTH
        top = 300
        window = self.start_panel_at(left=shown_left, top=top, pointer_away=away)
        hidden_left = screen_right - 4
        self.wait_for_position(window, hidden_left, top)

        for strip_point in [(screen_right - 3, top + 1),
                            (screen_right - 1, top + PANEL_HEIGHT - 2)]:
            with self.subTest(pointer=strip_point):
                self.session.move_pointer(*strip_point)
                self.wait_for_position(window, shown_left, top)
                self.session.move_pointer(*away)
                self.wait_for_position(window, hidden_left, top)


class HeldDragChecks(PanelPlacing):
    """A panel held by its title strip near an edge stays under the hand."""

    def hold_title_strip_at(self, window, left, top):
        """Presses the title strip, carries the panel to left, top in steps
        and keeps the button down there; returns the point held."""
        start = self.session.geometry(window)
        grab = title_strip_point(start, 300)
        self.session.move_pointer(*grab)
        time.sleep(0.05)
        self.session.input("mousedown", "1")
        held = (grab[0] + left - start.left, grab[1] + top - start.top)
        for step in range(1, 9):
            time.sleep(0.02)
            self.session.move_pointer(grab[0] + (held[0] - grab[0]) * step // 8,
                                      grab[1] + (held[1] - grab[1]) * step // 8)
        self.session.rest_pointer(*held)
        self.addCleanup(self.session.input, "mouseup", "1", check=False)
        return held

    def test_panel_held_near_an_edge_stays_under_the_hand(self):
        # Started undocked with the pointer away: the hide step is on, so a
        # panel released near an edge hides at the next tick.
        area = self.session.work_area()
        screen_right = area.left + area.width
        for edge, near, hidden in [("top", (200, area.top + 10), (200, area.top + HIDDEN_TOP)),
                                   ("right", (screen_right - PANEL_WIDTH - 10, 300),
                                    (screen_right - 4, 300))]:
            with self.subTest(edge=edge):
                window = self.start_panel_at(left=200, top=300, pointer_away=(900, 700))
                self.wait_for_position(window, 200, 300)
                self.hold_title_strip_at(window, *near)
                self.wait_for_position(window, *near)
                # Three ticks of each timer with the strip held still.
                time.sleep(1.5)
                self.assertEqual(self.session.geometry(window), panel_at(*near))
                self.session.input("mouseup", "1")
                self.wait_for_position(window, *hidden)
                self.program.stop()


class DockingChecks(EdgeDockingChecks, HeldDragChecks):
    """The docking checks, run once per window manager by the classes below."""


class OpenboxDockingTest(DockingChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


class Xfwm4DockingTest(DockingChecks, PanelSessionTest):
    WINDOW_MANAGER = "xfwm4"


class DialogOverPanelTest(PanelSessionTest):
    """The program's own dialogs are not the panel: a pointer resting on a
    dialog that covers the docked panel lets the panel hide."""

    def test_pointer_on_the_about_dialog_over_the_shown_panel_lets_it_hide(self):
        session, program = self.session, self.program
        program.write_position(left=0, top=0)
        # On the strip that a hidden panel leaves: shown whichever timer ticks first.
        session.move_pointer(300, 1)
        window = program.start().panel()
        session.wait_for_geometry(window, panel_at(0, 0), MOVE_TIMEOUT)

        session.click(*client_point(panel_at(0, 0), ABOUT_BUTTON))
        about = wait_for_window(session, "关于", program.process.pid)
        session.run(["xdotool", "windowmove", about, "300", "20"])
        wait_until(lambda: session.client_geometry(about).top < 80, MOVE_TIMEOUT,
                   what="About dialog moved over the panel")
        dialog = session.client_geometry(about)
        pointer = (dialog.left + 100, dialog.top + 30)
        self.assertLess(pointer[1], PANEL_HEIGHT, "the point must lie over the panel too")
        session.move_pointer(*pointer)

        session.wait_for_geometry(window, panel_at(0, HIDDEN_TOP), MOVE_TIMEOUT)
        self.assertTrue(session.is_viewable(about))


if __name__ == "__main__":
    unittest.main()
