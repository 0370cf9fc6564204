"""One Tovalith per user and display on a real X server: every spelling of the
display reaches the running instance, launches at the same moment leave one,
starts that find other folders (or none) still find the running one, another
client that owns the instance's place on the display never gets a second
palette started nor a request, and a runtime folder that others can write
into is never used."""

import ctypes
import os
import socket
import time
import unittest

from test_starter import bundle, starter_bin
from tovalith_e2e import Session, WaitTimeout, _xlib, wait_until

PALETTE_SIZE = (320, 695)
BOX_SIZE = (11, 11)
START_LINE = r"^--- Tovalith --- (\d+) (.*)$"
NOBODY = 65534
# The place of the user's Tovalith on the display.
SELECTION = f"com.orvelsoftware.tovalith.user-{os.geteuid()}"

_xlib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
_xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xlib.XGetSelectionOwner.restype = ctypes.c_ulong


class Poser:
    """Another client of the display that owns Tovalith's selection, as any
    program on the display can, and writes on its window what it likes."""

    def __init__(self, display, address=None):
        self.dpy = _xlib.XOpenDisplay(display.encode())
        self.window = _xlib.XCreateSimpleWindow(self.dpy, _xlib.XDefaultRootWindow(self.dpy), 0, 0, 1, 1, 0, 0, 0)
        if address is not None:
            prop = _xlib.XInternAtom(self.dpy, b"com.orvelsoftware.tovalith.socket", 0)
            utf8 = _xlib.XInternAtom(self.dpy, b"UTF8_STRING", 0)
            data = address.encode()
            _xlib.XChangeProperty(self.dpy, self.window, prop, utf8, 8, 0, data, len(data))
        self.selection = _xlib.XInternAtom(self.dpy, SELECTION.encode(), 0)
        _xlib.XSetSelectionOwner(self.dpy, self.selection, self.window, 0)
        _xlib.XSync(self.dpy, 0)

    def owns(self):
        return _xlib.XGetSelectionOwner(self.dpy, self.selection) == self.window

    def close(self):
        if self.dpy:
            _xlib.XCloseDisplay(self.dpy)
            self.dpy = None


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


# How a start finds its folders: the changes to the session's environment.
def same_folders(s):
    return {}


def another_private_runtime_folder(s):
    other = os.path.join(s.root, "other-runtime")
    os.makedirs(other, mode=0o700, exist_ok=True)
    return {"XDG_RUNTIME_DIR": other}


def no_runtime_folder(s):
    return {"XDG_RUNTIME_DIR": None}


