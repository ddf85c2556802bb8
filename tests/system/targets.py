"""Launch targets that tell the test they ran, and default handlers in the
session's private XDG directories that lead to them."""

from pathlib import Path

from processes import wait_until


class Recorder:
    """An executable script that appends one line per run, holding its
    arguments, to a record file beside it."""

    def __init__(self, directory, name):
        self.script = Path(directory) / name
        self.record = Path(directory) / f"{name}.runs"
        self.script.write_text(
            "#!/bin/sh\n"
            f"printf '%s\\n' \"run $*\" >> '{self.record}'\n", encoding="utf-8")
        self.script.chmod(0o755)

    def runs(self):
        if not self.record.exists():
            return []
        return self.record.read_text(encoding="utf-8").splitlines()

    def wait_for_runs(self, count=1, timeout=10):
        """Waits until the script has run count times; returns the runs."""
        return wait_until(lambda: len(self.runs()) >= count and self.runs(),
                          timeout, what=f"{count} run(s) of {self.script.name}")


def make_default_handler(session, recorder, mime_types):
    """Makes recorder the default application for mime_types (content types
    and x-scheme-handler/... types) in the session's XDG directories."""
    applications = Path(session.env["XDG_DATA_HOME"]) / "applications"
    applications.mkdir(exist_ok=True)
    entry_name = f"{recorder.script.name}.desktop"
    (applications / entry_name).write_text(
        "[Desktop Entry]\n"
        "Type=Application\n"
        f"Name={recorder.script.name}\n"
        f"Exec='{recorder.script}' %u\n"
        f"MimeType={';'.join(mime_types)};\n", encoding="utf-8")
    lines = ["[Default Applications]"]
    lines.extend(f"{mime}={entry_name}" for mime in mime_types)
    Path(session.env["XDG_CONFIG_HOME"], "mimeapps.list").write_text(
        "\n".join(lines) + "\n", encoding="utf-8")


def tool_in_a_folder(session, directory):
    """A launch target in the folder tools under directory, and a file
    manager made the session's default handler of folders, for the
    "打开目录" stories: (folder, tool, file_manager), the last two Recorders."""
    folder = Path(directory) / "tools"
    folder.mkdir()
    file_manager = Recorder(directory, "file-manager")
    make_default_handler(session, file_manager, ["inode/directory"])
    return folder, Recorder(folder, "tool"), file_manager
