"""The program on the desktops people have: two monitors with the primary
on the right, a monitor left of and above the primary one, a bottom panel
only, a top panel, and under fluxbox no top panel and two monitors. On each, and for both corners, the splash, the trigger
box, the palette and the information window land on the primary monitor
where the program places them; a press on the box toggles the palette, the
palette's up arrow pages, a press on the red light asks to quit, and the
information window is never seen anywhere but beside the palette. Screens
are read afresh when a monitor goes while the program runs. The two
fixed windows offer no minimise, maximise or full-screen action under
openbox and fluxbox, and one that a window manager minimises all the same
no longer counts as open. The fixed windows and the two questions (quit,
About) get one drawn button, which closes them; the palette and the box stay
out of taskbars and pagers; a press on a window that Preferences blocks
brings Preferences forward, and Preferences, opened over the information
window, shows on the screen what it draws. The block list shows its ranges whole, and a
block name too long for its place, in the list or on the block-name button,
ends in an ellipsis and shows whole in a tooltip."""

import os
import re
import time
import unittest
from dataclasses import dataclass

from tovalith_e2e import Monitor, Session, Window, wait_until, xwd_to_rgb

PALETTE_SIZE = (320, 695)
INFO_SIZE = (530, 732)
SPLASH_SIZE = (285, 322)
BOX_SIDE = 11
# Points of the palette: the information button, the red light, the up arrow.
INFO_BUTTON = (272 + 13, 13)
RED_LIGHT = (8, 8)
UP_ARROW = (304 + 6, 1 + 5)
GRID_TOP, GRID_HEIGHT = 27, 640
# The information window's Preferences button, and the right-corner check
# box of the Preferences window.
PREFERENCES_BUTTON = (20 + 73, 692 + 10)
RIGHT_CORNER_BOX = (308 + 10, 24 + 10)
# The check boxes of the Preferences window that have a caption (left, top,
# width, height); the caption follows the box's indicator.
PREFERENCES_CAPTIONS = ((20, 23, 123, 20), (97, 90, 245, 20))
# The paging methods take one move per 5 ticks (83 ms).
PAGING_PAUSE = 0.15
# A cell of the grid's second row.
GRID_CELL = (20, GRID_TOP + 60)
WINDOW_MANAGERS = ("openbox", "fluxbox")
# The block-name button and the block list (left, top, width, height).
BLOCK_BUTTON = (95, 0, 139, 26)
BLOCK_LIST = (54, 27, 265, 330)
# The list's rows come sorted by name behind "Latin (ASCII)". A letter typed
# into it selects the first block of that letter and scrolls it into view:
# from further down "a" brings "Additional Arrows" to the top row, 2 rows
# above "Adlam" and 6 above "Alphabetic Presentation Forms"; then "t" brings
# "Tagalog" to the bottom row, 4 rows below "Supplementary Private Use
# Area-B".
PRIVATE_USE_B_ROW, ADLAM_ROW, ALPHABETIC_PRESENTATION_FORMS_ROW = -4, 2, 6
# A pixel this dark in every colour is part of a glyph's body; one this dark
# at least of its smoothed rim.
INK, MARK = 0x90, 0xB0


@dataclass(frozen=True)
class Desktop:
    name: str
    screen: tuple
    monitors: tuple = ()
    panel: tuple = None  # (edge, height)
    # The primary monitor in root coordinates, and its work area relative to it.
    primary: tuple = (0, 0, 1280, 800)
    available: tuple = (0, 0, 1280, 800)
    window_manager: str = "openbox"


