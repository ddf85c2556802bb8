"""What a user's clicks on the panel start, on a real X server: launch
buttons run their targets, "打开目录" opens a folder with the desktop's
default handler, and the check box enters the program in the user's
autostart directory."""

import unittest
from pathlib import Path

from panel import (AUTOSTART_CHECK_BOX, PanelSessionTest, choose_from_context_menu,
                   client_point, launch_button_point)
from processes import wait_until
from program import read_ini
from targets import Recorder, tool_in_a_folder


def read_desktop_entry(path):
    return read_ini(path).get("Desktop Entry", {})


class CommandChecks:
    """The stories, run once per window manager by the classes below."""

    def start_panel(self):
        self.program.write_position(left=100, top=200)
        return self.session.geometry(self.program.start().panel())

    def test_clicking_a_launch_button_runs_its_target(self):
        first, second = Recorder(self.targets, "first"), Recorder(self.targets, "second")
        self.program.write_catalogue([("甲", [("一", first.script), ("二", second.script)])])
        panel = self.start_panel()

        self.session.click(*launch_button_point(panel, 1))
        self.assertEqual(second.wait_for_runs(), ["run "])
        self.assertEqual(first.runs(), [])

    def test_open_folder_hands_the_targets_folder_to_the_default_handler(self):
        folder, tool, file_manager = tool_in_a_folder(self.session, self.targets)
        self.program.write_catalogue([("甲", [("一", tool.script)])])
        panel = self.start_panel()

        choose_from_context_menu(self.session, self.program, launch_button_point(panel, 0), "打开目录")
        self.assertEqual(file_manager.wait_for_runs(), [f"run {folder}"])
        self.assertEqual(tool.runs(), [])
        self.assertTrue(self.program.running())

    def test_check_box_writes_and_removes_the_autostart_entry(self):
        entry = Path(self.session.env["XDG_CONFIG_HOME"], "autostart", "Tolvane.desktop")
        panel = self.start_panel()
        check_box = client_point(panel, AUTOSTART_CHECK_BOX)

        self.session.click(*check_box)
        wait_until(entry.exists, 5, what="autostart entry written")
        self.assertEqual(read_desktop_entry(entry)["exec"], str(self.program.executable))
        self.session.click(*check_box)
        wait_until(lambda: not entry.exists(), 5, what="autostart entry removed")

    def test_an_existing_autostart_entry_ticks_the_box_and_takes_the_new_path(self):
        entry = Path(self.session.env["XDG_CONFIG_HOME"], "autostart", "Tolvane.desktop")
        entry.parent.mkdir()
        entry.write_text("[Desktop Entry]\nType=Application\nName=Tolvane\n"
                         "Exec=/moved/away/tolvane\n", encoding="utf-8")
        panel = self.start_panel()

        wait_until(lambda: read_desktop_entry(entry)["exec"] == str(self.program.executable),
                   5, what="autostart entry rewritten")
        # The box was ticked at start: one click unticks it and removes the entry.
        self.session.click(*client_point(panel, AUTOSTART_CHECK_BOX))
        wait_until(lambda: not entry.exists(), 5, what="autostart entry removed")


class OpenboxCommandTest(CommandChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


class Xfwm4CommandTest(CommandChecks, PanelSessionTest):
    WINDOW_MANAGER = "xfwm4"


if __name__ == "__main__":
    unittest.main()
