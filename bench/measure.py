#!/usr/bin/env python3
"""Runs Tolvane's whole-program measurements and prints one table.

    measure.py BUILD_DIR

Everything runs in the system tests' X session (tests/system/xsession.py): a
private Xvfb display with openbox, a temporary HOME and XDG directories, no
network for the feed; the programs run from temporary program directories.
All of it is removed at the end. Times are medians of runs made side by side in this one
run, so that the ratios hold on a busy machine.

Environment knobs (for quick trial runs): BENCH_RUNS (timed runs per
command, default 20), BENCH_IDLE_SECONDS (default 60), BENCH_RESTARTS
(default 5), BENCH_ONLY (rows to measure, e.g. "idle"; all by default).
"""

import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "system"))
from processes import wait_until  # noqa: E402  the system tests' X session, shared
from xsession import XSession  # noqa: E402

RUNS = int(os.environ.get("BENCH_RUNS", "20"))
IDLE_SECONDS = int(os.environ.get("BENCH_IDLE_SECONDS", "60"))
RESTARTS = int(os.environ.get("BENCH_RESTARTS", "5"))
# Comma-separated rows to measure (ini, startup, idle, restart); all by default.
ONLY = set(filter(None, os.environ.get("BENCH_ONLY", "").split(",")))
RSS_RUNS = 5
IDLE_SETTLE_SECONDS = 5
ITEMS_PER_CATEGORY = 8
CATEGORY_COUNTS = (1, 8, 32)
PANEL_TITLE = "^Tolvane$"

# One kind of target per slot of a tab: (file name pattern, how it is made,
# the themed icon the panel shows for it).
TARGET_KINDS = (
    ("folder-{n}", "folder", "folder"),
    ("tool-{n}", "executable", "application-x-executable"),
    ("notes-{n}.txt", "text", "text-x-generic"),
    ("picture-{n}.png", "png", "image-x-generic"),
    ("page-{n}.html", "html", "text-html"),
    ("song-{n}.mp3", "bytes", "audio-x-generic"),
    ("backup-{n}.tar.gz", "bytes", "package-x-generic"),
    ("terminal-{n}.desktop", "desktop", "utilities-terminal"),
)

PNG_1X1 = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000"
    "1f15c4890000000d49444154789c6360000002000001e221bc330000000049454e44ae426082")


def run(argv, **kwargs):
    return subprocess.run(argv, check=True, capture_output=True, text=True, **kwargs)


# ---- the X session ----------------------------------------------------------

def x_output(session, argv):
    """The output of an X client on the session's display; empty when it
    finds nothing."""
    return session.run(argv, check=False)


def visible_panels(session):
    return x_output(session, ["xdotool", "search", "--onlyvisible", "--name", PANEL_TITLE]).split()


# ---- program directories ----------------------------------------------------

def make_program_directory(parent, name, executable, categories, position):
    """A program directory holding a copy of the executable, a catalogue of
    categories x 8 items whose targets are real files, a position file and
    the layout file that the minimal window reads."""
    directory = parent / name
    targets = directory / "targets"
    targets.mkdir(parents=True)
    shutil.copy2(executable, directory / executable.name)
    catalogue = []
    layout = []
    for c in range(categories):
        category = f"Category {c + 1}"
        catalogue.append(f"[{category}]")
        for k, (pattern, kind, icon) in enumerate(TARGET_KINDS):
            target = targets / pattern.format(n=c * ITEMS_PER_CATEGORY + k)
            make_target(target, kind)
            caption = f"Item {k + 1}"
            catalogue.append(f"{caption}={target}")
            layout.append(f"{category}\t{icon}\t{caption}")
    if categories:
        (directory / "config.ini").write_text("\n".join(catalogue) + "\n", encoding="utf-8")
    (directory / "layout.txt").write_text("\n".join(layout) + "\n", encoding="utf-8")
    left, top = position
    (directory / "temp.ini").write_text(f"[form]\nleft={left}\ntop={top}\n", encoding="utf-8")
    return directory / executable.name


def make_target(path, kind):
    if kind == "folder":
        path.mkdir()
    elif kind == "executable":
        path.write_text("#!/bin/sh\nexit 0\n")
        path.chmod(0o755)
    elif kind == "png":
        path.write_bytes(PNG_1X1)
    elif kind == "html":
        path.write_text("<!DOCTYPE html>\n<html><body>page</body></html>\n")
    elif kind == "desktop":
        path.write_text("[Desktop Entry]\nType=Application\nName=Terminal\nExec=/bin/true\n"
                        "Icon=utilities-terminal\n")
    elif kind == "text":
        path.write_text("notes\n")
    else:
        path.write_bytes(b"\0" * 64)


# ---- 1. the INI engine ------------------------------------------------------

