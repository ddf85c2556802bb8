"""Edge docking in the situations a user meets besides a bare desktop, with
real input: a dialog of the program open over the panel's screen, and
another program's drag of files carried over the strip of a hidden panel.
Under openbox and xfwm4 on X11 and in a nested GNOME Shell session on
Wayland, with the program on its XWayland display."""

import time

from dragging import carry, hover, press_and_carry, source_middle, start_drag_source
from panel import (ABOUT_BUTTON, HIDDEN_TOP, MENU_COMMANDS, PANEL_HEIGHT, PANEL_WIDTH, SETTINGS_BUTTON,
                   NestedWaylandSessionTest, PanelSessionTest, client_point, panel_at, title_strip_point,
                   wait_for_window)
from processes import main_isolated, wait_until

# Hiding and showing take one or two 500 ms ticks; the bound only keeps a
# broken panel from hanging the run.
MOVE_TIMEOUT = 5
# A panel that is to stay where it is gets this long, three ticks of each
# timer, to move wrongly.
STAYS_FOR = 1.5
AWAY = (900, 700)


class DockedPanel:
    def start_docked_at_top(self, pointer):
        """A panel docked at the top of the usable area, shown with the
        pointer resting at pointer (relative to the panel)."""
        area = self.session.work_area()
        self.program.write_catalogue([("工具", [("Shell", "/bin/sh")])])
        self.program.write_position(left=0, top=area.top)
        shown = panel_at(0, area.top)
        self.session.move_pointer(shown.left + pointer[0], shown.top + pointer[1])
        window = self.program.start().panel()
        self.session.rest_pointer(shown.left + pointer[0], shown.top + pointer[1])
        self.session.wait_for_geometry(window, shown, MOVE_TIMEOUT)
        return window, shown

    def assert_stays(self, window, geometry):
        time.sleep(STAYS_FOR)
        self.assertEqual(self.session.geometry(window), geometry)


