"""Drives the real Tolvane binary on a private X server.

XSession starts Xvfb on a free display, a window manager on it and gives
every process it starts a temporary HOME and XDG directories, all of which
are removed when the session ends.
"""

import ctypes
import os
import re
import select
import shutil
import subprocess
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

from processes import become_subreaper, kill_group, reap_orphans, start_group, wait_for_reading, wait_until
from program import Program

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768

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
WINDOW_MANAGER_ENVIRONMENT = {
    "gnome-shell": {"XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_TYPE": "x11",
                    "XDG_SESSION_DESKTOP": "gnome", "GNOME_SHELL_SESSION_MODE": "user"},
    "kwin_x11": {"XDG_CURRENT_DESKTOP": "KDE", "KDE_FULL_SESSION": "true"},
}
# GNOME Shell wants a system bus; a session bus configuration stands in for it.
_NEEDS_SYSTEM_BUS = {"gnome-shell", "mutter"}


@dataclass(frozen=True)
class Geometry:
    left: int
    top: int
    width: int
    height: int

    def contains(self, x, y):
        return self.left <= x < self.left + self.width and self.top <= y < self.top + self.height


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


class _ClientMessage(ctypes.Structure):
    """Xlib's XClientMessageEvent, padded to the size of an XEvent."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


_CLIENT_MESSAGE = 33


class _Xlib:
    """The few Xlib calls the sessions make on a display of their own."""

    def __init__(self, display):
        self._lib = ctypes.cdll.LoadLibrary("libX11.so.6")
        self._lib.XOpenDisplay.restype = ctypes.c_void_p
        self._lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._lib.XInternAtom.restype = ctypes.c_ulong
        self._lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self._lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                         ctypes.c_void_p]
        self._lib.XFlush.argtypes = self._lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._display = self._lib.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError(f"cannot open the X display {display}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._lib.XFlush(self._display)
        self._lib.XCloseDisplay(self._display)

    def atom(self, name):
        return self._lib.XInternAtom(self._display, name.encode(), 0)

    def send_client_message(self, window, message_type, value):
        message = _ClientMessage(type=_CLIENT_MESSAGE, window=window, format=32, message_type=self.atom(message_type))
        message.data[0] = self.atom(value)
        self._lib.XSendEvent(self._display, window, 0, 0, ctypes.byref(message))


def intern_atoms(display, *names):
    """Makes atoms exist on an X server, for a client that only looks them
    up (an X server that runs no window manager has none of its atoms)."""
    with _Xlib(display) as xlib:
        for name in names:
            xlib.atom(name)


def close_window(display, window):
    """Asks a window's client to close it, as a window manager's close
    button does (WM_DELETE_WINDOW)."""
    with _Xlib(display) as xlib:
        xlib.send_client_message(window, "WM_PROTOCOLS", "WM_DELETE_WINDOW")


def top_level_windows(display, env, name_pattern=""):
    """The ids of the root window's children whose name matches a pattern
    (xwininfo's quoted name, or "(has no name)"), in the order of creation."""
    children = subprocess.run(["xwininfo", "-root", "-children"], env=dict(env, DISPLAY=display),
                              capture_output=True, text=True, check=True).stdout
    found = re.findall(rf"^\s*(0x[0-9a-f]+) {name_pattern}", children, re.M)
    return sorted((int(window, 16) for window in found))


@dataclass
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


class DisplaySession:
    """What every session of the stories shares: a private root directory
    with the user's directories, the display server and the window manager
    or compositor it starts, the programs and helpers started in it, and the
    X tools and input on its display. Each kind of session names its window
    manager or compositor and says how it starts (_start).

    Use as a context manager; the servers, every program started through it
    and the temporary directories are gone when the block ends.
    """

    def __init__(self, window_manager):
        self.window_manager = window_manager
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
        """Starts the session's servers and sets display and env."""
        raise NotImplementedError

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
        """The size of the session's Xvfb screen, "WIDTHxHEIGHT"."""
        return f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}"

    def _wait_for_window_manager(self, what, condition=None, timeout=60):
        """Waits until condition (by default: the window manager is ready);
        on a timeout the error quotes the end of the window manager's log."""
        try:
            wait_until(condition or self._window_manager_ready, timeout, what=what)
        except TimeoutError as error:
            raise TimeoutError(f"{error}; its log ends:\n{self.log('wm.log')[-2000:]}") from None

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
            kill_group(process)
        for process in (self._wm, self._system_bus, self._xvfb):
            if process is not None:
                kill_group(process)
        reap_orphans()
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
        """Outer position and size of the window's frame in root coordinates:
        the window a reparenting window manager put it in, or, where the
        window manager draws the frame outside any window of its own (KWin 6
        on XWayland, whose parent window, where there is one, is only as
        large as the window), the window with the frame's extents around it."""
        frame = self.frame_of(window)
        info = self.run(["xwininfo", "-id", frame])

        def field(label):
            return int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))

        border = field("Border width")
        outer = Geometry(field("Absolute upper-left X") - border, field("Absolute upper-left Y") - border,
                         field("Width") + 2 * border, field("Height") + 2 * border)
        client = self.client_geometry(window)
        if (outer.width, outer.height) != (client.width, client.height):
            return outer
        left, right, top, bottom = self._frame_extents(window)
        return Geometry(client.left - left, client.top - top, client.width + left + right,
                        client.height + top + bottom)

    def _frame_extents(self, window):
        """The window manager's _NET_FRAME_EXTENTS of the window (left, right,
        top, bottom); none where it sets none."""
        extents = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)",
                            self.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"]))
        return tuple(int(value) for value in extents.groups()) if extents else (0, 0, 0, 0)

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


class XSession(DisplaySession):
    """Xvfb plus a window manager, with private user directories."""

    def __init__(self, window_manager="openbox", monitors=None):
        """monitors: a MonitorLayout, or None for one 1024x768 screen."""
        if window_manager not in WINDOW_MANAGERS:
            raise ValueError(f"unknown window manager {window_manager}")
        super().__init__(window_manager)
        self.monitors = monitors

    def _start(self):
        become_subreaper()
        self.root = Path(tempfile.mkdtemp(prefix="tolvane-system-"))
        self.env = self._session_environment()
        self._start_xvfb()
        self.env["DISPLAY"] = self.display
        if self.monitors is not None:
            for monitor in self.monitors.monitors:
                self.run(["xrandr", "--setmonitor", *monitor])
        self._start_window_manager()

    def _screen_size(self):
        if self.monitors is None:
            return super()._screen_size()
        return self.monitors.screen

    def _start_window_manager(self):
        env = dict(self.env, **WINDOW_MANAGER_ENVIRONMENT.get(self.window_manager, {}))
        if self.window_manager in _NEEDS_SYSTEM_BUS:
            env["DBUS_SYSTEM_BUS_ADDRESS"] = self._start_system_bus()
        with open(self.root / "wm.log", "wb") as log:
            self._wm = start_group(
                WINDOW_MANAGERS[self.window_manager], env=env,
                cwd=self.env["HOME"], stdout=subprocess.DEVNULL, stderr=log)
        self._wait_for_window_manager(f"{self.window_manager} ready")
        if self.window_manager == "gnome-shell":
            self._leave_start_up_overview()

    def _leave_start_up_overview(self):
        """GNOME Shell starts in its overview, which covers every window;
        Escape leaves it once the shell has finished starting and the
        overview's opening animation has ended."""
        self._wait_for_window_manager("GNOME Shell started",
                                      lambda: "GNOME Shell started" in self.log("wm.log"), 180)
        time.sleep(2)
        self.input("key", "Escape")
        time.sleep(1)
