"""The panel window on a real X server: placement, window manager hints,
moving by the title strip and closing."""

import unittest

from panel import (HIDDEN_TOP, PanelSessionTest, choose_from_context_menu, close_box_point,
                   drag_title_strip, free_page_point, panel_at)
from processes import wait_for_reading
from program import PANEL_TITLE


class WindowTestCase(PanelSessionTest):
    """Closing checks shared by the classes below."""

    def assert_closed_at(self, left, top):
        self.assertEqual(self.program.wait_ended(), 0, self.program.log())
        self.assertEqual(self.program.saved_position(), (left, top))


class PanelWindowTest(WindowTestCase):
    WINDOW_MANAGER = "openbox"

    def test_panel_is_placed_from_position_file_with_dock_hints(self):
        self.program.write_position(left=100, top=200)
        window = self.program.start().panel()

        self.assertEqual(self.session.geometry(window), panel_at(100, 200))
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
        # The window icon comes just after the panel's first picture.
        wait_for_reading(
            lambda: self.session.window_properties(window, "_NET_WM_ICON").get("_NET_WM_ICON"),
            "Icon (128 x 128):", timeout=5, failure="the panel's window did not get its icon")

    def test_dragging_the_title_strip_moves_the_panel_and_the_close_box_saves_it(self):
        self.program.write_position(left=100, top=200)
        window = self.program.start().panel()

        moved = drag_title_strip(self.session, window, 150, 100)
        self.session.click(*close_box_point(moved))
        self.assert_closed_at(moved.left, moved.top)

    def test_exit_command_and_close_box_end_the_program_and_the_next_start_comes_back(self):
        self.program.write_position(left=100, top=200)
        ways_to_close = {
            "退出": lambda at: choose_from_context_menu(
                self.session, self.program, free_page_point(at), "退出"),
            "close box": lambda at: self.session.click(*close_box_point(at)),
        }
        for number, (way, close) in enumerate(ways_to_close.items(), start=1):
            with self.subTest(way=way):
                window = self.program.start().panel()
                moved = drag_title_strip(self.session, window, 40 * number, 30 * number)
                close(moved)
                self.assert_closed_at(moved.left, moved.top)

                window = self.program.start().panel()
                self.assertEqual(self.session.geometry(window), moved)
                self.session.click(*close_box_point(moved))
                self.assert_closed_at(moved.left, moved.top)

    def test_without_position_file_the_panel_starts_at_origin_and_hides_there(self):
        window = self.program.start().panel()

        # The hide step may already have run by the first look: 500 ms after
        # start a panel at the top edge hides with the pointer elsewhere.
        first = self.session.geometry(window)
        self.assertIn((first.left, first.top), [(0, 0), (0, HIDDEN_TOP)])
        self.session.wait_for_geometry(window, panel_at(0, HIDDEN_TOP))


class WindowManagerCloseTest(WindowTestCase):
    """A close request from the window manager (`wmctrl -c`). openbox offers
    no close for a dock window and ignores the request; xfwm4 passes it on
    as WM_DELETE_WINDOW."""

    WINDOW_MANAGER = "xfwm4"

    def close_by_window_manager(self):
        self.session.run(["wmctrl", "-c", PANEL_TITLE])

    def test_close_request_after_a_drag_saves_the_new_position(self):
        self.program.write_position(left=100, top=200)
        window = self.program.start().panel()

        moved = drag_title_strip(self.session, window, -60, 180)
        self.close_by_window_manager()
        self.assert_closed_at(moved.left, moved.top)

    def test_close_request_while_hidden_saves_the_negative_top(self):
        self.program.write_position(left=0, top=0)
        window = self.program.start().panel()
        self.session.wait_for_geometry(window, panel_at(0, HIDDEN_TOP))

        self.close_by_window_manager()
        self.assert_closed_at(0, HIDDEN_TOP)


if __name__ == "__main__":
    unittest.main()
