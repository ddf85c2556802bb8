"""What a screen reader hears from one program, read over AT-SPI with
Debian's own python3, which has pyatspi:

    /usr/bin/python3 accessible_texts.py PID
        prints, as JSON, the role, name, description and text of every
        object of the program's accessible tree (its windows and dialogs);
    /usr/bin/python3 accessible_texts.py PID --focus FILE
        appends one JSON line to FILE for every object of the program that
        takes the focus, as a menu's items do while the arrow keys walk
        them (popups are not part of the tree), till it is ended; the
        first line, {"listening": true}, says that it listens;
    /usr/bin/python3 accessible_texts.py --windows
        prints, as JSON, the top-level windows of every program on the bus:
        the process, the window's role and name, and whether it is the
        active window, as the toolkit tells a screen reader.
"""

import json
import sys

import pyatspi
from gi.repository import Atspi, GLib


def objects(node):
    yield node
    for child in node:
        if child is not None:
            yield from objects(child)


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return ""


def role_name(node):
    """The role's name as at-spi2-core 2.46 gives it: later versions call a
    push button a button."""
    return "push button" if node.getRole() == Atspi.Role.PUSH_BUTTON else node.getRoleName()


def describe(node):
    return {"role": role_name(node), "name": node.name, "description": node.description, "text": text_of(node)}


def print_tree(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    json.dump([describe(node) for application in desktop
               if application is not None and application.get_process_id() == pid
               for node in objects(application)], sys.stdout, ensure_ascii=False)


def follow_focus(pid, path):
    with open(path, "a", encoding="utf-8", buffering=1) as out:
        def focused(event):
            if event.detail1 == 1 and event.source is not None and event.source.get_process_id() == pid:
                out.write(json.dumps(describe(event.source), ensure_ascii=False) + "\n")

        def listening():
            out.write(json.dumps({"listening": True}) + "\n")
            return False

        pyatspi.Registry.registerEventListener(focused, "object:state-changed:focused")
        GLib.idle_add(listening)
        pyatspi.Registry.start()


def print_windows():
    desktop = pyatspi.Registry.getDesktop(0)
    json.dump([{"pid": application.get_process_id(), "role": role_name(window), "name": window.name,
                "active": window.getState().contains(pyatspi.STATE_ACTIVE)}
               for application in desktop if application is not None
               for window in application if window is not None], sys.stdout, ensure_ascii=False)


def main():
    if sys.argv[1:] == ["--windows"]:
        print_windows()
        return
    pid = int(sys.argv[1])
    if sys.argv[2:3] == ["--focus"]:
        follow_focus(pid, sys.argv[3])
    else:
        print_tree(pid)


if __name__ == "__main__":
    main()
