"""The application shell on a real X server: start-up windows, the start log
line, the second launch, the login-item launch, the missing display and the
information window's web-site button where no browser can be started."""

import os
import re
import time
import unittest

from tovalith_e2e import DEFAULT_TIMEOUT, Session, tovalith_bin, wait_until

SCREEN_W, SCREEN_H = 1280, 800
PALETTE_SIZE = (320, 695)
SPLASH_SIZE = (285, 322)
INFO_SIZE = (530, 732)
# The palette's information button and the information window's web-site
# button, from their windows' corners.
INFO_BUTTON = (272 + 13, 13)
WEB_SITE_BUTTON = (363 + 73, 694 + 10)
START_LINE = r"^--- Tovalith --- (\d+) (.*)$"


def ticks_now():
    # Ticks are sixtieths of a second of the monotonic clock since boot.
    return int(time.clock_gettime(time.CLOCK_MONOTONIC) * 60)


class ShellTest(unittest.TestCase):

    def start(self, s, *args):
        """Starts Tovalith and waits for its start line; returns the process and the ticks in that line."""
        before = ticks_now()
        app = s.start_tovalith(*args)
        m = app.wait_for_log(START_LINE)
        after = ticks_now()
        self.assertEqual(m.group(2), " ".join([tovalith_bin(), *args]))
        self.assertTrue(before - 1 <= int(m.group(1)) <= after + 1,
                        f"ticks {m.group(1)} outside [{before}, {after}]")
        return app

    def trigger_box(self, s, app):
        box = s.wait_window(title="T", pid=app.pid)
        state = s.state(box)
        self.assertEqual((state.x, state.y, state.width, state.height), (0, 0, 11, 11))
        self.assertTrue(state.override_redirect)
        return box

    def palette(self, s, app, mapped=True):
        return s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE, mapped=mapped)

    def assert_palette_placed(self, s, palette):
        left, top, _, _ = s.workarea()
        state = s.state(palette)
        self.assertTrue(state.mapped)
        # Clear of the trigger box where the work area starts at the top.
        self.assertEqual((state.x, state.y, state.width, state.height), (left, max(top, 11), *PALETTE_SIZE))

    def test_start_shows_trigger_box_and_palette_and_logs_command_line(self):
        with Session() as s:
            args = ("--alpha", "two words", "Ünïcode")
            app = self.start(s, *args)
            self.trigger_box(s, app)
            self.assert_palette_placed(s, self.palette(s, app))
            self.assertEqual([w for w in s.find_windows(pid=app.pid, size=SPLASH_SIZE) if s.mapped(w)], [])
            start_lines = [line for line in app.log_lines() if re.match(START_LINE, line)]
            self.assertEqual(len(start_lines), 1, app.stderr())

    def test_second_launch_exits_and_toggles_palette(self):
        with Session() as s:
            app = self.start(s)
            box = self.trigger_box(s, app)
            palette = self.palette(s, app)
            for show in (False, True, False):
                again = s.start_tovalith()
                self.assertEqual(again.wait(), 0, again.stderr())
                if show:
                    s.wait_mapped(palette)
                    self.assert_palette_placed(s, palette)
                else:
                    s.wait_unmapped(palette)
                self.assertTrue(app.running())
                self.assertTrue(s.mapped(box))

    def test_helper_launched_shows_splash_and_keeps_palette_hidden(self):
        for args in (("Helper-launched",), ("--first", "Helper-launched", "--last")):
            with self.subTest(args=args), Session() as s:
                launched = time.monotonic()
                app = self.start(s, *args)
                splash = s.wait_window(title="Tovalith", pid=app.pid, size=SPLASH_SIZE)
                state = s.state(splash)
                # Centred on the whole screen; a half pixel may round either way.
                self.assertIn(state.x, ((SCREEN_W - SPLASH_SIZE[0]) // 2, (SCREEN_W - SPLASH_SIZE[0] + 1) // 2))
                self.assertIn(state.y, ((SCREEN_H - SPLASH_SIZE[1]) // 2, (SCREEN_H - SPLASH_SIZE[1] + 1) // 2))
                palette = self.palette(s, app, mapped=False)
                box = self.trigger_box(s, app)
                self.assertTrue(s.mapped(box))
                s.wait_unmapped(splash)
                self.assertGreaterEqual(time.monotonic() - launched, 3.0)
                self.assertFalse(s.mapped(palette))
                self.assertTrue(s.mapped(box))

    def test_the_web_site_button_says_when_no_browser_can_be_started(self):
        with Session() as s:
            # Nothing on the path (no xdg-open, no browser) and no BROWSER.
            nothing = os.path.join(s.root, "no-programs")
            os.makedirs(nothing)
            app = s.start_tovalith(env={"PATH": nothing, "BROWSER": None, "DEFAULT_BROWSER": None})
            app.wait_for_log(START_LINE)
            palette = self.palette(s, app)
            box = self.trigger_box(s, app)
            state = s.state(palette)
            s.press(state.x + INFO_BUTTON[0], state.y + INFO_BUTTON[1])
            info = s.wait_window(title="Info", pid=app.pid, size=INFO_SIZE)
            state = s.state(info)
            before = {w.id for w in s.find_windows(pid=app.pid) if s.mapped(w)}
            s.press(state.x + WEB_SITE_BUTTON[0], state.y + WEB_SITE_BUTTON[1])
            # The message's own text is the logic tests' to check; the log
            # line names the address.
            message = wait_until(lambda: next((w for w in s.find_windows(pid=app.pid)
                                               if w.id not in before and s.mapped(w)), None),
                                 DEFAULT_TIMEOUT, "a message that no browser could be started")
            app.wait_for_log(r"^No web browser could be started for https://tovalith\.org$")
            self.assertFalse(s.mapped(info), "the window closed first")
            s.activate(message)
            s.key("Return")
            s.wait_unmapped(message)
            self.assertTrue(app.running())
            self.assertTrue(s.mapped(palette) and s.mapped(box))

    def test_no_display_exits_2_with_message(self):
        with Session(window_manager=False) as s:
            for display in (None, ":65000"):
                with self.subTest(display=display):
                    app = s.start_tovalith(env={"DISPLAY": display})
                    self.assertEqual(app.wait(), 2, app.stderr())
                    self.assertIn("display", app.stderr().lower())


if __name__ == "__main__":
    unittest.main()
