"""tolvane-ini writes through the engine's lock: two scripts that set keys
at the same time lose none of them, and a process that holds the lock on the
file (an exclusive flock() on config.ini itself, as the engine takes it)
makes `tolvane-ini set` give up with the write error, the file unchanged.
"""

import fcntl
import os
import subprocess
import tempfile
import threading
import time
import unittest

TOOL = os.environ["TOLVANE_INI"]
WRITES_PER_SCRIPT = 60
# The engine's kWriteLockWait (src/ini/WriteLock.h).
LOCK_WAIT_SECONDS = 3.0


def run(*args):
    result = subprocess.run([TOOL, *args], capture_output=True, timeout=60)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


def scratch_directory():
    """tmpfs where there is one: every write is flushed to disk, which would
    make a few hundred writes slow on a disk; the locking is the same."""
    shm = "/dev/shm"
    if os.path.isdir(shm) and os.access(shm, os.W_OK):
        return tempfile.TemporaryDirectory(dir=shm)
    return tempfile.TemporaryDirectory()


class CliWriters(unittest.TestCase):
    def setUp(self):
        self.dir = scratch_directory()
        self.file = os.path.join(self.dir.name, "config.ini")

    def tearDown(self):
        self.dir.cleanup()

    def test_two_scripts_setting_keys_at_once_lose_none(self):
        failures = []

        def script(section):
            for i in range(WRITES_PER_SCRIPT):
                code, _, err = run(self.file, "set", section, f"k{i}", f"v{i}")
                if code != 0:
                    failures.append((section, i, err))

        scripts = [threading.Thread(target=script, args=(section,)) for section in ("A", "B")]
        for s in scripts:
            s.start()
        for s in scripts:
            s.join()
        self.assertEqual(failures, [])
        for section in ("A", "B"):
            code, out, _ = run(self.file, "keys", section)
            self.assertEqual(code, 0)
            found = out.splitlines()
            print(f"section {section}: {WRITES_PER_SCRIPT} writes, {len(found)} keys found")
            self.assertEqual(sorted(found), sorted(f"k{i}" for i in range(WRITES_PER_SCRIPT)))
        self.assertEqual(os.listdir(self.dir.name), ["config.ini"])

    def test_a_held_lock_ends_in_the_write_error(self):
        self.assertEqual(run(self.file, "set", "A", "k", "1"), (0, "", ""))
        with open(self.file, "rb") as f:
            before = f.read()
        with open(self.file, "r+b") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            start = time.monotonic()
            result = run(self.file, "set", "A", "k", "2")
            waited = time.monotonic() - start
        self.assertEqual(result, (1, "", f"Unable to write to {self.file}\n"))
        self.assertGreaterEqual(waited, LOCK_WAIT_SECONDS)
        with open(self.file, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(run(self.file, "set", "A", "k", "2"), (0, "", ""))
        self.assertEqual(run(self.file, "get", "A", "k"), (0, "2\n", ""))


if __name__ == "__main__":
    unittest.main(verbosity=2)
