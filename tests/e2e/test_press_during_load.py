"""A press on the trigger box made while the program takes every font, right
after its first frame, is answered: with fontconfig's cache empty that
takes long enough for a whole press to begin and end in it, and for the
pointer to have moved on before the program reads the press."""

import shutil
import time
import unittest

from test_start_fonts import PALETTE_SIZE, USED, private_font_cache
from tovalith_e2e import Session

BOX = (4, 4)
# Far from the box and from the palette beside it.
ELSEWHERE = (1000, 600)
# As a person holds the button.
HOLD = 0.08
# (ms after the first frame has reached the X server that the press
# starts, ms after the release that the pointer moves on, None: it stays
# on the box): the first ones fall while every font is read. A pointer
# that moves on at once, or as a person's does, has left the box long
# before the fonts are read.
CASES = (
    (0, None), (30, None), (60, None), (100, None), (300, None),
    (0, 0), (30, 0), (100, 0), (30, 300), (100, 300),
)


class PressDuringFontLoadTest(unittest.TestCase):

    def setUp(self):
        self.s = self.enterContext(Session())
        self.cache, self.env = private_font_cache(self.s)
        # Made beforehand: each event goes out at its moment, with no
        # program to start.
        self.xtest = self.s.xtest()

    def start(self):
        """Starts the program with fontconfig's cache empty."""
        shutil.rmtree(self.cache, ignore_errors=True)
        return self.s.start_tovalith(env=self.env)

    def palette(self, app):
        return self.s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE, mapped=None)

    def wait_first_frame(self, app):
        """Returns as soon as the program logs that its first frame, drawn
        from the remembered fonts, is on the screen and every font is taken
        next."""
        end = time.monotonic() + 10
        while USED not in app.stderr():
            self.assertLess(time.monotonic(), end, f"no first frame from the remembered fonts:\n{app.stderr()}")
            time.sleep(0.001)

    def test_a_box_press_at_any_moment_after_the_first_pixels_is_answered_wherever_the_pointer_goes(self):
        # The first start writes the record of its first frame's fonts.
        app = self.start()
        self.s.wait_mapped(self.palette(app))
        self.s.end(app)
        for delay, move_on in CASES:
            with self.subTest(delay_ms=delay, moves_on_ms=move_on):
                self.xtest.move(*BOX)
                app = self.start()
                try:
                    self.wait_first_frame(app)
                    time.sleep(delay / 1000)
                    self.xtest.button(True)
                    time.sleep(HOLD)
                    self.xtest.button(False)
                    if move_on is not None:
                        time.sleep(move_on / 1000)
                        self.xtest.move(*ELSEWHERE)
                    palette = self.palette(app)
                    self.s.wait_unmapped(palette)
                    time.sleep(0.5)
                    self.assertFalse(self.s.mapped(palette), "answered once")
                finally:
                    self.s.end(app)


if __name__ == "__main__":
    unittest.main()