class DialogChecks(DockedPanel):
    """A dialog or question box of the program is open: the panel under the
    pointer stays shown, and a hidden one comes back to the pointer."""

    def open_from_panel(self, shown, how):
        """Opens a dialog from the panel with the pointer on the panel and
        returns the dialog's window; how is a button or a menu command."""
        if how == "删除分类":
            # By the keys, so that the menu opens at the focused button and
            # not under the pointer, which stays on the title strip.
            self.session.click(*title_strip_point(shown, 300))
            before = set(self.session.windows_of(self.program.process.pid))
            self.session.key("Down", "Menu")
            wait_until(lambda: set(self.session.windows_of(self.program.process.pid)) - before,
                       MOVE_TIMEOUT, what="context menu shown")
            self.session.key(*["Down"] * (MENU_COMMANDS.index(how) + 1), "Return")
            return wait_for_window(self.session, "提示", self.program.process.pid)
        button, title = how
        self.session.click(*client_point(shown, button))
        return wait_for_window(self.session, title, self.program.process.pid)

    def test_panel_under_the_pointer_stays_shown_while_a_dialog_opens(self):
        for how in (ABOUT_BUTTON, "关于"), (SETTINGS_BUTTON, "设置"), "删除分类":
            with self.subTest(dialog=how):
                window, shown = self.start_docked_at_top(pointer=(300, 60))
                dialog = self.open_from_panel(shown, how)
                self.assertFalse(self.session.client_geometry(dialog).contains(*self.pointer_now()),
                                 "the dialog must leave the pointer on the panel")
                self.assert_stays(window, shown)
                self.session.key("Escape")
                wait_until(lambda: not self.session.windows_of(self.program.process.pid)[1:],
                           MOVE_TIMEOUT, what="dialog closed")
                self.assert_stays(window, shown)
                self.program.stop()

    def test_hidden_panel_comes_back_to_the_pointer_while_a_dialog_is_open(self):
        window, shown = self.start_docked_at_top(pointer=(300, 60))
        dialog = self.session.client_geometry(self.open_from_panel(shown, (ABOUT_BUTTON, "关于")))
        hidden = panel_at(0, shown.top + HIDDEN_TOP)
        on_dialog = (dialog.left + dialog.width // 2, dialog.top + dialog.height // 2)
        on_strip = (300, shown.top + 1)
        for _ in range(2):
            self.session.move_pointer(*on_dialog)
            self.session.rest_pointer(*on_dialog)
            self.session.wait_for_geometry(window, hidden, MOVE_TIMEOUT)
            self.session.move_pointer(*on_strip)
            self.session.rest_pointer(*on_strip)
            self.session.wait_for_geometry(window, shown, MOVE_TIMEOUT)
        self.session.key("Escape")

    def pointer_now(self):
        output = self.session.input("getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in output.split())
        return int(values["X"]), int(values["Y"])


class DragChecks(DockedPanel):
    """Another program's drag carried over the strip of a hidden panel
    brings it back; the drop adds the file; a drag that goes away again
    lets it hide."""

    def hidden_panel(self, edge):
        """A panel hidden at edge ("top" or "right"), the pointer away;
        returns the window, where it is shown and hidden, and a point of its
        strip."""
        area = self.session.work_area()
        right = area.left + area.width
        if edge == "top":
            shown, hidden = panel_at(0, area.top), panel_at(0, area.top + HIDDEN_TOP)
            strip = (300, area.top + 1)
        else:
            shown, hidden = panel_at(right - PANEL_WIDTH, 300), panel_at(right - 4, 300)
            strip = (right - 2, 300 + PANEL_HEIGHT // 2)
        self.program.write_catalogue([("文件", [])])
        self.program.write_position(left=shown.left, top=shown.top)
        self.session.move_pointer(*AWAY)
        window = self.program.start().panel()
        self.session.wait_for_geometry(window, hidden, MOVE_TIMEOUT)
        return window, shown, hidden, strip

    def test_drag_over_the_strip_reveals_the_panel_and_the_drop_adds_the_file(self):
        for edge in ("top", "right"):
            with self.subTest(edge=edge):
                report = self.targets / f"report-{edge}.pdf"
                report.write_bytes(b"%PDF-1.4\n%%EOF\n")
                window, shown, _, strip = self.hidden_panel(edge)
                source, geometry = start_drag_source(self, [report], at=(300, 450))
                press_and_carry(self.session, source_middle(geometry), strip)
                hover(self.session, strip)
                self.session.wait_for_geometry(window, shown, MOVE_TIMEOUT)
                page = client_point(shown, (300, 60))
                carry(self.session, strip, page, steps=10)
                hover(self.session, page)
                self.session.input("mouseup", "1")
                self.program.follow_restart()
                self.assertEqual(self.program.catalogue()["文件"], {"report-" + edge + ".pdf": str(report)})
                self.assertEqual(source.wait(timeout=10), 0)
                self.program.stop()

    def test_drag_that_goes_away_without_a_drop_lets_the_panel_hide(self):
        report = self.targets / "report.pdf"
        report.write_bytes(b"%PDF-1.4\n%%EOF\n")
        window, shown, hidden, strip = self.hidden_panel("top")
        source, geometry = start_drag_source(self, [report], at=(300, 450))
        press_and_carry(self.session, source_middle(geometry), strip)
        hover(self.session, strip)
        self.session.wait_for_geometry(window, shown, MOVE_TIMEOUT)
        carry(self.session, strip, AWAY, steps=10)
        hover(self.session, AWAY)
        self.session.wait_for_geometry(window, hidden, MOVE_TIMEOUT)
        self.session.input("mouseup", "1")
        source.wait(timeout=10)
        self.assertEqual(self.program.catalogue()["文件"], {})
        self.assert_stays(window, hidden)


class OpenboxTest(DialogChecks, DragChecks, PanelSessionTest):
    WINDOW_MANAGER = "openbox"


class Xfwm4DragTest(DragChecks, PanelSessionTest):
    WINDOW_MANAGER = "xfwm4"


class GnomeShellWaylandTest(DialogChecks, DragChecks, NestedWaylandSessionTest):
    pass


if __name__ == "__main__":
    main_isolated()
