"""The shortcut story of test_shortcut.py under GNOME on Wayland: GNOME
Shell runs nested in a private Xvfb and the panel is an X11 client of its
XWayland display, as a GNOME session on Wayland runs it. The key is a
custom shortcut set with gsettings, as GNOME's keyboard settings set it,
which GNOME's settings daemon grabs from the shell and runs. A run of its
own, as every nested GNOME Shell session."""

import shutil
import unittest
from pathlib import Path

from panel import PANEL_HEIGHT, POINTER_AWAY, NestedWaylandSessionTest
from processes import main_isolated, wait_until
from real_programs import environment_of, processes_of
from test_shortcut import APP, X11ShortcutChecks

MEDIA_KEYS = "org.gnome.settings-daemon.plugins.media-keys"
CUSTOM_SHORTCUT = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/"
MEDIA_KEYS_DAEMON = Path("/usr/libexec/gsd-media-keys")


class GnomeShellShortcutTest(X11ShortcutChecks, NestedWaylandSessionTest):
    @classmethod
    def setUpClass(cls):
        if not MEDIA_KEYS_DAEMON.exists():
            raise unittest.SkipTest(f"missing: {MEDIA_KEYS_DAEMON}")
        super().setUpClass()

    def bind_shortcut(self, command):
        """The shortcut in the user's settings, then the settings daemon's
        media keys on the shell's session bus, as the session starts it."""
        shell = Path(shutil.which("gnome-shell")).resolve()
        pid = wait_until(lambda: processes_of(shell, self.session.env["HOME"]), 10, what="GNOME Shell's process")[0]
        env = dict(self.session.env, WAYLAND_DISPLAY="tolvane-wayland", XDG_SESSION_TYPE="wayland",
                   DBUS_SESSION_BUS_ADDRESS=environment_of(pid)["DBUS_SESSION_BUS_ADDRESS"])
        env.pop("GSETTINGS_BACKEND", None)
        custom = f"{MEDIA_KEYS}.custom-keybinding:{CUSTOM_SHORTCUT}"
        for schema, key, value in ((MEDIA_KEYS, "custom-keybindings", f"['{CUSTOM_SHORTCUT}']"),
                                   (custom, "name", "Tolvane"), (custom, "command", command),
                                   (custom, "binding", "<Control><Alt>p")):
            self.session.run(["gsettings", "set", schema, key, value], env=env)
        with open(self.session.root / "media-keys.log", "wb") as log:
            self.session.start([str(MEDIA_KEYS_DAEMON)], env=env, stderr=log)
        wait_until(lambda: "true" in self.session.run(
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
             "--method", "org.freedesktop.DBus.NameHasOwner", "org.gnome.SettingsDaemon.MediaKeys"], env=env),
                   20, what="the settings daemon's media keys on the session bus")

    def click_window(self, title):
        """GNOME Shell places a new window at the top left of the usable
        area, where the panel comes out: it is clicked below the panel.
        XWayland knows the pointer only over its own windows, so the hand
        stays on the window."""
        window = wait_until(lambda: self.session.windows_named(title), 10, what=f"window {title}")[0]
        frame = self.session.geometry(window)
        below_panel = self.session.work_area().top + PANEL_HEIGHT + 10
        self.assertLess(below_panel, frame.top + frame.height, f"the window {title} reaches below the panel")
        self.session.click(frame.left + frame.width // 2, below_panel)


class GnomeShellWaylandWindowShortcutTest(GnomeShellShortcutTest):
    """The other window is a Wayland window, as most are in a GNOME session
    on Wayland, which the panel on the XWayland display cannot see: it is
    maximized, and clicked below the panel."""

    def start_other_window(self, record, title):
        self.session.start([APP, str(record), title, "maximized"],
                           env=dict(self.session.env, QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY="tolvane-wayland"))

    def click_window(self, title):
        self.session.click(*POINTER_AWAY)


if __name__ == "__main__":
    main_isolated()
