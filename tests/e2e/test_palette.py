"""The palette on a real X server beside another application's editor: a
clicked grid cell lands in the editor, which keeps the focus; the clipboard
carries text, RTF and HTML; the block list, the wheel and the arrows page;
a font picked from the font list names the characters entered after it."""

import re
import time
import unittest

from tovalith_e2e import Session, wait_until

PALETTE_SIZE = (320, 695)
GRID_TOP = 27
CELL = 40
# The block list's place in the palette.
LIST_LEFT, LIST_TOP, LIST_WIDTH, LIST_HEIGHT = 54, 27, 265, 330
BLOCK_BUTTON = (95 + 60, 13)
FONT_BUTTON = (1 + 60, 668 + 13)
# The font list's place in the palette, and its row height.
FONTS_LEFT, FONTS_TOP, FONTS_HEIGHT, FONT_ROW = 0, 34, 633, 32
UP_ARROW = (304 + 6, 1 + 5)
DOWN_ARROW = (304 + 6, 1 + 18)
# The paging methods take one move per 5 ticks (83 ms).
PAGING_PAUSE = 0.15
RTF_OF_A = (b"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Lucida Grande;}}"
            b"{\\colortbl\\red0\\green0\\blue0;}\\uc0 \\f0\\rtlch\\af0\\ltrch\\dbch\\af0\\hich\\af0\\loch\\fs56 A}")


