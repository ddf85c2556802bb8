"""The panel and its dialogs worked from the keyboard on a real X server:
categories switch, the focus moves between buttons, a button launches and
opens its context menu; the dialogs open centred by their outer frame and
Escape closes them as the close box does."""

import time
import unittest

from panel import (ABOUT_BUTTON, SETTINGS_BUTTON, PanelSessionTest, client_point,
                   title_strip_point, wait_for_window)
from processes import wait_until
from targets import Recorder, make_default_handler
from xsession import SCREEN_HEIGHT, SCREEN_WIDTH


class KeyboardChecks:
    """The stories, run once per window manager by the classes below."""

    def start_panel(self):
        self.program.write_position(left=100, top=200)
        return self.session.geometry(self.program.start().panel())

    def test_keys_switch_categories_move_launch_and_open_the_menu(self):
        folder = self.targets / "office"
        folder.mkdir()
        writer, calc = Recorder(folder, "writer"), Recorder(folder, "calc")
        mail = Recorder(self.targets, "mail")
        file_manager = Recorder(self.targets, "file-manager")
        make_default_handler(self.session, file_manager, ["inode/directory"])
        self.program.write_catalogue([("甲", [("一", writer.script), ("二", calc.script)]),
                                      ("乙", [("三", mail.script)])])
        panel = self.start_panel()
        # Clicking the title strip gives the panel the keyboard.
        self.session.click(*title_strip_point(panel, 300))

        self.session.key("ctrl+Tab", "Down", "Return")
        self.assertEqual(mail.wait_for_runs(), ["run "])
        self.session.key("ctrl+Prior", "Right", "space")
        self.assertEqual(calc.wait_for_runs(), ["run "])
        self.assertEqual(writer.runs(), [])

        # The Menu key opens the menu for the focused button: "打开目录"
        # opens that button's folder.
        before = set(self.session.windows_of(self.program.process.pid))
        self.session.key("Menu")
        wait_until(lambda: set(self.session.windows_of(self.program.process.pid)) - before,
                   5, what="context menu shown")
        self.session.key("Down", "Down", "Down", "Down", "Return")
        self.assertEqual(file_manager.wait_for_runs(), [f"run {folder}"])
        self.assertTrue(self.program.running())

    def open_dialog(self, panel, button, title):
        """Clicks a panel button and returns the dialog it opens. Under xfwm4
        a click that follows the close of a dialog within a moment can go
        unseen; a hand is never that quick."""
        time.sleep(0.5)
        self.session.click(*client_point(panel, button))
        return wait_for_window(self.session, title, self.program.process.pid)

    def close_by_escape(self, title):
        self.session.key("Escape")
        wait_until(lambda: not self.session.windows_named(title, self.program.process.pid), 5,
                   what=f"{title} closed")

    def test_dialogs_open_centred_and_escape_closes_them_restarting_only_after_a_change(self):
        self.program.write_catalogue([("甲", [("一", "/usr/bin/true")])])
        panel = self.start_panel()
        pid = self.program.process.pid

        for title, button in (("关于", ABOUT_BUTTON), ("关于", ABOUT_BUTTON), ("设置", SETTINGS_BUTTON)):
            dialog = self.open_dialog(panel, button, title)
            wait_until(lambda: self.centred(dialog), 5, what=f"{title} centred")
            self.close_by_escape(title)
        self.assertTrue(self.program.running())
        self.assertEqual(self.program.process.pid, pid)

        # After a change the settings dialog's Escape restarts the panel.
        self.open_dialog(panel, SETTINGS_BUTTON, "设置")
        # The category box has the focus; its add button is next in line.
        self.session.type_text("B")
        self.session.key("Tab", "space", "Escape")
        self.program.follow_restart()

    def centred(self, window):
        """The window's outer frame stands in the middle of the screen."""
        frame = self.session.geometry(window)
        return (abs(frame.left - (SCREEN_WIDTH - frame.width) // 2) <= 1
                and abs(frame.top - (SCREEN_HEIGHT - frame.height) // 2) <= 1)


class OpenboxKeyboardTest(KeyboardChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


class Xfwm4KeyboardTest(KeyboardChecks, PanelSessionTest):
    WINDOW_MANAGER = "xfwm4"


if __name__ == "__main__":
    unittest.main()
