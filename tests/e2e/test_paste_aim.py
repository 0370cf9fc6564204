"""Where and when a clicked character is pasted: only into the application
that had the focus when it was clicked, within 400 ms of the click however
many clicks came before it, paced by the application being pasted into and
not by a clipboard manager reading every entry, and never over what the
user copied meanwhile.

xterm stands for a program that never asks for the clipboard on Control+V;
featherpad and mousepad paste."""

import os
import sys
import time
import unittest

from tovalith_e2e import Session, WaitTimeout, wait_for_text, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))
PALETTE_SIZE = (320, 695)
GRID_TOP = 27
CELL = 40
# Row 4 of the first page holds A to H.
LETTERS = "ABCD"
WINDOW_MANAGERS = ("openbox", "fluxbox")
# What the README promises: no click waits longer than this after it was made.
BOUND = 0.400
# What a machine running the test adds between a click and the harness seeing
# its entry on the clipboard.
SLACK = 0.150
# 76 clicks a second, as `xdotool click --repeat 1000 --delay 13` makes them.
INTERVAL = 0.013
# The program's diary line when a character is not pasted.
NOT_PASTED = "not pasted"


class Desktop:
    """A session with the palette shown beside the programs a test opened."""

    def __init__(self, session):
        self.s = session
        self.app = None
        self.state = None
        self.xtest = None

    def start_palette(self):
        self.app = self.s.start_tovalith()
        palette = self.s.wait_window(title="Tovalith", wm_class="Tovalith", pid=self.app.pid, size=PALETTE_SIZE)
        self.state = self.s.state(palette)
        self.xtest = self.s.xtest()

    def point(self, letter):
        column = LETTERS.index(letter)
        return self.state.x + column * CELL + CELL // 2, self.state.y + GRID_TOP + 4 * CELL + CELL // 2

    def click(self, letter):
        """A click on the letter's cell, the press and release straight after
        each other; returns the time.monotonic() of the press."""
        self.xtest.move(*self.point(letter))
        pressed = time.monotonic()
        self.xtest.button(True)
        self.xtest.button(False)
        return pressed


def sleep_until(moment):
    time.sleep(max(0.0, moment - time.monotonic()))


class PasteAimTest(unittest.TestCase):

    def test_a_character_waiting_for_its_turn_is_not_pasted_into_the_window_activated_meanwhile(self):
        for wm in WINDOW_MANAGERS:
            with self.subTest(window_manager=wm), Session(window_manager=wm) as s:
                editor = s.open_editor()
                s.open_terminal()
                d = Desktop(s)
                d.start_palette()
                first = d.click("A")
                sleep_until(first + 0.080)
                d.click("B")
                sleep_until(first + 0.150)
                editor.focus()
                time.sleep(1.0)
                self.assertEqual(editor.text(), "", f"{wm}: a character aimed at xterm reached featherpad")
                self.assertIn(NOT_PASTED, d.app.stderr(), f"{wm}: no diary line for the character not pasted")

    def test_a_burst_aimed_at_a_terminal_does_not_land_in_the_window_activated_a_second_later(self):
        for wm in WINDOW_MANAGERS:
            with self.subTest(window_manager=wm), Session(window_manager=wm) as s:
                editor = s.open_editor()
                s.open_terminal()
                d = Desktop(s)
                d.start_palette()
                pressed = d.xtest.clicks(*d.point("A"), 20, INTERVAL)
                sleep_until(pressed[0] / 1e9 + 1.0)
                editor.focus()
                time.sleep(1.0)
                text = editor.text()
                self.assertEqual(text, "", f"{wm}: {len(text)} of 20 characters aimed at xterm reached featherpad")

    def test_no_click_into_a_terminal_waits_longer_than_the_bound_however_many_came_before(self):
        with Session() as s:
            s.open_terminal()
            d = Desktop(s)
            d.start_palette()
            owners = s.time_clipboard_owners()
            for count, interval in ((5, 0.100), (100, INTERVAL)):
                before = len(owners.times())
                pressed = d.xtest.clicks(*d.point("A"), count, interval)
                with self.subTest(clicks=count, apart=interval):
                    try:
                        wait_until(lambda: len(owners.times()) >= before + count, pressed[-1] / 1e9 - time.monotonic()
                                   + BOUND + 2.0, f"{count} entries on the clipboard")
                    except WaitTimeout:
                        pass
                    entered = owners.times()[before:before + count]
                    waits = [round((e - p) / 1e6) for p, e in zip(pressed, entered)]
                    self.assertEqual(len(entered), count, f"entries for {len(entered)} of {count} clicks; "
                                                          f"waits in ms: {waits}")
                    self.assertLessEqual(max(waits), (BOUND + SLACK) * 1000, f"waits in ms: {waits}")
                # The next series starts once this one has gone out.
                time.sleep(1.0)

    def test_a_clipboard_manager_reading_every_entry_does_not_pace_the_pastes(self):
        # 400 clicks at 76 a second, in runs of 100 on the four cells in turn,
        # so that a lost character shows in its run's length and one pasted
        # out of turn in the wrong run. The pointer moves on once every click
        # of the run has put its entry on the clipboard.
        run = 100
        for program in ("featherpad", "mousepad"):
            with self.subTest(editor=program), Session() as s:
                manager = s.start([sys.executable, os.path.join(HERE, "clipboard_manager.py")],
                                  name="clipboard_manager")
                wait_until(lambda: "ready" in manager.stdout(), 10, "the clipboard manager to start")
                editor = s.open_editor(program=program)
                d = Desktop(s)
                d.start_palette()
                owner = s.watch_clipboard_owner()
                for index, letter in enumerate(LETTERS):
                    d.xtest.clicks(*d.point(letter), run, INTERVAL)
                    taken = (index + 1) * run
                    try:
                        wait_until(lambda: owner.changes() >= taken, 20, f"{taken} entries on the clipboard")
                    except WaitTimeout:
                        pass
                time.sleep(0.2)
                self.assertTrue(editor.focused(), f"{program} lost the focus")
                reads = manager.stdout().count("read ")
                self.assertGreaterEqual(reads, run, "the clipboard manager read few of the entries")
                expected = "".join(letter * run for letter in LETTERS)
                wait_for_text(editor, expected, f"{program} (the manager read {reads} entries)")

    def test_what_the_user_copies_while_characters_wait_stays_on_the_clipboard(self):
        for wm in WINDOW_MANAGERS:
            with self.subTest(window_manager=wm), Session(window_manager=wm) as s:
                s.open_terminal()
                d = Desktop(s)
                d.start_palette()
                copied = os.path.join(s.root, "copied.txt")
                with open(copied, "w", encoding="utf-8") as f:
                    f.write("zz")
                first = d.click("A")
                sleep_until(first + 0.080)
                second = d.click("B")
                sleep_until(second + 0.100)
                # xclip serves the selection from a process of its own until
                # another program takes it.
                s.start(["xclip", "-selection", "clipboard", "-i", copied], name="xclip")
                time.sleep(1.0)
                self.assertEqual(s.clipboard(), b"zz", f"{wm}: the user's copy was replaced")
                self.assertIn(NOT_PASTED, d.app.stderr(), f"{wm}: no diary line for the character not pasted")


if __name__ == "__main__":
    unittest.main()
