#!/usr/bin/env python3
"""Time from a press on a palette grid cell to the character in an editor.

On its own Xvfb with openbox (the end-to-end harness's Session): paste_target,
a Qt editor that notes the monotonic time of each change of its text, has the
focus; Tovalith runs beside it. A button press on grid cell (4, 0) is made
through XTest right after the clock is read; the figure is the time until the
editor's text changed. The button is released 50 to 150 ms after the press,
as a person releases it (later if the character is not there yet), and the
next press follows one second (--period) after the one before. Prints the
median, the 95th percentile, the quartiles and the extremes of the presses;
with --baseline, the same for another Tovalith build, each round of
sessions alternating between the two. With --pairs N, each session is
followed by one of N pairs of clicks, the second 150 ms (--apart) after the
first, a second apart, whose figures are the times from the second press to
its character. With --burst N, by one of N clicks on the cell, --interval
apart, whose figures are the characters that arrived and the median and
worst time from a click to its character.
"""

import argparse
import contextlib
import os
import random
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
sys.dont_write_bytecode = True  # keep the source tree clean

from tovalith_e2e import Session, wait_until  # noqa: E402

CELL = (20, 27 + 4 * 40 + 20)


def changes(target):
    return [(int(t), int(n)) for t, n in re.findall(r"^changed (\d+) (\d+)$", target.stdout(), re.M)]


@contextlib.contextmanager
def editor_beside(build, tovalith):
    """A session where paste_target has the focus and Tovalith runs beside it;
    yields the session, paste_target's process and window, and the point of
    the grid cell on the screen."""
    with Session() as s:
        target = s.start([os.path.join(build, "bench", "latency", "paste_target")], name="paste_target")
        window = s.wait_window(title="paste_target", pid=target.pid)
        s.activate(window)
        app = s.start([tovalith], name="Tovalith")
        palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=(320, 695))
        state = s.state(palette)
        time.sleep(0.5)
        yield s, target, window, (state.x + CELL[0], state.y + CELL[1])


def presses(build, tovalith, count, period):
    """The latencies of count presses, period seconds apart, in milliseconds."""
    with editor_beside(build, tovalith) as (s, target, window, cell):
        xtest = s.xtest()
        xtest.move(*cell)
        latencies = []
        for press in range(count):
            if s.active_window() != window.id:
                raise RuntimeError("the editor lost the focus")
            seen = len(changes(target))
            start = time.monotonic_ns()
            xtest.button(True)
            changed = wait_until(lambda: changes(target)[seen:], 5, f"press {press + 1} to reach the editor")
            latencies.append((changed[0][0] - start) / 1e6)
            print(f"press {press + 1}: {latencies[-1]:.2f} ms", file=sys.stderr)
            # Released as a person releases it, 50 to 150 ms after the press.
            time.sleep(max(0.0, start / 1e9 + random.uniform(0.05, 0.15) - time.monotonic()))
            xtest.button(False)
            time.sleep(max(0.0, start / 1e9 + period - time.monotonic()))
        final = changes(target)[-1][1]
        if final != count:
            raise RuntimeError(f"the editor holds {final} characters after {count} presses")
        return latencies


def pairs(build, tovalith, count, apart):
    """The latencies of the second clicks of count pairs, the second pressed
    apart seconds after the first, the pairs a second apart, in
    milliseconds: the time from the second press until the editor's text
    holds its character."""
    with editor_beside(build, tovalith) as (s, target, window, cell):
        xtest = s.xtest()
        xtest.move(*cell)
        latencies = []
        for pair in range(count):
            if s.active_window() != window.id:
                raise RuntimeError("the editor lost the focus")
            seen = len(changes(target))
            first = time.monotonic_ns()
            xtest.button(True)
            time.sleep(max(0.0, first / 1e9 + random.uniform(0.05, 0.10) - time.monotonic()))
            xtest.button(False)
            time.sleep(max(0.0, first / 1e9 + apart - time.monotonic()))
            second = time.monotonic_ns()
            xtest.button(True)
            changed = wait_until(lambda: changes(target)[seen + 1:], 5, f"pair {pair + 1} to reach the editor")
            latencies.append((changed[0][0] - second) / 1e6)
            print(f"pair {pair + 1}: second click {latencies[-1]:.2f} ms", file=sys.stderr)
            time.sleep(max(0.0, second / 1e9 + random.uniform(0.05, 0.10) - time.monotonic()))
            xtest.button(False)
            time.sleep(max(0.0, first / 1e9 + 1.0 - time.monotonic()))
        final = changes(target)[-1][1]
        if final != 2 * count:
            raise RuntimeError(f"the editor holds {final} characters after {count} pairs of clicks")
        return latencies


