"""What an install puts where desktops and software centres look, checked as
they read it: the AppStream metadata and the desktop entry pass
`appstreamcli validate --no-net --strict` and `desktop-file-validate`, and
name one application id with the icon, the commands and the categories.
Shared by the `cmake --install` test and the Debian package's test."""

import configparser
import os
import shutil
import subprocess
import xml.etree.ElementTree as ElementTree
from pathlib import Path
from urllib.parse import urlparse

SOURCE_ROOT = Path(__file__).resolve().parents[2]
VALIDATORS = ("appstreamcli", "desktop-file-validate")


def missing_validators():
    return [tool for tool in VALIDATORS if not shutil.which(tool)]


def application_id():
    """The id the build was configured with (TOLVANE_APP_ID)."""
    app_id = os.environ.get("TOLVANE_APP_ID")
    if not app_id:
        raise RuntimeError("TOLVANE_APP_ID names no application id")
    return app_id


def read_desktop_entry(path):
    """The [Desktop Entry] group as {key: value}, keys as written."""
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return dict(parser["Desktop Entry"])


def validate(test, argv):
    """Runs a validator; a complaint fails the test with its output."""
    result = subprocess.run(argv, capture_output=True, text=True, timeout=120)
    test.assertEqual(result.returncode, 0, f"{' '.join(map(str, argv))}:\n{result.stdout}{result.stderr}")
    return result.stdout


def assert_installed_metadata(test, prefix, app_id):
    """Asserts that the metadata under prefix validates and that everything
    it names is installed; returns the desktop entry's keys."""
    prefix = Path(prefix)
    metainfo = prefix / "share" / "metainfo" / f"{app_id}.metainfo.xml"
    entry_path = prefix / "share" / "applications" / f"{app_id}.desktop"
    validate(test, ["appstreamcli", "validate", "--no-net", "--strict", metainfo])
    test.assertEqual(validate(test, ["desktop-file-validate", entry_path]), "")

    component = ElementTree.parse(metainfo).getroot()
    entry = read_desktop_entry(entry_path)
    test.assertEqual(component.findtext("id"), app_id)
    test.assertEqual(component.find("launchable[@type='desktop-id']").text, entry_path.name)
    test.assertEqual(entry["Icon"], app_id)
    for icon in ("scalable/apps/{}.svg", "48x48/apps/{}.png"):
        test.assertTrue((prefix / "share" / "icons" / "hicolor" / icon.format(app_id)).is_file(), icon)
    for binary in component.iterfind("provides/binary"):
        test.assertTrue(os.access(prefix / "bin" / binary.text, os.X_OK), binary.text)
    test.assertEqual([category.text for category in component.iterfind("categories/category")],
                     [name for name in entry["Categories"].split(";") if name])
    # The screenshots are the pictures in docs/, published under their names.
    for image in component.iterfind("screenshots/screenshot/image"):
        test.assertTrue((SOURCE_ROOT / "docs" / Path(urlparse(image.text).path).name).is_file(), image.text)
    # The newest release is the version being installed.
    test.assertEqual(component.find("releases/release").get("version"), os.environ.get("TOLVANE_VERSION"))
    return entry
