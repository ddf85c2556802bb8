"""A panel with three categories of real targets, photographed on a real X
server. The picture is kept as artifacts/panel.png in the build directory
for a person to look at; the test itself checks that every tab draws its
launch buttons with icons from the icon theme."""

import os
import shutil
import subprocess
import unittest
from pathlib import Path

from processes import wait_until
from xsession import XSession

PANEL_LEFT, PANEL_TOP = 100, 200
TITLE_STRIP_HEIGHT = 20
CLIENT_TOP = 1 + TITLE_STRIP_HEIGHT
# A row through the one row of tabs, above their captions.
TAB_ROW_Y = CLIENT_TOP + 4
# The launch buttons of the showing page, below the tabs and above the
# status bar: left, top, width, height within the panel.
PAGE_AREA = (2, CLIENT_TOP + 24, 650, 76)


def write_catalogue(directory, categories):
    lines = []
    for category, items in categories:
        lines.append(f"[{category}]")
        lines.extend(f"{name}={target}" for name, target in items)
    Path(directory, "config.ini").write_text("\n".join(lines) + "\n", encoding="utf-8")


def convert(*arguments):
    return subprocess.run(["convert", *map(str, arguments)], capture_output=True,
                          text=True, check=True).stdout


def crop_argument(left, top, width, height):
    return f"{width}x{height}+{left}+{top}"


def grey_row(png, left, y, width):
    """The grey levels 0..255 of one row of pixels of a picture."""
    text = convert(png, "-crop", crop_argument(left, y, width, 1), "+repage",
                   "-colorspace", "Gray", "-depth", "8", "txt:-")
    return [int(line.split("(")[1].split(")")[0].split(",")[0])
            for line in text.splitlines()[1:]]


def tab_centres(row, darker_than=205, widest_tab=200):
    """The centres of the tabs crossing a row of grey levels.

    Tabs are the runs between two dark frame columns; the wide run after
    the last tab is the empty rest of the tab row."""
    edges = [x for x, level in enumerate(row) if level < darker_than]
    return [(a + b) // 2 for a, b in zip(edges, edges[1:])
            if 1 < b - a <= widest_tab]


def pages_equal(picture, other):
    """Whether two panel pictures show the same page of launch buttons."""
    return convert(picture, other, "-crop", crop_argument(*PAGE_AREA), "+repage",
                   "-metric", "AE", "-compare", "-format", "%[distortion]",
                   "info:") == "0"


def coloured_pixel_count(png, crop, least_chroma=48):
    """How many pixels of a region are clearly coloured, not grey."""
    data = subprocess.run(
        ["convert", str(png), "-crop", crop_argument(*crop), "+repage",
         "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
    return sum(1 for i in range(0, len(data), 3)
               if max(data[i:i + 3]) - min(data[i:i + 3]) > least_chroma)


class PanelScreenshotTest(unittest.TestCase):
    def test_three_tabs_of_launch_buttons_with_theme_icons(self):
        artifacts = Path(os.environ.get("TOLVANE_ARTIFACTS_DIR", "artifacts"))
        with XSession("openbox") as session:
            targets = session.root / "targets"
            targets.mkdir()
            (targets / "notes.txt").write_text("notes\n", encoding="utf-8")
            shutil.copy("/usr/share/pixmaps/debian-logo.png", targets / "logo.png")
            program = session.program()
            write_catalogue(program.directory, [
                ("程序", [("Python", "/usr/share/applications/python3.11.desktop"),
                          ("窗口管理", "/usr/share/applications/xfce-wm-settings.desktop"),
                          ("xdotool", "/usr/bin/xdotool")]),
                ("文档", [("笔记", targets / "notes.txt"),
                          ("标志", targets / "logo.png")]),
                ("目录", [("主目录", session.env["HOME"]),
                          ("目标", targets)]),
            ])
            program.write_position(left=PANEL_LEFT, top=PANEL_TOP)
            session.move_pointer(900, 700)
            panel = session.geometry(program.start().panel())

            pages = self.photograph_every_tab(session, panel)

            artifacts.mkdir(parents=True, exist_ok=True)
            convert(*pages, "-append", artifacts / "panel.png")
            self.assertEqual(len(pages), 3)
            for page in pages:
                # Buttons and captions are drawn in greys; the theme's icons
                # bring a few hundred coloured pixels each.
                self.assertGreater(coloured_pixel_count(page, PAGE_AREA), 100, page)

    def photograph_every_tab(self, session, panel):
        """Selects each tab in turn; returns one picture of the panel per tab,
        taken once the page has been drawn and no longer changes."""
        panel_crop = crop_argument(panel.left, panel.top, panel.width, panel.height)

        def settled_picture(index, earlier_pages):
            name = session.root / f"tab{index}.png"
            previous = session.root / f"tab{index}-previous.png"

            def settled():
                if name.exists():
                    name.replace(previous)
                shot = session.screenshot(session.root / "screen.png")
                convert(shot, "-crop", panel_crop, "+repage", name)
                return (previous.exists() and pages_equal(name, previous)
                        and not any(pages_equal(name, page) for page in earlier_pages))
            wait_until(settled, 5, what=f"tab {index} drawn")
            return name

        pages = [settled_picture(0, [])]
        tab_row = grey_row(pages[0], 0, TAB_ROW_Y, panel.width)
        for index, centre in enumerate(tab_centres(tab_row)[1:], start=1):
            session.click(panel.left + centre, panel.top + TAB_ROW_Y)
            pages.append(settled_picture(index, pages))
        return pages


if __name__ == "__main__":
    unittest.main()