def ini_engine(build):
    out = Path(tempfile.mkdtemp(prefix="tolvane-bench-ini-")) / "ini.json"
    try:
        run([str(build / "bench/ini/tolvane_ini_bench"), "--benchmark_repetitions=5",
             "--benchmark_min_time=0.2", "--benchmark_report_aggregates_only=true",
             f"--benchmark_out={out}", "--benchmark_out_format=json"])
        results = json.loads(out.read_text())["benchmarks"]
    finally:
        shutil.rmtree(out.parent, ignore_errors=True)
    medians = {}
    for entry in results:
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[entry["time_unit"]]
            medians[entry["run_name"]] = entry["real_time"] * scale
    rows = []
    for sections in (1000, 10000):
        raw = medians[f"RawRead/{sections}"]
        panel = medians[f"PanelAccessPattern/{sections}"]
        parse = medians[f"ParseOnce/{sections}"]
        inih = medians[f"InihParseOnce/{sections}"]
        target = " (target <= 50x)" if sections == 1000 else ""
        rows.append((f"INI {sections} sections x 8 keys",
                     f"TIniFile all values {fmt_us(panel)}, one parse {fmt_us(parse)}, "
                     f"libinih {fmt_us(inih)}, raw read {fmt_us(raw)}",
                     f"all values / raw read = {panel / raw:.1f}x{target}; "
                     f"all values / libinih = {panel / inih:.1f}x"))
    rows.append(("INI one write, 10 / 1000 sections",
                 f"{fmt_us(medians['WriteOneValue/10'])} / {fmt_us(medians['WriteOneValue/1000'])}",
                 "lock, read, edit and flushed replacement (no target)"))
    return rows


def fmt_us(microseconds):
    return f"{microseconds / 1000:.2f} ms" if microseconds >= 1000 else f"{microseconds:.0f} us"


# ---- 2. start-up to the painted panel -----------------------------------------

def startup(session, build):
    probe = build / "bench/tolvane_startup_probe"
    minimal = build / "bench/tolvane_minimal_panel"
    session.move_pointer(900, 700)
    cases = []
    for categories in CATEGORY_COUNTS:
        items = categories * ITEMS_PER_CATEGORY
        program = make_program_directory(session.root, f"startup-{items}", probe, categories, (100, 100))
        report = run([str(program), "--report"], env=session.env, timeout=30).stdout.strip().splitlines()[-1]
        if report != f"buttons={items} icons={items}":
            raise RuntimeError(f"the {items}-item panel did not build as meant: {report}")
        cases.append((items, [str(program)], [str(minimal), str(program.parent / "layout.txt")]))

    commands = []
    for items, panel, floor in cases:
        commands += [(f"panel {items}", panel), (f"minimal {items}", floor)]
    medians = interleaved_medians(session, commands)

    rss = {name: median_peak_rss(session, command) for name, command in commands}

    rows = []
    for items, _, _ in cases:
        panel, floor = medians[f"panel {items}"], medians[f"minimal {items}"]
        panel_rss, floor_rss = rss[f"panel {items}"], rss[f"minimal {items}"]
        rows.append((f"start-up, {items} items",
                     f"panel {panel:.1f} ms, minimal {floor:.1f} ms; "
                     f"peak RSS {panel_rss / 1024:.1f} / {floor_rss / 1024:.1f} MiB",
                     f"+{panel - floor:.1f} ms (target <= 8), ratio {panel / floor:.2f}; "
                     f"RSS +{(panel_rss - floor_rss) / 1024:.1f} MiB (target <= 6)"))
    t8, t64, t256 = (medians[f"panel {n * ITEMS_PER_CATEGORY}"] for n in CATEGORY_COUNTS)
    f8, f64, f256 = (medians[f"minimal {n * ITEMS_PER_CATEGORY}"] for n in CATEGORY_COUNTS)
    low, high = (t64 - t8) / 56 * 1000, (t256 - t64) / 192 * 1000
    floor_low, floor_high = (f64 - f8) / 56 * 1000, (f256 - f64) / 192 * 1000
    rows.append(("start-up growth per item",
                 f"panel {low:.0f} us (8->64), {high:.0f} us (64->256); "
                 f"minimal {floor_low:.0f} / {floor_high:.0f} us",
                 "linear when the two panel figures agree"))
    return rows


def interleaved_medians(session, commands):
    """Median time in ms from starting each command to its first paint, which
    the command prints as "painted_ns=" on the monotonic clock. The commands
    take turns, run after run, so that a change in the machine's load falls on
    all of them alike."""
    times = {name: [] for name, _ in commands}
    for run_number in range(3 + RUNS):
        for name, command in commands:
            start = time.monotonic_ns()
            output = subprocess.run(command, env=session.env, check=True, timeout=30,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True).stdout
            painted = int(re.search(r"painted_ns=(\d+)", output).group(1))
            if run_number >= 3:  # the first three warm the caches
                times[name].append((painted - start) / 1e6)
    return {name: statistics.median(samples) for name, samples in times.items()}