class PaletteTest(unittest.TestCase):

    def setUp(self):
        self.s = self.enterContext(Session())
        self.editor = self.s.open_editor()
        self.app = self.s.start_tovalith()
        self.palette = self.s.wait_window(title="Tovalith", wm_class="Tovalith", pid=self.app.pid, size=PALETTE_SIZE)
        state = self.s.state(self.palette)
        self.origin = (state.x, state.y)

    def at(self, x, y):
        """Moves the pointer to a point of the palette."""
        self.s.mousemove(self.origin[0] + x, self.origin[1] + y)

    def click_cell(self, row, column):
        self.at(column * CELL + CELL // 2, GRID_TOP + row * CELL + CELL // 2)
        self.s.click()

    def assert_editor(self, expected):
        # Reading the editor's text activates it, so the focus is looked at first.
        self.assertTrue(self.editor.focused(), "the editor lost the focus")
        wait_until(lambda: self.editor.text() == expected, 5, f"the editor to hold {expected!r}")

    def selected_block_row_band(self):
        """The rows of the screen that the block list paints as its selected row."""
        _, _, rows = self.s.pixels()
        # Left of the text, inside the border: only the row's background shows.
        x = self.origin[0] + LIST_LEFT + 2
        top = self.origin[1] + LIST_TOP
        return [y - top for y in range(top + 1, top + LIST_HEIGHT - 1)
                if rows[y][3 * x: 3 * x + 3] != b"\xff\xff\xff"]

    def test_a_clicked_cell_lands_in_the_editor_which_keeps_the_focus(self):
        self.assertTrue(self.editor.focused(), "the palette took the focus at start")
        self.click_cell(4, 0)
        self.assert_editor("A")
        targets = self.s.clipboard_targets()
        for target in ("text/plain", "text/plain;charset=utf-8", "UTF8_STRING", "text/rtf", "text/richtext",
                       "text/html"):
            self.assertIn(target, targets)
        self.assertEqual(self.s.clipboard("text/rtf"), RTF_OF_A)
        self.assertEqual(self.s.clipboard("text/richtext"), RTF_OF_A)
        self.assertEqual(self.s.clipboard("UTF8_STRING"), b"A")
        self.assertIn(b"font-family:'Lucida Grande'", self.s.clipboard("text/html"))
        # One press, one character.
        self.click_cell(11, 2)
        self.assert_editor("A{")

    def test_block_list_wheel_and_arrows_page_the_grid(self):
        # Open the block list and let type-ahead select its second row, which
        # shows the height of a row.
        self.at(*BLOCK_BUTTON)
        self.s.click()
        time.sleep(0.2)
        self.s.key("a")
        band = wait_until(self.selected_block_row_band, 5, "the selected row of the block list")
        row_height = len(band)
        first_row_top = band[0] - row_height
        # Row 4, "Aegean Numbers", starts at U+10100, above U+FFFF.
        self.at(LIST_LEFT + 120, LIST_TOP + first_row_top + 4 * row_height + row_height // 2)
        self.s.click()
        time.sleep(0.3)
        # The list is gone and keys reach the editor again.
        self.s.key("x")
        self.click_cell(0, 0)
        self.assert_editor("x\U00010100")

        # The wheel turned towards the user moves the grid one row up; the
        # first move of a run only starts the count of the paging pause.
        self.at(100, 300)
        for _ in range(2):
            time.sleep(PAGING_PAUSE)
            self.s.click(5)
        time.sleep(PAGING_PAUSE)
        self.click_cell(0, 0)
        self.assert_editor("x\U00010100\U00010108")

        self.at(*UP_ARROW)
        self.s.click()
        time.sleep(PAGING_PAUSE)
        self.click_cell(0, 0)
        self.at(*DOWN_ARROW)
        for _ in range(2):
            time.sleep(PAGING_PAUSE)
            self.s.click()
        time.sleep(PAGING_PAUSE)
        self.click_cell(0, 1)
        self.assert_editor("x\U00010100\U00010108\U00010110\U00010109")

    def test_help_tags_show_although_the_palette_is_never_active(self):
        before = {w.id for w in self.s.windows()}
        self.at(68 + 13, 13)  # the page-before button
        wait_until(lambda: [w for w in self.s.windows() if w.id not in before and self.s.mapped(w)
                            and self.s.window_pid(w) == self.app.pid], 5, "the help tag of the page-before button")
        self.assertTrue(self.editor.focused())

    def test_a_press_outside_the_block_list_gives_the_keys_back(self):
        self.at(*BLOCK_BUTTON)
        self.s.click()
        time.sleep(0.2)
        # Keys go to the list while it is shown: the editor gets nothing.
        self.s.key("b")
        # A press in the editor takes the list's focus; it hides. The button
        # is held as a person holds it (xdotool's own click lasts 0.2 ms).
        state = self.s.state(self.editor.window)
        self.s.mousemove(state.x + state.width // 2, state.y + state.height // 2)
        self.s.mousedown()
        time.sleep(0.05)
        self.s.mouseup()
        time.sleep(0.3)
        self.s.key("q")
        self.assert_editor("q")

    def font_list_shown(self):
        """Whether the font list's left border runs down the grid."""
        _, _, rows = self.s.pixels()
        x = self.origin[0] + FONTS_LEFT
        top = self.origin[1] + FONTS_TOP
        return all(max(rows[y][3 * x: 3 * x + 3]) < 0xC0 for y in range(top + 10, top + FONTS_HEIGHT - 10))

    def press(self, seconds):
        """Presses and releases the button where the pointer is, held as long as given."""
        self.s.mousedown()
        time.sleep(seconds)
        self.s.mouseup()

    def test_each_click_on_the_font_button_toggles_the_font_list(self):
        self.at(*FONT_BUTTON)
        shown = False
        for held in (0.05, 0.1, 0.15, 0.3):
            for click in range(10 if held < 0.3 else 4):
                self.press(held)
                shown = not shown
                # Long enough for a second toggle or the retire timer to show.
                time.sleep(0.25)
                self.assertEqual(self.font_list_shown(), shown, f"click {click + 1} held {held * 1000:.0f} ms")

    def test_a_font_picked_from_the_font_list_names_the_characters_entered_after_it(self):
        self.assertFalse(self.font_list_shown())
        # The list opened while the button is still held keeps the keyboard.
        self.at(*FONT_BUTTON)
        self.press(0.03)
        # Shown, it stays, well past its 100 ms retire timer.
        time.sleep(0.5)
        self.assertTrue(self.font_list_shown())
        # Its first row: "Lucida Grande" is no row, so nothing scrolled it.
        self.at(FONTS_LEFT + 60, FONTS_TOP + FONT_ROW // 2)
        self.press(0.05)
        # The list retires; the monitor takes no grid press for 60 ticks.
        time.sleep(1.2)
        self.assertFalse(self.font_list_shown())
        self.click_cell(4, 0)
        self.assert_editor("A")
        font = re.search(rb"\\fonttbl\{\\f0\\fnil ([^;]*);", self.s.clipboard("text/rtf"))
        self.assertIsNotNone(font)
        # The list sorts the installed families by name, whatever the case.
        families = self.s.run(["fc-list", ":", "family"]).stdout.decode().splitlines()
        first = min((line.split(",")[0] for line in families), key=str.lower)
        self.assertEqual(font.group(1).decode(), first)
        self.assertIn(f"font-family:'{first}'".encode(), self.s.clipboard("text/html"))


if __name__ == "__main__":
    unittest.main()
