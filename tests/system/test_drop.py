"""Files dropped onto the panel from another program with a real XDND drag,
on a real X server: names the INI format cannot hold as they are still
become buttons, and each button opens the file it was made from. Under
openbox, xfwm4 and a GNOME Wayland session, where both programs are
clients of the compositor's XWayland."""

from dragging import drag_and_drop, source_log, source_middle, start_drag_source
from panel import NestedWaylandSessionTest, PanelSessionTest, client_point, launch_button_point
from processes import main_isolated
from targets import Recorder, make_default_handler


class DropChecks:
    """The story, run once per window manager by the classes below."""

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

        source, source_geometry = start_drag_source(self, dropped)
        drag_and_drop(self.session, source_middle(source_geometry), client_point(panel, (300, 60)))
        window = self.program.follow_restart()

        lines = self.program.catalogue_file.read_text(encoding="utf-8").splitlines()
        self.assertEqual(lines, ["[文件]",
                                 f"［2024] report.pdf={report}",
                                 f"a＝b.txt={equation}",
                                 f"a folder with spaces={folder}",
                                 f"it's \"quoted\".txt={quoted}"])
        self.assertEqual(source.wait(timeout=10), 0)
        self.assertIn("dropped", source_log(self).read_text())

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
    main_isolated()
