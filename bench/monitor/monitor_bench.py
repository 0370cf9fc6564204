#!/usr/bin/env python3
"""Idle CPU of Tovalith's input monitor beside a naive poller, and the key
chord's release-to-palette latency.

Each program runs on its own Xvfb with openbox (the end-to-end harness's
Session). Idle: after a settling pause, the CPU time of the program and of
the X server over an interval in which nobody touches mouse or keyboard,
both as a percentage of one core. Tovalith polls every 5 ms for its whole
run; the naive poller is a bare Qt window whose 5 ms timer asks the server
for the pointer and the whole keymap each time; the floor is a C++ loop on a
5 ms timerfd with one XQueryPointer per firing and nothing else, the least
that a poll reading the pointer every 5 ms can cost. Runs alternate, so drift
of the machine spreads over all of them; medians are printed.

Latency: with Tovalith running, chord_latency holds Alt+Control, lets go and
times the release to the palette's MapNotify (the 100 ms release poll bounds
it), 20 samples by default.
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
sys.path.insert(0, os.path.join(REPO, "bench", "startup"))
sys.dont_write_bytecode = True  # keep the source tree clean

from startup_bench import cpu_ms  # noqa: E402
from tovalith_e2e import Session  # noqa: E402


def idle_cpu(command, settle, idle, ready):
    """Percent of one core used by the program and by the X server while idle."""
    with Session() as s:
        proc = s.start(command)
        ready(s, proc)
        time.sleep(settle)
        program, server = cpu_ms(proc.pid), cpu_ms(s.server_pid)
        time.sleep(idle)
        return {
            "program": (cpu_ms(proc.pid) - program) / (idle * 10),
            "server": (cpu_ms(s.server_pid) - server) / (idle * 10),
        }


def tovalith_ready(s, proc):
    proc.wait_for_log(r"^--- Tovalith --- ")
    s.wait_window(title="T", size=(11, 11))


def naive_ready(s, proc):
    s.wait_window(title="naive poller")


def floor_ready(s, proc):
    pass


def chord_latency(tool, tovalith, samples):
    with Session() as s:
        proc = s.start([tovalith])
        proc.wait_for_log(r"^--- Tovalith --- ")
        palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=proc.pid)
        out = s.run([tool, hex(palette.id), str(samples)], timeout=60 + samples * 2).stdout.decode()
        print(out, end="", file=sys.stderr)
        return [float(v) for v in re.findall(r"release_to_map_ms ([\d.]+)", out)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build"), help="the CMake build folder")
    parser.add_argument("--runs", type=int, default=3, help="idle runs of each program")
    parser.add_argument("--idle", type=float, default=30.0, help="idle interval in seconds")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds before the idle interval")
    parser.add_argument("--samples", type=int, default=20, help="chord releases timed")
    args = parser.parse_args()

    tovalith = os.path.join(args.build, "Tovalith.app", "Contents", "MacOS", "Tovalith")
    programs = {
        "Tovalith": ([tovalith], tovalith_ready),
        "naive poller": ([os.path.join(args.build, "bench", "monitor", "naive_poller")], naive_ready),
        "floor": ([os.path.join(args.build, "bench", "monitor", "floor_poller")], floor_ready),
    }
    results = {name: [] for name in programs}
    for run in range(args.runs):
        for name, (command, ready) in programs.items():
            results[name].append(idle_cpu(command, args.settle, args.idle, ready))
            r = results[name][-1]
            print(f"run {run + 1}/{args.runs} {name}: program {r['program']:.2f} %, X server {r['server']:.2f} %",
                  file=sys.stderr)

    print(f"idle CPU, % of one core, median of {args.runs} runs of {args.idle:g} s with the 5 ms poll running")
    rows = [("", "program", "X server", "sum")]
    sums = {}
    for name in programs:
        program = statistics.median(r["program"] for r in results[name])
        server = statistics.median(r["server"] for r in results[name])
        sums[name] = program + server
        rows.append((name, f"{program:.2f}", f"{server:.2f}", f"{program + server:.2f}"))
    widths = [max(len(row[i]) for row in rows) for i in range(4)]
    for row in rows:
        print("  ".join([row[0].ljust(widths[0])] + [c.rjust(w) for c, w in zip(row[1:], widths[1:])]))
    print(f"Tovalith / naive poller: {sums['Tovalith'] / sums['naive poller']:.2f} (goal: 0.50 or less); "
          f"floor / naive poller: {sums['floor'] / sums['naive poller']:.2f}")

    latencies = chord_latency(os.path.join(args.build, "bench", "monitor", "chord_latency"), tovalith, args.samples)
    print(f"chord release to palette shown: median {statistics.median(latencies):.1f} ms of {len(latencies)}, "
          f"min {min(latencies):.1f}, max {max(latencies):.1f} (bound: the 100 ms release poll)")


if __name__ == "__main__":
    main()
