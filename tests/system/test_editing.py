"""Editing the catalogue from the panel on a real X server, with real
pointer and key input: buttons and tabs reordered by dragging them or by
Ctrl+Shift+arrow keys, an item edited through "编辑按钮", categories and
items moved with the settings dialog's "上移" and "下移", an installed
application added through "程序…". Each change
rewrites config.ini, keeping every other byte, and restarts the panel,
whose buttons still open their own targets."""

import os
import struct
import subprocess
import unittest
import zlib
from pathlib import Path

from panel import (SETTINGS_BUTTON, PanelSessionTest, choose_from_context_menu, client_point,
                   launch_button_point, narrow_tab_point, title_strip_point, wait_for_window)
from processes import wait_until
from targets import Recorder

# Widget points of the settings dialog, inside the window manager's frame.
CATEGORY_LIST_FIRST_ROW = (2 + 40, 15 + 8)
CATEGORY_UP = (95 + 23, 205 + 12)
ITEM_DOWN = (145 + 97 + 37, 153 + 11)
EDIT_ITEM = (145 + 178 + 37, 153 + 11)
DISPLAY_NAME = (145 + 88 + 88, 178 + 10)
CATEGORY_NAME = (60, 178 + 10)
STATUS_BAR = (0, 273, 446, 19)
ADD_ITEM = (145 + 16 + 37, 232 + 12)
PROGRAMS = (145 + 256 + 21, 232 + 12)
MAGENTA = (255, 0, 255)


def write_png(path, size, colour):
    """A square PNG of one colour."""
    row = b"\0" + bytes(colour) * size
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(row * size)) + chunk(b"IEND", b""))


