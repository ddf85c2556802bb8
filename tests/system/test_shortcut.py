"""The panel from the keyboard: a key the desktop binds to `tolvane --show`
brings the docked, hidden panel out while another program's window is
active, with the keyboard on the first button of its tab. Return starts the
first item, "2" the second; Escape gives the keyboard back to the other
window, and the panel hides again each time."""

import dataclasses
import os
import unittest
from pathlib import Path

from panel import HIDDEN_TOP, PANEL_HEIGHT, PANEL_WIDTH, PanelSessionTest, panel_at
from processes import main_isolated, wait_for_reading, wait_until
from targets import Recorder
from test_sway import SwaySessionTest, tree_node_named
from test_wayland import KWinNativeSessionTest
from xsession import SCREEN_WIDTH, Geometry

APP = os.environ["TOLVANE_SINGLE_INSTANCE_APP_BIN"]
# The key the stories bind; no desktop here binds it already.
SHORTCUT = "ctrl+alt+p"


class ShortcutChecks:
    """The story; the classes below bind the key on their desktop
    (bind_shortcut), and say how the panel is started and watched, and
    how a window is clicked."""

    def lines(self, record):
        return record.read_text(encoding="utf-8").splitlines() if record.exists() else []

    def wait_for_line(self, record, line, after=0):
        return wait_until(lambda: line in self.lines(record)[after:] and self.lines(record), 15,
                          what=f"{line!r} in {record.name}: {self.lines(record)}")

    def other_window(self):
        """Another program's window, active; returns its record."""
        record = self.targets / "other.record"
        title = self.title_of(record)
        self.start_other_window(record, title)
        self.wait_for_line(record, "shown")
        self.click_window(title)
        self.wait_for_line(record, "active")
        return record

    def start_other_window(self, record, title):
        self.session.start([APP, str(record), title])

    def press_shortcut(self):
        self.session.key(SHORTCUT)

    def press_shortcut_and_see_the_panel_out(self):
        self.press_shortcut()
        self.wait_for_panel_at(panel_at(100, 0))

    def test_the_shortcut_brings_the_panel_out_for_the_keyboard(self):
        first, second = Recorder(self.targets, "first"), Recorder(self.targets, "second")
        self.program.write_catalogue([("甲", [("一", first.script), ("二", second.script)])])
        self.bind_shortcut(f"{self.program.executable} --show")
        self.start_hidden(100)
        other = self.other_window()

        # Return starts the first item: the keyboard was on its button.
        self.press_shortcut_and_see_the_panel_out()
        self.session.key("Return")
        self.assertEqual(first.wait_for_runs(), ["run "])
        self.wait_for_panel_at(panel_at(100, HIDDEN_TOP))

        self.click_window_of(other)
        self.press_shortcut_and_see_the_panel_out()
        self.session.key("2")
        self.assertEqual(second.wait_for_runs(), ["run "])
        self.wait_for_panel_at(panel_at(100, HIDDEN_TOP))

        # Escape gives the keyboard back to the window that had it.
        self.click_window_of(other)
        self.press_shortcut_and_see_the_panel_out()
        before = len(self.lines(other))
        self.session.key("Escape")
        self.wait_for_panel_at(panel_at(100, HIDDEN_TOP))
        self.session.key("a", "b")
        wait_until(lambda: {"key a", "key b"} <= set(self.lines(other)[before:]), 10,
                   what=f"keys typed after Escape in the other window: {self.lines(other)[before:]}")
        self.assertEqual(first.runs(), ["run "])
        self.assertEqual(second.runs(), ["run "])
        self.assertEqual(self.program.process_ids(), [self.program.process.pid])

    def click_window_of(self, record):
        """Makes the window of the program that record is of active."""
        before = len(self.lines(record))
        self.click_window(self.title_of(record))
        self.wait_for_line(record, "active", after=before)

    def title_of(self, record):
        return f"{record.stem}-{self.case_name}-{os.getpid()}"


