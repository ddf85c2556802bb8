"""The program under test in a program directory of its own.

Program runs the binary from a temporary program directory, because Tolvane
reads its config.ini and temp.ini beside its own executable.
"""

import configparser
import os
import shutil
import subprocess
from pathlib import Path

from processes import AdoptedProcess, forget_group, kill_group, start_group, wait_until

PANEL_TITLE = "Tolvane"


def read_ini(path):
    """The sections and keys of an INI file as nested dicts (keys lower case)."""
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.read(path, encoding="utf-8")
    return {name: dict(parser[name]) for name in parser.sections()}


def write_position_file(directory, left=None, top=None):
    """Writes temp.ini with section form holding the keys that are given."""
    lines = ["[form]"]
    if left is not None:
        lines.append(f"left={left}")
    if top is not None:
        lines.append(f"top={top}")
    Path(directory, "temp.ini").write_text("\n".join(lines) + "\n",
                                           encoding="utf-8")


class Program:
    """One program directory and at most one running process of it."""

    def __init__(self, session, binary, directory):
        self.session = session
        self.directory = directory
        self.directory.mkdir()
        # A copy, not a link: the program finds its files through the real
        # path of its executable.
        self.executable = directory / binary.name
        shutil.copy2(binary, self.executable)
        self.process = None
        self._log_path = directory.parent / f"{directory.name}.log"

    @property
    def position_file(self):
        return self.directory / "temp.ini"

    def write_position(self, left=None, top=None):
        write_position_file(self.directory, left, top)

    def saved_position(self):
        """(left, top) from temp.ini [form], or None for a missing key."""
        form = read_ini(self.position_file).get("form", {})
        return tuple(int(form[k]) if k in form else None for k in ("left", "top"))

    @property
    def catalogue_file(self):
        return self.directory / "config.ini"

    def write_catalogue(self, categories):
        """Writes config.ini from (category, [(name, target), ...]) pairs."""
        lines = []
        for category, items in categories:
            lines.append(f"[{category}]")
            lines.extend(f"{name}={target}" for name, target in items)
        self.catalogue_file.write_text("\n".join(lines) + "\n", encoding="utf-8")

    def catalogue(self):
        return read_ini(self.catalogue_file)

    def start(self, cwd=None, env=None, prefix=()):
        """Starts the program in cwd, by default its own directory, with the
        session's environment and the variables of env, through the command
        prefix where one is given."""
        if self.process is not None and self.process.poll() is None:
            raise RuntimeError("program already running")
        with open(self._log_path, "wb") as log:
            self.process = start_group(
                [*prefix, str(self.executable)], cwd=cwd or self.directory, env=dict(self.session.env, **(env or {})),
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        return self

    def log(self):
        return self._log_path.read_text(errors="replace") if self._log_path.exists() else ""

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_ended(self, timeout=10):
        """Waits for the process to end by itself and returns its exit code."""
        try:
            return self.process.wait(timeout=timeout)
        finally:
            forget_group(self.process)

    def stop(self):
        if self.process is not None:
            kill_group(self.process)

    def process_ids(self):
        """The ids of every running process of this program directory's binary."""
        ids = []
        for entry in Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                if Path(os.readlink(entry / "exe")) == self.executable:
                    ids.append(int(entry.name))
            except OSError:
                continue
        return ids

    def follow_restart(self, timeout=15):
        """Waits for the running process to end by a restart and for the
        process that the restart script starts; that one becomes the
        program's process. Returns its panel window."""
        self.adopt_restarted(timeout)
        return self.panel(timeout)

    def adopt_restarted(self, timeout=15):
        """Waits for the running process to end by a restart and makes the
        process that the restart script starts the program's process."""
        old = self.process
        code = self.wait_ended()
        if code != 0:
            raise RuntimeError(f"program ended with {code} "
                               f"instead of restarting: {self.log()}")

        def successor():
            ids = [pid for pid in self.process_ids() if pid != old.pid]
            return ids[0] if len(ids) == 1 else None
        self.process = AdoptedProcess(wait_until(successor, timeout,
                                                 what="restarted process"))

    def panel(self, timeout=15):
        """The id of the program's panel window, once it is viewable."""
        def find():
            if not self.running():
                raise RuntimeError("program ended before showing its panel "
                                   f"(exit {self.process.returncode}): {self.log()}\n"
                                   "the window manager's log ends:\n"
                                   f"{self.session.log('wm.log')[-2000:]}")
            windows = self.session.windows_named(PANEL_TITLE, self.process.pid)
            return windows[0] if len(windows) == 1 else None
        return wait_until(find, timeout, what="panel window shown")
