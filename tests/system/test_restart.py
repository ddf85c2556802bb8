"""Changes that take effect through a restart, on a real X server: the
panel's commands and the settings dialog rewrite config.ini, the program
ends, and the restart script brings one new panel back at the same place."""

import os
import subprocess
import unittest
from pathlib import Path

from panel import (SETTINGS_BUTTON, PanelSessionTest, choose_from_context_menu, client_point,
                   drag_title_strip, launch_button_point, narrow_tab_point, panel_at,
                   wait_for_window)
from processes import wait_until
from program import PANEL_TITLE
from targets import Recorder

RESTART_SCRIPT = "mirttemp.bat"
# Widget points of the settings dialog, inside the window manager's frame.
CATEGORY_LIST_FIRST_ROW = (2 + 40, 15 + 8)
CATEGORY_NAME = (0 + 60, 178 + 10)
ADD_CATEGORY = (16 + 37, 205 + 12)
DISPLAY_NAME = (145 + 88 + 88, 178 + 10)
TARGET_PATH = (145 + 88 + 88, 205 + 10)
ADD_ITEM = (145 + 16 + 37, 232 + 12)


def open_settings_dialog(session, panel, pid):
    """Clicks the settings button of the panel at geometry panel; returns the
    dialog of process pid and a click at one of the dialog's points above."""
    session.click(*client_point(panel, SETTINGS_BUTTON))
    dialog = wait_for_window(session, "设置", pid)
    origin = session.client_geometry(dialog)

    def click(point):
        session.click(origin.left + point[0], origin.top + point[1])
    return dialog, click


class RestartChecks:
    """The stories, run once per window manager by the classes below."""

    def assert_single_panel(self):
        """Exactly one panel window on the display and one process of the program."""
        self.assertEqual(len(self.session.windows_named(PANEL_TITLE)), 1)
        self.assertEqual(self.program.process_ids(), [self.program.process.pid])

    def test_deleting_a_button_restarts_in_the_same_place_and_directory_without_it(self):
        # Spaces and quotes in both directories must survive the script's quoting.
        self.program = self.session.program(name="program's dir")
        self.addCleanup(self.program.stop)
        elsewhere = self.session.root / "current \"dir\" $HOME"
        elsewhere.mkdir()
        self.program.write_catalogue([("甲", [("一", "/usr/bin/true"), ("二", "/usr/bin/false")])])
        self.program.write_position(left=100, top=200)
        window = self.program.start(cwd=elsewhere).panel()
        moved = drag_title_strip(self.session, window, 120, 80)
        first_pid = self.program.process.pid

        choose_from_context_menu(self.session, self.program, launch_button_point(moved, 0), "删除按钮")
        window = self.program.follow_restart()

        self.assertNotEqual(self.program.process.pid, first_pid)
        self.assertEqual(self.session.geometry(window), moved)
        self.assertEqual(self.program.catalogue(), {"甲": {"二": "/usr/bin/false"}})
        self.assertEqual(Path(os.readlink(f"/proc/{self.program.process.pid}/cwd")), elsewhere)
        # The new start removes the script from its current directory.
        self.assertFalse((elsewhere / RESTART_SCRIPT).exists())
        self.assertFalse((self.program.directory / RESTART_SCRIPT).exists())
        self.assert_single_panel()

    def test_deleting_the_showing_category_after_yes_restarts_without_its_tab(self):
        first, second = Recorder(self.targets, "first"), Recorder(self.targets, "second")
        self.program.write_catalogue([("甲", [("一", first.script)]),
                                      ("乙", [("二", second.script)])])
        self.program.write_position(left=100, top=200)
        self.program.start().panel()

        choose_from_context_menu(self.session, self.program,
                                 launch_button_point(panel_at(100, 200), 0), "删除分类")
        # The question box: titled "提示", with yes as its default button.
        wait_for_window(self.session, "提示", self.program.process.pid)
        self.session.key("Return")
        window = self.program.follow_restart()

        self.assertEqual(self.program.catalogue(), {"乙": {"二": str(second.script)}})
        # The first tab now is the remaining category: its button runs its target.
        self.session.click(*launch_button_point(self.session.geometry(window), 0))
        self.assertEqual(second.wait_for_runs(), ["run "])
        self.assertEqual(first.runs(), [])
        self.assert_single_panel()

    def test_settings_dialog_adds_a_category_and_an_item_that_the_restarted_panel_runs(self):
        existing = Recorder(self.targets, "existing")
        added = Recorder(self.targets, "added")
        self.program.write_catalogue([("甲", [("一", existing.script)])])
        self.program.write_position(left=100, top=200)
        panel = self.session.geometry(self.program.start().panel())

        dialog, click = open_settings_dialog(self.session, panel, self.program.process.pid)
        click(CATEGORY_NAME)
        self.session.type_text("B")
        click(ADD_CATEGORY)
        # The new category is the second row: choose the first, then go down.
        click(CATEGORY_LIST_FIRST_ROW)
        self.session.key("Down")
        click(DISPLAY_NAME)
        self.session.type_text("run")
        click(TARGET_PATH)
        self.session.type_text(str(added.script))
        click(ADD_ITEM)
        wait_until(lambda: "B" in self.program.catalogue(), 5,
                   what="item written to config.ini")
        self.save_picture_of(dialog, "settings.png" if self.WINDOW_MANAGER == "openbox"
                                 else f"settings-{self.WINDOW_MANAGER}.png")

        self.session.key("Escape")
        window = self.program.follow_restart()

        self.assertEqual(self.session.geometry(window), panel)
        self.assertEqual(self.program.catalogue(), {"甲": {"一": str(existing.script)},
                                                    "B": {"run": str(added.script)}})
        self.session.click(*narrow_tab_point(panel, 1))
        self.session.click(*launch_button_point(panel, 0))
        self.assertEqual(added.wait_for_runs(), ["run "])
        self.assertEqual(existing.runs(), [])
        self.assert_single_panel()

    def save_picture_of(self, window, name):
        """Keeps a picture of a window, frame included, among the artifacts."""
        artifacts = Path(os.environ.get("TOLVANE_ARTIFACTS_DIR", "artifacts"))
        artifacts.mkdir(parents=True, exist_ok=True)
        frame = self.session.geometry(window)
        shot = self.session.screenshot(self.session.root / "screen.png")
        subprocess.run(["convert", str(shot), "-crop",
                        f"{frame.width}x{frame.height}+{frame.left}+{frame.top}", "+repage",
                        str(artifacts / name)], check=True)


class OpenboxRestartTest(RestartChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


class Xfwm4RestartTest(RestartChecks, PanelSessionTest):
    WINDOW_MANAGER = "xfwm4"


if __name__ == "__main__":
    unittest.main()