def median_peak_rss(session, command):
    """Median peak resident set size in KiB over RSS_RUNS runs."""
    samples = []
    for _ in range(RSS_RUNS):
        result = run(["/usr/bin/time", "-f", "%M"] + command, env=session.env, timeout=30)
        samples.append(int(result.stderr.strip().splitlines()[-1]))
    return statistics.median(samples)


# ---- 3. idle ----------------------------------------------------------------

def cpu_of(pid):
    """(utime+stime in clock ticks from /proc/PID/stat, on-CPU nanoseconds
    summed over the process's threads from their schedstat)."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    ticks = int(fields[11]) + int(fields[12])
    nanoseconds = 0
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            nanoseconds += int((task / "schedstat").read_text().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return ticks, nanoseconds


def wakeups_of(pid):
    """Voluntary context switches of each of the process's threads, by
    thread id: each is a sleep that something ended."""
    counts = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            status = (task / "status").read_text()
        except (FileNotFoundError, ProcessLookupError):
            continue
        counts[task.name] = int(re.search(r"^voluntary_ctxt_switches:\s*(\d+)", status, re.M).group(1))
    return counts


def wakeups_between(before, after):
    """Wakeups from one reading to the next; a thread started in between
    counts from zero (one that ended in between is not seen)."""
    return sum(count - before.get(thread, 0) for thread, count in after.items())


def idle(session, build):
    """The real panel idle in two situations measured over the same span: docked
    and hidden at the top, and standing free (shown), both with the pointer away."""
    session.move_pointer(600, 500)
    hidden_program = make_program_directory(session.root, "idle-hidden", build / "src/tolvane", 1, (0, 0))
    shown_program = make_program_directory(session.root, "idle-shown", build / "src/tolvane", 1, (100, 250))
    probe = make_program_directory(session.root, "idle-probe", build / "bench/tolvane_startup_probe", 1, (0, 0))
    hidden = session.start([str(hidden_program)], cwd=hidden_program.parent)
    shown = session.start([str(shown_program)], cwd=shown_program.parent)
    floor = session.start([str(build / "bench/tolvane_idle_floor")])
    tick_floor = session.start([str(build / "bench/tolvane_idle_floor"), "--tick-only"])
    # The counter counts a little longer than the span measured: a window
    # going away wakes every client that watches the screen's window list.
    counter = session.start([str(probe), "--count-paints", str(IDLE_SETTLE_SECONDS), str(IDLE_SECONDS + 15)],
                            cwd=probe.parent, stdout=subprocess.PIPE, text=True)
    windows = {}
    for name, panel in (("hidden", hidden), ("shown", shown)):
        windows[name] = wait_until(
            lambda: x_output(session, ["xdotool", "search", "--all", "--pid", str(panel.pid), "--onlyvisible",
                                       "--name", PANEL_TITLE]).split(), 10, what=f"the {name} idle panel")[0]
    time.sleep(IDLE_SETTLE_SECONDS)
    tops = {name: session.client_geometry(window).top for name, window in windows.items()}
    measured = (hidden, shown, floor, tick_floor)
    before = [(cpu_of(process.pid), wakeups_of(process.pid)) for process in measured]
    time.sleep(IDLE_SECONDS)
    after = [(cpu_of(process.pid), wakeups_of(process.pid)) for process in measured]
    for process in measured:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=5)
    paints = counter.communicate(timeout=IDLE_SETTLE_SECONDS + 45)[0].strip()
    ticks_per_second = os.sysconf("SC_CLK_TCK")
    per_minute = 60 / IDLE_SECONDS
    figures = []
    for (cpu_before, wakeups_before), (cpu_after, wakeups_after) in zip(before, after):
        figures.append({
            "stat_ms": (cpu_after[0] - cpu_before[0]) * 1000 / ticks_per_second * per_minute,
            "sched_ms": (cpu_after[1] - cpu_before[1]) / 1e6 * per_minute,
            "wakeups": wakeups_between(wakeups_before, wakeups_after) * per_minute,
        })
    hidden_figures, shown_figures, floor_figures, tick_figures = figures
    floor_text = (f"bare window with the same timers running {floor_figures['sched_ms']:.1f} ms/min, "
                  f"{floor_figures['wakeups']:.0f} wakeups/min, with only the 5 s tick "
                  f"{tick_figures['sched_ms']:.1f} ms/min, {tick_figures['wakeups']:.0f} wakeups/min")
    rows = []
    for name, where, panel in (("docked and hidden", tops["hidden"], hidden_figures),
                               ("shown, standing free", tops["shown"], shown_figures)):
        verdict = "target <= 10 ms/min (schedstat), <= 12 wakeups/min"
        if name == "docked and hidden":
            verdict += f"; {paints.replace('paints=', 'paints ')} while idle (target 0)"
        rows.append((f"idle {IDLE_SECONDS} s, {name} (top {where})",
                     f"CPU {panel['stat_ms']:.0f} ms/min (/proc stat, 10 ms ticks), "
                     f"{panel['sched_ms']:.1f} ms/min (schedstat), {panel['wakeups']:.0f} wakeups/min; "
                     + floor_text, verdict))
    return rows


# ---- 4. the restart cycle -------------------------------------------------------

def restart_cycle(session, build):
    """Times "删除按钮" from the tab area's menu on a panel without a catalogue
    (which restarts the program at once) to the new panel's window mapped."""
    program = make_program_directory(session.root, "restart", build / "src/tolvane", 0, (200, 200))
    session.start([str(program)], cwd=program.parent)
    window = wait_until(lambda: visible_panels(session), 10, what="the first panel")[0]
    pid = x_output(session, ["xdotool", "getwindowpid", window]).strip()
    times = []
    try:
        for _ in range(RESTARTS):
            time.sleep(0.5)
            where = session.client_geometry(window)
            open_menu(session, pid, where.left + 60, where.top + 50)
            session.key("Down", "Down")
            start = time.monotonic()
            session.key("Return")
            window, pid = wait_until(lambda: new_panel(session, pid), 10, what="the restarted panel")
            times.append((time.monotonic() - start) * 1000)
    finally:
        if pid:
            os.kill(int(pid), signal.SIGTERM)
    return [(f"restart cycle ({RESTARTS} runs)",
             f"median {statistics.median(times):.0f} ms (min {min(times):.0f}, max {max(times):.0f})",
             "target <= 1100 ms, 1000 of them the designed pause")]


