"""The Debian package on a real X server: built by ./scripts/package,
installed with apt-get, its AppStream metadata and desktop entry checked as
software centres read them (installed_metadata.py), used by two
unprivileged users made for the test,
each of whom gets a catalogue of their own in ~/.config/tolvane while
nothing is written under /usr, and purged leaving no Tolvane file in /usr.

Needs root (apt-get, useradd); skipped otherwise."""

import os
import pwd
import re
import stat
import subprocess
import unittest
from pathlib import Path

from installed_metadata import application_id, assert_installed_metadata
from panel import POINTER_AWAY, launch_button_point, narrow_tab_point, panel_at
from processes import start_group, wait_until
from program import PANEL_TITLE, Program
from targets import Recorder
from xsession import XSession
# The settings dialog and its points, shared with the restart tests.
from test_restart import (ADD_CATEGORY, ADD_ITEM, CATEGORY_LIST_FIRST_ROW, CATEGORY_NAME,
                          DISPLAY_NAME, TARGET_PATH, open_settings_dialog)

SOURCE_ROOT = Path(__file__).resolve().parents[2]
PROGRAM = Path("/usr/libexec/tolvane/tolvane")
SYSTEM_DEFAULT = Path("/etc/xdg/tolvane/config.ini")
APT_GET = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300"]


def run(argv, **kwargs):
    """Runs a command as root and returns its output; a failure names it."""
    result = subprocess.run(argv, capture_output=True, text=True, timeout=600,
                            env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"}, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(map(str, argv))} failed ({result.returncode}):\n"
                             f"{result.stdout}\n{result.stderr}")
    return result.stdout


def package_installed():
    return subprocess.run(["dpkg-query", "-W", "-f=${Status}", "tolvane"], capture_output=True,
                          text=True).stdout.endswith(" installed")


class TestUser:
    """An unprivileged account made for the test, with a login-like
    environment of its own: nothing of the test's private HOME or XDG
    directories reaches it."""

    def __init__(self, name):
        run(["useradd", "--create-home", "--shell", "/bin/sh", name])
        entry = pwd.getpwnam(name)
        self.name, self.uid, self.gid = name, entry.pw_uid, entry.pw_gid
        self.home = Path(entry.pw_dir)
        self.files = self.home / ".config" / "tolvane"

    def remove(self):
        subprocess.run(["userdel", "--remove", self.name], capture_output=True)

    def environment(self, display=None):
        env = {"HOME": str(self.home), "USER": self.name, "LOGNAME": self.name,
               "SHELL": "/bin/sh", "PATH": "/usr/local/bin:/usr/bin:/bin",
               "LANG": "C.UTF-8", "NO_AT_BRIDGE": "1",
               # The announcement feed must never leave this machine.
               "http_proxy": "http://127.0.0.1:9"}
        if display:
            env.update({"DISPLAY": display, "QT_QPA_PLATFORM": "xcb"})
        return env

    def command(self, *argv):
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--init-groups", *argv]

    def run(self, *argv, display=None):
        """Runs a command as this user in their home; returns (code, output)."""
        result = subprocess.run(self.command(*argv), env=self.environment(display), cwd=self.home,
                                capture_output=True, text=True, timeout=30)
        return result.returncode, result.stdout + result.stderr

    def recorder(self, name):
        """A launch target in the user's home that records its runs there."""
        targets = self.home / "targets"
        targets.mkdir(exist_ok=True)
        recorder = Recorder(targets, name)
        for path in (targets, recorder.script):
            os.chown(path, self.uid, self.gid)
        return recorder


