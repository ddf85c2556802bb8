"""The processes of the system tests and waiting for what they do.

Every process is started in its own process group and ends, with its
children, when its session does, or at exit, also when a test fails half
way. main_isolated runs a test script in namespaces of its own.
"""

import atexit
import ctypes
import os
import signal
import subprocess
import time
from pathlib import Path

_live_groups = set()


def kill_group(process, grace=3.0):
    """Ends a process started by start_group, or adopted, together with its
    children."""
    group = getattr(process, "group", process.pid)
    if process.poll() is None:
        try:
            os.killpg(group, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
    # Children may outlive the group leader; the group id stays theirs.
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass
    if process.poll() is None:
        process.wait(timeout=grace)
    _live_groups.discard(process)


_PR_SET_CHILD_SUBREAPER = 36


def become_subreaper():
    """Makes orphaned descendants (a bus daemon whose launcher ended first)
    children of this process, so that they can be reaped here instead of
    being left as zombies under an init that may not reap them."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def reap_orphans(timeout=3.0):
    """Reaps adopted orphans once no started group is left running."""
    if _live_groups:
        return
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            time.sleep(0.02)


@atexit.register
def _kill_leftovers():
    for process in list(_live_groups):
        kill_group(process, grace=1.0)


def start_group(argv, **kwargs):
    """Starts argv as the leader of a new process group."""
    process = subprocess.Popen(argv, start_new_session=True, **kwargs)
    _live_groups.add(process)
    return process


def forget_group(process):
    """Lets go of a group whose leader has ended by itself and been waited for."""
    _live_groups.discard(process)


class AdoptedProcess:
    """A process this test did not start but owns: a program that a restart
    script started. As the subreaper of the session it becomes this
    process's child once its starter ends, so it can be waited for here."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None
        # The restart script runs in a session of its own; its group holds
        # the program and nothing of this test.
        self.group = os.getpgid(pid)
        if self.group == os.getpgrp():
            raise RuntimeError(f"process {pid} shares the test's process group")
        _live_groups.add(self)

    def poll(self):
        if self.returncode is None:
            try:
                pid, status = os.waitpid(self.pid, os.WNOHANG)
            except ChildProcessError:
                # Not (yet) reparented here: all that can be seen is whether it lives.
                if not Path(f"/proc/{self.pid}").exists():
                    self.returncode = -1
                return self.returncode
            if pid == self.pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=None):
        deadline = None if timeout is None else time.monotonic() + timeout
        while self.poll() is None:
            if deadline is not None and time.monotonic() >= deadline:
                raise subprocess.TimeoutExpired(f"pid {self.pid}", timeout)
            time.sleep(0.02)
        return self.returncode


def wait_until(predicate, timeout, interval=0.02, what="condition"):
    """Polls predicate until it returns a true value and returns that value.

    Raises TimeoutError naming what and the last value seen when timeout
    seconds pass first.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"{what} not reached within {timeout} s "
                               f"(last value: {value!r})")
        time.sleep(interval)


def wait_for_reading(read, expected, timeout, failure):
    """Polls read() until it gives expected; on a timeout fails the test
    with failure and the last reading."""
    seen = []

    def arrived():
        seen.append(read())
        return seen[-1] == expected
    try:
        wait_until(arrived, timeout)
    except TimeoutError:
        raise AssertionError(f"{failure} within {timeout} s; last {seen[-1]}") from None


def main_isolated():
    """unittest.main() in mount and network namespaces of its own with a
    private /tmp, so that the X servers the tests start share no sockets with
    the rest of the machine: the script runs itself again inside them."""
    import sys
    import unittest
    if os.environ.get("TOLVANE_ISOLATED") == "1":
        _make_tmp_private()
        unittest.main(module="__main__")
        return
    result = subprocess.run(["unshare", "--mount", "--net", sys.executable, *sys.argv],
                            env=dict(os.environ, TOLVANE_ISOLATED="1"))
    sys.exit(result.returncode)


def _make_tmp_private():
    """Mounts an empty /tmp over the machine's, keeping in it what the run
    itself lies in (a checkout or build under /tmp: the script, the working
    directory, the paths the environment names)."""
    import sys
    paths = [Path(sys.argv[0]).resolve(), Path.cwd()]
    paths += [Path(value) for value in os.environ.values() if value.startswith("/tmp/")]
    kept = {Path("/tmp", path.relative_to("/tmp").parts[0]) for path in paths
            if path.is_relative_to("/tmp") and path != Path("/tmp") and path.exists()}
    handles = {path: os.open(path, os.O_PATH) for path in kept}
    subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=1777", "tmpfs", "/tmp"], check=True)
    for path, handle in handles.items():
        if Path(f"/proc/self/fd/{handle}").is_dir():
            path.mkdir()
        else:
            path.touch()
        # The open handle still reaches the entry the new /tmp hides.
        subprocess.run(["mount", "--no-canonicalize", "--bind", f"/proc/self/fd/{handle}", str(path)],
                       check=True, pass_fds=[handle])
        os.close(handle)
