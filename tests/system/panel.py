"""Where things are on the panel window and how a user works it.

Points are screen coordinates computed from the panel's outer geometry:
the 1-pixel border, the 20-pixel title strip, then the 652x123 client area.
"""

import os
import shutil
import sys
import unittest
from functools import cached_property

from nested import NestedWaylandSession
from processes import wait_until
from xsession import Geometry, XSession

PANEL_WIDTH = 654
PANEL_HEIGHT = 145
TITLE_STRIP_HEIGHT = 20
HIDDEN_TOP = 3 - PANEL_HEIGHT
CLIENT_LEFT = 1
CLIENT_TOP = 1 + TITLE_STRIP_HEIGHT
# Far from every place a panel takes in these tests.
POINTER_AWAY = (900, 700)

LAUNCH_BUTTON_WIDTH = 80
# Within the page area under one row of tabs and above the status bar.
LAUNCH_BUTTON_MIDDLE_Y = 60
# A tab is as wide as its caption plus padding but never narrower than 32
# pixels, so single-character captions give tabs of exactly 32 pixels.
NARROW_TAB_WIDTH = 32
TAB_MIDDLE_Y = 10

# Client-area points inside the controls at the bottom of the panel.
SETTINGS_BUTTON = (502 + 37, 103 + 10)
ABOUT_BUTTON = (576 + 37, 103 + 10)
AUTOSTART_CHECK_BOX = (8 + 7, 106 + 8)
STATUS_BAR = (120 + 165, 104 + 9)

# The context menu's commands in their order; separators are skipped by
# the arrow keys.
MENU_COMMANDS = ("添加按钮", "删除按钮", "编辑按钮", "打开目录", "添加分类", "删除分类", "退出")
# The menu's rows above its first separator, from its top-left corner.
MENU_FIRST_ROW_MIDDLE = (30, 10)
MENU_ROW_HEIGHT = 22


def panel_at(left, top):
    return Geometry(left, top, PANEL_WIDTH, PANEL_HEIGHT)


def client_point(geometry, point):
    """A client-area point of the panel in screen coordinates."""
    x, y = point
    return geometry.left + CLIENT_LEFT + x, geometry.top + CLIENT_TOP + y


def title_strip_point(geometry, from_left):
    """A point inside the title strip, from_left pixels from the panel's left."""
    return geometry.left + from_left, geometry.top + 1 + TITLE_STRIP_HEIGHT // 2


