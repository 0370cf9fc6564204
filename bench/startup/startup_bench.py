#!/usr/bin/env python3
"""Start-up, memory and font-list figures of Tovalith beside its peers.

Every series runs on one Xvfb with openbox of its own. Each program runs once
on it before anything is measured, since a program's first start on a fresh
X server pays one-off costs (the first GTK program probes OpenGL and leaves
the answer on the root window); then the programs' runs alternate, so drift
of the machine spreads over all of them, and medians are printed.

Series:
  warm      the system's fonts, their cache built: Tovalith, a bare Qt
            window drawing one line of text, gucharmap; for Tovalith also
            exec to interactive, and exec to the answer to one press on
            the box after which the pointer moves on, in runs of their own
  cold      the system's fonts with an empty fontconfig cache in every run,
            as after fontconfig's cache was lost or outdated
  many      about 2,000 font families (Debian's Noto packages unpacked into
            a private folder, used through a fontconfig file of the bench's
            own; nothing is installed), their cache built
  fontlist  with the fonts of "many": Tovalith's and KCharSelect's first
            opening of their font lists, and Tovalith's memory after it and
            after a series of clicks on the grid
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
sys.dont_write_bytecode = True  # keep the source tree clean

from tovalith_e2e import Session, wait_until  # noqa: E402

# The Noto packages that fonts-noto-core (installed with the program's
# dependencies) leaves out: together about 2,000 families.
NOTO_PACKAGES = ("fonts-noto-extra", "fonts-noto-ui-core", "fonts-noto-ui-extra")

FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
{dirs}  <cachedir>{cache}</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
"""


# Where Tovalith remembers the fonts its first frame drew with, in the
# cache folder (XDG_CACHE_HOME) of the session.
FONT_RECORD = "com.orvelsoftware.tovalith-fonts"
# Inside Tovalith's trigger box, in the top left corner of a screen without
# panels.
TRIGGER_BOX = (4, 4)


@dataclass(frozen=True)
class Program:
    name: str
    command: list
    # The size of the window to wait for, for a program whose main window is
    # not its first; None: its first window.
    size: tuple | None
    # Where its content lies in that window (x, y, width, height): the
    # first pixels count once text shows there.
    content: tuple


def programs(build, before):
    bench = os.path.join(build, "bench", "startup")
    # The character grid.
    tovalith = [Program("Tovalith", [os.path.join(build, "Tovalith.app", "Contents", "MacOS", "Tovalith")],
                        (320, 695), (0, 27, 320, 640))]
    if before:
        tovalith.append(Program("before", [before], (320, 695), (0, 27, 320, 640)))
    return tovalith, {
        "bare Qt": Program("bare Qt", [os.path.join(bench, "bare_qt_window")], None, (0, 0, 320, 695)),
        # The character table, right of the script list, below the tabs.
        "gucharmap": Program("gucharmap", ["gucharmap"], None, (75, 112, 620, 240)),
        # The character table, below the search field and the combo boxes.
        "KCharSelect": Program("KCharSelect", ["kcharselect"], None, (10, 110, 470, 180)),
    }


def smaps_mib(pid):
    """Resident and proportional set size (MiB): the pages the process has in
    memory, and the same with each shared page divided among its sharers."""
    with open(f"/proc/{pid}/smaps_rollup") as f:
        text = f.read()
    return tuple(int(re.search(rf"^{key}:\s+(\d+) kB", text, re.M).group(1)) / 1024 for key in ("Rss", "Pss"))


def cpu_ms(pid):
    """Time on a CPU of the process's threads so far. utime and stime in
    /proc/PID/stat count in 10 ms ticks, too coarse for an idle program;
    schedstat counts nanoseconds (a thread that ends takes its share along,
    which an idle interval does not see)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            continue
    return total / 1e6


def running(pid):
    """Whether the process lives (an exited one left unreaped does not)."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def noto_fonts(folder):
    """The fonts folder of the unpacked Noto packages, fetched on first use
    with apt-get download and unpacked with dpkg-deb; nothing is installed."""
    fonts = os.path.join(folder, "root", "usr", "share", "fonts")
    if os.path.isdir(fonts):
        return fonts
    debs = os.path.join(folder, "debs")
    os.makedirs(debs, exist_ok=True)
    subprocess.run(["apt-get", "download", *NOTO_PACKAGES], cwd=debs, check=True)
    for deb in sorted(os.listdir(debs)):
        subprocess.run(["dpkg-deb", "-x", os.path.join(debs, deb), os.path.join(folder, "root")], check=True)
    return fonts