DESKTOPS = (
    Desktop("primary on the right", (2560, 800),
            (Monitor("Side", 0, 0, 1280, 800), Monitor("Main", 1280, 0, 1280, 800, primary=True)),
            primary=(1280, 0, 1280, 800)),
    # The other monitor lies at -1024, -224 of the primary one.
    Desktop("a monitor at negative coordinates", (2304, 1024),
            (Monitor("Side", 0, 0, 1024, 768), Monitor("Main", 1024, 224, 1280, 800, primary=True)),
            primary=(1024, 224, 1280, 800)),
    Desktop("bottom panel only", (1280, 800), panel=("bottom", 30), available=(0, 0, 1280, 770)),
    Desktop("top panel", (1280, 800), panel=("top", 30), available=(0, 30, 1280, 770)),
    # fluxbox's own toolbar takes a strip at the bottom.
    Desktop("no top panel under fluxbox", (1280, 800), available=(0, 0, 1280, 780), window_manager="fluxbox"),
    Desktop("primary on the right under fluxbox", (2560, 800),
            (Monitor("Side", 0, 0, 1280, 800), Monitor("Main", 1280, 0, 1280, 800, primary=True)),
            primary=(1280, 0, 1280, 800), available=(0, 0, 1280, 780), window_manager="fluxbox"),
)

SESSION_STATE = ("CurrentFont\tLucida Grande\nCurrentPointer\t256\nCurrentPage\t{page}\n"
                 "LbxCharts.ListIndex\t0\nTriggerCorner\t{corner}\nStartOnLogin\tFalse\n")


def save_state(s, corner, page="Latin-1 Supplement"):
    """Saves the state the program starts with: the corner and the block named on the block-name button."""
    folder = os.path.join(s.env["XDG_DATA_HOME"], "com.orvelsoftware.tovalith")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "sessionstate.tsv"), "w", encoding="utf-8") as f:
        f.write(SESSION_STATE.format(corner=corner, page=page))


def ink(rows, x, y, darkest=INK):
    return max(rows[y][3 * x:3 * x + 3]) < darkest


def glyph_columns(rows, left, right, top, bottom):
    """The runs of columns, as (first, last) x, that hold ink within a
    rectangle of the screen: one per glyph of text drawn there."""
    runs = []
    for x in range(left, right):
        if any(ink(rows, x, y) for y in range(top, bottom)):
            if runs and runs[-1][1] == x - 1:
                runs[-1] = (runs[-1][0], x)
            else:
                runs.append((x, x))
    return runs


