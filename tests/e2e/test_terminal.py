"""Started from a terminal on the desktops people have, Tovalith says in one
line where its box is, how to call the palette and how to quit, and normal
use (a character entered into an editor, a block picked, Escape) writes
nothing on standard error; its diary goes to the system log, and to standard
error only when TOVALITH_DEBUG_LOG asks for it."""

import re
import time
import unittest

from test_desktops import DESKTOPS, save_state
from tovalith_e2e import Session, wait_until

PALETTE_SIZE = (320, 695)
GRID_TOP = 27
CELL = 40
BLOCK_BUTTON = (95 + 60, 13)
# A row of the block list some rows below Latin-1 Supplement, its second.
BLOCK_ROW = (54 + 120, 27 + 110)
HINT = (r'^Tovalith runs: click the small "T" box in the top (left|right) corner of the primary screen, '
        r'or press Alt\+Ctrl, to show or hide the palette; to quit, right-click the box and choose Quit\.$')


class TerminalTest(unittest.TestCase):

    def use(self, s, env, corner="Left"):
        """Starts Tovalith from a terminal with the corner saved, enters a
        character into an editor, picks a block and sends the palette away
        with Escape; returns the program's process."""
        save_state(s, corner)
        editor = s.open_editor()
        app = s.start_tovalith(env=env, terminal=True)
        palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
        state = s.state(palette)

        def press(x, y):
            s.press(state.x + x, state.y + y)

        # The saved grid starts at U+0100; column 1 of its first row.
        press(CELL + CELL // 2, GRID_TOP + CELL // 2)
        wait_until(lambda: editor.text() == "\u0101", 5, "the editor to hold the character")
        press(*BLOCK_BUTTON)
        time.sleep(0.3)
        press(*BLOCK_ROW)
        # The list retires; the first cell is now the picked block's.
        time.sleep(0.5)
        press(CELL // 2, GRID_TOP + CELL // 2)
        text = wait_until(lambda: (lambda t: t if len(t) == 2 else None)(editor.text()), 5, "a second character")
        self.assertNotEqual(text[1], "\u0100", "no other block was picked")
        s.key("Escape")
        s.wait_unmapped(palette)
        return app

    def test_normal_use_writes_nothing_on_standard_error_and_the_terminal_is_told_how_to_use_it(self):
        for index, desktop in enumerate(DESKTOPS):
            corner = ("Left", "Right")[index % 2]
            with self.subTest(desktop=desktop.name, corner=corner), \
                    Session(screen=desktop.screen, monitors=list(desktop.monitors),
                            window_manager=desktop.window_manager) as s:
                if desktop.panel:
                    s.add_panel(*desktop.panel)
                app = self.use(s, {"TOVALITH_DEBUG_LOG": None}, corner)
                time.sleep(0.5)
                self.assertEqual(app.stderr(), "")
                lines = app.stdout().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertEqual(re.match(HINT, lines[0]).group(1), corner.lower(), lines[0])

    def test_the_diary_comes_on_standard_error_when_asked_for(self):
        with Session() as s:
            app = self.use(s, {"TOVALITH_DEBUG_LOG": "1"})
            wait_until(lambda: "ESC detected -- Closing MainWindow." in app.log_lines(), 5, "the Escape line")
            self.assertTrue(any(re.match(r"^--- Tovalith --- \d+ ", line) for line in app.log_lines()),
                            app.stderr())
            self.assertTrue(re.match(HINT, app.stdout().strip()), app.stdout())


if __name__ == "__main__":
    unittest.main()
