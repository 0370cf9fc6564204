"""The trigger box and the input monitor on a real X server, with a panel
along the top of the screen and another application's editor focused: the
box stays above every window; presses in it, the Alt+Control chord and
Escape toggle or hide the palette whichever application has the focus; a
press on a palette button that only the monitor sees pages the grid."""

import re
import time
import unittest

from tovalith_e2e import Session, wait_until

PALETTE_SIZE = (320, 695)
PANEL_HEIGHT = 30
BOX_GREY = (0x4C, 0x4C, 0x4C)
# Where the page-after button lies in the palette.
PAGE_AFTER = (235 + 13, 13)


class TriggerTest(unittest.TestCase):

    def setUp(self):
        self.s = self.enterContext(Session())
        self.panel = self.s.add_panel("top", PANEL_HEIGHT)
        self.assertEqual(self.workarea_top(), PANEL_HEIGHT)
        self.app = self.s.start_tovalith()
        self.app.wait_for_log(r"^--- Tovalith --- ")
        self.box = self.s.wait_window(title="T", pid=self.app.pid, size=(11, 11))
        self.palette = self.s.wait_window(title="Tovalith", wm_class="Tovalith", pid=self.app.pid,
                                          size=PALETTE_SIZE)
        self.editor = self.s.open_editor()
        self.assertTrue(self.editor.focused())

    def workarea_top(self):
        # Not set until the window manager has looked at the panel.
        out = self.s.run(["xprop", "-root", "_NET_WORKAREA"], check=False).stdout.decode()
        m = re.search(r"=\s*-?\d+, (\d+)", out)
        return int(m.group(1)) if m else None

    def press(self, x, y):
        self.s.press(x, y)

    def chord(self, hold=0.3):
        self.s.keydown("alt+ctrl")
        time.sleep(hold)
        self.s.keyup("alt+ctrl")

    def count(self, line):
        return self.app.log_lines().count(line)

    def assert_editor_focused(self):
        self.assertTrue(self.editor.focused(), "the editor lost the focus")

    def overlapping_windows_above_box(self):
        order = self.s.stacking()
        box = self.s.state(self.box)
        above = []
        for window in order[order.index(self.box.id) + 1:]:
            state = self.s.state(type("W", (), {"hex_id": hex(window)})())
            if (state and state.mapped and state.x < box.x + box.width and box.x < state.x + state.width
                    and state.y < box.y + box.height and box.y < state.y + state.height):
                above.append(hex(window))
        return above

    def box_pixels(self):
        _, _, rows = self.s.pixels()
        return [[tuple(rows[y][3 * x:3 * x + 3]) for x in range(11)] for y in range(11)]

    def test_box_sits_over_the_panel_above_every_window(self):
        state = self.s.state(self.box)
        self.assertEqual((state.x, state.y, state.width, state.height), (0, 0, 11, 11))
        self.assertTrue(state.override_redirect, "placed by us, not by the window manager")
        opacity = self.s.run(["xprop", "-id", self.box.hex_id, "_NET_WM_WINDOW_OPACITY"]).stdout.decode()
        # Toolkits keep opacity in eight bits.
        self.assertAlmostEqual(int(opacity.split("=")[1]) / 0xFFFFFFFF, 0.9, delta=1 / 255)

        self.panel.raise_()
        self.s.run(["xdotool", "windowmove", str(self.editor.window.id), "0", "0"])
        self.editor.focus()
        self.s.run(["xdotool", "windowraise", str(self.editor.window.id)])
        time.sleep(0.3)
        self.assertEqual(self.overlapping_windows_above_box(), [])
        pixels = self.box_pixels()
        # Grey corners, a white letter inside, nothing left of x 2.
        for x, y in ((0, 0), (10, 0), (0, 10), (10, 10)):
            self.assertEqual(pixels[y][x], BOX_GREY)
        self.assertTrue(all(pixels[y][x] == BOX_GREY for y in range(11) for x in range(2)))
        self.assertGreaterEqual(sum(1 for row in pixels for p in row if min(p) >= 0xD0), 8)
        self.assert_editor_focused()

    def test_box_press_toggles_the_palette_and_the_editor_keeps_the_focus(self):
        self.press(5, 5)
        self.s.wait_unmapped(self.palette)
        self.assert_editor_focused()
        self.press(5, 5)
        self.s.wait_mapped(self.palette)
        self.app.wait_for_log(r"^montre toi$")
        self.assert_editor_focused()
        self.assertTrue(self.s.mapped(self.box))
        self.assertEqual(self.count("right click"), 0)

    def test_right_click_is_logged_and_toggles_nothing(self):
        self.s.mousemove(5, 5)
        self.s.click(3)
        self.app.wait_for_log(r"^right click$")
        time.sleep(0.2)
        self.assertTrue(self.s.mapped(self.palette))
        self.assert_editor_focused()

    def test_show_tovalith_from_the_contextual_menu_shows_the_hidden_palette(self):
        self.press(5, 5)
        self.s.wait_unmapped(self.palette)
        # The pointer is still over the box.
        self.s.click(3)
        self.app.wait_for_log(r"^right click$")
        # The menu holds the keyboard while it is open: the third item is
        # "Show Tovalith".
        time.sleep(0.5)
        self.s.key("Down", "Down", "Down", "Return")
        self.s.wait_mapped(self.palette)

    def test_box_press_toggles_the_palette_while_the_about_box_is_open(self):
        self.s.mousemove(5, 5)
        self.s.click(3)
        self.app.wait_for_log(r"^right click$")
        time.sleep(0.5)
        # The fourth item of the contextual menu is the About box, which runs
        # an event loop of its own until it is answered.
        self.s.key("Down", "Down", "Down", "Down", "Return")
        about = wait_until(lambda: self.about_box(), 5, "the About box")
        self.press(5, 5)
        self.s.wait_unmapped(self.palette)
        self.press(5, 5)
        self.s.wait_mapped(self.palette)
        self.assertTrue(self.s.mapped(about), "the About box is still open")

    def about_box(self):
        """The program's one mapped window besides the box and the palette."""
        found = [w for w in self.s.find_windows(pid=self.app.pid)
                 if w.id not in (self.box.id, self.palette.id) and self.s.mapped(w)]
        return found[0] if len(found) == 1 else None

    def test_chord_toggles_once_when_released(self):
        self.s.keydown("alt+ctrl")
        time.sleep(0.4)
        self.assertTrue(self.s.mapped(self.palette), "nothing happens while the chord is held")
        self.s.keyup("alt+ctrl")
        self.s.wait_unmapped(self.palette)
        time.sleep(0.4)
        self.assertFalse(self.s.mapped(self.palette))
        self.assertEqual(self.count("key"), 1)
        self.chord()
        self.s.wait_mapped(self.palette)
        self.assert_editor_focused()

    def test_escape_held_hides_the_palette(self):
        self.s.keydown("Escape")
        time.sleep(0.2)
        self.s.keyup("Escape")
        self.s.wait_unmapped(self.palette)
        # Written on every poll while the key is down.
        self.assertGreater(self.count("ESC detected -- Closing MainWindow."), 5)
        self.assert_editor_focused()

    def test_page_after_press_pages_the_grid(self):
        palette = self.s.state(self.palette)

        def grid():
            _, _, rows = self.s.pixels()
            top = palette.y + 27
            return [rows[y][3 * palette.x:3 * (palette.x + 320)] for y in range(top, top + 640)]

        before = grid()
        self.press(palette.x + PAGE_AFTER[0], palette.y + PAGE_AFTER[1])
        wait_until(lambda: grid() != before, 5, "the grid to show the next block")
        self.assertTrue(self.s.mapped(self.palette))
        self.assert_editor_focused()


if __name__ == "__main__":
    unittest.main()
