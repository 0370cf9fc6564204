"""The files the program reads and writes, on a real X server, when what
stands in their place is not what it expects: a FIFO or a link to /dev/zero
where "Start on login" writes the login item holds nothing up and costs no
memory, a damaged preference file is kept aside before it is replaced, a
second unreadable session file is kept beside the first one kept, and
a save of the state to a place that cannot be written tells the user, and
the save dialog's listing of /proc holds nothing up."""

import json
import os
import signal
import stat
import time
import unittest

from tovalith_e2e import DEFAULT_TIMEOUT, Session, wait_until

PALETTE_SIZE = (320, 695)
START_LINE = r"^--- Tovalith --- (\d+) (.*)$"
# The "Start on login" check box of the Preferences window.
START_ON_LOGIN_BOX = (97 + 10, 90 + 10)
# The contextual menu of the trigger box, from its first item.
SAVE_STATE, OPTIONS = 2, 5
# Far above what the program takes (about 70 MB), far below what reading
# /dev/zero for a few seconds takes.
MEMORY_LIMIT_KB = 200 * 1024


def peak_memory_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for {pid}")


class FilesTest(unittest.TestCase):

    def start(self, s):
        app = s.start_tovalith()
        app.wait_for_log(START_LINE)
        palette = s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
        box = s.wait_window(title="T", pid=app.pid, size=(11, 11))
        return app, palette, box

    def windows_of(self, s, app):
        return {w.id for w in s.find_windows(pid=app.pid) if s.mapped(w)}

    def choose_from_box_menu(self, s, app, item):
        """Chooses the item-th entry of the trigger box's contextual menu."""
        s.mousemove(5, 5)
        s.click(3)
        app.wait_for_log(r"^right click$")
        # The menu holds the keyboard once it is open.
        time.sleep(0.5)
        s.key(*["Down"] * item, "Return")

    def new_window(self, s, app, before, what):
        """The one mapped window of the program that was not among before."""
        return wait_until(lambda: next((w for w in s.find_windows(pid=app.pid)
                                        if w.id not in before and s.mapped(w)), None), DEFAULT_TIMEOUT, what)

    def tick_start_on_login(self, s, app):
        self.choose_from_box_menu(s, app, OPTIONS)
        preferences = s.wait_window(title="Preferences", pid=app.pid)
        state = s.state(preferences)
        s.press(state.x + START_ON_LOGIN_BOX[0], state.y + START_ON_LOGIN_BOX[1])
        app.wait_for_log(r"^---TL-- True$")

    def assert_toggles(self, s, palette):
        """A press on the trigger box hides the palette and the next shows it:
        the program answers. Bounded, so that a program held up fails here."""
        for shown in (False, True):
            s.press(5, 5)
            if shown:
                s.wait_mapped(palette, timeout=5)
            else:
                s.wait_unmapped(palette, timeout=5)

    def test_a_special_file_at_the_login_item_holds_nothing_up(self):
        makers = {
            "a FIFO": lambda path: os.mkfifo(path, 0o600),
            "a link to /dev/zero": lambda path: os.symlink("/dev/zero", path),
        }
        for what, make in makers.items():
            with self.subTest(what), Session() as s:
                folder = os.path.join(s.env["XDG_CONFIG_HOME"], "autostart")
                os.makedirs(folder)
                entry = os.path.join(folder, "com.orvelsoftware.tovalith.desktop")
                make(entry)
                app, palette, _ = self.start(s)
                self.tick_start_on_login(s, app)
                self.assert_toggles(s, palette)
                self.assertLess(peak_memory_kb(app.pid), MEMORY_LIMIT_KB)

                # What stood there is kept aside, and the entry is a file now.
                kept = os.lstat(entry + ".unreadable")
                self.assertTrue(stat.S_ISFIFO(kept.st_mode) if what == "a FIFO" else stat.S_ISLNK(kept.st_mode))
                app.wait_for_log(r"; kept as .*\.desktop\.unreadable$")
                with open(entry) as f:
                    self.assertIn("\nExec=", f.read())

                os.kill(app.pid, signal.SIGTERM)
                self.assertEqual(app.wait(), 128 + signal.SIGTERM, app.stderr())
                session = os.path.join(s.env["XDG_DATA_HOME"], "com.orvelsoftware.tovalith", "sessionstate.tsv")
                with open(session) as f:
                    self.assertTrue(f.read().endswith("StartOnLogin\tTrue\n"))

    def test_a_damaged_preference_file_is_kept_aside_before_it_is_replaced(self):
        damaged = {
            "a syntax error": b'{"OpenAuto": "False", "Mine": "kept",',
            "bad UTF-8": b'{"OpenAuto": "False", "Mine": "\xff\xfe"}',
        }
        for what, content in damaged.items():
            with self.subTest(what), Session() as s:
                path = os.path.join(s.env["XDG_CONFIG_HOME"], "com.orvelsoftware.tovalith.json")
                with open(path, "wb") as f:
                    f.write(content)
                app, _, _ = self.start(s)
                self.tick_start_on_login(s, app)
                with open(path + ".unreadable", "rb") as f:
                    self.assertEqual(f.read(), content)
                with open(path) as f:
                    self.assertEqual(json.load(f), {"OpenAuto": "True"})
                app.wait_for_log(rf"^Preferences unreadable, read as empty: {path}: ")
                line = app.wait_for_log(rf"^{path}: .*; kept as {path}\.unreadable$")
                self.assertIsNotNone(line)

    def test_each_unreadable_session_file_is_kept_and_none_replaces_another(self):
        makers = (("a FIFO", lambda path: os.mkfifo(path, 0o600), stat.S_ISFIFO),
                  ("a link to /dev/zero", lambda path: os.symlink("/dev/zero", path), stat.S_ISLNK))
        with Session() as s:
            path = os.path.join(s.env["XDG_DATA_HOME"], "com.orvelsoftware.tovalith", "sessionstate.tsv")
            os.makedirs(os.path.dirname(path))
            kept = (path + ".unreadable", path + ".unreadable.1")
            # Two runs, each ended by a signal, which writes the file.
            for run, (what, make, kind) in enumerate(makers):
                with self.subTest(what):
                    if os.path.lexists(path):
                        os.remove(path)
                    make(path)
                    app, _, _ = self.start(s)
                    os.kill(app.pid, signal.SIGTERM)
                    self.assertEqual(app.wait(), 128 + signal.SIGTERM, app.stderr())
                    self.assertIn(f"{path}: not a regular file; kept as {kept[run]}", app.log_lines())
                    self.assertTrue(kind(os.lstat(kept[run]).st_mode), what)
                    with open(path) as f:
                        self.assertTrue(f.read().startswith("CurrentFont\t"))
            # The first copy outlived the second run.
            self.assertTrue(stat.S_ISFIFO(os.lstat(kept[0]).st_mode))

    def test_a_save_of_the_state_to_a_place_that_cannot_be_written_says_so(self):
        with Session() as s:
            app, palette, _ = self.start(s)
            target = "/proc/Tovalith-state.tsv"
            before = self.windows_of(s, app)
            self.choose_from_box_menu(s, app, SAVE_STATE)
            dialog = self.new_window(s, app, before, "the save dialog")
            s.activate(dialog)
            # Typed over the proposed name, which is selected. The name
            # field's completion lists /proc as the path is typed.
            s.type(target)
            s.key("Return")
            s.wait_unmapped(dialog)
            # The message's own text (the file and the reason) is the logic
            # tests' to check; the log line names the file chosen.
            message = self.new_window(s, app, before, "a message that the save failed")
            app.wait_for_log(rf"^The state could not be saved: {target}: ")
            self.assertNotIn("sessionstate", "\n".join(line for line in app.log_lines() if target in line))
            s.activate(message)
            s.key("Return")
            s.wait_unmapped(message)
            self.assert_toggles(s, palette)


if __name__ == "__main__":
    unittest.main()
