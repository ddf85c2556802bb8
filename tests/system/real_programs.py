"""Programs from Debian's archive that a launch button starts, and which of
their windows is active, as a screen reader is told it over AT-SPI (GTK and
Qt report a window's active state on X11 and on Wayland alike).

Each program keeps to its own session: the bus it is told, and the
directories the session gives it. A single-instance GTK application answers
a second start on that bus, as in a user's session."""

import json
import os
import subprocess
from dataclasses import dataclass
from pathlib import Path

from processes import wait_until

# Debian's own Python, which has pyatspi (python3-pyatspi).
ATSPI_PYTHON = "/usr/bin/python3"
READER = Path(__file__).with_name("accessible_texts.py")
APPLICATIONS = Path("/usr/share/applications")


@dataclass(frozen=True)
class RealProgram:
    """A launch target: what the button holds and the executable whose
    processes it starts."""
    label: str
    target: Path
    executable: Path
    # A second start hands over to the first instance, whose window comes
    # forward; else it opens a new window.
    keeps_one_instance: bool = True


def without_startup_notify(entry, directory):
    """A copy of a desktop entry, under its own file name (its id), without
    the StartupNotify key."""
    copy = Path(directory) / entry.name
    lines = entry.read_text(encoding="utf-8").splitlines()
    copy.write_text("\n".join(line for line in lines if not line.startswith("StartupNotify=")) + "\n",
                    encoding="utf-8")
    return copy


def real_programs(directory, labels):
    """The programs of labels, in their order; the copies they need go into
    directory. A GTK 3 application that keeps one instance and a GTK 4 one
    that starts a new process and window at every start, from their desktop
    entries as Debian ships them (both StartupNotify=true), the GTK 3 one
    also from an entry without StartupNotify and as a plain executable, and
    a Qt program whose entry has no StartupNotify, a new window at every
    start."""
    mines, calculator, qt = (Path("/usr/games/gnome-mines"), Path("/usr/bin/gnome-calculator"),
                             Path("/usr/bin/qt6ct"))
    makers = {
        "GTK 3": lambda: RealProgram("GTK 3", APPLICATIONS / "org.gnome.Mines.desktop", mines),
        "GTK 3 without StartupNotify": lambda: RealProgram(
            "GTK 3 without StartupNotify", without_startup_notify(APPLICATIONS / "org.gnome.Mines.desktop",
                                                                  directory), mines),
        "GTK 4": lambda: RealProgram("GTK 4", APPLICATIONS / "org.gnome.Calculator.desktop", calculator,
                                     keeps_one_instance=False),
        "Qt": lambda: RealProgram("Qt", APPLICATIONS / "qt6ct.desktop", qt, keeps_one_instance=False),
        "plain executable": lambda: RealProgram("plain executable", mines, mines),
    }
    return [makers[label]() for label in labels]


def missing_programs(programs):
    return [str(program.executable) for program in programs if not program.executable.exists()]


class Accessibility:
    """A session bus for the programs of a session, on which the
    accessibility bus starts when a program asks for it, and the windows a
    screen reader finds there."""

    def __init__(self, session):
        self.session = session
        socket = session.root / "accessibility-session-bus"
        with open(session.root / "accessibility-bus.log", "wb") as log:
            session.start(["dbus-daemon", "--session", "--nofork", f"--address=unix:path={socket}"], stderr=log)
        wait_until(socket.exists, 10, what="session bus for accessibility")
        self.bus = f"unix:path={socket}"

    def environment(self):
        """The session's environment for programs that speak to a screen
        reader: GTK loads its bridge unless NO_AT_BRIDGE is set; Qt speaks
        while a reader is around or when told to always. GSettings in memory
        keeps settings off the bus. The games are in PATH, as in a user's
        session on Debian."""
        env = dict(self.session.env, DBUS_SESSION_BUS_ADDRESS=self.bus, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   GSETTINGS_BACKEND="memory")
        env.pop("NO_AT_BRIDGE", None)
        if "/usr/games" not in env["PATH"].split(":"):
            env["PATH"] += ":/usr/games"
        return env

    def windows(self):
        """[{pid, role, name, active}] of every program's top-level windows."""
        result = subprocess.run([ATSPI_PYTHON, str(READER), "--windows"],
                                env=dict(self.session.env, DBUS_SESSION_BUS_ADDRESS=self.bus),
                                capture_output=True, text=True, timeout=30, check=True)
        return json.loads(result.stdout)


def environment_of(pid):
    """The environment process pid was started with, as a dict."""
    entries = (Path("/proc") / str(pid) / "environ").read_bytes().split(b"\0")
    return dict(entry.decode(errors="replace").split("=", 1) for entry in entries if b"=" in entry)


def processes_of(executable, home):
    """The ids of the running processes of executable whose HOME is home:
    the ones of one session."""
    ids = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if Path(os.readlink(entry / "exe")) != executable:
                continue
            environment = environment_of(entry.name)
        except OSError:
            continue
        if environment.get("HOME") == home:
            ids.append(int(entry.name))
    return ids