class EditingChecks:
    """The stories, run under openbox by the class below."""

    def start_panel(self, catalogue_text):
        self.program.catalogue_file.write_text(catalogue_text, encoding="utf-8")
        self.program.write_position(left=100, top=200)
        return self.session.geometry(self.program.start().panel())

    def recorders(self, *names):
        return [Recorder(self.targets, name) for name in names]

    def assert_buttons_open(self, window, recorders):
        """Button i of the showing page runs recorders[i] and no other."""
        panel = self.session.geometry(window)
        for index, recorder in enumerate(recorders):
            self.session.click(*launch_button_point(panel, index))
            self.assertEqual(recorder.wait_for_runs(), ["run "])
        for recorder in recorders:
            self.assertEqual(recorder.runs(), ["run "])

    def test_dragging_the_third_button_to_the_first_place(self):
        one, two, three = self.recorders("one", "two", "three")
        panel = self.start_panel("; my launchers\n"
                                 f"[甲]\n一={one.script}\n二={two.script}\n; the third\n三={three.script}\n"
                                 "[乙]\n四=/usr/bin/true\n")

        self.session.drag(launch_button_point(panel, 2), launch_button_point(panel, 0))
        window = self.program.follow_restart()

        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"),
                         "; my launchers\n"
                         f"[甲]\n三={three.script}\n一={one.script}\n二={two.script}\n; the third\n"
                         "[乙]\n四=/usr/bin/true\n")
        self.assert_buttons_open(window, [three, one, two])

    def test_a_short_press_and_move_is_still_a_click_and_a_drag_off_the_buttons_writes_nothing(self):
        one, two = self.recorders("one", "two")
        text = f"[甲]\n一={one.script}\n二={two.script}\n"
        panel = self.start_panel(text)
        start = launch_button_point(panel, 1)

        # Less than Qt's start-drag distance: a click.
        self.session.drag(start, (start[0] + 3, start[1]))
        self.assertEqual(two.wait_for_runs(), ["run "])
        # Released beside the last button, on no button: nothing moves.
        self.session.drag(start, (start[0] + 200, start[1]))
        self.session.click(*launch_button_point(panel, 0))
        self.assertEqual(one.wait_for_runs(), ["run "])
        self.assertTrue(self.program.running())
        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"), text)
        self.assertEqual(two.runs(), ["run "])

    def test_dragging_a_tab(self):
        one, two, three = self.recorders("one", "two", "three")
        panel = self.start_panel(f"[甲]\n一={one.script}\n[乙]\n二={two.script}\n[丙]\n三={three.script}\n")

        self.session.drag(narrow_tab_point(panel, 2), narrow_tab_point(panel, 0))
        window = self.program.follow_restart()

        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"),
                         f"[丙]\n三={three.script}\n[甲]\n一={one.script}\n[乙]\n二={two.script}\n")
        self.assert_buttons_open(window, [three])

    def test_keys_move_a_tab_and_a_button(self):
        one, two, three = self.recorders("one", "two", "three")
        panel = self.start_panel(f"[甲]\n一={one.script}\n二={two.script}\n[乙]\n三={three.script}\n")
        # Clicking the title strip gives the panel the keyboard, on the tab row.
        self.session.click(*title_strip_point(panel, 300))

        self.session.key("ctrl+shift+Right")
        window = self.program.follow_restart()
        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"),
                         f"[乙]\n三={three.script}\n[甲]\n一={one.script}\n二={two.script}\n")

        panel = self.session.geometry(window)
        self.session.click(*title_strip_point(panel, 300))
        # To the second tab, into its page, and its first button one place right.
        self.session.key("ctrl+Tab", "Down", "ctrl+shift+Right")
        window = self.program.follow_restart()
        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"),
                         f"[乙]\n三={three.script}\n[甲]\n二={two.script}\n一={one.script}\n")
        self.session.click(*narrow_tab_point(self.session.geometry(window), 1))
        self.assert_buttons_open(window, [two, one])

    def open_editor_for(self, panel, button):
        """Chooses "编辑按钮" on a launch button; returns a click at one of
        the settings dialog's points."""
        choose_from_context_menu(self.session, self.program, launch_button_point(panel, button), "编辑按钮")
        dialog = wait_for_window(self.session, "设置", self.program.process.pid)
        origin = self.session.client_geometry(dialog)

        def click(point):
            self.session.click(origin.left + point[0], origin.top + point[1])
        return click

    def test_edit_button_renames_an_item_which_keeps_its_place(self):
        one, two, three = self.recorders("one", "two", "three")
        panel = self.start_panel(f"[甲]\n一={one.script}\n二={two.script}\n三={three.script}\n")

        click = self.open_editor_for(panel, 1)
        click(DISPLAY_NAME)
        self.session.key("ctrl+a")
        self.session.type_text("Two")
        click(EDIT_ITEM)
        self.session.key("Escape")
        window = self.program.follow_restart()

        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"),
                         f"[甲]\n一={one.script}\nTwo={two.script}\n三={three.script}\n")
        self.assert_buttons_open(window, [one, two, three])

    def status_bar(self, origin):
        """The dialog's status bar as drawn: its pixels."""
        shot = self.session.screenshot(self.session.root / f"{self.case_name}.png")
        left, top, width, height = STATUS_BAR
        crop = f"{width}x{height}+{origin.left + left}+{origin.top + top}"
        return subprocess.run(["convert", str(shot), "-crop", crop, "-depth", "8", "rgb:-"],
                              check=True, capture_output=True).stdout

    def test_an_edit_into_another_category_is_refused_and_that_category_keeps_its_items(self):
        x, y = self.recorders("x", "y")
        text = f"[A]\nX={x.script}\nY={y.script}\n[B]\nX=/usr/bin/true\nZ=/usr/bin/false\n"
        panel = self.start_panel(text)

        click = self.open_editor_for(panel, 0)
        origin = self.session.client_geometry(wait_for_window(self.session, "设置", self.program.process.pid))
        click(CATEGORY_NAME)
        self.session.key("ctrl+a")
        self.session.type_text("B")
        click(DISPLAY_NAME)
        self.session.key("ctrl+a")
        self.session.type_text("Z")
        notice = self.status_bar(origin)
        click(EDIT_ITEM)
        # The hint takes the notice's place in the status bar.
        wait_until(lambda: self.status_bar(origin) != notice, 5, what="a hint in the status bar")
        artifacts = Path(os.environ.get("TOLVANE_ARTIFACTS_DIR", "artifacts"))
        artifacts.mkdir(parents=True, exist_ok=True)
        self.session.screenshot(artifacts / "edit-refused-hint.png")
        self.session.key("Escape")

        wait_until(lambda: not self.session.windows_named("设置", self.program.process.pid), 5,
                   what="the settings dialog closed")
        self.assertTrue(self.program.running())
        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"), text)
        self.assert_buttons_open(self.program.panel(), [x, y])

    def test_up_and_down_in_the_settings_dialog_move_a_category_and_an_item(self):
        one, two, three = self.recorders("one", "two", "three")
        panel = self.start_panel(f"[甲]\n一={one.script}\n二={two.script}\n[乙]\n三={three.script}\n")

        click = self.open_editor_for(panel, 0)
        click(ITEM_DOWN)
        click(CATEGORY_LIST_FIRST_ROW)
        self.session.key("Down")
        click(CATEGORY_UP)
        self.session.key("Escape")
        window = self.program.follow_restart()

        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"),
                         f"[乙]\n三={three.script}\n[甲]\n二={two.script}\n一={one.script}\n")
        self.session.click(*narrow_tab_point(self.session.geometry(window), 1))
        self.assert_buttons_open(window, [two, one])

    def pixel(self, point):
        shot = self.session.screenshot(self.session.root / f"{self.case_name}.png")
        text = subprocess.run(["convert", str(shot), "-crop", f"1x1+{point[0]}+{point[1]}", "-depth", "8",
                               "txt:-"], check=True, capture_output=True, text=True).stdout
        return tuple(int(v) for v in text.splitlines()[1].split("(")[1].split(")")[0].split(",")[:3])

    def test_programs_button_adds_an_installed_application_with_its_icon(self):
        recorder = Recorder(self.targets, "zed")
        icon = self.targets / "zed.png"
        write_png(icon, 32, MAGENTA)
        applications = Path(self.session.env["XDG_DATA_HOME"]) / "applications"
        applications.mkdir(exist_ok=True)
        entry = applications / "zed-recorder.desktop"
        entry.write_text("[Desktop Entry]\nType=Application\nName=Zed Recorder\n"
                         f'Exec="{recorder.script}"\nIcon={icon}\n', encoding="utf-8")
        (applications / "zed-hidden.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Zed Hidden\nExec=/usr/bin/true\nNoDisplay=true\n",
            encoding="utf-8")
        panel = self.start_panel("[甲]\n一=/usr/bin/true\n")

        self.session.click(*client_point(panel, SETTINGS_BUTTON))
        dialog = wait_for_window(self.session, "设置", self.program.process.pid)
        origin = self.session.client_geometry(dialog)

        def click(point):
            self.session.click(origin.left + point[0], origin.top + point[1])
        click(CATEGORY_LIST_FIRST_ROW)
        click(PROGRAMS)
        wait_for_window(self.session, "选择程序", self.program.process.pid)
        self.session.type_text("zed")
        self.session.key("Return")
        wait_until(lambda: not self.session.windows_named("选择程序", self.program.process.pid), 5,
                   what="application list closed")
        click(ADD_ITEM)
        self.session.key("Escape")
        window = self.program.follow_restart()

        self.assertEqual(self.program.catalogue_file.read_text(encoding="utf-8"),
                         f"[甲]\n一=/usr/bin/true\nZed Recorder={entry}\n")
        panel = self.session.geometry(window)
        # The middle of the second button's icon shows the entry's icon.
        self.assertEqual(self.pixel(client_point(panel, (80 + 40, 24 + 15 + 16))), MAGENTA)
        self.session.click(*launch_button_point(panel, 1))
        self.assertEqual(recorder.wait_for_runs(), ["run "])


class OpenboxEditingTest(EditingChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


if __name__ == "__main__":
    unittest.main()
