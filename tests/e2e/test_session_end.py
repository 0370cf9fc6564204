"""The end of the session on a real X server: a signal or the loss of the X
server ends Tovalith without asking, after it wrote its session file as a
confirmed quit writes it; where the file cannot be written, a signal leaves
a warning that names it, and a confirmed quit a message."""

import contextlib
import os
import re
import signal
import time
import unittest

from tovalith_e2e import DEFAULT_TIMEOUT, Session, wait_until

PALETTE_SIZE = (320, 695)
START_LINE = r"^--- Tovalith --- (\d+) (.*)$"
# Written by hand with CR LF line ends and a seventh line: rewritten, it has
# six lines ended by LF.
SAVED = ("CurrentFont\tDejaVu Sans\r\nCurrentPointer\t8192\r\nCurrentPage\tGeneral Punctuation\r\n"
         "LbxCharts.ListIndex\t42\r\nTriggerCorner\tRight\r\nStartOnLogin\tTrue\r\nExtra\tline\r\n")
REWRITTEN = ("CurrentFont\tDejaVu Sans\nCurrentPointer\t8192\nCurrentPage\tGeneral Punctuation\n"
             "LbxCharts.ListIndex\t42\nTriggerCorner\tRight\nStartOnLogin\tTrue\n")


class SessionEndTest(unittest.TestCase):

    def session_file(self, s):
        return os.path.join(s.env["XDG_DATA_HOME"], "com.orvelsoftware.tovalith", "sessionstate.tsv")

    def start(self, s, file_modes_bind=False):
        path = self.session_file(s)
        os.makedirs(os.path.dirname(path))
        with open(path, "w", newline="") as f:
            f.write(SAVED)
        app = s.start_tovalith(file_modes_bind=file_modes_bind)
        app.wait_for_log(START_LINE)
        s.wait_window(title="Tovalith", wm_class="Tovalith", pid=app.pid, size=PALETTE_SIZE)
        return app

    def written(self, s):
        with open(self.session_file(s), newline="") as f:
            return f.read()

    def test_a_signal_writes_the_session_file_and_ends_without_asking(self):
        for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=number.name), Session() as s:
                app = self.start(s)
                os.kill(app.pid, number)
                self.assertEqual(app.wait(), 128 + number, app.stderr())
                self.assertEqual(self.written(s), REWRITTEN)

    def new_window(self, s, app, before, what):
        """The one mapped window of the program that was not among before."""
        return wait_until(lambda: next((w for w in s.find_windows(pid=app.pid)
                                        if w.id not in before and s.mapped(w)), None), DEFAULT_TIMEOUT, what)

    def ask_to_quit(self, s, app):
        """Chooses Quit, the last item of the trigger box's contextual menu,
        and returns the quit question. The box is in the right corner, as
        the session file says, once the palette has read it."""
        box = s.wait_window(title="T", pid=app.pid, size=(11, 11))
        wait_until(lambda: s.state(box).x == s.screen[0] - 11, DEFAULT_TIMEOUT, "the box in the right corner")
        s.mousemove(s.screen[0] - 6, 5)
        s.click(3)
        app.wait_for_log(r"^right click$")
        time.sleep(0.5)
        menu = {w.id for w in s.find_windows(pid=app.pid)}
        s.key(*["Down"] * 6, "Return")
        return self.new_window(s, app, menu, "the quit question")

    @contextlib.contextmanager
    def read_only_folder(self, s):
        """The session file's folder, read-only while the block runs."""
        folder = os.path.dirname(self.session_file(s))
        os.chmod(folder, 0o500)
        try:
            yield folder
        finally:
            os.chmod(folder, 0o700)

    def test_a_signal_while_the_quit_question_is_open_ends_without_an_answer(self):
        with Session() as s:
            app = self.start(s)
            self.ask_to_quit(s, app)
            os.kill(app.pid, signal.SIGTERM)
            self.assertEqual(app.wait(), 128 + signal.SIGTERM, app.stderr())
            self.assertEqual(self.written(s), REWRITTEN)

    def test_a_signal_that_cannot_write_the_session_file_warns_with_its_name(self):
        with Session() as s:
            app = self.start(s, file_modes_bind=True)
            with self.read_only_folder(s) as folder:
                os.kill(app.pid, signal.SIGTERM)
                self.assertEqual(app.wait(), 128 + signal.SIGTERM, app.stderr())
            self.assertIn(f"The session state could not be saved: {self.session_file(s)}: "
                          f"cannot create a file in {folder}: Permission denied", app.log_lines())
            self.assertEqual(self.written(s), SAVED)

    def test_a_confirmed_quit_that_cannot_write_the_session_file_says_so_then_ends(self):
        with Session() as s:
            app = self.start(s, file_modes_bind=True)
            with self.read_only_folder(s) as folder:
                question = self.ask_to_quit(s, app)
                before = {w.id for w in s.find_windows(pid=app.pid) if s.mapped(w)}
                # OK, the question's default button.
                s.activate(question)
                s.key("Return")
                # The message's own text is the logic tests' to check; the
                # warning beside it names the file and the reason.
                message = self.new_window(s, app, before, "a message that the session state could not be saved")
                app.wait_for_log("^" + re.escape(f"The session state could not be saved: {self.session_file(s)}: "
                                                 f"cannot create a file in {folder}: Permission denied") + "$")
                self.assertTrue(app.running(), "the program waits until the message is read")
                s.activate(message)
                s.key("Return")
                self.assertEqual(app.wait(), 0, app.stderr())
            self.assertEqual(self.written(s), SAVED)

    def test_losing_the_x_server_writes_the_session_file_and_ends_cleanly(self):
        with Session() as s:
            app = self.start(s)
            os.kill(s.server_pid, signal.SIGKILL)
            # Status 1 as other X programs, not a crash by a signal.
            self.assertEqual(app.wait(), 1, app.stderr())
            self.assertEqual(self.written(s), REWRITTEN)
            self.assertIn("The X display", app.stderr())


if __name__ == "__main__":
    unittest.main()
