"""Drives the real Tolvane binary on a private X server.

XSession starts Xvfb on a free display, a window manager on it and gives
every process it starts a temporary HOME and XDG directories. Program runs
the binary from a temporary program directory, because Tolvane reads its
config.ini and temp.ini beside its own executable. Every process is started
in its own process group and every directory is temporary; all of it is
removed on exit, also when a test fails half way.
"""

import atexit
import configparser
import ctypes
import json
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768
PANEL_TITLE = "Tolvane"

# Variables that would tie a started process to the developer's own session.
_SESSION_VARIABLES = (
    "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
    "SESSION_MANAGER", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
    "DESKTOP_SESSION", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME",
    "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
    "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
    "XDG_CACHE_HOME", "http_proxy", "https_proxy", "all_proxy", "no_proxy",
    "LANGUAGE", "LC_ALL", "LC_MESSAGES",
)

# The window managers the panel is checked under. xfwm4, GNOME Shell and
# KWin need a session bus, so each runs inside a bus of its own.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["dbus-run-session", "--", "xfwm4", "--compositor=off"],
    "gnome-shell": ["dbus-run-session", "--", "gnome-shell", "--x11", "--replace", "--sm-disable"],
    "kwin_x11": ["dbus-run-session", "--", "kwin_x11", "--replace"],
    "mutter": ["dbus-run-session", "--", "mutter", "--x11", "--replace", "--sm-disable"],
}
# What a desktop session would tell its window manager about itself.
_WINDOW_MANAGER_ENVIRONMENT = {
    "gnome-shell": {"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_TYPE": "x11",
                    "XDG_SESSION_DESKTOP": "gnome", "GNOME_SHELL_SESSION_MODE": "user"},
    "kwin_x11": {"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true"},
}
# GNOME Shell wants a system bus; a session bus configuration stands in for it.
_NEEDS_SYSTEM_BUS = {"gnome-shell", "mutter"}

_live_groups = set()


