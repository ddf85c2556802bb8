"""A click on a launch button gives the user the program, in front and ready
for keys. The program keeps one instance, as file managers, terminals and
browsers do, and is started from its desktop entry on the panel: (a) its
first window becomes active; (b) while it runs behind another program's
active window, the second start hands the launch id it got from the panel
over to the first, whose window comes forward and becomes active."""

import os
import signal
import unittest

from panel import PanelSessionTest, launch_button_point, panel_at
from processes import wait_until
from real_programs import Accessibility, environment_of, missing_programs, processes_of, real_programs
from xsession import SCREEN_HEIGHT, SCREEN_WIDTH

APP = os.environ["TOLVANE_SINGLE_INSTANCE_APP_BIN"]

# What the panel may set in its own environment for its own Qt.
PANEL_QT_VARIABLES = ("QT_QPA_PLATFORM", "QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT",
                      "QT_WAYLAND_DISABLE_FIXED_POSITIONS")


class LaunchFocusChecks:
    """The stories; the session classes below say how a window is found and
    clicked there."""

    # The prefix of the launch ids the panel gives on this desktop.
    ID_PREFIX = "tolvane-"

    # Variables the panel's program is started with, as NAME=value.
    APP_ENVIRONMENT = ()

    def app_entry(self, name):
        """A desktop entry on the panel's program and its record file."""
        record = self.targets / f"{name}.record"
        entry = self.targets / f"{name}.desktop"
        command = f'"{APP}" "{record}" {self.instance(name)}'
        if self.APP_ENVIRONMENT:
            command = " ".join(("env", *self.APP_ENVIRONMENT, command))
        entry.write_text(f"[Desktop Entry]\nType=Application\nName=Notes\nExec={command}\nStartupNotify=true\n",
                         encoding="utf-8")
        self.addCleanup(self.end_program, record)
        return entry, record

    def instance(self, name):
        return f"{name}-{self.case_name}-{os.getpid()}"

    def end_program(self, record):
        """Ends the program the record's first instance is: the panel started
        it in a session of its own."""
        for line in self.lines(record):
            if line.startswith("started "):
                try:
                    os.kill(int(line.split(" ")[1]), signal.SIGTERM)
                except ProcessLookupError:
                    pass

    @staticmethod
    def lines(record):
        return record.read_text(encoding="utf-8").splitlines() if record.exists() else []

    def wait_for_line(self, record, line, after=0):
        """Waits for line among the record's lines from index after on;
        returns all lines."""
        return wait_until(lambda: line in self.lines(record)[after:] and self.lines(record), 15,
                          what=f"{line!r} in {record.name}: {self.lines(record)}")

    # Variables the panel is started with besides the session's.
    PANEL_ENVIRONMENT = {}

    def start_panel_with(self, entry):
        self.program.catalogue_file.write_text(f"[甲]\n笔记={entry}\n", encoding="utf-8")
        return self.start_panel()

    def start_panel(self):
        """Starts the panel at 100, 200 and returns where it stands, once shown."""
        self.program.write_position(left=100, top=200)
        return self.session.geometry(self.program.start(env=self.PANEL_ENVIRONMENT).panel())

    # Arguments after a program's name, for a window the test can click.
    EDITOR_ARGUMENTS = ()

    def assert_launch_id(self, given):
        """given is "ID TOKEN" as the program received them."""
        startup_id, token = given.split(" ")
        self.assertNotEqual(startup_id, "-", given)
        self.assertTrue(startup_id.startswith(self.ID_PREFIX), given)
        self.assertEqual(token, startup_id)

    def make_active(self, title, record):
        """A click on the window of the program that record is of."""
        self.click_window(title)
        self.wait_for_line(record, "active")

    def assert_came_forward(self, record, before):
        """The program's window became active after the lines before."""
        lines = self.wait_for_line(record, "active", after=before)
        handed = [line for line in lines[before:] if line.startswith("handed ")]
        self.assertEqual(len(handed), 1, lines)
        self.assertLess(lines.index(handed[0], before), len(lines) - 1 - lines[::-1].index("active"))

    def test_a_click_gives_the_first_window_of_a_program_the_keyboard(self):
        entry, record = self.app_entry("notes")
        panel = self.start_panel_with(entry)

        self.session.click(*launch_button_point(panel, 0))
        lines = self.wait_for_line(record, "active")
        self.assert_launch_id(lines[0].split(" ", 2)[2])

    def test_a_click_brings_the_running_program_forward(self):
        entry, record = self.app_entry("notes")
        panel = self.start_panel_with(entry)
        self.session.click(*launch_button_point(panel, 0))
        self.wait_for_line(record, "active")

        # Another program's window comes over it and takes the keyboard.
        other = self.targets / "other.record"
        self.session.start([APP, str(other), self.instance("other"), *self.EDITOR_ARGUMENTS])
        self.addCleanup(self.end_program, other)
        self.wait_for_line(other, "shown")
        self.make_active(self.instance("other"), other)
        before = len(self.lines(record))

        self.session.click(*launch_button_point(panel, 0))
        handed = wait_until(
            lambda: [line for line in self.lines(record)[before:] if line.startswith("handed ")], 15,
            what="the second start handed over")
        self.assert_launch_id(handed[0].removeprefix("handed "))
        self.assert_came_forward(record, before)