def fonts_env(folder, extra_dirs=()):
    """A fontconfig setup with the system's fonts and rules, the extra folders,
    and a cache of its own in folder (empty until something builds it)."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "fonts.conf")
    dirs = "".join(f"  <dir>{d}</dir>\n" for d in extra_dirs)
    with open(path, "w", encoding="utf-8") as f:
        f.write(FONTS_CONF.format(dirs=dirs, cache=os.path.join(folder, "cache")))
    return {"FONTCONFIG_FILE": path}


class Runner:
    """Starts programs on one session through first_pixels."""

    def __init__(self, session, build, env_for_run):
        self.s = session
        self.first_pixels = os.path.join(build, "bench", "startup", "first_pixels")
        self.env_for_run = env_for_run

    def start(self, program, options=()):
        """Starts the program; returns its probe process, pid, exec to map
        and exec to first pixels (ms)."""
        options = ["--content", ",".join(map(str, program.content)), *options]
        if program.size:
            options += ["--size", "{}x{}".format(*program.size)]
        probe = self.s.start([self.first_pixels, *options, *program.command], name=program.name,
                             env=self.env_for_run())
        line = wait_until(lambda: re.search(r"pid (\d+) map_ms ([\d.]+) pixels_ms ([\d.]+)", probe.stdout())
                          or not probe.running(), 120, f"the first pixels of {program.name}")
        if line is True:
            raise RuntimeError(f"{program.name} showed no content: {probe.stderr()}")
        return probe, int(line.group(1)), float(line.group(2)), float(line.group(3))

    def window(self, program, pid):
        found = self.s.find_windows(pid=pid, size=program.size)
        return max(found, key=lambda w: w.width * w.height)

    def click(self, x, y, content):
        """Presses at (x, y) of the screen; ms from the press to the content's
        new pixels and to its last change."""
        result = self.s.run([self.first_pixels, "--click", f"{x},{y}", "--content", ",".join(map(str, content))],
                            timeout=30)
        m = re.search(r"pixels_ms ([\d.]+) complete_ms ([\d.]+)", result.stdout.decode())
        return float(m.group(1)), float(m.group(2))

    def end(self, probe, pid):
        """Ends a program started by start and waits until it has gone: a
        Tovalith still quitting would take the next one's start as a second
        launch and let it exit."""
        self.s.end(probe)
        wait_until(lambda: not running(pid), 10, f"program {pid} to end")

    @staticmethod
    def complete_ms(probe):
        """Exec to the last drawing that changed the content (first_pixels
        prints it a second after the first pixels)."""
        line = wait_until(lambda: re.search(r"complete_ms ([\d.]+)", probe.stdout()), 10, "the content to settle")
        return float(line.group(1))


def measure_start(runner, program, settle, idle):
    probe, pid, map_ms, pixels_ms = runner.start(program)
    try:
        time.sleep(settle)
        rss, pss = smaps_mib(pid)
        figures = {"map_ms": map_ms, "pixels_ms": pixels_ms, "complete_ms": runner.complete_ms(probe),
                   "rss_mib": rss, "pss_mib": pss}
        if idle > 0:
            program_cpu, server_cpu = cpu_ms(pid), cpu_ms(runner.s.server_pid)
            time.sleep(idle)
            figures["cpu_ms"] = cpu_ms(pid) - program_cpu
            figures["server_cpu_ms"] = cpu_ms(runner.s.server_pid) - server_cpu
        return figures
    finally:
        runner.end(probe, pid)


def measure_interactive(runner, program, move_on=None):
    """Exec to the first answer to a press on the trigger box: from the first
    pixels on, first_pixels presses it again and again until the palette
    is hidden. With move_on (ms), it presses once, 30 ms after the first
    pixels, for 80 ms, and the pointer leaves the box move_on ms after the
    release; None when that press was not answered."""
    options = ["--interactive", "{},{}".format(*TRIGGER_BOX)]
    if move_on is not None:
        options += ["--move-on", str(move_on)]
    probe, pid, _, _ = runner.start(program, options)
    try:
        line = wait_until(lambda: re.search(r"interactive_ms (none|[\d.]+)", probe.stdout()) or not probe.running(),
                          20, f"an answer to a press on {program.name}'s trigger box")
        if line is True:
            raise RuntimeError(f"{program.name} answered no press: {probe.stderr()}")
        return None if line.group(1) == "none" else float(line.group(1))
    finally:
        runner.end(probe, pid)


# After the release, as a pointer leaves a box it clicked: at once, and as
# a person's does.
MOVE_ON_MS = (0, 300)


def grid_clicks(window, count):
    """xdotool commands clicking count times on the grid's cells in turn,
    20 ms apart."""
    commands = []
    for i in range(count):
        column, row = i % 8, (i // 8) % 16
        commands += ["mousemove", str(window.x + column * 40 + 20), str(window.y + 27 + row * 40 + 20),
                     "click", "1", "sleep", "0.02"]
    return commands


def measure_font_list(runner, program, settle, clicks):
    """Opens the program's font list once (after settle seconds): ms from the
    press to the list's rows and to their last change, memory before and a
    second after, and for Tovalith after clicks on the grid."""
    probe, pid, _, _ = runner.start(program)
    try:
        time.sleep(settle)
        rss0, pss0 = smaps_mib(pid)
        w = runner.window(program, pid)
        if program.size:
            # Tovalith: the font button; the list's rows over the grid.
            open_ms, complete_ms = runner.click(w.x + 80, w.y + 681, (w.x + 4, w.y + 40, 200, 300))
        else:
            # The font combo box's arrow, at the right end of the toolbar row;
            # its list drops below it.
            open_ms, complete_ms = runner.click(w.x + w.width - 78, w.y + 86,
                                                (w.x + w.width - 412, w.y + 110, 250, 140))
        rss1, pss1 = smaps_mib(pid)
        figures = {"open_ms": open_ms, "complete_ms": complete_ms, "open_rss_mib": rss1 - rss0,
                   "open_pss_mib": pss1 - pss0}
        runner.s.key("Escape")
        if program.size and clicks > 0:
            runner.s.run(["xdotool", *grid_clicks(w, clicks)], timeout=clicks)
            time.sleep(1)
            rss2, pss2 = smaps_mib(pid)
            figures.update({"clicks_rss_mib": rss2 - rss0, "clicks_pss_mib": pss2 - pss0})
        return figures
    finally:
        runner.end(probe, pid)


STARTUP_FIGURES = (
    ("map_ms", "exec to window mapped (ms)"),
    ("pixels_ms", "exec to first pixels (ms)"),
    ("complete_ms", "exec to content complete (ms)"),
    ("interactive_ms", "exec to interactive (ms)"),
    *((f"moves_on_{ms}_ms", f"exec to answer, pointer moves on {ms} ms after (ms)") for ms in MOVE_ON_MS),
    ("rss_mib", "RSS after settle (MiB)"),
    ("pss_mib", "PSS after settle (MiB)"),
    ("cpu_ms", "program CPU while idle (ms)"),
    ("server_cpu_ms", "Xvfb CPU while idle (ms)"),
)

FONT_LIST_FIGURES = (
    ("open_ms", "press to font list shown (ms)"),
    ("complete_ms", "press to font list complete (ms)"),
    ("open_rss_mib", "RSS growth, list opened (MiB)"),
    ("open_pss_mib", "PSS growth, list opened (MiB)"),
    ("clicks_rss_mib", "RSS growth, list closed, grid clicks (MiB)"),
    ("clicks_pss_mib", "PSS growth, list closed, grid clicks (MiB)"),
)


def ratio(a, b):
    return f"{a / b:.2f}" if b else "-"


def print_table(title, figures, results, ratios):
    """Medians of each figure; a figure a run did not get (a press not
    answered, None) is left out of its median and counted as lost."""
    names = list(results)
    medians = {name: {key: statistics.median(values) for key, _ in figures
                      if key in runs[0] and (values := [r[key] for r in runs if r[key] is not None])}
               for name, runs in results.items()}
    lost = {name: {key: sum(r[key] is None for r in runs) for key, _ in figures if key in runs[0]}
            for name, runs in results.items()}

    def cell(name, key):
        shown = f"{medians[name][key]:.1f}" if key in medians[name] else ""
        if lost[name].get(key):
            shown += f" ({lost[name][key]}/{len(results[name])} lost)"
        return shown.strip() or "-"

    print(title)
    rows = [["", *names, *(f"{a}/{b}" for a, b in ratios)]]
    for key, label in figures:
        if not any(key in lost[n] for n in names):
            continue
        row = [label] + [cell(n, key) for n in names]
        row += [ratio(medians[a][key], medians[b][key]) if key in medians[a] and key in medians[b] else "-"
                for a, b in ratios]
        rows.append(row)
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for row in rows:
        print("  ".join([row[0].ljust(widths[0])] + [cell.rjust(w) for cell, w in zip(row[1:], widths[1:])]))
    print(flush=True)


def run_series(name, args, tovalith, peers, noto):
    families = ""
    with Session() as s:
        fixed_env = {}
        if name == "cold":
            fixed_env.update(fonts_env(os.path.join(s.root, "cold")))

        def env_for_run():
            if name == "cold":
                # The same fonts and rules in every run, the cache emptied.
                shutil.rmtree(os.path.join(s.root, "cold", "cache"), ignore_errors=True)
            if args.forget_fonts:
                try:
                    os.remove(os.path.join(s.env["XDG_CACHE_HOME"], FONT_RECORD))
                except FileNotFoundError:
                    pass
            return fixed_env

        if name in ("many", "fontlist"):
            fixed_env.update(fonts_env(os.path.join(s.root, "fonts"), [noto]))
            # Built once, before anything runs: a warm cache of every family.
            subprocess.run(["fc-cache"], env={**s.env, **fixed_env}, check=True)
            out = subprocess.run(["fc-list", ":", "family"], env={**s.env, **fixed_env}, capture_output=True,
                                 text=True, check=True).stdout
            families = f", {len(set(out.splitlines()))} font families"
        runner = Runner(s, args.build, env_for_run)
        if name == "fontlist":
            chosen = [*tovalith, peers["KCharSelect"]]
            figures, ratios = FONT_LIST_FIGURES, [(t.name, "KCharSelect") for t in tovalith]

            def once(program, clicks=args.clicks):
                return measure_font_list(runner, program, args.settle, clicks)
        else:
            chosen = [*tovalith, peers["bare Qt"], peers["gucharmap"]]
            figures, ratios = STARTUP_FIGURES, [(t.name, peer) for peer in ("bare Qt", "gucharmap") for t in tovalith]
            idle = args.idle if name == "warm" else 0

            def once(program, clicks=0):
                figures = measure_start(runner, program, args.settle, idle)
                if program in tovalith:
                    figures["interactive_ms"] = measure_interactive(runner, program)
                    for ms in MOVE_ON_MS:
                        figures[f"moves_on_{ms}_ms"] = measure_interactive(runner, program, ms)
                return figures

        for program in chosen:
            once(program, clicks=0)  # the one-off first run on this X server
        results = {p.name: [] for p in chosen}
        for run in range(args.runs):
            for program in chosen:
                results[program.name].append(once(program))
                print(f"{name} run {run + 1}/{args.runs} {program.name}: "
                      + ", ".join(f"{k} {'lost' if v is None else f'{v:.1f}'}"
                                  for k, v in results[program.name][-1].items()),
                      file=sys.stderr, flush=True)
    print_table(f"{name}: medians of {args.runs} runs{families}; memory {args.settle:g} s after the first pixels",
                figures, results, ratios)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("--build", default=os.path.join(REPO, "build"), help="the CMake build folder")
    parser.add_argument("--runs", type=int, default=7, help="measured runs of each program in each series")
    parser.add_argument("--series", default="warm,cold,many,fontlist", help="which series, comma-separated")
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds from the first pixels to the memory reading")
    parser.add_argument("--idle", type=float, default=10.0,
                        help="idle interval (s) after the memory reading, warm series only; 0 skips it")
    parser.add_argument("--clicks", type=int, default=2000, help="clicks on the grid after the font list")
    parser.add_argument("--before", help="another Tovalith executable (an older build) to run beside this one")
    parser.add_argument("--forget-fonts", action="store_true",
                        help="remove the record of Tovalith's first-frame fonts before every run")
    parser.add_argument("--noto", help="where the Noto packages are unpacked (default: BUILD/bench/noto)")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    series = args.series.split(",")
    noto = None
    if "many" in series or "fontlist" in series:
        noto = noto_fonts(args.noto or os.path.join(args.build, "bench", "noto"))
    tovalith, peers = programs(args.build, args.before and os.path.abspath(args.before))
    for name in series:
        run_series(name, args, tovalith, peers, noto)


if __name__ == "__main__":
    main()