def marks(rows, left, right, top, bottom):
    """The marks of text within a rectangle of the screen, smoothed rims
    included, each as the box (left, right, top, bottom) of touching pixels,
    from left to right."""
    pixels = {(x, y) for y in range(top, bottom) for x in range(left, right) if ink(rows, x, y, MARK)}
    found = []
    while pixels:
        todo = [pixels.pop()]
        xs, ys = [], []
        while todo:
            x, y = todo.pop()
            xs.append(x)
            ys.append(y)
            for near in ((x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                if near in pixels:
                    pixels.remove(near)
                    todo.append(near)
        found.append((min(xs), max(xs), min(ys), max(ys)))
    return sorted(found)


def ends_in_an_ellipsis(text):
    """Whether the last three of a text's marks are the dots of an ellipsis:
    small, evenly spaced, on one line and low on it."""
    if len(text) < 4:
        return False
    dots, before = text[-3:], text[:-3]
    middle = (min(m[2] for m in before) + max(m[3] for m in before)) / 2
    centres = [(m[0] + m[1]) / 2 for m in dots]
    return (all(m[1] - m[0] <= 3 and m[3] - m[2] <= 3 and m[2] > middle for m in dots)
            and max(m[3] for m in dots) - min(m[3] for m in dots) <= 1
            and abs((centres[2] - centres[1]) - (centres[1] - centres[0])) <= 1)


def rounded_either_way(value):
    """A half pixel may be rounded up or down."""
    return {int(value), int(value + 0.5)}


class DesktopsTest(unittest.TestCase):

    def start(self, s, corner):
        """Starts the program as the login item does, with the corner saved."""
        save_state(s, corner)
        return s.start_tovalith("Helper-launched")

    def position(self, s, window):
        state = s.state(window)
        return state.x, state.y

    def grid(self, s, palette):
        x, y = self.position(s, palette)
        _, _, rows = s.pixels()
        return [rows[row][3 * x:3 * (x + PALETTE_SIZE[0])] for row in range(y + GRID_TOP, y + GRID_TOP + GRID_HEIGHT)]

    def test_windows_land_on_the_primary_monitor_and_the_palette_answers(self):
        for desktop in DESKTOPS:
            for corner in ("Left", "Right"):
                with self.subTest(desktop=desktop.name, corner=corner), \
                        Session(screen=desktop.screen, monitors=list(desktop.monitors),
                                window_manager=desktop.window_manager) as s:
                    if desktop.panel:
                        s.add_panel(*desktop.panel)
                    self.check_desktop(s, desktop, corner)

    def check_desktop(self, s, desktop, corner):
        ox, oy, width, height = desktop.primary
        left, top, available_width, _ = desktop.available
        right = corner == "Right"
        app = self.start(s, corner)

        splash = s.wait_window(title="Tovalith", pid=app.pid, size=SPLASH_SIZE)
        x, y = self.position(s, splash)
        self.assertIn(x - ox, rounded_either_way((width - SPLASH_SIZE[0]) / 2), "splash")
        self.assertIn(y - oy, rounded_either_way((height - SPLASH_SIZE[1]) / 2), "splash")

        box = s.wait_window(title="T", pid=app.pid, size=(BOX_SIDE, BOX_SIDE))
        box_x = ox + left + (available_width - BOX_SIDE if right else 0)
        # The box shows before the palette reads the saved corner, and moves there then.
        wait_until(lambda: self.position(s, box) == (box_x, oy), 5,
                   f"the trigger box at {(box_x, oy)}")

        # Started by the login item, the palette is hidden; the box shows it.
        palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE, mapped=False)
        s.press(box_x + 5, oy + 5)
        s.wait_mapped(palette)
        # Below a top panel, or just below the box where the work area starts
        # at the top of the screen.
        palette_x = ox + left + (available_width - PALETTE_SIZE[0] if right else 0)
        palette_y = oy + max(top, BOX_SIDE)
        self.assertEqual(self.position(s, palette), (palette_x, palette_y), "palette")

        watcher = s.watch_root()
        s.press(palette_x + INFO_BUTTON[0], palette_y + INFO_BUTTON[1])
        info = s.wait_window(title="Info", pid=app.pid, size=INFO_SIZE)
        info_x = palette_x - INFO_SIZE[0] if right else palette_x + PALETTE_SIZE[0]
        self.assertEqual(self.position(s, info), (info_x, palette_y + 27), "information window")
        # Seen only where it docks, from the moment it is first mapped.
        frame = Window(s.frame_of(info), None, (), 0, 0, 0, 0)
        docked = self.position(s, frame)
        self.assertEqual(set(watcher.read().get(frame.id, [])), {docked}, "information window seen elsewhere")

        # The up arrow pages (its first move only starts the count of the
        # paging pause) and the palette stays.
        before = self.grid(s, palette)
        for _ in range(4):
            s.press(palette_x + UP_ARROW[0], palette_y + UP_ARROW[1])
            time.sleep(PAGING_PAUSE)
            self.assertTrue(s.mapped(palette), "a press on the up arrow hid the palette")
            if self.grid(s, palette) != before:
                break
        self.assertNotEqual(self.grid(s, palette), before, "the up arrow did not page")

        s.press(box_x + 5, oy + 5)
        s.wait_unmapped(palette)
        s.press(box_x + 5, oy + 5)
        s.wait_mapped(palette)

        known = {palette.id, box.id, info.id, splash.id}
        s.press(palette_x + RED_LIGHT[0], palette_y + RED_LIGHT[1])
        question = wait_until(lambda: [w for w in s.find_windows(pid=app.pid)
                                       if w.id not in known and w.width > 50 and s.mapped(w)],
                              5, "the quit question")
        self.assertEqual(len(question), 1, question)
        self.assertTrue(s.mapped(palette), "a press on the red light toggled the palette")

    def test_screens_are_read_afresh_when_the_monitors_change(self):
        desktop = DESKTOPS[0]
        with Session(screen=desktop.screen, monitors=list(desktop.monitors)) as s:
            app = s.start_tovalith()
            palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
            box = s.wait_window(title="T", pid=app.pid, size=(BOX_SIDE, BOX_SIDE))
            self.assertEqual(self.position(s, box), (1280, 0))
            # The primary monitor is unplugged: the other one, at the window
            # system's origin, is the only and so the primary one now.
            s.run(["xrandr", "--delmonitor", "Main"])
            time.sleep(0.5)
            # Pointer and windows move to the new origin together.
            s.press(1280 + 5, 5)
            s.wait_unmapped(palette)
            s.press(1280 + 5, 5)
            s.wait_mapped(palette)
            # The right corner is the new primary monitor's.
            px, py = self.position(s, palette)
            s.press(px + INFO_BUTTON[0], py + INFO_BUTTON[1])
            info = s.wait_window(title="Info", pid=app.pid, size=INFO_SIZE)
            ix, iy = self.position(s, info)
            s.press(ix + PREFERENCES_BUTTON[0], iy + PREFERENCES_BUTTON[1])
            preferences = s.wait_window(title="Preferences", pid=app.pid)
            x, y = self.position(s, preferences)
            s.press(x + RIGHT_CORNER_BOX[0], y + RIGHT_CORNER_BOX[1])
            wait_until(lambda: self.position(s, box) == (1280 - BOX_SIDE, 0), 5, "the box at the right corner")
            self.assertEqual(self.position(s, palette), (1280 - PALETTE_SIZE[0], py))

    def assert_close_only(self, s, window):
        actions = wait_until(lambda: s.allowed_actions(window), 5, f"the allowed actions of {window.title}")
        self.assertIn("CLOSE", actions, window.title)
        self.assertEqual(actions & {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT", "FULLSCREEN", "RESIZE"}, set(),
                         window.title)

    def test_fixed_windows_offer_close_only_and_a_minimised_one_is_closed(self):
        for window_manager in ("openbox", "fluxbox"):
            with self.subTest(window_manager=window_manager), Session(window_manager=window_manager) as s:
                app = s.start_tovalith()
                palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
                px, py = self.position(s, palette)
                s.press(px + INFO_BUTTON[0], py + INFO_BUTTON[1])
                info = s.wait_window(title="Info", pid=app.pid, size=INFO_SIZE)
                self.assert_close_only(s, info)

                # Asked to minimise it all the same, the window manager either
                # refuses, or the window closes: a hidden one is not open, and
                # the information button opens it again.
                s.run(["xdotool", "windowminimize", str(info.id)])
                time.sleep(0.5)
                if not s.mapped(info):
                    wait_until(lambda: s.state(info) is None, 5, "the minimised information window to close")
                    s.press(px + INFO_BUTTON[0], py + INFO_BUTTON[1])
                    info = s.wait_window(title="Info", pid=app.pid, size=INFO_SIZE)

                ix, iy = self.position(s, info)
                s.press(ix + PREFERENCES_BUTTON[0], iy + PREFERENCES_BUTTON[1])
                self.assert_close_only(s, s.wait_window(title="Preferences", pid=app.pid))

    def new_window(self, s, app, known):
        """The program's one mapped window, besides the known ones, wide enough to be more than the box."""
        found = [w for w in s.find_windows(pid=app.pid) if w.id not in known and w.width > 50 and s.mapped(w)]
        return found[0] if len(found) == 1 else None

    def assert_one_drawn_button_closes(self, s, window):
        """Right of the window's title the window manager draws one button, and a press on it closes the window."""
        wait_until(lambda: s.title_buttons(window) is not None, 5, f"the title bar of {window.title!r}")
        buttons = s.title_buttons(window)
        self.assertEqual(len(buttons), 1, f"{window.title!r}: buttons right of the title at {buttons}")
        x, y, width, height = buttons[0]
        _, _, rows = s.pixels()
        colours = {rows[row][3 * column:3 * column + 3] for row in range(y, y + height)
                   for column in range(x, x + width)}
        self.assertGreater(len(colours), 1, f"{window.title!r}: nothing drawn on the button")
        s.press(x + width // 2, y + height // 2)
        wait_until(lambda: not s.mapped(window), 5, f"{window.title!r} to close")

    def start_palette_and_box(self, s):
        app = s.start_tovalith()
        return (app, s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE),
                s.wait_window(title="T", pid=app.pid, size=(BOX_SIDE, BOX_SIDE)))

    def open_info(self, s, app, palette):
        px, py = self.position(s, palette)
        s.press(px + INFO_BUTTON[0], py + INFO_BUTTON[1])
        return s.wait_window(title="Info", pid=app.pid, size=INFO_SIZE)

    def open_preferences(self, s, app, info):
        ix, iy = self.position(s, info)
        s.press(ix + PREFERENCES_BUTTON[0], iy + PREFERENCES_BUTTON[1])
        return s.wait_window(title="Preferences", pid=app.pid)

    def test_fixed_windows_and_questions_have_one_drawn_button_that_closes_them(self):
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager), Session(window_manager=window_manager) as s:
                app, palette, box = self.start_palette_and_box(s)
                self.assert_one_drawn_button_closes(s, self.open_info(s, app, palette))
                # Closed by its button, it opens anew from the palette.
                info = self.open_info(s, app, palette)
                self.assert_one_drawn_button_closes(s, self.open_preferences(s, app, info))
                known = {w.id for w in s.find_windows(pid=app.pid)}

                # The quit question: its button cancels the quit.
                px, py = self.position(s, palette)
                s.press(px + RED_LIGHT[0], py + RED_LIGHT[1])
                question = wait_until(lambda: self.new_window(s, app, known), 5, "the quit question")
                self.assert_one_drawn_button_closes(s, question)
                time.sleep(0.3)
                self.assertTrue(app.running(), "the quit went on")
                self.assertTrue(s.mapped(palette))

                # The About box, the fourth item of the trigger box's menu.
                known |= {w.id for w in s.find_windows(pid=app.pid)}
                bx, by = self.position(s, box)
                s.mousemove(bx + 5, by + 5)
                s.click(3)
                menu = wait_until(lambda: self.new_window(s, app, known), 5, "the trigger box's menu")
                s.key("Down", "Down", "Down", "Down", "Return")
                about = wait_until(lambda: self.new_window(s, app, known | {menu.id}), 5, "the About box")
                self.assert_one_drawn_button_closes(s, about)
                time.sleep(0.3)
                self.assertTrue(app.running())

    def clients(self, s):
        out = s.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False).stdout.decode()
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def test_palette_and_box_stay_out_of_taskbars_and_pagers(self):
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager), Session(window_manager=window_manager) as s:
                app, palette, box = self.start_palette_and_box(s)
                bx, by = self.position(s, box)
                # The window manager forgets the states of a window that is
                # hidden: they must come again each time the palette shows.
                for showing in ("first", "again"):
                    if window_manager == "fluxbox":
                        # The taskbar lists the windows of others only.
                        others = lambda: len([w for w in self.clients(s)  # noqa: E731
                                              if s.window_pid(Window(w, None, (), 0, 0, 0, 0)) != app.pid])
                        wait_until(lambda: s.taskbar_entries() == others(), 5,
                                   f"fluxbox's taskbar to list no window of ours (palette shown {showing})")
                    for window in (palette, box):
                        self.assertLessEqual({"SKIP_TASKBAR", "SKIP_PAGER"}, s.net_wm_state(window),
                                             f"{window.title!r} shown {showing}")
                    s.press(bx + 5, by + 5)
                    s.wait_unmapped(palette)
                    s.press(bx + 5, by + 5)
                    s.wait_mapped(palette)

    def test_a_press_on_a_window_preferences_blocks_brings_preferences_forward(self):
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager), Session(window_manager=window_manager) as s:
                app, palette, box = self.start_palette_and_box(s)
                editor = s.open_editor()
                info = self.open_info(s, app, palette)
                preferences = self.open_preferences(s, app, info)
                known = {w.id for w in s.find_windows(pid=app.pid)}
                px, py = self.position(s, palette)
                bx, by = self.position(s, box)
                ix, iy = self.position(s, info)
                clipboard = s.clipboard()
                for place, (x, y), button in (("a cell of the grid", (px + GRID_CELL[0], py + GRID_CELL[1]), 1),
                                              ("the red light", (px + RED_LIGHT[0], py + RED_LIGHT[1]), 1),
                                              ("the information window", (ix + 100, iy + 100), 1),
                                              ("the trigger box's menu", (bx + 5, by + 5), 3)):
                    with self.subTest(place=place):
                        editor.focus()
                        if button == 1:
                            s.press(x, y)
                        else:
                            s.mousemove(x, y)
                            s.click(button)
                        wait_until(lambda: s.active_window() == preferences.id, 5,
                                   f"Preferences to come forward after a press on {place}")
                        order = s.stacking()
                        frame = s.frame_of(preferences)
                        for other in (palette, info):
                            self.assertGreater(order.index(frame), order.index(s.frame_of(other)),
                                               f"Preferences below {other.title!r}")
                        time.sleep(0.3)
                        self.assertIsNone(self.new_window(s, app, known), "a press acted behind Preferences")
                        self.assertTrue(app.running())
                self.assertEqual(s.clipboard(), clipboard)
                self.assertEqual(editor.text(), "")

    def test_preferences_shows_on_the_screen_what_it_draws(self):
        # Preferences opens wholly over the information window.
        for window_manager in (*WINDOW_MANAGERS, False):
            with self.subTest(window_manager=window_manager), Session(window_manager=window_manager) as s:
                app, palette, _ = self.start_palette_and_box(s)
                preferences = self.open_preferences(s, app, self.open_info(s, app, palette))

                def shown():
                    drawn = xwd_to_rgb(s.run(["xwd", "-silent", "-id", preferences.hex_id]).stdout)[2]
                    captions = [glyph_columns(drawn, left + 18, left + width, top, top + height)
                                for left, top, width, height in PREFERENCES_CAPTIONS]
                    return all(len(caption) >= 5 for caption in captions) and self.pixels(s, preferences) == drawn

                wait_until(shown, 5, "Preferences to show its check boxes on the screen "
                                     f"({window_manager or 'no window manager'})")

    def test_block_ranges_show_whole_and_long_names_end_in_an_ellipsis_with_a_tooltip(self):
        # Tooltips are windows the window manager leaves alone, shown on the
        # monitor under the pointer.
        for desktop in (d for d in DESKTOPS if d.name in ("primary on the right", "no top panel under fluxbox")):
            with self.subTest(desktop=desktop.name), \
                    Session(screen=desktop.screen, monitors=list(desktop.monitors),
                            window_manager=desktop.window_manager) as s:
                self.check_block_texts(s)

    def pixels(self, s, window):
        """The rows of pixels shown where a window is."""
        x, y = self.position(s, window)
        return [row[3 * x:3 * (x + window.width)] for row in s.pixels()[2][y:y + window.height]]

    def selected_block_row(self, s, palette, x, top, bottom):
        """The top and height in the palette of the block list's selected
        row, which shows in the highlight's colour at x, left of the text;
        None while the list is not shown."""
        rows = self.pixels(s, palette)
        # Text and lines are grey, the highlight is not.
        band = [y for y in range(top, bottom) if max(rows[y][3 * x:3 * x + 3]) - min(rows[y][3 * x:3 * x + 3]) > 0x40]
        size = next((i for i, y in enumerate(band) if y != band[0] + i), len(band))
        return (band[0], size) if size > 10 else None

    def tooltip(self, s, watcher):
        """Waits for a tooltip, a window out of the window manager's care,
        mapped since the watcher started, and returns it."""
        def shown():
            for window in watcher.read():
                state = s.state(Window(window, None, (), 0, 0, 0, 0))
                if state and state.mapped and state.override_redirect:
                    return Window(window, None, (), state.x, state.y, state.width, state.height)
            return None

        return wait_until(shown, 5, "a tooltip")

    def check_block_texts(self, s):
        save_state(s, "Left", page="Supplementary Private Use Area-B")
        app = s.start_tovalith()
        palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
        px, py = self.position(s, palette)
        bx, by, bw, bh = BLOCK_BUTTON
        lx, ly, lw, lh = BLOCK_LIST
        # Inside the list's border; the rightmost 20 pixels are the scroll bar's.
        left, top, right, bottom = lx + 1, ly + 1, lx + lw - 20, ly + lh - 1

        # The block last shown names the block-name button, too long for it;
        # the palette may be mapped before it is drawn.
        caption = lambda: marks(self.pixels(s, palette), bx + 3, bx + bw - 3, by + 3, by + bh - 3)  # noqa: E731
        wait_until(lambda: ends_in_an_ellipsis(caption()), 5, "the name on the block-name button to end in an ellipsis")
        watcher = s.watch_root()
        s.mousemove(px + bx + bw // 2, py + by + bh // 2)
        tip = self.tooltip(s, watcher)
        self.assertGreater(tip.width, bw, "the tooltip of the block-name button")

        # A press hides the tooltip, which would cover the list, and opens
        # the list at the block shown.
        s.press(px + bx + bw // 2, py + by + bh // 2)
        s.wait_unmapped(tip)
        selected = wait_until(lambda: self.selected_block_row(s, palette, left + 1, top, bottom), 5, "the block list")
        height = selected[1]

        def select(letter):
            """Types a letter into the list; returns the top of the row it selects."""
            before = self.selected_block_row(s, palette, left + 1, top, bottom)
            s.key(letter)
            wait_until(lambda: self.selected_block_row(s, palette, left + 1, top, bottom) not in (None, before), 5,
                       f"a block of {letter!r} to be selected")
            return self.selected_block_row(s, palette, left + 1, top, bottom)[0]

        def cell(rows, y):
            """The glyphs of a row's range, the marks of its name, and where
            its name starts: where the columns part, no row has ink."""
            union = glyph_columns(rows, left, right, top, bottom)
            gutter = next((a[1] + 1 for a, b in zip(union, union[1:]) if b[0] - a[1] > 4), None)
            self.assertIsNotNone(gutter, "no gap between the ranges and the names")
            return glyph_columns(rows, left, gutter, y, y + height), marks(rows, gutter, right, y, y + height), gutter

        first = select("a")
        rows = self.pixels(s, palette)
        ranges, name, _ = cell(rows, first + ADLAM_ROW * height)
        self.assertEqual(len(ranges), len("1E900-1E95F"), "the range of Adlam is cut")
        self.assertFalse(ends_in_an_ellipsis(name), "Adlam")
        y = first + ALPHABETIC_PRESENTATION_FORMS_ROW * height
        ranges, name, gutter = cell(rows, y)
        self.assertTrue(ends_in_an_ellipsis(name), "Alphabetic Presentation Forms is cut without an ellipsis")
        # Shown whole beside the pointer.
        watcher = s.watch_root()
        s.mousemove(px + name[0][0] + 20, py + y + height // 2)
        tip = self.tooltip(s, watcher)
        self.assertGreater(tip.width, right - gutter, "the tooltip of Alphabetic Presentation Forms")

        # The widest range; the tooltip, which would cover it, goes with the key.
        y = select("t") + PRIVATE_USE_B_ROW * height
        s.wait_unmapped(tip)
        ranges, name, _ = cell(self.pixels(s, palette), y)
        self.assertEqual(len(ranges), len("100000-10FFFD"), "the range of Supplementary Private Use Area-B is cut")
        self.assertTrue(ends_in_an_ellipsis(name), "Supplementary Private Use Area-B is cut without an ellipsis")


if __name__ == "__main__":
    unittest.main()
