"""The shortcut story of test_shortcut.py under GNOME on Wayland: GNOME
Shell runs nested in a private Xvfb and the panel is an X11 client of its
XWayland display, as a GNOME session on Wayland runs it. The key is a
custom shortcut set with gsettings, as GNOME's keyboard settings set it,
which GNOME's settings daemon grabs from the shell and runs. A run of its
own, as every nested GNOME Shell session."""

import shutil
import unittest
from pathlib import Path

from panel import NestedWaylandSessionTest
from processes import main_isolated, wait_until
from real_programs import environment_of, processes_of
from test_shortcut import X11ShortcutChecks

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
        for schema, key, value in ((MEDIA_KEYS, "custom-keybindings", f"['{CUSTOM_SHORTCUT}']"),
                                   (f"{MEDIA_KEYS}.custom-keybinding:{CUSTOM_SHORTCUT}", "name", "Tolvane"),
                                   (f"{MEDIA_KEYS}.custom-keybinding:{CUSTOM_SHORTCUT}", "command", command),
                                   (f"{MEDIA_KEYS}.custom-keybinding:{CUSTOM_SHORTCUT}", "binding",
                                    "<Control><Alt>p")):
            self.session.run(["gsettings", "set", schema, key, value], env=env)
        with open(self.session.root / "media-keys.log", "wb") as log:
            self.session.start([str(MEDIA_KEYS_DAEMON)], env=env, stderr=log)
        wait_until(lambda: "true" in self.session.run(
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
             "--method", "org.freedesktop.DBus.NameHasOwner", "org.gnome.SettingsDaemon.MediaKeys"], env=env),
                   20, what="the settings daemon's media keys on the session bus")


if __name__ == "__main__":
    main_isolated()
