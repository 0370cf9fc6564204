#!/usr/bin/env python3
"""Start-up and idle figures of Tovalith beside a bare Qt window and gucharmap.

Each run gets its own Xvfb and openbox (the end-to-end harness's Session) and
measures one program: exec to its main window being mapped (first_map; for
Tovalith the palette, not the trigger box that maps before it), its resident
memory a few seconds later, then the CPU time it and the X server use over an
idle interval. Runs of the programs alternate, so drift of the machine spreads
over all of them; medians are printed.

With --cold-fonts every run starts with an empty fontconfig cache of its own,
as on the first start after fonts were installed; otherwise the system's
cache serves (the user's own cache starts empty in every run either way).
"""

import argparse
import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
sys.dont_write_bytecode = True  # keep the source tree clean

from tovalith_e2e import Session, wait_until  # noqa: E402

FIGURES = (
    ("map_ms", "exec to main window (ms)"),
    ("rss_mib", "resident memory (MiB)"),
    ("cpu_ms", "program CPU while idle (ms)"),
    ("server_cpu_ms", "Xvfb CPU while idle (ms)"),
)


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


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        kib = re.search(r"^VmRSS:\s+(\d+) kB", f.read(), re.M).group(1)
    return int(kib) / 1024


FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>{cache}</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
"""


def cold_fonts_env(session):
    """A fontconfig setup with the system's fonts and rules and an empty cache."""
    path = os.path.join(session.root, "fonts.conf")
    with open(path, "w", encoding="utf-8") as f:
        f.write(FONTS_CONF.format(cache=os.path.join(session.root, "fontcache")))
    return {"FONTCONFIG_FILE": path}


def measure(first_map, command, size, settle, idle, cold_fonts):
    with Session() as s:
        env = cold_fonts_env(s) if cold_fonts else None
        sized = ["--size", f"{size[0]}x{size[1]}"] if size else []
        probe = s.start([first_map, *sized, *command], name=os.path.basename(command[0]), env=env)
        line = wait_until(lambda: re.search(r"pid (\d+) map_ms ([\d.]+)", probe.stdout()) or not probe.running(),
                          60, f"a mapped window of {command[0]}")
        if line is True:
            raise RuntimeError(f"{command[0]} showed no window: {probe.stderr()}")
        pid = int(line.group(1))
        time.sleep(settle)
        figures = {"map_ms": float(line.group(2)), "rss_mib": rss_mib(pid)}
        program, server = cpu_ms(pid), cpu_ms(s.server_pid)
        time.sleep(idle)
        figures["cpu_ms"] = cpu_ms(pid) - program
        figures["server_cpu_ms"] = cpu_ms(s.server_pid) - server
        return figures


def ratio(a, b):
    return f"{a / b:.2f}" if b else "-"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build"), help="the CMake build folder")
    parser.add_argument("--runs", type=int, default=5, help="runs of each program")
    parser.add_argument("--idle", type=float, default=10.0, help="idle interval in seconds")
    parser.add_argument("--settle", type=float, default=3.0,
                        help="seconds from the main window to the memory reading and the idle interval")
    parser.add_argument("--cold-fonts", action="store_true", help="an empty fontconfig cache in every run")
    args = parser.parse_args()

    first_map = os.path.join(args.build, "bench", "startup", "first_map")
    # The command and the size of the window to wait for (None: the first).
    programs = {
        "Tovalith": ([os.path.join(args.build, "Tovalith.app", "Contents", "MacOS", "Tovalith")], (320, 695)),
        "bare Qt": ([os.path.join(args.build, "bench", "startup", "bare_qt_window")], None),
        "gucharmap": (["gucharmap"], None),
    }
    results = {name: [] for name in programs}
    for run in range(args.runs):
        for name, (command, size) in programs.items():
            results[name].append(measure(first_map, command, size, args.settle, args.idle, args.cold_fonts))
            print(f"run {run + 1}/{args.runs} {name}: "
                  + ", ".join(f"{key} {value:.1f}" for key, value in results[name][-1].items()),
                  file=sys.stderr)

    medians = {name: {key: statistics.median(r[key] for r in runs) for key, _ in FIGURES}
               for name, runs in results.items()}
    print(f"medians of {args.runs} runs; idle interval {args.idle:g} s, starting {args.settle:g} s "
          f"after the main window; {'cold' if args.cold_fonts else 'warm'} font cache")
    header = ["", *programs, "Tovalith/bare", "Tovalith/gucharmap"]
    rows = [header]
    for key, label in FIGURES:
        t, bare, guc = (medians[name][key] for name in programs)
        rows.append([label, f"{t:.1f}", f"{bare:.1f}", f"{guc:.1f}", ratio(t, bare), ratio(t, guc)])
    widths = [max(len(row[i]) for row in rows) for i in range(len(header))]
    for row in rows:
        print("  ".join([row[0].ljust(widths[0])] + [cell.rjust(w) for cell, w in zip(row[1:], widths[1:])]))


if __name__ == "__main__":
    main()
