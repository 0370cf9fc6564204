#!/usr/bin/env python3
"""CPU and wake-ups of Tovalith's input monitor beside other programs, idle
and under input, and the key chord's release-to-palette latency.

Each measurement runs one program on its own Xvfb with openbox (the
end-to-end harness's Session). The program is started once and ended (its
one-off first run on that X server), started again, given a settling pause,
then measured over an interval: the CPU time of the program and of the X
server as a percentage of one core, and the program's wake-ups a second (the
voluntary context switches of all its threads: each is a sleep that ended).
Runs alternate between the programs, so drift of the machine spreads over
all of them; medians are printed.

Programs: Tovalith; with --baseline, another Tovalith build (the code before
a change) measured in the same runs; naive_poller, a bare Qt window whose
5 ms timer asks the server for the pointer and the whole keymap each time;
floor_poller, a 5 ms timerfd with one XQueryPointer per firing and nothing
else, the least a 5 ms poll can cost; gucharmap, a character map a user
might pick instead.

Scenarios:
- idle, palette shown: nobody touches anything (all programs);
- idle, palette hidden: hidden by one Alt+Control chord (Tovalith);
- idle, pointer in the menu-bar zone: moved to (100, 0) by a device motion
  (XTest), then left there (Tovalith);
- page button held: the button pressed on the palette's page-after button
  for the whole interval (Tovalith);
- pointer moving: XTest motion every 8 ms along a circle on the empty right
  half of the screen for the whole interval (all programs).

Latency: with Tovalith running, chord_latency holds Alt+Control, lets go at
a random moment and times the release to the palette's MapNotify, 20 samples
by default, for each Tovalith build.
"""

import argparse
import math
import os
import re
import signal
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
sys.dont_write_bytecode = True  # keep the source tree clean

from tovalith_e2e import Session, wait_until  # noqa: E402

PALETTE_SIZE = (320, 695)
PAGE_AFTER = (235 + 13, 13)  # in the palette
ZONE_POINT = (100, 0)


def per_thread(pid, field):
    """A count of each thread of the process now, by thread id: "cpu" its
    time on a CPU in ms (schedstat), "wakeups" its voluntary context
    switches (status; each is a sleep that ended)."""
    counts = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            if field == "cpu":
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    counts[task] = int(f.read().split()[0]) / 1e6
            else:
                with open(f"/proc/{pid}/task/{task}/status") as f:
                    counts[task] = int(re.search(r"^voluntary_ctxt_switches:\s+(\d+)", f.read(), re.M).group(1))
        except FileNotFoundError:
            continue
    return counts


def grown(before, after):
    """What the threads alive at the end added since the start; a thread that
    ended meanwhile takes its share along and counts for nothing."""
    return sum(value - before.get(task, 0) for task, value in after.items())


# --- programs: how to know each one is up ---------------------------------

def tovalith_ready(s, proc):
    proc.wait_for_log(r"^--- Tovalith --- ")
    return s.wait_window(title="Tovalith", wm_class="Tovalith", pid=proc.pid, size=PALETTE_SIZE)


def naive_ready(s, proc):
    return s.wait_window(title="naive poller")


def floor_ready(s, proc):
    return None


def gucharmap_ready(s, proc):
    return wait_until(lambda: [w for w in s.find_windows(pid=proc.pid) if s.mapped(w)], 20, "gucharmap's window")[0]


# --- what happens before and during the interval --------------------------

def hide_palette(s, xtest, palette):
    s.keydown("alt+ctrl")
    time.sleep(0.3)
    s.keyup("alt+ctrl")
    s.wait_unmapped(palette)


def rest_in_zone(s, xtest, palette):
    xtest.move(*ZONE_POINT)


def point_at_page_after(s, xtest, palette):
    state = s.state(palette)
    xtest.move(state.x + PAGE_AFTER[0], state.y + PAGE_AFTER[1])


def hold_button(xtest, seconds):
    xtest.button(True)
    time.sleep(seconds)
    xtest.button(False)


def move_pointer(xtest, seconds):
    end = time.monotonic() + seconds
    while (now := time.monotonic()) < end:
        angle = now * 2 * math.pi / 2  # one turn in 2 s
        xtest.move(int(960 + 200 * math.cos(angle)), int(400 + 200 * math.sin(angle)))
        time.sleep(0.008)


