"""Clicks on the palette's grid as fast as a mouse can make them, into a Qt
editor (featherpad) and a GTK one (mousepad): every character arrives, once,
in the order of the clicks; also with a left-handed button map, whose
primary button is the physical button 3, under openbox and fluxbox."""

import contextlib
import itertools
import time
import unittest

from tovalith_e2e import Session, WaitTimeout, wait_for_text, wait_until

PALETTE_SIZE = (320, 695)
GRID_TOP = 27
CELL = 40
# Row 4 of the first page holds A to H.
ONE_CELL = {(4, 0): "A"}
# Runs of clicks on four cells in turn, so that a lost or doubled character
# shows in its run's length and a late one in the wrong run.
FOUR_CELLS = {(4, 0): "A", (4, 1): "B", (4, 2): "C", (4, 3): "D"}
RUN = 50
CLICKS = 1000
# 76 clicks a second, as `xdotool click --repeat 1000 --delay 13` makes them.
INTERVAL = 0.013
# A left-handed mouse: the physical button 3 is the primary one.
LEFT_HANDED = "3 2 1"


class ClickBurstTest(unittest.TestCase):

    def burst_arrives_whole_and_in_order(self, program, cells, run, window_manager=True, pointer_map=None,
                                         button=1):
        with Session(window_manager=window_manager) as s:
            if pointer_map:
                s.run(["xmodmap", "-e", f"pointer = {pointer_map}"])
            editor = s.open_editor(program=program)
            app = s.start_tovalith()
            palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
            state = s.state(palette)
            runs = list(itertools.islice(itertools.cycle(cells), CLICKS // run))
            expected = "".join(cells[cell] * run for cell in runs)
            owner = s.watch_clipboard_owner()
            xtest = s.xtest()
            for index, (row, column) in enumerate(runs):
                xtest.clicks(state.x + column * CELL + CELL // 2, state.y + GRID_TOP + row * CELL + CELL // 2, run,
                             INTERVAL, button)
                # The pointer moves on once every click of the run has put its
                # entry on the clipboard; should a click not reach the program
                # at all, the text tells.
                taken = (index + 1) * run
                with contextlib.suppress(WaitTimeout):
                    wait_until(lambda: owner.changes() >= taken, 10, f"{taken} entries on the clipboard")
            # Every click's entry has gone onto the clipboard, and its paste
            # keys straight after it, before the editor is asked to save: the
            # save's keys must not mix with the program's.
            time.sleep(0.2)
            self.assertTrue(editor.focused(), f"{program} lost the focus")
            wait_for_text(editor, expected, program)

    def test_a_thousand_clicks_at_76_a_second_on_one_cell_reach_featherpad(self):
        self.burst_arrives_whole_and_in_order("featherpad", ONE_CELL, CLICKS)

    def test_a_thousand_clicks_at_76_a_second_on_one_cell_reach_mousepad(self):
        self.burst_arrives_whole_and_in_order("mousepad", ONE_CELL, CLICKS)

    def test_a_thousand_left_handed_clicks_reach_featherpad_under_openbox(self):
        self.burst_arrives_whole_and_in_order("featherpad", ONE_CELL, CLICKS, "openbox", LEFT_HANDED, 3)

    def test_a_thousand_left_handed_clicks_reach_featherpad_under_fluxbox(self):
        self.burst_arrives_whole_and_in_order("featherpad", ONE_CELL, CLICKS, "fluxbox", LEFT_HANDED, 3)

    def test_runs_of_clicks_on_four_cells_reach_featherpad_in_order(self):
        self.burst_arrives_whole_and_in_order("featherpad", FOUR_CELLS, RUN)

    def test_runs_of_clicks_on_four_cells_reach_mousepad_in_order(self):
        self.burst_arrives_whole_and_in_order("mousepad", FOUR_CELLS, RUN)


if __name__ == "__main__":
    unittest.main()