def close_box_point(geometry):
    """The middle of the close box at the right end of the title strip."""
    return (geometry.left + geometry.width - 1 - TITLE_STRIP_HEIGHT // 2,
            geometry.top + 1 + TITLE_STRIP_HEIGHT // 2)


def launch_button_point(geometry, index):
    """The middle of launch button index (from 0) on the showing page."""
    return client_point(geometry, (LAUNCH_BUTTON_WIDTH * index + LAUNCH_BUTTON_WIDTH // 2,
                                   LAUNCH_BUTTON_MIDDLE_Y))


def free_page_point(geometry):
    """A point of the showing page right of its eighth and last launch button."""
    return client_point(geometry, (8 * LAUNCH_BUTTON_WIDTH + 5, LAUNCH_BUTTON_MIDDLE_Y))


def narrow_tab_point(geometry, index):
    """The middle of tab index in a single row of single-character tabs."""
    return client_point(geometry, (NARROW_TAB_WIDTH * index + NARROW_TAB_WIDTH // 2,
                                   TAB_MIDDLE_Y))


def menu_command_point(corner, command):
    """The middle of a command above the menu's first separator, on a menu
    whose top-left corner is at corner."""
    row = MENU_COMMANDS.index(command)
    if row > MENU_COMMANDS.index("打开目录"):
        raise ValueError(f"{command} lies below a separator")
    return (corner[0] + MENU_FIRST_ROW_MIDDLE[0],
            corner[1] + MENU_FIRST_ROW_MIDDLE[1] + row * MENU_ROW_HEIGHT)


def drag_title_strip(session, window, dx, dy):
    """Drags the panel by its title strip and returns where it has gone."""
    start = session.geometry(window)
    moved = Geometry(start.left + dx, start.top + dy, start.width, start.height)
    grab = title_strip_point(start, 300)
    session.drag(grab, (grab[0] + dx, grab[1] + dy))
    session.wait_for_geometry(window, moved)
    return moved


def choose_from_context_menu(session, program, point, command):
    """Right-clicks point, waits for the program's menu and picks command
    with the keyboard, as a user may."""
    before = set(session.windows_of(program.process.pid))
    session.click(*point, button=3)

    def menu_shown():
        return set(session.windows_of(program.process.pid)) - before
    wait_until(menu_shown, 5, what="context menu shown")
    session.key(*["Down"] * (MENU_COMMANDS.index(command) + 1), "Return")


def wait_for_window(session, title, pid, timeout=10):
    """The one viewable window of process pid titled title."""
    def find():
        windows = session.windows_named(title, pid)
        return windows[0] if len(windows) == 1 else None
    return wait_until(find, timeout, what=f"window {title!r} shown")


def skip_unless_desktop_chosen(desktop):
    """Skips a class of stories under desktop (its window manager or
    compositor) when TOLVANE_DESKTOPS, names separated by spaces, leaves it
    out: a run can take the stories of some desktops only. Unset or empty,
    every desktop's stories run."""
    chosen = os.environ.get("TOLVANE_DESKTOPS", "").split()
    if chosen and desktop not in chosen:
        raise unittest.SkipTest(f"{desktop} is not among TOLVANE_DESKTOPS")


class PanelSessionTest(unittest.TestCase):
    """One X session under WINDOW_MANAGER for the class; a fresh program
    directory, named after the test, per test, with the pointer away from
    every panel. A check set that must run under several window managers
    is a mixin combined with this class once per manager."""

    WINDOW_MANAGER = "openbox"
    # An xsession.MonitorLayout, or None for one 1024x768 screen.
    MONITORS = None

    @classmethod
    def setUpClass(cls):
        skip_unless_desktop_chosen(cls.WINDOW_MANAGER)
        cls.session = XSession(cls.WINDOW_MANAGER, cls.MONITORS).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    @property
    def case_name(self):
        return self.id().rsplit(".", 1)[-1]

    def setUp(self):
        self.program = self.session.program(name=self.case_name)
        self.addCleanup(self.program.stop)
        self.session.move_pointer(*POINTER_AWAY)

    @cached_property
    def targets(self):
        """A directory of this test's own for launch targets."""
        directory = self.session.root / f"{self.case_name}-targets"
        directory.mkdir()
        return directory


class NestedWaylandSessionTest(PanelSessionTest):
    """PanelSessionTest in one nested Wayland session of COMPOSITOR for the
    class, the program on its XWayland display (nested.NestedWaylandSession;
    the test script runs through processes.main_isolated). Skipped where the
    compositor, Xwayland or unshare is missing."""

    COMPOSITOR = "gnome-shell"
    OUTPUT_COUNT = 1

    @classmethod
    def setUpClass(cls):
        skip_unless_desktop_chosen(cls.COMPOSITOR)
        missing = [tool for tool in (cls.COMPOSITOR, "Xwayland", "unshare") if not shutil.which(tool)]
        if missing:
            raise unittest.SkipTest("missing: " + ", ".join(missing))
        try:
            cls.session = NestedWaylandSession(cls.COMPOSITOR, cls.OUTPUT_COUNT).__enter__()
        except TimeoutError as error:
            # A nested compositor now and then fails to come up on a loaded
            # machine; what is tested starts only once it is up, so one more
            # try is made, and the failure stays in the output.
            print(f"{cls.COMPOSITOR} did not start, trying once more: {error}", file=sys.stderr)
            cls.session = NestedWaylandSession(cls.COMPOSITOR, cls.OUTPUT_COUNT).__enter__()
