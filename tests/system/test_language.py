"""The panel in its user's language, on a real X server with real clicks,
read as a screen reader reads it (AT-SPI, on an accessibility bus of the
session's own): under en_US.UTF-8 the panel, its context menu, the settings
dialog showing a hint, the About dialog and the question before a category
is deleted speak English, with no Chinese character anywhere; under
zh_CN.UTF-8 and C.UTF-8 the same screens show the texts as written. A
picture of each screen goes to the artifacts directory."""

import json
import os
import re
import shutil
import subprocess
import time
import unittest
from pathlib import Path

from panel import (ABOUT_BUTTON, SETTINGS_BUTTON, PanelSessionTest, choose_from_context_menu, client_point,
                   launch_button_point)
from processes import wait_until

# Debian's own Python, which has pyatspi (python3-pyatspi).
ATSPI_PYTHON = "/usr/bin/python3"
READER = Path(__file__).with_name("accessible_texts.py")
CJK = re.compile(r"[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]")
# The settings dialog's "修改" button, which asks for a category first.
CHANGE_BUTTON = (145 + 178 + 37, 153 + 11)

CHINESE = {
    "log": "The panel speaks Chinese",
    "panel": {"关于", "设置", "开机运行程序", "分类"},
    "menu": ["添加按钮", "删除按钮", "编辑按钮", "打开目录", "添加分类", "删除分类", "退出"],
    "settings": ("设置", {"分类管理", "分类名称：", "添加", "删除", "上移", "下移", "修改", "浏览", "程序…",
                          "显示名称：", "文件路径：", "名称", "路径", "提示：请先选择分类"}),
    "about": ("关于", {"关闭", "网站", "博客"}, "程序作者：Tolvane 开发组"),
    "question": ("提示", "删除分类将同时删除分类下所有项目，是否删除", ("是", "否")),
}
ENGLISH = {
    "log": "The panel speaks English",
    "panel": {"About", "Settings", "Start at login", "Categories"},
    "menu": ["Add item", "Delete item", "Edit item", "Open folder", "Add category", "Delete category", "Quit"],
    "settings": ("Settings", {"Categories", "Category:", "Add", "Delete", "Up", "Down", "Change", "Browse", "Apps…",
                              "Name:", "Path:", "Name", "Path", "Note: choose a category first"}),
    "about": ("About", {"Close", "Website", "Blog"}, "Author: the Tolvane team"),
    "question": ("Delete category", "Deleting the category deletes all of its items too. Delete it?",
                 ("Yes", "No")),
}