def _kill_group(process, grace=3.0):
    """Ends a process started by start_group, or adopted, together with its
    children."""
    group = getattr(process, "group", process.pid)
    if process.poll() is None:
        try:
            os.killpg(group, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
    # Children may outlive the group leader; the group id stays theirs.
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass
    if process.poll() is None:
        process.wait(timeout=grace)
    _live_groups.discard(process)


_PR_SET_CHILD_SUBREAPER = 36


def _become_subreaper():
    """Makes orphaned descendants (a bus daemon whose launcher ended first)
    children of this process, so that they can be reaped here instead of
    being left as zombies under an init that may not reap them."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def _reap_orphans(timeout=3.0):
    """Reaps adopted orphans once no started group is left running."""
    if _live_groups:
        return
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(0.02)


@atexit.register
def _kill_leftovers():
    for process in list(_live_groups):
        _kill_group(process, grace=1.0)


def start_group(argv, **kwargs):
    """Starts argv as the leader of a new process group."""
    process = subprocess.Popen(argv, start_new_session=True, **kwargs)
    _live_groups.add(process)
    return process


class AdoptedProcess:
    """A process this test did not start but owns: a program that a restart
    script started. As the subreaper of the session it becomes this
    process's child once its starter ends, so it can be waited for here."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None
        # The restart script runs in a session of its own; its group holds
        # the program and nothing of this test.
        self.group = os.getpgid(pid)
        if self.group == os.getpgrp():
            raise RuntimeError(f"process {pid} shares the test's process group")
        _live_groups.add(self)

    def poll(self):
        if self.returncode is None:
            try:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
            except ChildProcessError:
                # Not (yet) reparented here: all that can be seen is whether it lives.
                if not Path(f"/proc/{self.pid}").exists():
                    self.returncode = -1
                return self.returncode
            if pid == self.pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        deadline = None if timeout is None else time.monotonic() + timeout
        while self.poll() is None:
            if deadline is not None and time.monotonic() >= deadline:
                raise subprocess.TimeoutExpired(f"pid {self.pid}", timeout)
            time.sleep(0.02)
        return self.returncode


def wait_until(predicate, timeout, interval=0.02, what="condition"):
    """Polls predicate until it returns a true value and returns that value.

    Raises TimeoutError naming what and the last value seen when timeout
    seconds pass first.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"{what} not reached within {timeout} s "
                               f"(last value: {value!r})")
        time.sleep(interval)


def wait_for_reading(read, expected, timeout, failure):
    """Polls read() until it gives expected; on a timeout fails the test
    with failure and the last reading."""
    seen = []

    def arrived():
        seen.append(read())
        return seen[-1] == expected
    try:
        wait_until(arrived, timeout)
    except TimeoutError:
        raise AssertionError(f"{failure} within {timeout} s; last {seen[-1]}") from None


@dataclass(frozen=True)
class Geometry:
    left: int
    top: int
    width: int
    height: int

    def contains(self, x, y):
        return self.left <= x < self.left + self.width and self.top <= y < self.top + self.height


def read_ini(path):
    """The sections and keys of an INI file as nested dicts (keys lower case)."""
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.read(path, encoding="utf-8")
    return {name: dict(parser[name]) for name in parser.sections()}


def write_position_file(directory, left=None, top=None):
    """Writes temp.ini with section form holding the keys that are given."""
    lines = ["[form]"]
    if left is not None:
        lines.append(f"left={left}")
    if top is not None:
        lines.append(f"top={top}")
    Path(directory, "temp.ini").write_text("\n".join(lines) + "\n",
                                           encoding="utf-8")


def private_environment(root, platform):
    """The environment for a program under test: this one without the user's
    session, with HOME and the XDG directories inside root and the given Qt
    platform."""
    env = {k: v for k, v in os.environ.items() if k not in _SESSION_VARIABLES}
    for name in ("home", "config", "data", "cache", "runtime"):
        (root / name).mkdir(mode=0o700)
    env.update({
        "HOME": str(root / "home"),
        "XDG_CONFIG_HOME": str(root / "config"),
        "XDG_DATA_HOME": str(root / "data"),
        "XDG_CACHE_HOME": str(root / "cache"),
        "XDG_RUNTIME_DIR": str(root / "runtime"),
        "QT_QPA_PLATFORM": platform,
        # No language set: the panel shows its Chinese texts, which the
        # tests compare, unless a test asks for a language.
        "LANG": "C.UTF-8",
        # No accessibility bus: it would outlive the session's processes.
        "NO_AT_BRIDGE": "1",
        # The announcement feed must never leave this machine in a test:
        # every plain HTTP request goes to a closed local port.
        "http_proxy": "http://127.0.0.1:9",
    })
    return env


@dataclass(frozen=True)
class MonitorLayout:
    """RandR monitors laid over one Xvfb screen: the screen's size and the
    arguments of one `xrandr --setmonitor` per monitor (a name starting with
    * marks the primary). Xvfb runs with -noreset, without which it drops the
    monitors when xrandr disconnects."""
    screen: str
    monitors: tuple


# A 1024x768 primary and a 1280x1024 monitor to its right, and the same two
# with the primary on the right (not at x = 0).
PRIMARY_LEFT = MonitorLayout("2304x1024", (
    ("*L", "1024/271x768/203+0+0", "screen"),
    ("R", "1280/339x1024/271+1024+0", "none")))
PRIMARY_RIGHT = MonitorLayout("2304x1024", (
    ("L", "1024/271x768/203+0+0", "none"),
    ("*R", "1280/339x1024/271+1024+0", "screen")))


class XSession:
    """Xvfb plus a window manager, with private user directories.

    Use as a context manager; the X server, the window manager, every
    program started through it and the temporary directories are gone when
    the block ends.
    """

    def __init__(self, window_manager="openbox", monitors=None):
        """monitors: a MonitorLayout, or None for one 1024x768 screen."""
        if window_manager not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {window_manager}")
        self.window_manager = window_manager
        self.monitors = monitors
        self.root = None
        self.display = None
        self.env = None
        self._xvfb = None
        self._wm = None
        self._system_bus = None
        self._programs = []
        self._helpers = []
        # The desktop's colour where nothing is drawn (read_background).
        self._background = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        _become_subreaper()
        self.root = Path(tempfile.mkdtemp(prefix="tolvane-system-"))
        self.env = self._session_environment()
        self._start_xvfb()
        self.env["DISPLAY"] = self.display
        if self.monitors is not None:
            for monitor in self.monitors.monitors:
                self.run(["xrandr", "--setmonitor", *monitor])
        self._start_window_manager()

    def _session_environment(self):
        return private_environment(self.root, "xcb")

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            with open(self.root / "xvfb.log", "wb") as log:
                self._xvfb = start_group(
                    ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                     "-noreset", "-screen", "0", self._screen_size() + "x24"],
                    pass_fds=(write_end,), env=self.env,
                    stdout=subprocess.DEVNULL, stderr=log)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 15
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                    raise RuntimeError("Xvfb did not report its display: "
                                       + self.log("xvfb.log"))
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise RuntimeError("Xvfb ended: " + self.log("xvfb.log"))
                number += chunk
            self.display = ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _screen_size(self):
        if self.monitors is None:
            return f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}"
        return self.monitors.screen

    def _start_window_manager(self):
        env = dict(self.env, **_WINDOW_MANAGER_ENVIRONMENT.get(self.window_manager, {}))
        if self.window_manager in _NEEDS_SYSTEM_BUS:
            env["DBUS_SYSTEM_BUS_ADDRESS"] = self._start_system_bus()
        with open(self.root / "wm.log", "wb") as log:
            self._wm = start_group(
                WINDOW_MANAGERS[self.window_manager], env=env,
                cwd=self.env["HOME"], stdout=subprocess.DEVNULL, stderr=log)
        self._wait_for_window_manager(f"{self.window_manager} ready")
        if self.window_manager == "gnome-shell":
            self._leave_start_up_overview()

    def _wait_for_window_manager(self, what, condition=None, timeout=60):
        """Waits until condition (by default: the window manager is ready);
        on a timeout the error quotes the end of the window manager's log."""
        try:
            wait_until(condition or self._window_manager_ready, timeout, what=what)
        except TimeoutError as error:
            raise TimeoutError(f"{error}; its log ends:\n{self.log('wm.log')[-2000:]}") from None

    def _leave_start_up_overview(self):
        """GNOME Shell starts in its overview, which covers every window;
        Escape leaves it once the shell has finished starting and the
        overview's opening animation has ended."""
        self._wait_for_window_manager("GNOME Shell started",
                                      lambda: "GNOME Shell started" in self.log("wm.log"), 180)
        time.sleep(2)
        self.input("key", "Escape")
        time.sleep(1)

    def _start_system_bus(self):
        socket = self.root / "system_bus_socket"
        with open(self.root / "system-bus.log", "wb") as log:
            self._system_bus = start_group(
                ["dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork",
                 f"--address=unix:path={socket}"],
                env=self.env, stdout=subprocess.DEVNULL, stderr=log)
        wait_until(socket.exists, 10, what="stand-in system bus")
        return f"unix:path={socket}"

    def _window_manager_ready(self):
        if self._wm.poll() is not None:
            raise RuntimeError(f"{self.window_manager} ended: " + self.log("wm.log"))
        check = self.root_property("_NET_SUPPORTING_WM_CHECK")
        match = re.search(r"window id # (0x[0-9a-f]+)", check)
        if not match:
            return False
        # The check window names the manager once it has finished starting.
        return "_NET_WM_NAME" in self.run(
            ["xprop", "-id", match.group(1), "_NET_WM_NAME"], check=False)

    def close(self):
        for program in self._programs:
            program.stop()
        for process in reversed(self._helpers):
            _kill_group(process)
        for process in (self._wm, self._system_bus, self._xvfb):
            if process is not None:
                _kill_group(process)
        _reap_orphans()
        if self.root is not None:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def log(self, name):
        path = self.root / name
        return path.read_text(errors="replace") if path.exists() else ""

    def start(self, argv, **kwargs):
        """Starts argv on this display, with the session's environment, as
        the leader of a new process group that ends with the session."""
        kwargs.setdefault("env", self.env)
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        process = start_group(argv, **kwargs)
        self._helpers.append(process)
        return process

    # X tools -------------------------------------------------------------

    def run(self, argv, check=True, env=None):
        """Runs an X client on this display and returns its standard output."""
        result = subprocess.run(argv, env=env or self.env, capture_output=True,
                                text=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed ({result.returncode}): "
                               f"{result.stderr.strip()}")
        return result.stdout

    def work_area(self):
        """The usable area of the desktop (_NET_WORKAREA of desktop 0) as a
        Geometry, or the whole screen where the window manager sets none."""
        numbers = re.findall(r"\d+", self.root_property("_NET_WORKAREA").split("=", 1)[-1])
        if len(numbers) < 4:
            return Geometry(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)
        return Geometry(*(int(n) for n in numbers[:4]))

    def root_property(self, name):
        return self.run(["xprop", "-root", name], check=False)

    def window_properties(self, window, *names):
        """The named properties of a window as {name: raw value text}."""
        output = self.run(["xprop", "-id", window, *names])
        values = {}
        for line in output.splitlines():
            match = re.match(r"([A-Z_0-9]+)(?:\([A-Z_0-9]+\))?\s*(?:=|:)\s*(.*)", line)
            if match:
                values[match.group(1)] = match.group(2).strip()
        return values

    def _window_info(self, window):
        return self.run(["xwininfo", "-tree", "-id", window])

    def frame_of(self, window):
        """The outermost ancestor of window below the root: its frame, if any."""
        current = window
        while True:
            info = self._window_info(current)
            root = re.search(r"Root window id: (0x[0-9a-f]+)", info).group(1)
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)", info).group(1)
            if parent == root:
                return current
            current = parent

    def geometry(self, window):
        """Outer position and size of the window's frame in root coordinates."""
        info = self.run(["xwininfo", "-id", self.frame_of(window)])

        def field(label):
            return int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))

        border = field("Border width")
        return Geometry(field("Absolute upper-left X") - border,
                        field("Absolute upper-left Y") - border,
                        field("Width") + 2 * border,
                        field("Height") + 2 * border)

    def client_geometry(self, window):
        """Position and size of the window itself, inside any frame, in root
        coordinates: the origin of the toolkit's widget coordinates."""
        info = self.run(["xwininfo", "-id", window])

        def field(label):
            return int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))

        return Geometry(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                        field("Width"), field("Height"))

    def wait_for_geometry(self, window, expected, timeout=5):
        """Polls the window's frame until it has the expected geometry;
        a timeout names the last geometry seen."""
        wait_for_reading(lambda: self.geometry(window), expected, timeout,
                         f"window {window} not at {expected}")

    def is_viewable(self, window):
        info = self.run(["xwininfo", "-id", window], check=False)
        return "IsViewable" in info

    def windows_of(self, pid):
        """Viewable windows of process pid, whatever their name."""
        output = self.run(["xdotool", "search", "--all", "--pid", str(pid), "--name", ""],
                          check=False)
        return [w for w in (hex(int(line)) for line in output.split()) if self.is_viewable(w)]

    def windows_named(self, title, pid=None):
        """Viewable windows whose name is exactly title (and of process pid)."""
        argv = ["xdotool", "search", "--all", "--name", f"^{re.escape(title)}$"]
        if pid is not None:
            argv[3:3] = ["--pid", str(pid)]
        output = self.run(argv, check=False)
        ids = [hex(int(line)) for line in output.split()]
        return [w for w in ids if self.is_viewable(w)]

    # Input ---------------------------------------------------------------

    def input(self, *arguments, check=True):
        """Runs xdotool with arguments on the display that takes the user's
        input: this one, or the one a nested compositor's window stands on."""
        return self.run(["xdotool", *arguments], check=check, env=self.input_env)

    @property
    def input_env(self):
        return self.env

    def move_pointer(self, x, y):
        self.input("mousemove", str(x), str(y))

    def click(self, x, y, button=1):
        self.move_pointer(x, y)
        self.input("click", str(button))

    def drag(self, start, end, steps=8):
        """Presses the left button at start, moves in steps to end, releases.

        The short pauses let the toolkit see a press, a run of motions and a
        release as separate events, as they come from a real hand.
        """
        (x0, y0), (x1, y1) = start, end
        self.move_pointer(x0, y0)
        time.sleep(0.05)
        self.input("mousedown", "1")
        time.sleep(0.05)
        for step in range(1, steps + 1):
            self.move_pointer(x0 + (x1 - x0) * step // steps,
                              y0 + (y1 - y0) * step // steps)
            time.sleep(0.02)
        self.rest_pointer(x1, y1)
        time.sleep(0.05)
        self.input("mouseup", "1")

    def rest_pointer(self, x, y):
        """The hand comes to rest at x, y, where the pointer already is, after
        moving a window under it."""

    def key(self, *keys):
        self.input("key", *keys)

    def type_text(self, text):
        self.input("type", "--delay", "20", text)

    def screenshot(self, path, output=None):
        """A screenshot of the screen; an X session has no other output."""
        if output is not None:
            raise ValueError(f"no output {output} on an X screen")
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        self.run(["import", "-window", "root", str(path)], env=self.input_env)
        return Path(path)

    def read_background(self):
        """Takes the desktop's colour where nothing is drawn from its top-left
        corner, for drawn_area: to be read while nothing is drawn there."""
        self._background = self._pixel(self.screenshot(self.root / "empty.png"), 0, 0)

    @staticmethod
    def _pixel(png, x, y):
        return subprocess.run(["convert", str(png), "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                              capture_output=True, text=True, check=True).stdout

    def drawn_area(self, within=None, output=None):
        """The Geometry of everything drawn over the desktop, from a
        screenshot, or None when nothing is; only what lies within a
        Geometry where one is given. On the whole desktop in device-independent
        pixels, or on one output in its device pixels (sway). Needs
        read_background first."""
        shot = self.screenshot(self.root / "drawn.png", output)
        region = within or Geometry(0, 0, 0, 0)
        crop = ["-crop", f"{region.width}x{region.height}+{region.left}+{region.top}", "+repage"] if within else []
        # The bounding box of what differs from the background, within a
        # border of background so that a corner counts too.
        result = subprocess.run(["convert", str(shot), *crop, "-bordercolor", self._background, "-border", "1",
                                 "-format", "%@", "info:"], capture_output=True, text=True, check=True)
        if "does not contain image" in result.stderr:
            return None
        width, height, left, top = map(int, re.fullmatch(r"(\d+)x(\d+)\+(\d+)\+(\d+)",
                                                         result.stdout.strip()).groups())
        # The border shifts every offset by one.
        return Geometry(region.left + left - 1, region.top + top - 1, width, height)

    def wait_for_drawn_area(self, expected, timeout=5, output=None):
        """Polls screenshots until what is drawn covers exactly expected (a
        Geometry, or None for nothing); a timeout names the last area seen."""
        wait_for_reading(lambda: self.drawn_area(output=output), expected, timeout,
                         f"drawn area not {expected}")

    # The program ---------------------------------------------------------

    def program(self, binary=None, name="program"):
        """A fresh program directory holding a copy of the Tolvane binary."""
        binary = binary or os.environ.get("TOLVANE_BIN")
        if not binary:
            raise RuntimeError("TOLVANE_BIN names no binary")
        program = Program(self, Path(binary), self.root / name)
        self._programs.append(program)
        return program


class NestedWaylandSession(XSession):
    """A Wayland compositor nested in a private Xvfb, with the program on
    the compositor's XWayland display: the user's input goes to the Xvfb
    display, on which the compositor's window passes it on; the program's
    windows are read on the XWayland display.

    The compositor opens its X displays wherever it finds free numbers, so
    the tests that use this run in mount and network namespaces of their own
    with a private /tmp (see run_isolated), where no other session's X
    sockets can be seen or taken.
    """

    COMPOSITORS = ("gnome-shell", "kwin_wayland")

    def __init__(self, compositor="gnome-shell"):
        if compositor not in self.COMPOSITORS:
            raise ValueError(f"unknown compositor {compositor}")
        super().__init__("openbox")
        # The compositor is the window manager of the XWayland display.
        self.window_manager = compositor
        self.compositor = compositor
        self._host_env = None

    @property
    def input_env(self):
        return self._host_env

    def rest_pointer(self, x, y):
        """XWayland reports the pointer at the compositor's point within the
        window under it plus where XWayland has that window. While an X11
        client moves its window under the hand, the compositor may still hold
        the window's previous place, and the point reported is then off by the
        last step until the pointer moves again, as a resting hand still does:
        once the window has stopped, one small motion there and back is
        reported where it really is."""
        time.sleep(0.2)
        self.move_pointer(x + 1, y)
        time.sleep(0.1)
        self.move_pointer(x, y)
        time.sleep(0.05)

    def _start(self):
        _become_subreaper()
        self.root = Path(tempfile.mkdtemp(prefix="tolvane-system-"))
        self.env = self._session_environment()
        self._start_xvfb()
        self._host_env = dict(self.env, DISPLAY=self.display)
        host_display = int(self.display[1:])
        if self.compositor == "gnome-shell":
            self._start_gnome_shell()
        else:
            self._start_kwin(host_display)
        # A list, so that display 0 counts as found.
        xwayland = wait_until(lambda: [number for number in [self._xwayland_display(host_display)]
                                       if number is not None], 30, what="XWayland display")[0]
        self.env["DISPLAY"] = f":{xwayland}"
        authority = self._xwayland_authority()
        if authority is not None:
            self.env["XAUTHORITY"] = str(authority)
        self.display = self.env["DISPLAY"]
        self._wait_for_window_manager(f"{self.compositor} managing its XWayland display")
        if self.compositor == "gnome-shell":
            # Leaves the overview the shell starts in.
            time.sleep(2)
            self.input("key", "Escape")
            time.sleep(1)

    def _start_gnome_shell(self):
        env = dict(self._host_env,
                   DBUS_SYSTEM_BUS_ADDRESS=self._start_system_bus(),
                   MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}",
                   RUNNING_UNDER_GDM="1",
                   **_WINDOW_MANAGER_ENVIRONMENT["gnome-shell"])
        env["XDG_SESSION_TYPE"] = "wayland"
        self._start_compositor(["dbus-run-session", "--", "gnome-shell", "--wayland", "--nested",
                                "--wayland-display", "tolvane-wayland", "--sm-disable"], env)
        self._wait_for_window_manager("GNOME Shell started",
                                      lambda: "GNOME Shell started" in self.log("wm.log"), 180)

    def _start_kwin(self, host_display):
        """KWin in a window on the host display. The installed binary carries
        a file capability (cap_sys_resource); where that capability is
        outside the bounding set, as in many containers, exec fails. A copy
        without the capability runs; it keeps the name kwin_wayland, which
        KWin's built-in Qt platform plugin checks before it loads."""
        binary = self.root / "bin" / "kwin_wayland"
        binary.parent.mkdir()
        shutil.copyfile(shutil.which("kwin_wayland"), binary)
        binary.chmod(0o755)
        env = dict(self._host_env, **_WINDOW_MANAGER_ENVIRONMENT["kwin_x11"],
                   XDG_SESSION_TYPE="wayland")
        self._start_compositor(
            ["dbus-run-session", "--", str(binary), "--x11-display", f":{host_display}",
             "--xwayland", "--socket", "tolvane-wayland",
             "--width", str(SCREEN_WIDTH), "--height", str(SCREEN_HEIGHT)], env)

    def _start_compositor(self, argv, env):
        with open(self.root / "wm.log", "wb") as log:
            self._wm = start_group(argv, env=env, cwd=self.env["HOME"],
                                   stdout=subprocess.DEVNULL, stderr=log)

    def _xwayland_authority(self):
        """The authority file the compositor wrote for its XWayland display,
        or None where it needs none."""
        if self.compositor != "gnome-shell":
            return None
        return wait_until(
            lambda: sorted(Path(self.env["XDG_RUNTIME_DIR"]).glob(".mutter-Xwaylandauth.*")),
            10, what="XWayland authority file")[0]

    @staticmethod
    def _xwayland_display(host_display):
        """The lowest X display other than the host's whose lock file names a
        live process: a compositor ended by an earlier session of the same
        run may have left its lock files behind."""
        numbers = []
        for path in Path("/tmp").iterdir():
            match = re.fullmatch(r"\.X(\d+)-lock", path.name)
            if not match or int(match.group(1)) == host_display:
                continue
            try:
                owner = int(path.read_text().strip())
            except (OSError, ValueError):
                continue
            if Path(f"/proc/{owner}").exists():
                numbers.append(int(match.group(1)))
        return min(numbers, default=None)


# A cursor theme whose every cursor is one transparent pixel: sway draws the
# cursor into its screenshots, over the strip a hidden panel leaves.
_INVISIBLE_CURSORS = "tolvane-invisible"
_CURSOR_NAMES = ("default", "left_ptr", "arrow", "top_left_arrow", "left_arrow", "pointer",
                 "pointing_hand", "hand1", "hand2", "text", "xterm", "ibeam", "move", "fleur",
                 "grab", "grabbing", "openhand", "closedhand", "wait", "watch", "progress",
                 "left_ptr_watch", "crosshair", "cross", "not-allowed", "forbidden", "size_all",
                 "all-scroll", "copy", "dnd-copy", "dnd-move", "dnd-none", "no-drop")


def _write_invisible_cursor_theme(directory):
    """Writes the invisible theme under directory (an XCURSOR_PATH entry)
    in the Xcursor file format and returns directory."""
    import struct
    image_type, nominal_size = 0xFFFD0002, 24
    header = struct.pack("<4sIII", b"Xcur", 16, 0x10000, 1)
    toc = struct.pack("<III", image_type, nominal_size, 16 + 12)
    # Chunk header, width and height 1, hot spot (0, 0), no delay, one
    # transparent ARGB pixel.
    image = struct.pack("<IIIIIIIIII", 36, image_type, nominal_size, 1, 1, 1, 0, 0, 0, 0)
    cursors = directory / _INVISIBLE_CURSORS / "cursors"
    cursors.mkdir(parents=True)
    for name in _CURSOR_NAMES:
        (cursors / name).write_bytes(header + toc + image)
    return directory


class SwaySession(XSession):
    """Headless sway with the program as a native Wayland client: the
    compositor runs as an unprivileged account made for the session (sway
    refuses root), with a runtime directory of its own in which it makes its
    Wayland and IPC sockets, so that nothing of another session is seen or
    taken. Its seat gets a pointer from a virtual pointer helper, which moves
    it and presses its buttons as a device would. Positions are read off
    screenshots: sway lists no layer surface. Needs root (useradd). Its
    output is SCREEN_WIDTH x SCREEN_HEIGHT device-independent pixels at any
    scale."""

    OUTPUT = "HEADLESS-1"

    def __init__(self, scale=1):
        super().__init__("openbox")
        self.window_manager = "sway"
        self.scale = scale
        self._user = None

    def _start(self):
        _become_subreaper()
        self.root = Path(tempfile.mkdtemp(prefix="tolvane-system-"))
        self.root.chmod(0o755)
        self.env = private_environment(self.root, "")
        del self.env["QT_QPA_PLATFORM"]
        self._user = f"tolvane-sway-{os.getpid()}"
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                        self._user], check=True, capture_output=True)
        runtime = self.root / "sway-runtime"
        runtime.mkdir(mode=0o700)
        shutil.chown(runtime, user=self._user)
        config = self.root / "sway.config"
        config.write_text(f"output {self.OUTPUT} mode {SCREEN_WIDTH * self.scale}x{SCREEN_HEIGHT * self.scale} "
                          f"scale {self.scale} position 0 0\n"
                          "xwayland disable\n"
                          f"seat * xcursor_theme {_INVISIBLE_CURSORS} 24\n", encoding="utf-8")
        cursors = _write_invisible_cursor_theme(self.root / "icons")
        self.env.update({"XCURSOR_PATH": str(cursors), "XCURSOR_THEME": _INVISIBLE_CURSORS})
        sway_env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(self.root),
                    "XDG_RUNTIME_DIR": str(runtime), "WLR_BACKENDS": "headless",
                    "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                    "XCURSOR_PATH": str(cursors)}
        with open(self.root / "wm.log", "wb") as log:
            self._wm = start_group(["setpriv", f"--reuid={self._user}", f"--regid={self._user}",
                                    "--clear-groups", "sway", "-c", str(config)],
                                   env=sway_env, cwd=self.root, stdout=subprocess.DEVNULL, stderr=log)

        def sockets():
            if self._wm.poll() is not None:
                raise RuntimeError("sway ended: " + self.log("wm.log"))
            wayland = [p for p in runtime.glob("wayland-*") if p.suffix != ".lock"]
            ipc = list(runtime.glob("sway-ipc.*.sock"))
            return (wayland[0], ipc[0]) if wayland and ipc else None
        wayland, ipc = wait_until(sockets, 30, what="sway's sockets")
        self.env.update({"WAYLAND_DISPLAY": str(wayland), "SWAYSOCK": str(ipc)})
        self.display = str(wayland)
        self._start_pointer()
        self.read_background()

    def _start_pointer(self):
        helper = os.environ.get("TOLVANE_VIRTUAL_POINTER_BIN")
        if not helper:
            raise RuntimeError("TOLVANE_VIRTUAL_POINTER_BIN names no helper")
        self._pointer = self.start([helper], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        self._pointer_answer("ready")

    def _pointer_answer(self, expected):
        out = self._pointer.stdout
        if not select.select([out], [], [], 10)[0] or out.readline() != f"{expected}\n".encode():
            raise RuntimeError(f"the virtual pointer did not answer {expected}")

    def _pointer_command(self, command):
        self._pointer.stdin.write(f"{command}\n".encode())
        self._pointer.stdin.flush()
        self._pointer_answer("ok")

    def layout_size(self):
        """The width and height of sway's output layout."""
        outputs = json.loads(self.swaymsg(message_type="get_outputs"))
        return (max(o["rect"]["x"] + o["rect"]["width"] for o in outputs if o["active"]),
                max(o["rect"]["y"] + o["rect"]["height"] for o in outputs if o["active"]))

    def close(self):
        super().close()
        if self._user is not None:
            subprocess.run(["userdel", self._user], capture_output=True)
            self._user = None

    def swaymsg(self, *arguments, message_type=None):
        argv = ["swaymsg"] + (["-t", message_type] if message_type else []) + list(arguments)
        return self.run(argv)

    # xdotool's button numbers as Linux input codes.
    _BUTTONS = {"1": 272, "2": 274, "3": 273}

    def input(self, *arguments, check=True):
        """Carries out the xdotool pointer commands that XSession's input
        methods use as the virtual pointer's device input: a hand's, whose
        motion reaches the surface that holds a pressed button too."""
        verb, *rest = arguments
        if verb == "mousemove":
            self._pointer_command("move {} {} {} {}".format(*rest, *self.layout_size()))
        elif verb in ("mousedown", "mouseup"):
            self._pointer_command(f"{'down' if verb == 'mousedown' else 'up'} {self._BUTTONS[rest[0]]}")
        elif verb == "click":
            self.input("mousedown", rest[0])
            self.input("mouseup", rest[0])
        elif verb == "key":
            # wtype makes a keyboard device for its keys and is gone with
            # it; a client binds a keyboard only once the seat has one, and a
            # key pressed before that is lost to it: wtype waits first.
            self.run(["wtype", "-s", "300"] + [word for key in rest for word in ("-k", key)])
        else:
            raise ValueError(f"no sway input for {verb}")

    def screenshot(self, path, output=None):
        """A screenshot of the whole layout, or of one output in its own
        device pixels."""
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        self.run(["grim"] + (["-o", output] if output else []) + [str(path)])
        return Path(path)


def main_isolated():
    """unittest.main() in mount and network namespaces of its own with a
    private /tmp, so that the X servers the tests start share no sockets with
    the rest of the machine: the script runs itself again inside them."""
    import sys
    import unittest
    if os.environ.get("TOLVANE_ISOLATED") == "1":
        _make_tmp_private()
        unittest.main(module="__main__")
        return
    result = subprocess.run(["unshare", "--mount", "--net", sys.executable, *sys.argv],
                            env=dict(os.environ, TOLVANE_ISOLATED="1"))
    sys.exit(result.returncode)


def _make_tmp_private():
    """Mounts an empty /tmp over the machine's, keeping in it what the run
    itself lies in (a checkout or build under /tmp: the script, the working
    directory, the paths the environment names)."""
    import sys
    paths = [Path(sys.argv[0]).resolve(), Path.cwd()]
    paths += [Path(value) for value in os.environ.values() if value.startswith("/tmp/")]
    kept = {Path("/tmp", path.relative_to("/tmp").parts[0]) for path in paths
            if path.is_relative_to("/tmp") and path != Path("/tmp") and path.exists()}
    handles = {path: os.open(path, os.O_PATH) for path in kept}
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", "/tmp"], check=True)
    for path, handle in handles.items():
        if Path(f"/proc/self/fd/{handle}").is_dir():
            path.mkdir()
        else:
            path.touch()
        # The open handle still reaches the entry the new /tmp hides.
        subprocess.run(["mount", "--no-canonicalize", "--bind", f"/proc/self/fd/{handle}", str(path)],
                       check=True, pass_fds=[handle])
        os.close(handle)


class Program:
    """One program directory and at most one running process of it."""

    def __init__(self, session, binary, directory):
        self.session = session
        self.directory = directory
        self.directory.mkdir()
        # A copy, not a link: the program finds its files through the real
        # path of its executable.
        self.executable = directory / binary.name
        shutil.copy2(binary, self.executable)
        self.process = None
        self._log_path = directory.parent / f"{directory.name}.log"

    @property
    def position_file(self):
        return self.directory / "temp.ini"

    def write_position(self, left=None, top=None):
        write_position_file(self.directory, left, top)

    def saved_position(self):
        """(left, top) from temp.ini [form], or None for a missing key."""
        form = read_ini(self.position_file).get("form", {})
        return tuple(int(form[k]) if k in form else None for k in ("left", "top"))

    @property
    def catalogue_file(self):
        return self.directory / "config.ini"

    def write_catalogue(self, categories):
        """Writes config.ini from (category, [(name, target), ...]) pairs."""
        lines = []
        for category, items in categories:
            lines.append(f"[{category}]")
            lines.extend(f"{name}={target}" for name, target in items)
        self.catalogue_file.write_text("\n".join(lines) + "\n", encoding="utf-8")

    def catalogue(self):
        return read_ini(self.catalogue_file)

    def start(self, cwd=None, env=None):
        """Starts the program in cwd, by default its own directory, with the
        session's environment and the variables of env."""
        if self.process is not None and self.process.poll() is None:
            raise RuntimeError("program already running")
        with open(self._log_path, "wb") as log:
            self.process = start_group(
                [str(self.executable)], cwd=cwd or self.directory, env=dict(self.session.env, **(env or {})),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        return self

    def log(self):
        return self._log_path.read_text(errors="replace") if self._log_path.exists() else ""

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_ended(self, timeout=10):
        """Waits for the process to end by itself and returns its exit code."""
        try:
            return self.process.wait(timeout=timeout)
        finally:
            _live_groups.discard(self.process)

    def stop(self):
        if self.process is not None:
            _kill_group(self.process)

    def process_ids(self):
        """The ids of every running process of this program directory's binary."""
        ids = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                if Path(os.readlink(entry / "exe")) == self.executable:
                    ids.append(int(entry.name))
            except OSError:
                continue
        return ids

    def follow_restart(self, timeout=15):
        """Waits for the running process to end by a restart and for the
        process that the restart script starts; that one becomes the
        program's process. Returns its panel window."""
        self.adopt_restarted(timeout)
        return self.panel(timeout)

    def adopt_restarted(self, timeout=15):
        """Waits for the running process to end by a restart and makes the
        process that the restart script starts the program's process."""
        old = self.process
        code = self.wait_ended()
        if code != 0:
            raise RuntimeError(f"program ended with {code} "
                               f"instead of restarting: {self.log()}")

        def successor():
            ids = [pid for pid in self.process_ids() if pid != old.pid]
            return ids[0] if len(ids) == 1 else None
        self.process = AdoptedProcess(wait_until(successor, timeout,
                                                 what="restarted process"))

    def panel(self, timeout=15):
        """The id of the program's panel window, once it is viewable."""
        def find():
            if not self.running():
                raise RuntimeError("program ended before showing its panel "
                                   f"(exit {self.process.returncode}): {self.log()}\n"
                                   "the window manager's log ends:\n"
                                   f"{self.session.log('wm.log')[-2000:]}")
            windows = self.session.windows_named(PANEL_TITLE, self.process.pid)
            return windows[0] if len(windows) == 1 else None
        return wait_until(find, timeout, what="panel window shown")
