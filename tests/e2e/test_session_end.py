"""The end of the session on a real X server: a signal or the loss of the X
server ends Tovalith without asking, after it wrote its session file as a
confirmed quit writes it."""

import os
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

    def start(self, s):
        path = self.session_file(s)
        os.makedirs(os.path.dirname(path))
        with open(path, "w", newline="") as f:
            f.write(SAVED)
        app = s.start_tovalith()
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

    def test_a_signal_while_the_quit_question_is_open_ends_without_an_answer(self):
        with Session() as s:
            app = self.start(s)
            # Quit, the last item of the trigger box's contextual menu; the
            # box is in the right corner, as the session file says, once the
            # palette has read it.
            box = s.wait_window(title="T", pid=app.pid, size=(11, 11))
            wait_until(lambda: s.state(box).x == s.screen[0] - 11, DEFAULT_TIMEOUT, "the box in the right corner")
            s.mousemove(s.screen[0] - 6, 5)
            s.click(3)
            app.wait_for_log(r"^right click$")
            time.sleep(0.5)
            menu = {w.id for w in s.find_windows(pid=app.pid)}
            s.key(*["Down"] * 6, "Return")
            wait_until(lambda: [w for w in s.find_windows(pid=app.pid) if w.id not in menu and s.mapped(w)],
                       DEFAULT_TIMEOUT, "the quit question")
            os.kill(app.pid, signal.SIGTERM)
            self.assertEqual(app.wait(), 128 + signal.SIGTERM, app.stderr())
            self.assertEqual(self.written(s), REWRITTEN)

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