class LayerShellLaunchFocusChecks(LaunchFocusChecks):
    """The stories for the native panel (layer_shell_checks.LayerShellPanel)."""

    def start_panel(self):
        self.start_at(100, 200)
        return panel_at(100, 200)


class KeyboardToOtherWindowsChecks:
    """The native panel, shown and untouched, holds no keyboard that another
    window should have. Needs start_at (layer_shell_checks.LayerShellPanel),
    click_window and, from LaunchFocusChecks, instance, lines and
    end_program."""

    def test_while_the_panel_is_shown_a_click_on_another_window_gives_it_the_keyboard(self):
        self.start_at(100, 200)
        record = self.targets / "editor.record"
        self.session.start([APP, str(record), self.instance("editor"), *self.EDITOR_ARGUMENTS])
        self.addCleanup(self.end_program, record)
        self.wait_for_line(record, "shown")

        self.click_window(self.instance("editor"))
        self.session.key("a", "b")
        wait_until(lambda: {"key a", "key b"} <= set(self.lines(record)), 10,
                   what=f"keys typed in the editor: {self.lines(record)}")


class RealProgramLaunchChecks:
    """The stories with programs from Debian's archive, each on its own
    button of one panel: (a) a click starts the program and its window is
    active; (b) after another program's window has been made active, a
    click brings the program's window forward, active again (a program that
    keeps no instance opens a new, active window). Active is what the
    programs tell a screen reader. Each program runs with the session's
    values of what the panel set for its own Qt. Needs LaunchFocusChecks."""

    # The programs of real_programs.real_programs, by label.
    REAL_PROGRAMS = ("GTK 3",)
    EVERY_REAL_PROGRAM = ("GTK 3", "GTK 3 without StartupNotify", "plain executable", "GTK 4", "Qt")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.accessibility = Accessibility(cls.session)
        cls.session.env = cls.accessibility.environment()

    def click_other(self, title):
        """A click on the other program's maximized window where no window
        of the programs started lies."""
        self.session.click(SCREEN_WIDTH - 30, SCREEN_HEIGHT - 30)

    def program_windows(self, program):
        """The windows of program's processes in this session: [active]."""
        ids = processes_of(program.executable, self.session.env["HOME"])
        return [window["active"] for window in self.accessibility.windows() if window["pid"] in ids]

    def wait_for_active_window(self, program, what):
        wait_until(lambda: any(self.program_windows(program)), 20,
                   what=f"{program.label}: {what} (windows active: {self.program_windows(program)})")

    def end_real_program(self, program):
        for pid in processes_of(program.executable, self.session.env["HOME"]):
            try:
                os.kill(pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        wait_until(lambda: not processes_of(program.executable, self.session.env["HOME"]), 10,
                   what=f"{program.label} ended")

    def test_a_click_gives_real_programs_in_front(self):
        programs = real_programs(self.targets, self.REAL_PROGRAMS)
        missing = missing_programs(programs)
        if missing:
            self.skipTest("missing: " + ", ".join(missing))
        self.program.write_catalogue([("甲", [(str(index), str(program.target))
                                              for index, program in enumerate(programs)])])
        panel = self.start_panel()
        for index, program in enumerate(programs):
            with self.subTest(program=program.label):
                try:
                    self.launch_and_bring_forward(program, panel, index)
                finally:
                    self.end_real_program(program)

    def launch_and_bring_forward(self, program, panel, index):
        """(a), then (b), for the program on launch button index."""
        other = self.targets / "other.record"
        self.session.click(*launch_button_point(panel, index))
        self.wait_for_active_window(program, "(a) its first window active")

        before = len(self.lines(other))
        if not before:
            self.session.start([APP, str(other), self.instance("other"), "maximized"])
            self.addCleanup(self.end_program, other)
            self.wait_for_line(other, "shown")
        self.click_other(self.instance("other"))
        self.wait_for_line(other, "active", after=before)
        wait_until(lambda: not any(self.program_windows(program)), 10,
                   what=f"{program.label} behind the other window")

        self.session.click(*launch_button_point(panel, index))
        self.assert_real_program_came_forward(program)
        self.assert_runs_as_the_session_runs_it(program, other)

    def assert_real_program_came_forward(self, program):
        self.wait_for_active_window(program, "(b) its window forward and active")

    def assert_runs_as_the_session_runs_it(self, program, other):
        """The program's processes have the values the session the panel
        started in has of the variables the panel may set for its own Qt;
        other is the record of another program running."""
        session = dict(self.session.env, **self.PANEL_ENVIRONMENT)
        expected = {name: session.get(name) for name in PANEL_QT_VARIABLES}
        for pid in processes_of(program.executable, self.session.env["HOME"]):
            environment = environment_of(pid)
            self.assertEqual({name: environment.get(name) for name in PANEL_QT_VARIABLES}, expected,
                             program.label)


class X11LaunchFocusChecks(LaunchFocusChecks):
    def click_window(self, title):
        window = wait_until(lambda: self.session.windows_named(title), 10, what=f"window {title}")[0]
        frame = self.session.geometry(window)
        self.session.click(frame.left + frame.width // 2, frame.top + frame.height // 2)


class OpenboxLaunchFocusTest(RealProgramLaunchChecks, X11LaunchFocusChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


class Xfwm4LaunchFocusTest(RealProgramLaunchChecks, X11LaunchFocusChecks, PanelSessionTest):
    WINDOW_MANAGER = "xfwm4"


if __name__ == "__main__":
    unittest.main()
