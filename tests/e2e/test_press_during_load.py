"""A press on the trigger box made while the program takes every font, right
after its first frame, is answered: with fontconfig's cache empty that
takes long enough for a whole press to begin and end in it."""

import ctypes
import ctypes.util
import shutil
import time
import unittest

from test_start_fonts import PALETTE_SIZE, USED, private_font_cache
from tovalith_e2e import Session

_xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

BOX = (4, 4)
# As a person holds the button.
HOLD = 0.08
# After the first frame has reached the X server: the first ones fall
# while every font is read.
DELAYS_MS = (0, 30, 60, 100, 300)


class PressDuringFontLoadTest(unittest.TestCase):

    def setUp(self):
        self.s = self.enterContext(Session())
        self.cache, self.env = private_font_cache(self.s)
        # The XTest connection is made beforehand: the press goes out at
        # its moment, with no program to start.
        self.dpy = _xlib.XOpenDisplay(self.s.display.encode())
        self.assertTrue(self.dpy)
        self.addCleanup(_xlib.XCloseDisplay, self.dpy)

    def button(self, down):
        _xtst.XTestFakeButtonEvent(self.dpy, 1, int(down), 0)
        _xlib.XFlush(self.dpy)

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

    def test_a_box_press_at_any_moment_after_the_first_pixels_is_answered(self):
        # The first start writes the record of its first frame's fonts.
        app = self.start()
        self.s.wait_mapped(self.palette(app))
        self.s.end(app)
        self.s.mousemove(*BOX)
        for delay in DELAYS_MS:
            with self.subTest(delay_ms=delay):
                app = self.start()
                try:
                    self.wait_first_frame(app)
                    time.sleep(delay / 1000)
                    self.button(True)
                    time.sleep(HOLD)
                    self.button(False)
                    palette = self.palette(app)
                    self.s.wait_unmapped(palette)
                    time.sleep(0.5)
                    self.assertFalse(self.s.mapped(palette), "answered once")
                finally:
                    self.s.end(app)


if __name__ == "__main__":
    unittest.main()
