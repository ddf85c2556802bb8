"""Starts the real panel on hostile catalogues: it must come up and stay up,
and leave config.ini byte-identical (the panel writes nothing on its own).

Each case copies the binary into a temporary program directory (the panel
reads config.ini beside its executable) and runs it on Qt's offscreen
platform with a temporary HOME and XDG directories. The start-up time of the
large cases is measured, not asserted: it is printed for the record.
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "system"))
from xsession import private_environment  # noqa: E402  (the system tests' environment helpers)

BINARY = os.environ["TOLVANE_BIN"]
ALIVE_SECONDS = 3.0
# Start-up counts as done once the process has used no CPU time for this long.
IDLE_SECONDS = 0.5
# A start-up that takes longer than this is a fault in itself.
STARTUP_LIMIT_SECONDS = 120


def large_catalogue():
    """About 20 MB: 200 categories of 1000 items with long targets."""
    target = "/opt/" + "a" * 90
    section = "".join(f"Item {i:04d}={target}\r\n" for i in range(1000)).encode()
    return b"".join(f"[Category {s:03d}]\r\n".encode() + section for s in range(200))


def many_sections():
    return b"".join(f"[C{i:06d}]\r\nItem=/usr/bin/true\r\n".encode() for i in range(100_000))


def binary_junk():
    return random.Random(7).randbytes(1 << 20)


def invalid_utf8():
    return (b"[\xff\xfeTools\xc3]\r\n\xe5\x85=\xff\xfe/usr/bin/\xed\xa0\x80vi\r\n"
            b"[Web\x80]\r\nHome\xc0\xaf=http://example.org/\xf8\x88\r\n")


def nul_bytes():
    return (b"[To\x00ols]\r\nEdi\x00tor=/usr/bin/\x00vi\r\n\x00\x00\x00\r\n"
            b"[Web]\r\nHome=http://example.org/\x00/x\r\n" + b"\x00" * 4096)


def megabyte_lines():
    mega = 1 << 20
    return (b"[Tools]\r\nEditor=/usr/bin/" + b"v" * mega + b"\r\n"
            + b"I" * mega + b"=x\r\n"
            + b"[" + b"S" * mega + b"]\r\nItem=/usr/bin/true\r\n")


class HostileCatalogues(unittest.TestCase):
    def setUp(self):
        self.root = Path(tempfile.mkdtemp(prefix="tolvane-hostile-"))
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        self.program_dir = self.root / "program"
        self.program_dir.mkdir()
        self.program = self.program_dir / "tolvane"
        shutil.copy2(BINARY, self.program)
        self.env = private_environment(self.root, "offscreen")

    def cpu_seconds(self, pid):
        with open(f"/proc/{pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def start_panel(self, catalogue):
        """Starts the panel on the catalogue; returns the seconds until it
        went idle, after checking that it stays alive and writes nothing."""
        config = self.program_dir / "config.ini"
        config.write_bytes(catalogue)
        log = open(self.root / "panel.log", "wb")
        self.addCleanup(log.close)
        started = time.monotonic()
        panel = subprocess.Popen([str(self.program)], cwd=self.root, env=self.env,
                                 stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.addCleanup(self.stop, panel)

        startup = None
        last_cpu, last_change = 0.0, started
        while True:
            now = time.monotonic()
            self.assertIsNone(panel.poll(), f"the panel ended with {panel.returncode}: "
                              + (self.root / "panel.log").read_text(errors="replace")[-2000:])
            cpu = self.cpu_seconds(panel.pid)
            if cpu != last_cpu:
                last_cpu, last_change = cpu, now
            elif startup is None and now - last_change >= IDLE_SECONDS:
                startup = last_change - started
            if now - started >= ALIVE_SECONDS and startup is not None:
                break
            self.assertLess(now - started, STARTUP_LIMIT_SECONDS, "start-up does not finish")
            time.sleep(0.05)

        self.stop(panel)
        self.assertEqual(config.read_bytes(), catalogue, "config.ini changed")
        return startup

    def stop(self, panel):
        if panel.poll() is None:
            os.killpg(panel.pid, signal.SIGTERM)
            try:
                panel.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(panel.pid, signal.SIGKILL)
                panel.wait()

    def test_small_hostile_files(self):
        for name, make in [("binary junk", binary_junk), ("invalid UTF-8", invalid_utf8),
                           ("NUL bytes", nul_bytes), ("megabyte lines", megabyte_lines)]:
            with self.subTest(name):
                self.start_panel(make())

    def test_large_catalogues(self):
        for name, make in [("20 MB", large_catalogue), ("100,000 sections", many_sections)]:
            with self.subTest(name):
                catalogue = make()
                seconds = self.start_panel(catalogue)
                print(f"start-up on {name} ({len(catalogue) / 1e6:.1f} MB): {seconds:.2f} s",
                      file=sys.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