def another_home_and_no_xdg_folders(s):
    home = os.path.join(s.root, "other-home")
    os.makedirs(home, mode=0o700, exist_ok=True)
    return {"HOME": home, **{name: None for name in ("XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                                     "XDG_DATA_HOME", "XDG_STATE_HOME")}}


def no_folder_for_a_socket(s):
    # No runtime folder, and the cache home is a file: no private folder can
    # be made anywhere (not even by root).
    cache = os.path.join(s.root, "cache-is-a-file")
    with open(cache, "w") as f:
        f.write("x")
    return {"XDG_RUNTIME_DIR": None, "XDG_CACHE_HOME": cache}


class InstanceTest(unittest.TestCase):

    def palette(self, s, pid, mapped=True):
        return s.wait_window(title="Tovalith", wm_class="Tovalith", pid=pid, size=PALETTE_SIZE, mapped=mapped)

    def mapped_boxes(self, s):
        return [w for w in s.find_windows(title="T", size=BOX_SIZE) if s.mapped(w)]

    def assert_one_tovalith(self, s, pid, launches):
        """Exactly one Tovalith runs, the one with pid, with one trigger box on the display."""
        s.wait_window(title="T", pid=pid, size=BOX_SIZE)
        # A second program would have shown its box by now.
        time.sleep(1.0)
        self.assertEqual(s.tovaliths(), [pid], [p.stderr() for p in launches])
        self.assertEqual(len(self.mapped_boxes(s)), 1, "trigger boxes on the display")

    def test_a_second_start_finds_the_running_one_whatever_its_folders(self):
        # Each case: the folders of the first start and of the second, and
        # how the second ends: 0 when it asked the running one to toggle its
        # palette, 1 when it could not ask it and said so.
        cases = [
            ("another private runtime folder", same_folders, another_private_runtime_folder, 0),
            ("no runtime folder, as from su, sudo or ssh", same_folders, no_runtime_folder, 0),
            ("another home and no XDG folders, as from sudo", same_folders, another_home_and_no_xdg_folders, 0),
            ("neither start has a folder for a socket", no_folder_for_a_socket, no_folder_for_a_socket, 1),
            ("the running one has no folder for a socket", no_folder_for_a_socket, same_folders, 1),
            ("the second start has no folder for a socket", same_folders, no_folder_for_a_socket, 0),
        ]
        for name, first, second, second_exit in cases:
            with self.subTest(name), Session() as s:
                app = s.start_tovalith(env=first(s))
                app.wait_for_log(START_LINE)
                palette = self.palette(s, app.pid)
                again = s.start_tovalith(env=second(s))
                try:
                    code = again.wait(timeout=20)
                except WaitTimeout:
                    code = None
                self.assert_one_tovalith(s, app.pid, [app, again])
                self.assertEqual(code, second_exit, again.stderr())
                if second_exit == 0:
                    # The running one was asked and toggled its palette.
                    s.wait_unmapped(palette)
                else:
                    self.assertIn("Tovalith runs already, but without its instance socket", again.stderr())
                    self.assertTrue(s.mapped(palette))

    def test_two_starts_at_once_with_other_folders_leave_one(self):
        # Each case: the folders of the two starts, and how the one that does
        # not run ends.
        cases = [
            ("one with the runtime folder, one without", same_folders, no_runtime_folder, 0),
            ("two private runtime folders", same_folders, another_private_runtime_folder, 0),
            ("neither has a folder for a socket", no_folder_for_a_socket, no_folder_for_a_socket, 1),
        ]
        for name, first, second, other_exit in cases:
            for attempt in range(3):
                with self.subTest(name, attempt=attempt), Session() as s:
                    envs = [first(s), second(s)]
                    launches = [s.start_tovalith(env=env) for env in envs]
                    try:
                        wait_until(lambda: sum(p.running() for p in launches) <= 1, 20, "one of two starts to end")
                    except WaitTimeout:
                        pass
                    running = [p for p in launches if p.running()]
                    self.assertEqual(len(running), 1, [p.stderr() for p in launches])
                    [instance] = running
                    [other] = [p for p in launches if p is not instance]
                    self.assertEqual(other.wait(), other_exit, other.stderr())
                    self.assert_one_tovalith(s, instance.pid, launches)

    def test_another_client_that_owns_the_place_never_gets_a_second_palette_nor_a_request(self):
        # Each case: what the other client wrote as the instance's socket
        # (None: nothing), and what the start that finds it says.
        def planted_socket(s):
            path = os.path.join(s.env["TMPDIR"], "planted.sock")
            return path, Planted(path)

        cases = [
            ("nothing written", None, "does not say where it listens"),
            ("a socket in a folder others may enter", planted_socket, "is not in a folder of this user's alone"),
        ]
        for name, plant, says in cases:
            with self.subTest(name), Session() as s:
                planted = None
                address = None
                if plant:
                    os.chmod(s.env["TMPDIR"], 0o1777)
                    address, planted = plant(s)
                poser = Poser(s.display, address)
                try:
                    app = s.start_tovalith()
                    self.assertEqual(app.wait(timeout=30), 1, app.stderr())
                    self.assertIn("Tovalith runs already, but", app.stderr())
                    self.assertIn(says, app.stderr())
                    self.assertEqual(s.tovaliths(), [])
                    self.assertEqual(self.mapped_boxes(s), [])
                    if planted:
                        self.assertFalse(planted.connected())
                finally:
                    poser.close()
                    if planted:
                        planted.close()
                # Once the other client has gone, a start runs.
                app = s.start_tovalith()
                self.assert_one_tovalith(s, app.pid, [app])

    def test_the_running_one_ends_when_another_client_takes_its_place(self):
        with Session() as s:
            app = s.start_tovalith()
            app.wait_for_log(START_LINE)
            self.palette(s, app.pid)
            poser = Poser(s.display)
            try:
                self.assertEqual(app.wait(), 1, app.stderr())
                self.assertIn("Tovalith ends: another program took its place on the display", app.stderr())
                self.assertTrue(poser.owns())
            finally:
                poser.close()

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
