"""`cmake --install` into a fresh prefix, as a user installs for themselves:
the AppStream metadata and the desktop entry validate and name one
application id (installed_metadata.py), an earlier install's desktop entry
goes, and the installed panel's window carries the class by which the entry
claims it on X11. Skipped where appstreamcli or desktop-file-validate is
missing."""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from installed_metadata import (SOURCE_ROOT, application_id, assert_installed_metadata, missing_validators,
                                read_desktop_entry)
from panel import POINTER_AWAY
from xsession import XSession


class CMakeInstallTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        missing = missing_validators()
        if missing:
            raise unittest.SkipTest("missing: " + ", ".join(missing))
        cls.prefix = Path(tempfile.mkdtemp(prefix="tolvane-install-"))
        # What an install from before the application id left.
        cls.earlier_entry = cls.prefix / "share" / "applications" / "tolvane.desktop"
        cls.earlier_entry.parent.mkdir(parents=True)
        cls.earlier_entry.write_text("[Desktop Entry]\nType=Application\nName=Tolvane\nExec=tolvane\n")
        build_dir = os.environ.get("TOLVANE_BUILD_DIR", str(SOURCE_ROOT / "build"))
        result = subprocess.run(["cmake", "--install", build_dir, "--prefix", str(cls.prefix)],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            shutil.rmtree(cls.prefix)
            raise RuntimeError(f"cmake --install failed:\n{result.stdout}{result.stderr}")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def test_metadata_validates_and_replaces_the_earlier_desktop_entry(self):
        app_id = application_id()
        assert_installed_metadata(self, self.prefix, app_id)
        self.assertEqual(sorted(path.name for path in (self.prefix / "share" / "applications").iterdir()),
                         [f"{app_id}.desktop"])
        self.assertEqual(sorted(path.name for path in (self.prefix / "share" / "metainfo").iterdir()),
                         [f"{app_id}.metainfo.xml"])

    def test_panel_window_has_the_class_the_desktop_entry_names(self):
        entry = read_desktop_entry(self.prefix / "share" / "applications" / f"{application_id()}.desktop")
        session = XSession("openbox").__enter__()
        self.addCleanup(session.close)
        program = session.program(binary=self.prefix / "libexec" / "tolvane" / "tolvane")
        self.addCleanup(program.stop)
        session.move_pointer(*POINTER_AWAY)
        window = program.start().panel()
        # WM_CLASS holds "instance", "class".
        wm_class = session.window_properties(window, "WM_CLASS")["WM_CLASS"]
        self.assertEqual(wm_class.split(", ")[-1].strip('"'), entry["StartupWMClass"])

if __name__ == "__main__":
    unittest.main(verbosity=2)
