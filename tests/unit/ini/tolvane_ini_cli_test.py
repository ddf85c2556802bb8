#!/usr/bin/env python3
"""Drives the tolvane-ini command: usage errors, writes then reads, a refused write."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

TOOL = None


def run(*args):
    result = subprocess.run([TOOL, *args], capture_output=True, timeout=30)
    return result.returncode, result.stdout.decode("utf-8"), result.stderr.decode("utf-8")


class TolvaneIniTool(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.file = os.path.join(self.dir.name, "config.ini")

    def tearDown(self):
        self.dir.cleanup()

    def test_wrong_usage_exits_2_with_usage_on_stderr(self):
        for args in ([], [self.file], [self.file, "bogus"], [self.file, "get", "A"],
                     [self.file, "sections", "extra"], [self.file, "set-int", "A", "k", "12x"],
                     [self.file, "get-int", "A", "k", "+1"]):
            with self.subTest(args=args):
                code, out, err = run(*args)
                self.assertEqual(code, 2)
                self.assertEqual(out, "")
                self.assertIn("usage: tolvane-ini FILE sections", err)
        self.assertFalse(os.path.exists(self.file))

    def test_writes_then_reads(self):
        for args in (["set", "Tools", "Editor", "/usr/bin/vi"], ["set", "Ärger", "Öl", "wert ü"],
                     ["set-int", "Pos", "left", "-12"], ["set", "Tools", "Gone", "x"],
                     ["delete", "tools", "gone"], ["set", "Old", "k", "v"], ["erase", "OLD"]):
            self.assertEqual(run(self.file, *args), (0, "", ""))
        with open(self.file, "rb") as f:
            self.assertEqual(f.read(), "[Tools]\r\nEditor=/usr/bin/vi\r\n[Ärger]\r\nÖl=wert ü\r\n"
                                       "[Pos]\r\nleft=-12\r\n".encode("utf-8"))
        self.assertEqual(run(self.file, "sections"), (0, "Tools\nÄrger\nPos\n", ""))
        self.assertEqual(run(self.file, "keys", "ärger"), (0, "Öl\n", ""))
        self.assertEqual(run(self.file, "get", "ÄRGER", "öl"), (0, "wert ü\n", ""))
        self.assertEqual(run(self.file, "get", "Tools", "missing"), (0, "\n", ""))
        self.assertEqual(run(self.file, "get-int", "Pos", "left", "7"), (0, "-12\n", ""))
        self.assertEqual(run(self.file, "get-int", "Pos", "top", "7"), (0, "7\n", ""))

    def test_refused_write_exits_1_with_the_engines_message(self):
        self.assertEqual(run(self.file, "set", "A", "k", "1")[0], 0)
        os.chmod(self.file, stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        code, out, err = run(self.file, "set", "A", "k", "2")
        self.assertEqual((code, out, err), (1, "", "Unable to write to %s\n" % self.file))
        self.assertEqual(run(self.file, "get", "A", "k"), (0, "1\n", ""))
        # A refused removal leaves the entry and passes as the engine's
        # callers expect, with the reason in the log.
        self.assertEqual(run(self.file, "delete", "A", "k"),
                         (0, "", "tolvane.ini: cannot delete k from A: Unable to write to %s\n" % self.file))
        self.assertEqual(run(self.file, "erase", "A")[0], 1)

    def test_a_bare_file_name_is_the_file_beside_a_writable_program(self):
        # A portable install: the tool's own directory holds the files,
        # whatever the current directory is.
        program_dir = os.path.join(self.dir.name, "program")
        elsewhere = os.path.join(self.dir.name, "elsewhere")
        os.mkdir(program_dir)
        os.mkdir(elsewhere)
        tool = shutil.copy2(TOOL, program_dir)
        result = subprocess.run([tool, "config.ini", "set", "A", "k", "v"], cwd=elsewhere,
                                capture_output=True, timeout=30)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(os.listdir(elsewhere), [])
        self.assertEqual(run(os.path.join(program_dir, "config.ini"), "get", "A", "k"), (0, "v\n", ""))

    def test_a_name_the_format_cannot_hold_is_refused_with_the_reason(self):
        for args, reason in ((["A", "a=b"], "a key may not hold '='"),
                             (["A", "[2024] report"], "a key may not start with '['"),
                             (["A", ";x"], "a key may not start with ';'"),
                             (["A]", "k"], "a section name may not hold ']'")):
            code, out, err = run(self.file, "set", *args, "v")
            self.assertEqual((code, out), (1, ""))
            self.assertTrue(err.startswith('Cannot store the '), err)
            self.assertTrue(err.endswith("%s: %s\n" % (self.file, reason)), err)
        self.assertFalse(os.path.exists(self.file))


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