class LanguageChecks:
    """The story, run once per locale by the classes below."""

    LOCALE = None
    TEXTS = None

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        socket = cls.session.root / "accessibility-session-bus"
        with open(cls.session.root / "accessibility-bus.log", "wb") as log:
            cls.session.start(["dbus-daemon", "--session", "--nofork", f"--address=unix:path={socket}"],
                              stderr=log)
        wait_until(socket.exists, 10, what="session bus for accessibility")
        cls.bus = f"unix:path={socket}"

    def setUp(self):
        super().setUp()
        self.artifacts = Path(os.environ.get("TOLVANE_ARTIFACTS_DIR", "artifacts"))
        self.heard = []
        # A portable program directory: the program's translations beside it.
        shutil.copytree(Path(os.environ["TOLVANE_BIN"]).parent / "translations",
                        self.program.directory / "translations")

    def read(self):
        """What a screen reader hears from the program now."""
        result = subprocess.run([ATSPI_PYTHON, str(READER), str(self.program.process.pid)],
                                env=dict(self.session.env, DBUS_SESSION_BUS_ADDRESS=self.bus),
                                capture_output=True, text=True, timeout=30, check=True)
        objects = json.loads(result.stdout)
        self.heard.extend(objects)
        return objects

    def hear(self, role, expected, timeout=10):
        """The names of role once every expected name is heard among them."""
        def names():
            heard = {o["name"].strip() for o in self.read() if o["role"] == role}
            return heard if expected <= heard else None
        return wait_until(names, timeout, what=f"{role}s {sorted(expected)} heard")

    def follow_focus(self):
        """A file that lists, line by line, each object of the program that
        takes the focus from now on."""
        path = self.session.root / f"{self.case_name}-focus.jsonl"
        self.session.start([ATSPI_PYTHON, str(READER), str(self.program.process.pid), "--focus", str(path)],
                           env=dict(self.session.env, DBUS_SESSION_BUS_ADDRESS=self.bus))
        wait_until(lambda: path.exists() and path.read_text(encoding="utf-8"), 15,
                   what="focus listener ready")
        return path

    def menu_items_heard(self, focus, count):
        heard = [json.loads(line) for line in focus.read_text(encoding="utf-8").splitlines()]
        self.heard.extend(o for o in heard if "role" in o)
        items = [o["name"] for o in heard if o.get("role") == "menu item"]
        return items if len(items) >= count else None

    def picture(self, screen):
        return self.session.screenshot(self.artifacts / f"language-{self.LOCALE}-{screen}.png")

    def open_window(self, action, title):
        """Does action and returns the program's window it opens, once a
        screen reader hears its title. Windows are told apart by their ids:
        xdotool reads a title as the program's locale encodes it, and a
        locale that is not installed leaves it in Latin-1."""
        pid = self.program.process.pid
        before = set(self.session.windows_of(pid))
        action()
        window = wait_until(lambda: next(iter(set(self.session.windows_of(pid)) - before), None), 10,
                            what=f"window {title!r} opened")
        wait_until(lambda: any(o["role"] in ("dialog", "alert") and o["name"] == title for o in self.read()),
                   10, what=f"title {title!r} heard")
        return window

    def close_window(self, window):
        self.session.key("Escape")
        wait_until(lambda: window not in self.session.windows_of(self.program.process.pid), 5,
                   what="window closed by Escape")
        # A click that follows the close of a dialog within a moment can go
        # unseen while the window manager restacks; a hand is never that quick.
        time.sleep(0.5)

    def test_every_screen_speaks_the_language_of_the_locale(self):
        texts = self.TEXTS
        self.program.write_catalogue([("Tools", [("Editor", "/bin/true"), ("Shell", "/bin/sh")]),
                                      ("Web", [("Home", "http://127.0.0.1:9/")])])
        self.program.write_position(left=100, top=200)
        self.program.start(env={"LANG": self.LOCALE, "DBUS_SESSION_BUS_ADDRESS": self.bus,
                                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                                "QT_LOGGING_RULES": "tolvane.language.info=true"})
        panel = self.session.geometry(self.program.panel())
        pid = self.program.process.pid

        # The panel: its buttons, check box and tab row; the user's own names as they are.
        wait_until(lambda: texts["panel"] <= {o["name"] for o in self.read()}, 15,
                   what=f"panel's texts {texts['panel']} heard")
        self.assertIn(texts["log"], self.program.log())
        panel_names = {o["name"] for o in self.read()}
        self.assertTrue({"Tools", "Web", "Editor", "Shell"} <= panel_names, panel_names)
        self.picture("panel")

        # The context menu of a launch button, opened by a right click; its
        # items are heard as the arrow keys walk them.
        focus = self.follow_focus()
        self.session.click(*launch_button_point(panel, 0), button=3)
        wait_until(lambda: len(self.session.windows_of(pid)) > 1, 5, what="context menu shown")
        self.picture("menu")
        self.session.key(*["Down"] * len(texts["menu"]))
        items = wait_until(lambda: self.menu_items_heard(focus, len(texts["menu"])), 10,
                           what="menu items heard")
        self.assertEqual(items, texts["menu"])
        self.session.key("Escape")

        # The settings dialog, showing the hint that asks for a category.
        title, settings_texts = texts["settings"]
        window = self.open_window(lambda: self.session.click(*client_point(panel, SETTINGS_BUTTON)), title)
        dialog = self.session.client_geometry(window)
        self.session.click(dialog.left + CHANGE_BUTTON[0], dialog.top + CHANGE_BUTTON[1])
        wait_until(lambda: settings_texts <= {o["name"].strip() for o in self.read()}, 10,
                   what=f"settings texts {sorted(settings_texts)} heard")
        self.picture("settings")
        self.close_window(window)

        # The About dialog.
        title, buttons, author = texts["about"]
        window = self.open_window(lambda: self.session.click(*client_point(panel, ABOUT_BUTTON)), title)
        self.hear("push button", buttons)
        self.assertTrue(any(author in o["text"].splitlines() for o in self.read()), author)
        self.picture("about")
        self.close_window(window)

        # The question before a category is deleted, with Qt's own buttons;
        # the command is picked by its place in the menu, whatever its language.
        title, question, (yes, no) = texts["question"]
        window = self.open_window(lambda: choose_from_context_menu(
            self.session, self.program, launch_button_point(panel, 0), "删除分类"), title)
        wait_until(lambda: question in {o["name"] for o in self.read()}, 10, what="question heard")
        answers = [o["name"] for o in self.read() if o["role"] == "push button" and o["name"] not in panel_names]
        self.assertTrue(any(a.startswith(yes) for a in answers) and any(a.startswith(no) for a in answers), answers)
        self.picture("question")
        self.close_window(window)
        self.assertIn("Tools", self.program.catalogue())

        self.check_everything_heard()

    def check_everything_heard(self):
        """The English panel: no Chinese character in anything heard."""


class EnglishTest(LanguageChecks, PanelSessionTest):
    LOCALE = "en_US.UTF-8"
    TEXTS = ENGLISH

    def check_everything_heard(self):
        chinese = {text for o in self.heard for text in (o["name"], o["description"], o["text"]) if CJK.search(text)}
        self.assertEqual(chinese, set())


class ChineseTest(LanguageChecks, PanelSessionTest):
    LOCALE = "zh_CN.UTF-8"
    TEXTS = CHINESE


class NoLanguageTest(LanguageChecks, PanelSessionTest):
    LOCALE = "C.UTF-8"
    TEXTS = CHINESE


if __name__ == "__main__":
    unittest.main()
