"""The panel window on a real X server under openbox: placement, window
manager hints, moving by the title strip and closing."""

import unittest

import harness
from harness import Geometry

PANEL_WIDTH = 654
PANEL_HEIGHT = 145
TITLE_STRIP_HEIGHT = 20
HIDDEN_TOP = 3 - PANEL_HEIGHT
# Far from every place a panel takes in these tests.
POINTER_AWAY = (900, 700)


def title_strip_point(geometry, from_left):
    """A point inside the title strip, from_left pixels from the panel's left."""
    return geometry.left + from_left, geometry.top + 1 + TITLE_STRIP_HEIGHT // 2


def close_box_point(geometry):
    """The middle of the close box at the right end of the title strip."""
    return (geometry.left + geometry.width - 1 - TITLE_STRIP_HEIGHT // 2,
            geometry.top + 1 + TITLE_STRIP_HEIGHT // 2)


class PanelWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = harness.XSession("openbox").__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.program = self.session.program(name=self.id().rsplit(".", 1)[-1])
        self.addCleanup(self.program.stop)
        self.session.move_pointer(*POINTER_AWAY)

    def wait_for_geometry(self, window, expected, timeout=5):
        return harness.wait_until(lambda: self.session.geometry(window) == expected,
                                  timeout, what=f"panel at {expected}")

    def test_panel_is_placed_from_position_file_with_dock_hints(self):
        self.program.write_position(left=100, top=200)
        window = self.program.start().panel()

        self.assertEqual(self.session.geometry(window),
                         Geometry(100, 200, PANEL_WIDTH, PANEL_HEIGHT))
        properties = self.session.window_properties(
            window, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_NAME", "WM_NAME")
        self.assertEqual(properties["_NET_WM_NAME"], '"Tolvane"')
        self.assertEqual(properties["WM_NAME"], '"Tolvane"')
        self.assertIn("_NET_WM_WINDOW_TYPE_DOCK",
                      properties["_NET_WM_WINDOW_TYPE"].split(", "))
        states = properties["_NET_WM_STATE"].split(", ")
        for state in ("_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                      "_NET_WM_STATE_SKIP_PAGER"):
            self.assertIn(state, states)

    def test_dragging_the_title_strip_moves_the_panel_and_closing_saves_it(self):
        def close_by_box(window, geometry):
            self.session.click(*close_box_point(geometry))

        def close_by_window_manager(window, geometry):
            self.session.run(["wmctrl", "-c", harness.PANEL_TITLE])

        cases = [
            ("close box", close_by_box, (150, 100)),
            ("wmctrl -c", close_by_window_manager, (-60, 180)),
        ]
        for how, close, (dx, dy) in cases:
            with self.subTest(close=how):
                self.program.write_position(left=100, top=200)
                window = self.program.start().panel()
                start = self.session.geometry(window)
                moved = Geometry(start.left + dx, start.top + dy, start.width, start.height)

                grab = title_strip_point(start, 300)
                self.session.drag(grab, (grab[0] + dx, grab[1] + dy))
                self.wait_for_geometry(window, moved)

                close(window, moved)
                self.assertEqual(self.program.wait_ended(), 0, self.program.log())
                self.assertEqual(self.program.saved_position(), (moved.left, moved.top))

    def test_without_position_file_the_panel_starts_at_origin_and_hides_there(self):
        window = self.program.start().panel()

        # The hide step may already have run by the first look: 500 ms after
        # start a panel at the top edge hides with the pointer elsewhere.
        first = self.session.geometry(window)
        self.assertIn((first.left, first.top), [(0, 0), (0, HIDDEN_TOP)])
        self.wait_for_geometry(window, Geometry(0, HIDDEN_TOP, PANEL_WIDTH, PANEL_HEIGHT))

        # A panel closed while hidden keeps its negative top in the file.
        self.session.run(["wmctrl", "-c", harness.PANEL_TITLE])
        self.assertEqual(self.program.wait_ended(), 0, self.program.log())
        self.assertEqual(self.program.saved_position(), (0, HIDDEN_TOP))


if __name__ == "__main__":
    unittest.main()
