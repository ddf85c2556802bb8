"""Edge docking across two monitors under openbox. The edges are those of
the primary monitor, in its own coordinates: its right edge docks only where
no monitor lies beyond it, and a panel on the other monitor is never pulled
onto the primary. The command stories run in both layouts too, and with the
primary on the right, whose top and right edges are the desktop's, the title
strip held near either edge."""

import time
import unittest

from panel import HIDDEN_TOP, PANEL_HEIGHT, PANEL_WIDTH, PanelSessionTest, panel_at
from test_commands import CommandChecks
from test_docking import HeldDragChecks, PanelPlacing
from xsession import PRIMARY_LEFT, PRIMARY_RIGHT

# Long enough for two reveal checks and two hide steps.
SETTLE_SECONDS = 1.5
DESKTOP_WIDTH = 2304


class MonitorChecks(PanelPlacing):
    """Shared by both layouts: check where a panel goes or that it stays."""

    def assert_stays(self, window, left, top):
        self.wait_for_position(window, left, top)
        time.sleep(SETTLE_SECONDS)
        self.assertEqual(self.session.geometry(window), panel_at(left, top))

    def hide_reveal_hide(self, window, shown, hidden, strip_point, away):
        self.wait_for_position(window, *hidden)
        self.session.move_pointer(*strip_point)
        self.wait_for_position(window, *shown)
        # Off the panel onto the bare desktop: it hides again.
        self.session.move_pointer(*away)
        self.wait_for_position(window, *hidden)


class PrimaryLeftTest(MonitorChecks, CommandChecks, PanelSessionTest):
    """The primary 1024x768 at 0,0, a 1280x1024 monitor to its right."""

    MONITORS = PRIMARY_LEFT
    AWAY = (1800, 900)

    def test_top_edge_of_the_primary(self):
        window = self.start_panel_at(100, 0, self.AWAY)
        self.hide_reveal_hide(window, (100, 0), (100, HIDDEN_TOP), (300, 1), self.AWAY)

    def test_top_edge_of_the_other_monitor(self):
        window = self.start_panel_at(1300, 0, self.AWAY)
        self.hide_reveal_hide(window, (1300, 0), (1300, HIDDEN_TOP), (1500, 2), (600, 600))

    def test_no_right_edge_between_the_monitors(self):
        window = self.start_panel_at(1024 - PANEL_WIDTH, 300, self.AWAY)
        self.assert_stays(window, 1024 - PANEL_WIDTH, 300)

    def test_panel_on_the_other_monitor_stays_there(self):
        left = DESKTOP_WIDTH - PANEL_WIDTH
        window = self.start_panel_at(left, 300, self.AWAY)
        self.assert_stays(window, left, 300)
        # With the pointer on it, it neither moves nor flips between monitors.
        self.session.move_pointer(left + 300, 300 + PANEL_HEIGHT // 2)
        self.assert_stays(window, left, 300)


class PrimaryRightTest(MonitorChecks, HeldDragChecks, CommandChecks, PanelSessionTest):
    """The same monitors with the primary, 1280x1024, on the right at 1024,0."""

    MONITORS = PRIMARY_RIGHT
    AWAY = (500, 600)

    def test_right_edge_of_the_primary(self):
        shown = (DESKTOP_WIDTH - PANEL_WIDTH, 300)
        hidden = (DESKTOP_WIDTH - 4, 300)
        window = self.start_panel_at(*shown, self.AWAY)
        self.hide_reveal_hide(window, shown, hidden, (DESKTOP_WIDTH - 2, 310), self.AWAY)

    def test_top_edge_of_the_primary(self):
        window = self.start_panel_at(1200, 0, self.AWAY)
        self.hide_reveal_hide(window, (1200, 0), (1200, HIDDEN_TOP), (1400, 1), self.AWAY)

    def test_panel_on_the_other_monitor_is_not_pulled_onto_the_primary(self):
        window = self.start_panel_at(1024 - PANEL_WIDTH, 300, (1700, 900))
        self.assert_stays(window, 1024 - PANEL_WIDTH, 300)


if __name__ == "__main__":
    unittest.main()
