#!/usr/bin/env python3
"""Time from a press on a palette grid cell to the character in an editor.

On its own Xvfb with openbox (the end-to-end harness's Session): paste_target,
a Qt editor that notes the monotonic time of each change of its text, has the
focus; Tovalith runs beside it. A button press on grid cell (4, 0) is made
through XTest right after the clock is read; the figure is the time until the
editor's text changed. The button is released once the character is there,
and the next press follows a pause. Prints the median, the 95th percentile,
the quartiles and the extremes of the presses; with --baseline, the same for
another Tovalith build, each round of sessions alternating between the two.
"""

import argparse
import ctypes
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

CELL = (20, 27 + 4 * 40 + 20)


class XTest:
    """Button presses through XTest on a connection of our own."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open {display}")

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XSync(self.dpy, 0)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)


def changes(target):
    return [(int(t), int(n)) for t, n in re.findall(r"^changed (\d+) (\d+)$", target.stdout(), re.M)]


def presses(build, tovalith, count, pause):
    """The latencies of count presses, in milliseconds."""
    with Session() as s:
        target = s.start([os.path.join(build, "bench", "latency", "paste_target")], name="paste_target")
        window = s.wait_window(title="paste_target", pid=target.pid)
        s.activate(window)
        app = s.start([tovalith], name="Tovalith")
        palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=(320, 695))
        state = s.state(palette)
        xtest = XTest(s.display)
        xtest.move(state.x + CELL[0], state.y + CELL[1])
        time.sleep(0.5)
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
            xtest.button(False)
            time.sleep(pause)
        final = changes(target)[-1][1]
        if final != count:
            raise RuntimeError(f"the editor holds {final} characters after {count} presses")
        return latencies


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(REPO, "build"), help="the CMake build folder")
    parser.add_argument("--baseline", help="another Tovalith executable to measure after the build's")
    parser.add_argument("--presses", type=int, default=20, help="presses in each session")
    parser.add_argument("--rounds", type=int, default=1, help="sessions of each build, alternating")
    parser.add_argument("--pause", type=float, default=0.3, help="seconds between presses")
    args = parser.parse_args()

    tovaliths = {"Tovalith": os.path.join(args.build, "Tovalith.app", "Contents", "MacOS", "Tovalith")}
    if args.baseline:
        tovaliths["Tovalith baseline"] = args.baseline
    results = {name: [] for name in tovaliths}
    for _ in range(args.rounds):
        for name, path in tovaliths.items():
            results[name] += presses(args.build, path, args.presses, args.pause)
    for name, latencies in results.items():
        q = statistics.quantiles(latencies, n=20)
        print(f"press to character in the editor, {name}, {len(latencies)} presses: median "
              f"{statistics.median(latencies):.2f} ms, 95th percentile {q[18]:.2f} ms "
              f"(quartiles {q[4]:.2f}, {q[14]:.2f}; min {min(latencies):.2f}, max {max(latencies):.2f})")


if __name__ == "__main__":
    main()
