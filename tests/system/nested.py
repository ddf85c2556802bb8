"""Nested Wayland compositors (GNOME Shell, KWin) in a private Xvfb."""

import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

from cursors import INVISIBLE_CURSORS, write_invisible_cursor_theme
from processes import become_subreaper, start_group, wait_for_reading, wait_until
from xsession import (SCREEN_HEIGHT, SCREEN_WIDTH, WINDOW_MANAGER_ENVIRONMENT, DisplaySession, Geometry,
                      close_window, top_level_windows)


class NestedWaylandSession(DisplaySession):
    """A Wayland compositor nested in a private Xvfb, with the program on
    the compositor's XWayland display: the user's input goes to the Xvfb
    display, on which the compositor's window passes it on; the program's
    windows are read on the XWayland display.

    The compositor opens its X displays wherever it finds free numbers, so
    the tests that use this run in mount and network namespaces of their own
    with a private /tmp (see processes.main_isolated), where no other
    session's X sockets can be seen or taken.
    """

    COMPOSITORS = ("gnome-shell", "kwin_wayland")

    def __init__(self, compositor="gnome-shell", output_count=1):
        """output_count: KWin's outputs, each SCREEN_WIDTH x SCREEN_HEIGHT,
        side by side from left to right with their tops at 0; GNOME Shell
        has one."""
        if compositor not in self.COMPOSITORS:
            raise ValueError(f"unknown compositor {compositor}")
        if output_count != 1 and compositor != "kwin_wayland":
            raise ValueError(f"{compositor} runs with one output")
        # The compositor is the window manager of the XWayland display.
        super().__init__(compositor)
        self.compositor = compositor
        self.output_count = output_count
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

    def _screen_size(self):
        return f"{SCREEN_WIDTH * self.output_count}x{SCREEN_HEIGHT}"

    def _start(self):
        become_subreaper()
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
        if self.output_count > 1:
            self._place_output_windows()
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
                   **WINDOW_MANAGER_ENVIRONMENT["gnome-shell"])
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
        # KWin 6 draws its cursor into its outputs' windows, so into the
        # screenshots, and takes its theme from its input settings.
        write_invisible_cursor_theme(Path(self.env["XDG_DATA_HOME"]) / "icons")
        (Path(self.env["XDG_CONFIG_HOME"]) / "kcminputrc").write_text(f"[Mouse]\ncursorTheme={INVISIBLE_CURSORS}\n",
                                                                     encoding="utf-8")
        env = dict(self._host_env, **WINDOW_MANAGER_ENVIRONMENT["kwin_x11"],
                   XDG_SESSION_TYPE="wayland", XCURSOR_THEME=INVISIBLE_CURSORS)
        self._start_compositor(
            ["dbus-run-session", "--", str(binary), "--x11-display", f":{host_display}",
             "--xwayland", "--socket", "tolvane-wayland",
             "--width", str(SCREEN_WIDTH), "--height", str(SCREEN_HEIGHT),
             "--output-count", str(self.output_count)], env)

    def _place_output_windows(self):
        """KWin opens the window of each of its outputs at the top-left
        corner of the host screen, one over the other, their ids in the order
        of the outputs. Each is moved to where its output lies in KWin's
        layout, so that a point of the host screen is the same point of the
        layout: KWin takes a point in one of its windows as that window's
        place on the host plus the point's place in the window."""
        def windows():
            found = self._output_windows()
            return found if len(found) == self.output_count else None
        layout = self._output_layout()
        for window, area in zip(wait_until(windows, 30, what="KWin's output windows"), layout):
            self.input("windowmove", str(window), str(area.left), str(area.top))
        wait_for_reading(lambda: sorted(self.output_rectangles().values(), key=lambda area: area.left), layout, 10,
                         "KWin's outputs not side by side")

    def _output_layout(self):
        """Where each output lies in the layout and on the host screen."""
        return [Geometry(index * SCREEN_WIDTH, 0, SCREEN_WIDTH, SCREEN_HEIGHT) for index in range(self.output_count)]

    def _output_windows(self):
        """The host windows of KWin's outputs, in the order of the outputs."""
        return top_level_windows(self.input_env["DISPLAY"], self.input_env, r'"KDE Wayland Compositor')

    def close_output(self, index):
        """Closes the window of one of KWin's outputs as a window manager's
        close button would, which takes the output away."""
        close_window(self.input_env["DISPLAY"], self._output_windows()[index])

    def output_rectangles(self):
        """{name: Geometry} of each output as XWayland has it, in the
        layout's coordinates, which are the host screen's."""
        monitors = self.run(["xrandr", "--listmonitors"])
        return {name: Geometry(int(left), int(top), int(width), int(height))
                for width, height, left, top, name in
                re.findall(r"(\d+)/-?\d+x(\d+)/-?\d+\+(\d+)\+(\d+)\s+(\S+)$", monitors, re.M)}

    def screenshot(self, path, output=None):
        """A screenshot of the host screen, which shows the whole layout, or
        of the part of it that shows one output (XWAYLAND0, XWAYLAND1, ...,
        as XWayland names them), also while outputs come and go."""
        if output is None:
            return super().screenshot(path)
        area = self._output_layout()[int(output.removeprefix("XWAYLAND"))]
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        self.run(["import", "-window", "root", "-crop", f"{area.width}x{area.height}+{area.left}+{area.top}",
                  "+repage", str(path)], env=self.input_env)
        return Path(path)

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
