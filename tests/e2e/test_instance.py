"""One Tovalith per user and display on a real X server: every spelling of the
display reaches the running instance, launches at the same moment leave one,
and a runtime folder that others can write into is never used."""

import os
import socket
import time
import unittest

from test_starter import bundle, starter_bin
from tovalith_e2e import Session, wait_until

PALETTE_SIZE = (320, 695)
START_LINE = r"^--- Tovalith --- (\d+) (.*)$"
NOBODY = 65534


class Planted:
    """A socket that another local user put where Tovalith might look: it
    records whether anybody connected."""

    def __init__(self, path):
        self.path = path
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.bind(path)
        self.sock.listen(16)
        self.sock.setblocking(False)

    def connected(self):
        try:
            conn, _ = self.sock.accept()
            conn.close()
            return True
        except BlockingIOError:
            return False

    def close(self):
        self.sock.close()


class InstanceTest(unittest.TestCase):

    def palette(self, s, pid, mapped=True):
        return s.wait_window(title="Tovalith", wm_class="Tovalith", pid=pid, size=PALETTE_SIZE, mapped=mapped)

    def test_every_spelling_of_the_display_reaches_the_one_instance(self):
        with Session() as s:
            number = s.display.lstrip(":")
            app = s.start_tovalith()
            app.wait_for_log(START_LINE)
            palette = self.palette(s, app.pid)
            shown = True
            for display in (f":{number}.0", f"unix:{number}", f"unix/:{number}.0", f":{number}"):
                with self.subTest(display=display):
                    again = s.start_tovalith(env={"DISPLAY": display})
                    self.assertEqual(again.wait(), 0, again.stderr())
                    shown = not shown
                    if shown:
                        s.wait_mapped(palette)
                    else:
                        s.wait_unmapped(palette)
                    self.assertEqual(s.tovaliths(), [app.pid])

            # The starter's look for a running Tovalith knows the display by
            # any spelling too.
            applications = os.path.join(s.env["HOME"], "Applications")
            os.makedirs(applications)
            os.symlink(bundle(), os.path.join(applications, "Tovalith.app"))
            with open(os.path.join(s.env["XDG_CONFIG_HOME"], "com.orvelsoftware.tovalith.json"), "w") as f:
                f.write('{"OpenAuto": "True"}')
            starter = s.start([starter_bin()], name="Tovalith-Starter", env={"DISPLAY": f"unix:{number}.0"})
            self.assertEqual(starter.wait(), 0, starter.stderr())
            time.sleep(1.0)
            self.assertEqual(s.tovaliths(), [app.pid])

    def test_twenty_launches_at_once_leave_one_instance(self):
        for attempt in range(3):
            with self.subTest(attempt=attempt), Session() as s:
                launches = [s.start_tovalith() for _ in range(20)]
                wait_until(lambda: sum(p.running() for p in launches) <= 1, 30, "19 of 20 launches to end")
                running = [p for p in launches if p.running()]
                self.assertEqual(len(running), 1, [p.stderr() for p in launches])
                [instance] = running
                for p in launches:
                    if p is not instance:
                        self.assertEqual(p.wait(), 0, p.stderr())
                self.assertEqual(s.tovaliths(), [instance.pid])
                # Each launch after the first toggled the palette: 19, so it is hidden.
                instance.wait_for_log(START_LINE)
                self.palette(s, instance.pid, mapped=None)
                time.sleep(0.5)
                self.assertEqual(s.tovaliths(), [instance.pid])

    def test_a_runtime_folder_that_others_can_write_into_is_never_used(self):
        # Each case: how the folder that Tovalith might take is prepared.
        # Sockets are planted where the program could look: under the name
        # of its socket in the runtime folder and in the shared temporary
        # folder, where a relative socket name lands.
        def open_folder(s, root):
            os.chmod(root, 0o777)
            return {"XDG_RUNTIME_DIR": root}

        def foreign_folder(s, root):
            os.chown(root, NOBODY, NOBODY)
            return {"XDG_RUNTIME_DIR": root}

        def unset_with_foreign_fallback(s, root):
            foreign = os.path.join(s.env["TMPDIR"], "runtime-" + os.environ.get("USER", "root"))
            os.makedirs(foreign, mode=0o700)
            os.chown(foreign, NOBODY, NOBODY)
            return {"XDG_RUNTIME_DIR": None}

        cases = [
            ("runtime folder open to everyone", open_folder, False),
            ("runtime folder of another user", foreign_folder, True),
            ("no runtime folder, temp fallback taken by another user", unset_with_foreign_fallback, True),
        ]
        for name, prepare, needs_root in cases:
            with self.subTest(name), Session() as s:
                if needs_root and os.geteuid() != 0:
                    self.skipTest("giving a folder to another user needs root")
                root = os.path.join(s.root, "hostile")
                os.mkdir(root, 0o700)
                env = prepare(s, root)
                number = s.display.lstrip(":")
                planted = [Planted(os.path.join(folder, name)) for folder in (root, s.env["TMPDIR"])
                           for name in (f"com.orvelsoftware.tovalith.display:{number}.sock",
                                        f"com.orvelsoftware.tovalith.display-{socket.gethostname()}:{number}.sock")]
                try:
                    app = s.start_tovalith(env=env)
                    self.palette(s, app.pid)
                    self.assertTrue(app.running())
                    self.assertEqual([p.path for p in planted if p.connected()], [])
                    self.assertFalse([f for f in os.listdir(root) if not any(f in p.path for p in planted)])
                    # The instance it made for itself still answers.
                    again = s.start_tovalith(env=env)
                    self.assertEqual(again.wait(), 0, again.stderr())
                    self.assertEqual(s.tovaliths(), [app.pid])
                finally:
                    for p in planted:
                        p.close()

    def test_without_a_runtime_folder_a_second_launch_never_makes_a_second_palette(self):
        # Each case: how the fallback folder in the cache home is found, and
        # how the second launch ends.
        def open_to_everyone(path):
            os.makedirs(path)
            os.chmod(path, 0o777)

        def a_file(path):
            with open(path, "w") as f:
                f.write("x")

        cases = [
            ("the user's folder, open to everyone", open_to_everyone, 0),
            ("a file: no private folder at all", a_file, 1),
        ]
        for name, prepare, second_exit in cases:
            with self.subTest(name), Session() as s:
                fallback = os.path.join(s.env["XDG_CACHE_HOME"], "com.orvelsoftware.tovalith-runtime")
                prepare(fallback)
                env = {"XDG_RUNTIME_DIR": None}
                app = s.start_tovalith(env=env)
                palette = self.palette(s, app.pid)
                app.wait_for_log(START_LINE)
                again = s.start_tovalith(env=env)
                self.assertEqual(again.wait(), second_exit, again.stderr())
                self.assertEqual(s.tovaliths(), [app.pid])
                if second_exit == 0:
                    # The running one was asked and toggled its palette.
                    s.wait_unmapped(palette)
                    self.assertEqual(os.stat(fallback).st_mode & 0o7777, 0o700)
                else:
                    self.assertIn("Tovalith runs already, but without its instance socket", again.stderr())
                    time.sleep(0.5)
                    self.assertTrue(s.mapped(palette))
                    self.assertEqual(s.tovaliths(), [app.pid])

if __name__ == "__main__":
    unittest.main()
