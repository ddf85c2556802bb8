"""One panel per program directory, on a real X server: a second start
brings the running panel forward and ends, and the restart cycle still
comes back as exactly one panel."""

import subprocess
import threading
import time
import unittest

from panel import HIDDEN_TOP, PanelSessionTest, choose_from_context_menu, launch_button_point, panel_at
from processes import wait_until
from program import PANEL_TITLE


class SinglePanelChecks:
    """The stories, run once per window manager by the classes below."""

    def second_start(self, cwd=None):
        """Starts the program once more, from its directory unless cwd says
        otherwise; returns its exit code and what it wrote."""
        result = subprocess.run([str(self.program.executable)], cwd=cwd or self.program.directory,
                                env=self.session.env, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=30)
        return result.returncode, result.stderr

    def assert_single_panel(self):
        self.assertEqual(len(self.session.windows_named(PANEL_TITLE)), 1)
        self.assertEqual(self.program.process_ids(), [self.program.process.pid])

    def test_a_second_start_reveals_the_hidden_panel_and_ends(self):
        self.program.write_catalogue([("甲", [("一", "/usr/bin/true")])])
        self.program.write_position(left=100, top=HIDDEN_TOP)
        window = self.program.start().panel()
        self.session.wait_for_geometry(window, panel_at(100, HIDDEN_TOP))
        first_pid = self.program.process.pid

        # The second start clears a restart script left in its current
        # directory, as every start does, also when it only hands over.
        elsewhere = self.session.root / f"{self.case_name}-cwd"
        elsewhere.mkdir()
        (elsewhere / "mirttemp.bat").write_text("#!/bin/sh\nexit\n")
        with TopEdgeSampler(self.session, window) as tops:
            self.assertEqual(self.second_start(cwd=elsewhere), (0, ""))
        self.assertFalse((elsewhere / "mirttemp.bat").exists())
        # Revealed at the top edge as the pointer would reveal it, with the
        # keyboard; once Escape gives that back, the pointer is away, so the
        # docking rules hide it again.
        wait_until(lambda: 0 in tops(), 5, what="panel revealed")
        self.session.key("Escape")
        self.session.wait_for_geometry(window, panel_at(100, HIDDEN_TOP))
        self.assertEqual(self.program.process.pid, first_pid)
        self.assert_single_panel()

    def test_a_restarted_panel_is_one_panel_and_answers_the_next_start(self):
        self.program.write_catalogue([("甲", [("一", "/usr/bin/true"), ("二", "/usr/bin/false")])])
        self.program.write_position(left=100, top=200)
        self.program.start().panel()

        choose_from_context_menu(self.session, self.program, launch_button_point(panel_at(100, 200), 0),
                                 "删除按钮")
        self.program.follow_restart()
        self.assertEqual(self.program.catalogue(), {"甲": {"二": "/usr/bin/false"}})
        self.assert_single_panel()

        self.assertEqual(self.second_start(), (0, ""))
        self.assert_single_panel()


class OpenboxSinglePanelTest(SinglePanelChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


class Xfwm4SinglePanelTest(SinglePanelChecks, PanelSessionTest):
    WINDOW_MANAGER = "xfwm4"


class TopEdgeSampler:
    """Samples a window's top edge on a thread while the body runs and for
    a moment after, since a revealed panel hides again soon."""

    def __init__(self, session, window, linger=3.0):
        self.session, self.window, self.linger = session, window, linger
        self.seen = []
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def run(self):
        stop_at = None
        while stop_at is None or time.monotonic() < stop_at:
            self.seen.append(self.session.geometry(self.window).top)
            if stop_at is None and self.stop.is_set():
                stop_at = time.monotonic() + self.linger
            time.sleep(0.02)

    def __enter__(self):
        self.thread.start()
        return lambda: list(self.seen)

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()


if __name__ == "__main__":
    unittest.main()