class InstalledProgram(Program):
    """/usr/bin/tolvane as started by one test user; its files are the
    user's ~/.config/tolvane."""

    def __init__(self, session, user):
        # No program directory of its own: the installed one is used.
        self.session = session
        self.user = user
        self.directory = user.files
        self.executable = PROGRAM
        self.process = None
        self._log_path = session.root / f"{user.name}.log"

    def start(self, cwd=None):
        with open(self._log_path, "wb") as log:
            self.process = start_group(
                self.user.command("/usr/bin/tolvane"), cwd=cwd or self.user.home,
                env=self.user.environment(self.session.display),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        return self

    def process_ids(self):
        ids = []
        for pid in super().process_ids():
            try:
                if os.stat(f"/proc/{pid}").st_uid == self.user.uid:
                    ids.append(pid)
            except FileNotFoundError:
                continue
        return ids

    def environment_of_process(self):
        raw = Path(f"/proc/{self.process.pid}/environ").read_bytes()
        return dict(item.decode().split("=", 1) for item in raw.split(b"\0") if item)


@unittest.skipUnless(os.geteuid() == 0,
                     "needs root: installs the Debian package with apt-get and creates test users")
class PackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        if package_installed():
            raise unittest.SkipTest("a tolvane package is installed on this machine; the test would purge it")
        if SYSTEM_DEFAULT.parent.exists():
            raise unittest.SkipTest(f"{SYSTEM_DEFAULT.parent} exists; the test would replace it")
        build_dir = os.environ.get("TOLVANE_BUILD_DIR", str(SOURCE_ROOT / "build"))
        output = run([SOURCE_ROOT / "scripts" / "package", build_dir])
        cls.deb = Path(output.strip().splitlines()[-1].removeprefix("Package: "))

    def setUp(self):
        self.addCleanup(self.remove_leftovers)
        self.users = []
        self.session = XSession("openbox").__enter__()
        self.addCleanup(self.session.close)

    def remove_leftovers(self):
        for user in self.users:
            user.remove()
        if SYSTEM_DEFAULT.exists():
            SYSTEM_DEFAULT.unlink()
            SYSTEM_DEFAULT.parent.rmdir()
        if package_installed():
            subprocess.run([*APT_GET, "purge", "tolvane"], capture_output=True)

    def make_user(self, letter):
        user = TestUser(f"tolvane-t{os.getpid()}{letter}")
        self.users.append(user)
        return user

    def start_panel(self, user):
        program = InstalledProgram(self.session, user)
        self.addCleanup(program.stop)
        self.session.move_pointer(*POINTER_AWAY)
        program.start().panel()
        # Started from a clean environment: only the user's own home.
        environment = program.environment_of_process()
        self.assertEqual(environment["HOME"], str(user.home))
        self.assertNotIn("XDG_CONFIG_HOME", environment)
        return program

    def place_panel(self, user):
        """Writes the panel's position with tolvane-ini, by the bare file
        name, as the user: that makes the user's directory."""
        for key, value in (("left", "100"), ("top", "200")):
            self.assertEqual(user.run("tolvane-ini", "temp.ini", "set-int", "form", key, value),
                             (0, ""))
        info = user.files.stat()
        self.assertEqual((info.st_uid, stat.S_IMODE(info.st_mode)), (user.uid, 0o700))

    def assert_single_panel(self, program):
        self.assertEqual(len(self.session.windows_named(PANEL_TITLE)), 1)
        self.assertEqual(program.process_ids(), [program.process.pid])

    def test_the_package_needs_the_private_abi_of_the_qt_it_was_built_with(self):
        """The window system uses Qt's private API: apt must not install the
        package beside a Qt of another version."""
        depends = run(["dpkg-deb", "--field", str(self.deb), "Depends"]).strip()
        built_with = run(["dpkg-query", "--show", "--showformat=${Version}", "qt6-base-dev"]).split("+")[0]
        self.assertRegex(depends, rf"(^|, )qt6-base(-private)?-abi \(= {re.escape(built_with)}\)(,|$)")

    def test_two_users_get_their_own_catalogues_and_a_purge_leaves_nothing_in_usr(self):
        run([*APT_GET, "install", str(self.deb)])
        self.assertEqual(os.readlink("/usr/bin/tolvane"), "../libexec/tolvane/tolvane")
        assert_installed_metadata(self, "/usr", application_id())

        ann = self.make_user("a")
        self.first_user_adds_an_item_in_the_settings_dialog(ann)
        ann_catalogue = (ann.files / "config.ini").read_bytes()

        SYSTEM_DEFAULT.parent.mkdir(parents=True)
        SYSTEM_DEFAULT.write_text("[默认]\r\n文档=/usr/share/doc\r\n", encoding="utf-8")
        bob = self.make_user("b")
        self.second_user_is_seeded_and_adds_an_item_with_tolvane_ini(bob)

        self.assertEqual((ann.files / "config.ini").read_bytes(), ann_catalogue)
        self.assert_nothing_written_under_usr([ann, bob])

        run([*APT_GET, "purge", "tolvane"])
        self.assertFalse(package_installed())
        leftovers = run(["find", "/usr", "-iname", "*tolvane*"])
        self.assertEqual(leftovers, "")
        # The users' own files stay, as with every package.
        self.assertTrue((ann.files / "config.ini").exists())

    def first_user_adds_an_item_in_the_settings_dialog(self, user):
        code, output = user.run("/usr/bin/tolvane", "--help")
        self.assertEqual(code, 0, output)
        self.assertIn(f"For this user they are in {user.files}/ (per user).", output)
        self.assertIn("It would speak Chinese: no language is set (LANG=C.UTF-8).", output)
        # The installed English translation is found from the installed program.
        code, output = user.run("/usr/bin/env", "LANG=en_US.UTF-8", "/usr/bin/tolvane", "--help")
        self.assertEqual(code, 0, output)
        self.assertIn("It would speak English: LANG=en_US.UTF-8 asks for English.", output)
        self.assertFalse(user.files.exists(), "--help must change nothing")

        self.place_panel(user)
        added = user.recorder("added")
        program = self.start_panel(user)
        panel = panel_at(100, 200)
        self.assertEqual(self.session.geometry(program.panel()), panel)

        _, click = open_settings_dialog(self.session, panel, program.process.pid)
        click(CATEGORY_NAME)
        self.session.type_text("B")
        click(ADD_CATEGORY)
        click(CATEGORY_LIST_FIRST_ROW)
        click(DISPLAY_NAME)
        self.session.type_text("run")
        click(TARGET_PATH)
        self.session.type_text(str(added.script))
        click(ADD_ITEM)
        wait_until(lambda: "B" in program.catalogue(), 5,
                   what="item written to the user's config.ini")
        self.session.key("Escape")
        window = program.follow_restart()

        self.assertEqual(self.session.geometry(window), panel)
        self.assertEqual(program.catalogue(), {"B": {"run": str(added.script)}})
        self.session.click(*launch_button_point(panel, 0))
        self.assertEqual(added.wait_for_runs(), ["run "])
        self.assert_single_panel(program)
        self.assertEqual(sorted(p.name for p in user.files.iterdir()), ["config.ini", "temp.ini"])
        self.assertEqual({p.stat().st_uid for p in user.files.iterdir()}, {user.uid})
        program.stop()

    def second_user_is_seeded_and_adds_an_item_with_tolvane_ini(self, user):
        code, output = user.run("/usr/bin/tolvane", "--help")
        self.assertEqual(code, 0, output)
        self.assertIn(f"The first start copies the catalogue from {SYSTEM_DEFAULT}.", output)

        self.place_panel(user)
        self.assertEqual((user.files / "config.ini").read_bytes(), SYSTEM_DEFAULT.read_bytes())
        mine = user.recorder("mine")
        self.assertEqual(user.run("tolvane-ini", "config.ini", "set", "乙", "二", str(mine.script)),
                         (0, ""))
        program = self.start_panel(user)
        panel = panel_at(100, 200)

        self.session.click(*narrow_tab_point(panel, 1))
        self.session.click(*launch_button_point(panel, 0))
        self.assertEqual(mine.wait_for_runs(), ["run "])
        self.assertEqual(program.catalogue(), {"默认": {"文档": "/usr/share/doc"},
                                               "乙": {"二": str(mine.script)}})
        self.assert_single_panel(program)
        program.stop()

    def assert_nothing_written_under_usr(self, users):
        owned = ["-user", str(users[0].uid)]
        for user in users[1:]:
            owned += ["-o", "-user", str(user.uid)]
        self.assertEqual(run(["find", "/usr", "(", *owned, ")"]), "")
        packaged = set(run(["dpkg", "-L", "tolvane"]).split())
        on_disk = set(run(["find", "/usr/libexec/tolvane", "/usr/share/doc/tolvane"]).split())
        self.assertEqual(on_disk - packaged, set())


if __name__ == "__main__":
    unittest.main(verbosity=2)
