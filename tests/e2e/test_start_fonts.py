"""A start remembers the fonts its first frame drew with; the next one,
the fonts and font rules unchanged, draws its first frame from them alone,
then takes every font. What shows is the same at every moment: the first
frame is the last, and it is what a start without the record shows. A
record that no longer holds is not used, and is written anew."""

import os
import shutil
import time
import unittest

from tovalith_e2e import DEFAULT_TIMEOUT, Session, xwd_to_rgb

PALETTE_SIZE = (320, 695)
RECORD = "com.orvelsoftware.tovalith-fonts"
USED = "The first frame was drawn from the"
# The system's fonts and rules, with a cache of the session's own: emptied,
# it makes fontconfig read every font file again, which keeps the first
# frame on the screen long enough to be seen before every font is taken.
FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>{cache}</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
"""


def distinct_colours(rows):
    return len({row[i:i + 3] for row in rows for i in range(0, len(row), 3)})


def private_font_cache(s):
    """A fontconfig set-up of the session's own, whose cache folder a test
    can empty: the folder and the environment that chooses it."""
    cache = os.path.join(s.root, "fontcache")
    conf = os.path.join(s.root, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write(FONTS_CONF.format(cache=cache))
    return cache, {"FONTCONFIG_FILE": conf}


class FirstFrameFontsTest(unittest.TestCase):

    def setUp(self):
        self.s = self.enterContext(Session())
        self.cache, self.env = private_font_cache(self.s)
        self.record = os.path.join(self.s.env["XDG_CACHE_HOME"], RECORD)

    def start(self, program=None):
        """Starts the program (or another build of it) with fontconfig's
        cache empty and returns its log and every different picture of the
        palette from its first drawing on, for two seconds."""
        shutil.rmtree(self.cache, ignore_errors=True)
        if program:
            app = self.s.start([program], name="Tovalith", env=self.env)
        else:
            app = self.s.start_tovalith(env=self.env)
        palette = self.s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
        frames = []
        # An unoptimised build reading every font may take seconds to draw.
        end = time.monotonic() + DEFAULT_TIMEOUT
        while time.monotonic() < end:
            _, _, rows = xwd_to_rgb(self.s.run(["xwd", "-silent", "-id", palette.hex_id]).stdout)
            # Before the first drawing the window is plain.
            if distinct_colours(rows) >= 8 and (not frames or frames[-1] != rows):
                if not frames:
                    end = time.monotonic() + 2
                frames.append(rows)
        self.s.end(app)
        return app.stderr(), frames

    def test_the_first_frame_from_the_remembered_fonts_is_what_every_font_shows(self):
        log, frames = self.start()
        self.assertNotIn(USED, log)
        self.assertTrue(os.path.exists(self.record), "the first frame's fonts are remembered")
        self.assertEqual(len(frames), 1, "a start without the record draws its content once")
        everything = frames[0]

        log, frames = self.start()
        self.assertIn(USED, log)
        self.assertEqual(len(frames), 1, "the first frame from the remembered fonts is redrawn the same")
        self.assertTrue(frames[0] == everything, "the palette shows as a start without the record shows it")

    def test_a_build_without_the_toolkits_private_font_parts_reads_every_font_and_shows_the_same(self):
        # Built for a Qt version whose private font parts it was not tested
        # with, the program keeps no record and uses none.
        untested = os.environ.get("TOVALITH_UNTESTED_QT_BIN")
        if not untested:
            self.skipTest("TOVALITH_UNTESTED_QT_BIN names no such build")
        log, frames = self.start(untested)
        self.assertFalse(os.path.exists(self.record), "nothing is remembered")
        self.assertEqual(len(frames), 1, "the content is drawn once")
        without_record = frames[0]

        _, frames = self.start()
        self.assertTrue(os.path.exists(self.record))
        self.assertTrue(frames[0] == without_record, "the palette shows as the build with the record shows it")

        log, frames = self.start(untested)
        self.assertNotIn(USED, log)
        self.assertEqual(len(frames), 1)
        self.assertTrue(frames[0] == without_record, "a record left by another build changes nothing")

    def test_a_font_the_first_frame_did_not_ask_for_takes_every_font_before_it_is_drawn(self):
        self.start()
        # The grid's font, as if another had been picked since.
        session = os.path.join(self.s.env["XDG_DATA_HOME"], "com.orvelsoftware.tovalith", "sessionstate.tsv")
        with open(session, encoding="utf-8") as f:
            state = f.read()
        self.assertIn("CurrentFont\tLucida Grande\n", state)
        with open(session, "w", encoding="utf-8") as f:
            f.write(state.replace("CurrentFont\tLucida Grande\n", "CurrentFont\tDejaVu Serif\n"))
        log, frames = self.start()
        self.assertEqual(len(frames), 1, "the grid is drawn once, in its font")
        self.assertNotIn(USED, log)
        os.remove(self.record)
        _, without_record = self.start()
        self.assertTrue(frames[0] == without_record[0], "the palette shows as a start without the record shows it")

    def test_a_record_that_no_longer_holds_is_not_used_and_is_written_anew(self):
        self.start()
        with open(self.record, encoding="utf-8") as f:
            record = f.read()
        font_lines = [line for line in record.splitlines() if line.startswith("font\t")]
        self.assertTrue(font_lines)
        self.assertIn("family\tSans Serif\n", record)
        for stale in (
                # A font file that changed since: its size differs.
                record.replace(font_lines[0], font_lines[0].replace("\t", "\t1", 1)),
                # A font file that is gone.
                record.replace(font_lines[0], "font\t1:1.0\t/nonexistent/Gone.ttf"),
                # fontconfig's rules read from another file.
                record.replace("env\tFONTCONFIG_FILE\t=", "env\tFONTCONFIG_FILE\t=/elsewhere"),
                # The toolkit's own font, asked for before any window
                # draws, is not among the families the record holds.
                record.replace("family\tSans Serif\n", ""),
                # No record at all.
                "first-frame-fonts 1\n"):
            with self.subTest(stale=stale[:60]):
                with open(self.record, "w", encoding="utf-8") as f:
                    f.write(stale)
                log, frames = self.start()
                self.assertNotIn(USED, log)
                self.assertEqual(len(frames), 1)
                with open(self.record, encoding="utf-8") as f:
                    self.assertEqual(f.read(), record, "the record is written anew")


if __name__ == "__main__":
    unittest.main()