def measure(command, ready, settle, seconds, prepare=None, activity=None):
    with Session() as s:
        first = s.start(command)
        ready(s, first)
        os.killpg(first.pid, signal.SIGTERM)
        first.wait()
        proc = s.start(command)
        window = ready(s, proc)
        xtest = s.xtest()
        if prepare:
            prepare(s, xtest, window)
        time.sleep(settle)
        before = {"program": per_thread(proc.pid, "cpu"), "server": per_thread(s.server_pid, "cpu"),
                  "wakeups": per_thread(proc.pid, "wakeups")}
        start = time.monotonic()
        if activity:
            activity(xtest, seconds)
        else:
            time.sleep(seconds)
        elapsed = time.monotonic() - start
        return {
            "program": grown(before["program"], per_thread(proc.pid, "cpu")) / (elapsed * 10),
            "server": grown(before["server"], per_thread(s.server_pid, "cpu")) / (elapsed * 10),
            "wakeups": grown(before["wakeups"], per_thread(proc.pid, "wakeups")) / elapsed,
        }


def chord_latency(tool, tovalith, samples):
    with Session() as s:
        proc = s.start([tovalith])
        palette = tovalith_ready(s, proc)
        out = s.run([tool, hex(palette.id), str(samples)], timeout=60 + samples * 2).stdout.decode()
        print(out, end="", file=sys.stderr)
        return [float(v) for v in re.findall(r"release_to_map_ms ([\d.]+)", out)]


def print_table(title, results):
    print(title)
    rows = [("", "program %", "X server %", "sum %", "wake-ups/s")]
    for name, runs in results.items():
        med = {key: statistics.median(r[key] for r in runs) for key in ("program", "server", "wakeups")}
        rows.append((name, f"{med['program']:.3f}", f"{med['server']:.3f}", f"{med['program'] + med['server']:.3f}",
                     f"{med['wakeups']:.1f}"))
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for row in rows:
        print("  " + "  ".join([row[0].ljust(widths[0])] + [c.rjust(w) for c, w in zip(row[1:], widths[1:])]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build"), help="the CMake build folder")
    parser.add_argument("--baseline", help="another Tovalith executable to measure beside the build's")
    parser.add_argument("--runs", type=int, default=3, help="runs of each program in each scenario")
    parser.add_argument("--idle", type=float, default=30.0, help="idle interval in seconds")
    parser.add_argument("--active", type=float, default=10.0, help="interval with a held button or a moving pointer")
    parser.add_argument("--settle", type=float, default=3.0, help="seconds before each interval")
    parser.add_argument("--samples", type=int, default=20, help="chord releases timed")
    parser.add_argument("--only", help="run only the scenarios whose name contains this text")
    args = parser.parse_args()

    tovaliths = {"Tovalith": os.path.join(args.build, "Tovalith.app", "Contents", "MacOS", "Tovalith")}
    if args.baseline:
        tovaliths["Tovalith baseline"] = args.baseline
    programs = {name: ([path], tovalith_ready) for name, path in tovaliths.items()}
    peers = {
        "naive poller": ([os.path.join(args.build, "bench", "monitor", "naive_poller")], naive_ready),
        "floor poller": ([os.path.join(args.build, "bench", "monitor", "floor_poller")], floor_ready),
        "gucharmap": (["gucharmap"], gucharmap_ready),
    }
    everyone = {**programs, **peers}
    scenarios = [
        ("idle, palette shown", everyone, args.idle, None, None),
        ("idle, palette hidden", programs, args.idle, hide_palette, None),
        ("idle, pointer resting in the menu-bar zone", programs, args.idle, rest_in_zone, None),
        ("page-after button held", programs, args.active, point_at_page_after, hold_button),
        ("pointer moving", everyone, args.active, None, move_pointer),
    ]
    scenarios = [sc for sc in scenarios if not args.only or args.only in sc[0]]

    for title, who, seconds, prepare, activity in scenarios:
        results = {name: [] for name in who}
        for run in range(args.runs):
            for name, (command, ready) in who.items():
                r = measure(command, ready, args.settle, seconds, prepare, activity)
                results[name].append(r)
                print(f"{title}, run {run + 1}/{args.runs}, {name}: program {r['program']:.3f} %, "
                      f"X server {r['server']:.3f} %, {r['wakeups']:.1f} wake-ups/s", file=sys.stderr)
        print_table(f"{title}: medians of {args.runs} runs of {seconds:g} s", results)
        sys.stdout.flush()

    if not args.only or "chord" in args.only:
        tool = os.path.join(args.build, "bench", "monitor", "chord_latency")
        for name, path in tovaliths.items():
            latencies = chord_latency(tool, path, args.samples)
            print(f"chord release to palette shown, {name}: median {statistics.median(latencies):.1f} ms of "
                  f"{len(latencies)}, min {min(latencies):.1f}, max {max(latencies):.1f}")


if __name__ == "__main__":
    main()
