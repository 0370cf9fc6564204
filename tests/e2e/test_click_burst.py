"""Clicks on the palette's grid as fast as a mouse can make them, into a Qt
editor (featherpad) and a GTK one (mousepad): every character arrives, once,
in the order of the clicks."""

import contextlib
import itertools
import time
import unittest

from tovalith_e2e import Session, WaitTimeout, wait_until

PALETTE_SIZE = (320, 695)
GRID_TOP = 27
CELL = 40
# Row 4 of the first page holds A to H. Runs of clicks on four cells in
# turn, so that a lost or doubled character shows in its run's length and a
# late one in the wrong run. The pointer rests between runs: under openbox a
# press made within milliseconds of a pointer move while another client
# sends keys may reach the palette at the position of the move after it.
CELLS = {(4, 0): "A", (4, 1): "B", (4, 2): "C", (4, 3): "D"}
RUN = 50
CLICKS = 1000
# 76 clicks a second, as `xdotool click --repeat 1000 --delay 13` makes them.
INTERVAL = 0.013
REST = 0.1


def first_difference(expected, actual):
    index = next((i for i, (e, a) in enumerate(zip(expected, actual)) if e != a), min(len(expected), len(actual)))
    return f"{len(actual)} of {len(expected)} characters; the first difference at {index}: " \
           f"expected {expected[index:index + 8]!r}, got {actual[index:index + 8]!r}"


class ClickBurstTest(unittest.TestCase):

    def burst_arrives_whole_and_in_order(self, program):
        with Session() as s:
            editor = s.open_editor(program=program)
            app = s.start_tovalith()
            palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
            state = s.state(palette)
            runs = list(itertools.islice(itertools.cycle(CELLS), CLICKS // RUN))
            expected = "".join(CELLS[cell] * RUN for cell in runs)
            owner = s.watch_clipboard_owner()
            xtest = s.xtest()
            for row, column in runs:
                xtest.clicks(state.x + column * CELL + CELL // 2, state.y + GRID_TOP + row * CELL + CELL // 2, RUN,
                             INTERVAL)
                time.sleep(REST)
            # Every click's entry has gone onto the clipboard, and its paste
            # keys straight after it, before the editor is asked to save: the
            # save's keys must not mix with the program's.
            # Should a click not reach the program at all, the text tells.
            with contextlib.suppress(WaitTimeout):
                wait_until(lambda: owner.changes() >= CLICKS, 60, f"{CLICKS} entries on the clipboard")
            time.sleep(0.2)
            self.assertTrue(editor.focused(), f"{program} lost the focus")
            text = ""

            def arrived():
                nonlocal text
                text = editor.text()
                return text == expected

            try:
                wait_until(arrived, 10, f"{program} to hold every character")
            except WaitTimeout:
                self.fail(f"{program}: {first_difference(expected, text)}")

    def test_a_thousand_clicks_at_76_a_second_reach_featherpad(self):
        self.burst_arrives_whole_and_in_order("featherpad")

    def test_a_thousand_clicks_at_76_a_second_reach_mousepad(self):
        self.burst_arrives_whole_and_in_order("mousepad")


if __name__ == "__main__":
    unittest.main()
