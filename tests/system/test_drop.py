"""Files dropped onto the panel from another program with a real XDND drag,
on a real X server: names the INI format cannot hold as they are still
become buttons, and each button opens the file it was made from. Under
openbox, xfwm4 and a GNOME Wayland session, where both programs are
clients of the compositor's XWayland."""

import os
import subprocess
import time
import unittest

import harness
from panel import NestedWaylandSessionTest, PanelSessionTest, client_point, launch_button_point
from targets import Recorder, make_default_handler

SOURCE_AT = (700, 500)
SOURCE_SIZE = 120


class DropChecks:
    """The story, run once per window manager by the classes below."""

    def start_drag_source(self, paths):
        binary = os.environ.get("TOLVANE_DRAG_SOURCE_BIN")
        if not binary:
            raise RuntimeError("TOLVANE_DRAG_SOURCE_BIN names no binary")
        log = open(self.session.root / f"{self.case_name}-source.log", "wb")
        self.addCleanup(log.close)
        source = harness.start_group(
            [binary, str(SOURCE_AT[0]), str(SOURCE_AT[1]), *map(str, paths)],
            env=self.session.env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        self.addCleanup(harness._kill_group, source)
        window = harness.wait_until(
            lambda: (self.session.windows_named("tolvane-drag-source", source.pid) or [None])[0],
            10, what="drag source shown")
        return source, self.session.client_geometry(window)

    def drag_and_drop(self, start, end):
        """Presses on start, moves in small steps to end and lets go there,
        with the pauses a hand leaves for the XDND messages between the two
        programs."""
        session = self.session
        session.move_pointer(*start)
        time.sleep(0.2)
        session.input("mousedown", "1")
        time.sleep(0.3)
        steps = 25
        for step in range(1, steps + 1):
            session.move_pointer(start[0] + (end[0] - start[0]) * step // steps,
                                 start[1] + (end[1] - start[1]) * step // steps)
            time.sleep(0.03)
        # A few moves over the target: the drop goes where the last status
        # said it is welcome.
        for dx in (1, 2, 3):
            session.move_pointer(end[0] + dx, end[1])
            time.sleep(0.1)
        session.input("mouseup", "1")

    def test_dropped_files_with_awkward_names_become_buttons_that_open_them(self):
        report = self.targets / "[2024] report.pdf"
        report.write_bytes(b"%PDF-1.4\n%%EOF\n")
        equation = self.targets / "a=b.txt"
        equation.write_text("a=b\n", encoding="utf-8")
        folder = self.targets / "a folder with spaces"
        folder.mkdir()
        quoted = self.targets / "it's \"quoted\".txt"
        quoted.write_text("quote\n", encoding="utf-8")
        dropped = [report, equation, folder, quoted]

        opener = Recorder(self.session.root, f"{self.case_name}-opener")
        make_default_handler(self.session, opener, ["application/pdf", "text/plain", "inode/directory"])
        self.program.write_catalogue([("文件", [])])
        self.program.write_position(left=100, top=200)
        window = self.program.start().panel()
        panel = self.session.geometry(window)

        source, source_geometry = self.start_drag_source(dropped)
        self.drag_and_drop((source_geometry.left + SOURCE_SIZE // 2, source_geometry.top + SOURCE_SIZE // 2),
                           client_point(panel, (300, 60)))
        window = self.program.follow_restart()

        lines = self.program.catalogue_file.read_text(encoding="utf-8").splitlines()
        self.assertEqual(lines, ["[文件]",
                                 f"［2024] report.pdf={report}",
                                 f"a＝b.txt={equation}",
                                 f"a folder with spaces={folder}",
                                 f"it's \"quoted\".txt={quoted}"])
        self.assertEqual(source.wait(timeout=10), 0)
        self.assertIn("dropped", (self.session.root / f"{self.case_name}-source.log").read_text())

        panel = self.session.geometry(window)
        for index, path in enumerate(dropped):
            self.session.click(*launch_button_point(panel, index))
            self.assertEqual(opener.wait_for_runs(index + 1)[index], f"run {path}")
        # No error box came up at any step: the panel is the program's only window.
        self.assertEqual(self.session.windows_of(self.program.process.pid), [window])


class OpenboxDropTest(DropChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


class Xfwm4DropTest(DropChecks, PanelSessionTest):
    WINDOW_MANAGER = "xfwm4"


class GnomeShellWaylandDropTest(DropChecks, NestedWaylandSessionTest):
    """A session of its own: the drag grabs the pointer, after which the
    nested session reports no more crossings to X11 windows started later."""


if __name__ == "__main__":
    harness.main_isolated()
