"""Another program's drag of files, as a file manager starts it: a small
drag source window (drag_source.cpp) pressed and carried by the hand."""

import os
import subprocess
import time

from processes import kill_group, start_group, wait_until

SOURCE_SIZE = 120


def launch_drag_source(test, paths, at=(700, 500), env=None):
    """Starts the drag source, asking for its window at `at`, offering
    paths; its output goes to the log file source_log(test). Returns the
    process, which ends with the test."""
    binary = os.environ.get("TOLVANE_DRAG_SOURCE_BIN")
    if not binary:
        raise RuntimeError("TOLVANE_DRAG_SOURCE_BIN names no binary")
    log = open(source_log(test), "wb")
    test.addCleanup(log.close)
    source = start_group(
        [binary, str(at[0]), str(at[1]), *map(str, paths)],
        env=env or test.session.env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    test.addCleanup(kill_group, source)
    return source


def source_log(test):
    return test.session.root / f"{test.case_name}-source.log"


def start_drag_source(test, paths, at=(700, 500), env=None):
    """Starts the drag source at `at` offering paths; returns the process
    and the source window's geometry on the session's X display."""
    source = launch_drag_source(test, paths, at, env)
    window = wait_until(
        lambda: (test.session.windows_named("tolvane-drag-source", source.pid) or [None])[0],
        10, what="drag source shown")
    return source, test.session.client_geometry(window)


def source_middle(geometry):
    return geometry.left + SOURCE_SIZE // 2, geometry.top + SOURCE_SIZE // 2


def press_and_carry(session, start, end):
    """Presses on start and carries the drag in small steps to end, with the
    pauses a hand leaves for the messages between the two programs; the
    button stays down."""
    session.move_pointer(*start)
    time.sleep(0.2)
    session.input("mousedown", "1")
    time.sleep(0.3)
    carry(session, start, end)


def carry(session, start, end, steps=25):
    for step in range(1, steps + 1):
        session.move_pointer(start[0] + (end[0] - start[0]) * step // steps,
                             start[1] + (end[1] - start[1]) * step // steps)
        time.sleep(0.03)


def hover(session, point):
    """A few small moves around point, as a hand resting with a drag does:
    the drop goes where the last status said it is welcome."""
    for dx in (1, 2, 3, 0):
        session.move_pointer(point[0] + dx, point[1])
        time.sleep(0.1)


def drag_and_drop(session, start, end):
    press_and_carry(session, start, end)
    hover(session, end)
    session.input("mouseup", "1")