class X11ShortcutChecks(ShortcutChecks):
    """The panel docks at the top of the usable area, below a desktop's top
    bar: the places the story names count from there."""

    def start_hidden(self, left):
        self.program.write_position(left=left, top=self.session.work_area().top + HIDDEN_TOP)
        self.window = self.program.start().panel()
        self.wait_for_panel_at(panel_at(left, HIDDEN_TOP))

    def wait_for_panel_at(self, geometry):
        self.session.wait_for_geometry(self.window,
                                       dataclasses.replace(geometry, top=geometry.top + self.session.work_area().top))

    def click_window(self, title):
        window = wait_until(lambda: self.session.windows_named(title), 10, what=f"window {title}")[0]
        frame = self.session.geometry(window)
        self.session.click(frame.left + frame.width // 2, frame.top + frame.height // 2)


class OpenboxShortcutTest(X11ShortcutChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"

    def bind_shortcut(self, command):
        """A keybind in the user's rc.xml, run with startup notification as
        openbox's own menu entries are; openbox reads it on --reconfigure."""
        rc = Path("/etc/xdg/openbox/rc.xml").read_text(encoding="utf-8")
        bind = (f'<keyboard><keybind key="C-A-p"><action name="Execute"><command>{command}</command>'
                "<startupnotify><enabled>yes</enabled></startupnotify></action></keybind>")
        config = Path(self.session.env["XDG_CONFIG_HOME"]) / "openbox"
        config.mkdir(parents=True, exist_ok=True)
        (config / "rc.xml").write_text(rc.replace("<keyboard>", bind, 1), encoding="utf-8")
        self.session.run(["openbox", "--reconfigure"])


class SwayShortcutTest(ShortcutChecks, SwaySessionTest):
    """sway runs a bindsym's command as the account it runs as here, with
    its own runtime directory: the panel runs as that account too, so that
    the command finds the panel's socket there. The compositor lists no
    layer surface: the panel is seen on screenshots of the top of the
    output, above the other window, which floats below."""

    TOP = Geometry(0, 0, SCREEN_WIDTH, PANEL_HEIGHT + 40)

    def bind_shortcut(self, command):
        self.session.swaymsg(f"bindsym Ctrl+Mod1+p exec {command}")
        self.session.swaymsg('for_window [title="^other-"] floating enable')

    def press_shortcut(self):
        # wtype holds the modifiers while it types the key.
        self.session.run(["wtype", "-s", "300", "-M", "ctrl", "-M", "alt", "-k", "p", "-m", "alt", "-m", "ctrl"])

    def start_hidden(self, left):
        self.program.write_position(left=left, top=HIDDEN_TOP)
        for path in (self.program.directory, self.targets, *self.program.directory.iterdir(),
                     *self.targets.iterdir()):
            self.session.give_to_sway_user(path)
        self.program.start(env={"XDG_RUNTIME_DIR": str(self.session.runtime)},
                           prefix=self.session.as_sway_user([]))
        self.wait_for_panel_at(panel_at(left, HIDDEN_TOP))

    def wait_for_panel_at(self, geometry):
        top = max(geometry.top, 0)
        expected = Geometry(geometry.left, top, PANEL_WIDTH, geometry.top + geometry.height - top)
        wait_for_reading(lambda: self.session.drawn_area(within=self.TOP), expected, 10, f"the panel at {expected}")

    def click_window_of(self, record):
        # Qt's window stays active while a layer surface has the keyboard
        # (sway keeps the window activated): sway's tree tells the focus.
        title = self.title_of(record)
        self.click_window(title)
        wait_until(lambda: (tree_node_named(self.session, title) or {}).get("focused"), 10,
                   what=f"{title} focused")

    def click_window(self, title):
        wait_until(lambda: tree_node_named(self.session, title), 10, what=f"window {title}")
        self.session.swaymsg(f'[title="^{title}$"] resize set 300 200, move position 600 450')
        self.session.click(750, 550)


class KWinShortcutTest(ShortcutChecks, KWinNativeSessionTest):
    """The native panel under KWin on Wayland. No shortcut daemon runs in
    the nested session: the story runs the command as the daemon would on
    the key. KWin places the other window away from the top right of the
    output, where the panel is seen on screenshots; a new window there takes
    the keyboard by itself."""

    BESIDE_THE_OTHER_WINDOW = Geometry(400, 0, SCREEN_WIDTH - 400, PANEL_HEIGHT + 40)

    def bind_shortcut(self, command):
        self.command = command.split(" ")

    def press_shortcut(self):
        self.session.run(self.command)

    def start_hidden(self, left):
        self.program.write_position(left=left, top=HIDDEN_TOP)
        self.program.start()
        self.wait_for_panel_at(panel_at(left, HIDDEN_TOP))

    def wait_for_panel_at(self, geometry):
        region = self.BESIDE_THE_OTHER_WINDOW
        top = max(geometry.top, 0)
        expected = Geometry(region.left, top, geometry.left + PANEL_WIDTH - region.left,
                            geometry.top + geometry.height - top)
        wait_for_reading(lambda: self.session.drawn_area(within=region), expected, 10, f"the panel at {expected}")

    def click_window(self, title):
        pass

    def click_window_of(self, record):
        pass


if __name__ == "__main__":
    main_isolated()