def open_menu(session, pid, x, y):
    """Right-clicks at x, y until the panel's menu, a second mapped window of
    its process, is open; a click that comes while the panel is still busy
    starting is lost."""
    for _ in range(5):
        session.move_pointer(x, y)
        time.sleep(0.05)
        session.run(["xdotool", "click", "3"])
        try:
            wait_until(
                lambda: len(x_output(session, ["xdotool", "search", "--onlyvisible", "--pid", pid]).split()) > 1,
                1, what="the menu")
            return
        except TimeoutError:
            session.key("Escape")
    raise TimeoutError("the panel's menu did not open")


def new_panel(session, old_pid):
    """(window, pid) of a mapped panel of another process than old_pid.

    The restart script waits for the old process to be gone, and an ended
    child stays a zombie until reaped: ended children are reaped here."""
    reap_children()
    for window in visible_panels(session):
        pid = x_output(session, ["xdotool", "getwindowpid", window]).strip()
        if pid and pid != old_pid:
            return window, pid
    return None


def reap_children():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


# ---- the table ----------------------------------------------------------------

def give_desktop_session(session, runtime):
    """What a desktop session gives its programs besides the display: a
    session bus and a runtime directory in memory. Both programs connect to
    the bus while they start (Qt does); without one, libdbus forks the
    starting program to look for dbus-launch, at a moment that varies from run
    to run. The panel keeps its single-instance lock in the runtime
    directory, which a session keeps in memory (/run/user/UID)."""
    socket = runtime / "bus"
    session.start(["dbus-daemon", "--session", "--nofork", f"--address=unix:path={socket}"])
    wait_until(socket.exists, 10, what="session bus")
    session.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"
    session.env["XDG_RUNTIME_DIR"] = str(runtime)


def main():
    build = Path(sys.argv[1]).resolve()

    def wanted(name):
        return not ONLY or name in ONLY
    rows = ini_engine(build) if wanted("ini") else []
    memory = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with XSession("openbox") as session, tempfile.TemporaryDirectory(dir=memory) as runtime:
        session.env["LANG"] = "C.UTF-8"
        give_desktop_session(session, Path(runtime))
        if wanted("startup"):
            rows += startup(session, build)
        if wanted("idle"):
            rows += idle(session, build)
        if wanted("restart"):
            rows += restart_cycle(session, build)
    widths = [max(len(row[i]) for row in rows) for i in range(3)]
    header = ("measurement", "figures (medians)", "verdict")
    widths = [max(w, len(h)) for w, h in zip(widths, header)]
    print(" | ".join(h.ljust(w) for h, w in zip(header, widths)))
    print("-+-".join("-" * w for w in widths))
    for row in rows:
        print(" | ".join(cell.ljust(w) for cell, w in zip(row, widths)))


if __name__ == "__main__":
    main()