def burst(build, tovalith, count, interval):
    """count clicks, one every interval seconds: the gap from each click to
    the arrival of its character (the editor's text reaching that length), in
    milliseconds, for the characters that arrived."""
    with editor_beside(build, tovalith) as (s, target, _, cell):
        pressed = s.xtest().clicks(*cell, count, interval)
        # Arrivals stop: nothing new for two seconds.
        seen = -1
        while seen != len(changes(target)):
            seen = len(changes(target))
            time.sleep(2)
        arrived = {}
        for when, length in changes(target):
            arrived.setdefault(length, when)
        return [(arrived[n + 1] - pressed[n]) / 1e6 for n in range(count) if n + 1 in arrived]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build"), help="the CMake build folder")
    parser.add_argument("--baseline", help="another Tovalith executable to measure after the build's")
    parser.add_argument("--presses", type=int, default=20, help="presses in each session")
    parser.add_argument("--rounds", type=int, default=1, help="sessions of each build, alternating")
    parser.add_argument("--period", type=float, default=1.0, help="seconds from one press to the next")
    parser.add_argument("--pairs", type=int, default=0, help="pairs of clicks after the presses (0: none)")
    parser.add_argument("--apart", type=float, default=0.15, help="seconds between the clicks of a pair")
    parser.add_argument("--burst", type=int, default=0, help="clicks of a burst after the presses (0: none)")
    parser.add_argument("--interval", type=float, default=0.013, help="seconds between the clicks of a burst")
    args = parser.parse_args()

    tovaliths = {"Tovalith": os.path.join(args.build, "Tovalith.app", "Contents", "MacOS", "Tovalith")}
    if args.baseline:
        tovaliths["Tovalith baseline"] = args.baseline
    results = {name: [] for name in tovaliths}
    seconds = {name: [] for name in tovaliths}
    bursts = {name: [] for name in tovaliths}
    for _ in range(args.rounds):
        for name, path in tovaliths.items():
            results[name] += presses(args.build, path, args.presses, args.period)
            if args.pairs:
                seconds[name] += pairs(args.build, path, args.pairs, args.apart)
            if args.burst:
                bursts[name].append(burst(args.build, path, args.burst, args.interval))
    def summary(latencies):
        q = statistics.quantiles(latencies, n=20)
        return (f"median {statistics.median(latencies):.2f} ms, 95th percentile {q[18]:.2f} ms "
                f"(quartiles {q[4]:.2f}, {q[14]:.2f}; min {min(latencies):.2f}, max {max(latencies):.2f})")

    for name, latencies in results.items():
        print(f"press to character in the editor, {name}, {len(latencies)} presses {args.period:g} s apart: "
              f"{summary(latencies)}")
    for name, latencies in seconds.items():
        if latencies:
            print(f"second of two clicks {args.apart * 1000:g} ms apart to its character, {name}, "
                  f"{len(latencies)} pairs: {summary(latencies)}")
    for name, runs in bursts.items():
        for gaps in runs:
            print(f"burst of {args.burst} clicks {args.interval * 1000:g} ms apart, {name}: {len(gaps)} characters "
                  f"arrived; click to character median {statistics.median(gaps):.1f} ms, "
                  f"worst {max(gaps):.1f} ms")


if __name__ == "__main__":
    main()
