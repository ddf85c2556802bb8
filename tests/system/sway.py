"""Headless sway with the program as a native Wayland client."""

import json
import os
import select
import shutil
import subprocess
import tempfile
from pathlib import Path

from cursors import INVISIBLE_CURSORS, write_invisible_cursor_theme
from processes import become_subreaper, start_group, wait_until
from xsession import (SCREEN_HEIGHT, SCREEN_WIDTH, DisplaySession, Geometry, close_window, intern_atoms,
                      private_environment, top_level_windows)


class SwaySession(DisplaySession):
    """Headless sway with the program as a native Wayland client: the
    compositor runs as an unprivileged account made for the session (sway
    refuses root), with a runtime directory of its own in which it makes its
    Wayland and IPC sockets, so that nothing of another session is seen or
    taken. Its seat gets a pointer from a virtual pointer helper, which moves
    it, presses its buttons and turns its wheel as a device would; a session
    may start without one and have it added and removed later, as a mouse
    plugged in and out, and a keyboard for the session (keyboard=True).
    Positions are read off
    screenshots: sway lists no layer surface. Needs root (useradd). Its
    outputs are HEADLESS-1, HEADLESS-2, ... from left to right.

    With the x11 backend sway runs on a private Xvfb instead, each output a
    window there, named X11-1, X11-2, ...: sway's headless outputs cannot be
    disabled or taken away, while closing an output's window takes its
    output away (close_output)."""

    OUTPUT = "HEADLESS-1"

    def __init__(self, scale=1, outputs=None, backend="headless", pointer=True, keyboard=False):
        """outputs: the (width, height, scale) of each output, its size in
        device-independent pixels and its scale, side by side from left to
        right with their tops at 0; by default one output of SCREEN_WIDTH x
        SCREEN_HEIGHT at scale. pointer: whether the seat has a pointer from
        the start; keyboard: whether it has a keyboard all along."""
        super().__init__("sway")
        self.outputs = outputs or [(SCREEN_WIDTH, SCREEN_HEIGHT, scale)]
        self.backend = backend
        self._output_prefix = {"headless": "HEADLESS", "x11": "X11"}[backend]
        self._host_display = None
        self._user = None
        self._pointer_at_start = pointer
        self._pointer = None
        self._keyboard = keyboard

    def _start(self):
        become_subreaper()
        self.root = Path(tempfile.mkdtemp(prefix="tolvane-system-"))
        self.root.chmod(0o755)
        self.env = private_environment(self.root, "")
        del self.env["QT_QPA_PLATFORM"]
        self._user = f"tolvane-sway-{os.getpid()}"
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                        self._user], check=True, capture_output=True)
        runtime = self.root / "sway-runtime"
        self.runtime = runtime
        runtime.mkdir(mode=0o700)
        shutil.chown(runtime, user=self._user)
        config = self.root / "sway.config"
        config.write_text(self._output_configuration() +
                          "xwayland disable\n"
                          f"seat * xcursor_theme {INVISIBLE_CURSORS} 24\n", encoding="utf-8")
        cursors = write_invisible_cursor_theme(self.root / "icons")
        self.env.update({"XCURSOR_PATH": str(cursors), "XCURSOR_THEME": INVISIBLE_CURSORS})
        sway_env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(self.root),
                    "XDG_RUNTIME_DIR": str(runtime), "WLR_BACKENDS": self.backend,
                    "WLR_HEADLESS_OUTPUTS": str(len(self.outputs)),
                    "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
                    "XCURSOR_PATH": str(cursors)}
        if self.backend == "x11":
            sway_env.update(self._start_host_display())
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
        self._check_outputs()
        if self._pointer_at_start:
            self.add_pointer()
        if self._keyboard:
            self._add_keyboard()
        self.read_background()

    def _start_host_display(self):
        """A private Xvfb for the x11 backend, and what sway needs to use it."""
        self._start_xvfb()
        self._host_display = self.display
        # The backend only looks up the atoms by which a window is closed.
        intern_atoms(self._host_display, "WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING")
        return {"DISPLAY": self._host_display, "WLR_X11_OUTPUTS": str(len(self.outputs))}

    def close_outputs(self, *indexes):
        """Takes outputs of the x11 backend away at once, as closing their
        windows does."""
        windows = top_level_windows(self._host_display, self.env)
        for index in indexes:
            close_window(self._host_display, windows[index])

    def close_output(self, index):
        self.close_outputs(index)

    def _planned_outputs(self):
        """(name, Geometry, scale) of each output as asked, from left to right."""
        planned, left = [], 0
        for number, (width, height, scale) in enumerate(self.outputs, start=1):
            planned.append((f"{self._output_prefix}-{number}", Geometry(left, 0, width, height), scale))
            left += width
        return planned

    def _output_configuration(self):
        """The sway configuration lines that give each output its
        mode in device pixels, its scale and its place."""
        return "".join(f"output {name} mode {round(area.width * scale)}x{round(area.height * scale)} "
                       f"scale {scale} position {area.left} {area.top}\n"
                       for name, area, scale in self._planned_outputs())

    def _check_outputs(self):
        """Fails the session where sway has not laid its outputs out as
        asked: every point a test gives would be off."""
        planned = {name: area for name, area, _ in self._planned_outputs()}
        actual = self.output_rectangles()
        if actual != planned:
            raise RuntimeError(f"sway's outputs are {actual} instead of {planned}")

    def add_pointer(self):
        """Gives the seat a pointer device, as plugging in a mouse does."""
        helper = os.environ.get("TOLVANE_VIRTUAL_POINTER_BIN")
        if not helper:
            raise RuntimeError("TOLVANE_VIRTUAL_POINTER_BIN names no helper")
        self._pointer = self.start([helper], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        self._pointer_answer("ready")

    def _add_keyboard(self):
        """Gives the seat a keyboard for the rest of the session, as a
        desktop's seat has. GTK on Wayland takes its window for the active one
        only while the window has the keyboard's focus, where Qt takes the
        toplevel's activated state: on a seat without a keyboard no GTK window
        is ever active. wtype's keyboard lasts while wtype runs, and it sleeps
        ten minutes at a time for two hours, longer than any session."""
        self.start(["wtype", *("-s", "600000") * 12])
        wait_until(lambda: any(device["type"] == "keyboard"
                               for device in json.loads(self.swaymsg(message_type="get_inputs"))), 10,
                   what="a keyboard on sway's seat")

    def remove_pointer(self):
        """Takes the pointer device away, as unplugging the mouse does: the
        helper ends with its input, and its device with it."""
        pointer, self._pointer = self._pointer, None
        pointer.stdin.close()
        if pointer.wait(timeout=10) != 0:
            raise RuntimeError("the virtual pointer did not end cleanly")

    def _pointer_answer(self, expected):
        out = self._pointer.stdout
        answer = out.readline() if select.select([out], [], [], 10)[0] else b""
        if answer != f"{expected}\n".encode():
            raise RuntimeError(f"the virtual pointer did not answer {expected} but {answer!r}; "
                               + self._sway_log_tail())

    def _sway_log_tail(self):
        """The end of sway's log, which says why it refused or ended."""
        return "sway's log ends: " + "\n".join(self.log("wm.log").splitlines()[-15:])

    def _pointer_command(self, command):
        self._pointer.stdin.write(f"{command}\n".encode())
        self._pointer.stdin.flush()
        self._pointer_answer("ok")

    def output_rectangles(self):
        """{name: Geometry} of each active output in the layout, in
        device-independent pixels."""
        outputs = json.loads(self.swaymsg(message_type="get_outputs"))
        return {o["name"]: Geometry(o["rect"]["x"], o["rect"]["y"], o["rect"]["width"], o["rect"]["height"])
                for o in outputs if o["active"]}

    def layout_box(self):
        """The left, top, width and height of the box around sway's outputs,
        over which an absolute motion of a pointer device ranges."""
        rectangles = self.output_rectangles().values()
        left, top = min(r.left for r in rectangles), min(r.top for r in rectangles)
        return (left, top, max(r.left + r.width for r in rectangles) - left,
                max(r.top + r.height for r in rectangles) - top)

    def close(self):
        super().close()
        if self._user is not None:
            subprocess.run(["userdel", self._user], capture_output=True)
            self._user = None

    def as_sway_user(self, argv):
        """argv run as the account sway runs as, as sway runs a command."""
        return ["setpriv", f"--reuid={self._user}", f"--regid={self._user}", "--clear-groups", *argv]

    def give_to_sway_user(self, path):
        shutil.chown(path, user=self._user, group=self._user)

    def swaymsg(self, *arguments, message_type=None):
        argv = ["swaymsg"] + (["-t", message_type] if message_type else []) + list(arguments)
        try:
            return self.run(argv)
        except RuntimeError as error:
            raise RuntimeError(f"{error}; {self._sway_log_tail()}") from None

    # xdotool's button numbers as Linux input codes, and its wheel buttons as
    # notches of the wheel (up, down).
    _BUTTONS = {"1": 272, "2": 274, "3": 273}
    _WHEEL = {"4": -1, "5": 1}

    def input(self, *arguments, check=True):
        """Carries out the xdotool pointer commands that DisplaySession's input
        methods use as the virtual pointer's device input: a hand's, whose
        motion reaches the surface that holds a pressed button too."""
        verb, *rest = arguments
        if verb == "mousemove":
            left, top, width, height = self.layout_box()
            self._pointer_command(f"move {int(rest[0]) - left} {int(rest[1]) - top} {width} {height}")
        elif verb in ("mousedown", "mouseup"):
            self._pointer_command(f"{'down' if verb == 'mousedown' else 'up'} {self._BUTTONS[rest[0]]}")
        elif verb == "click" and rest[0] in self._WHEEL:
            self._pointer_command(f"wheel {self._WHEEL[rest[0]]}")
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
        device pixels. grim draws the whole layout at the largest scale of
        its outputs, and an output of a smaller scale resampled, a shade off
        and partly transparent: what is drawn there is read off that
        output's own screenshot."""
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        self.run(["grim"] + (["-o", output] if output else []) + [str(path)])
        return Path(path)

    def read_background(self):
        """The desktop's colour, from the first output's own screenshot,
        which is never resampled."""
        first = self._planned_outputs()[0][0]
        self._background = self._pixel(self.screenshot(self.root / "empty.png", first), 0, 0)
