"""The harness itself: a broken harness would make every end-to-end result meaningless."""

import os
import socket
import struct
import time
import unittest
import zlib

import tovalith_e2e
from tovalith_e2e import Session, Window, wait_until


def ended(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except FileNotFoundError:
        return True


def read_png(session, path):
    """Takes a screenshot and decodes the harness's own PNG: one IDAT, no row filters."""
    session.screenshot(path)
    with open(path, "rb") as f:
        data = f.read()
    width, height = struct.unpack(">II", data[16:24])
    idat_length = struct.unpack(">I", data[33:37])[0]
    raw = zlib.decompress(data[41:41 + idat_length])
    stride = 1 + 3 * width

    def pixel(x, y):
        return raw[y * stride + 1 + 3 * x: y * stride + 4 + 3 * x]

    return width, height, pixel


class HarnessTest(unittest.TestCase):

    def test_close_ends_every_process_it_started(self):
        with Session() as s:
            plain = s.start(["sleep", "600"])
            # A child that leaves the process group, as a detached launch does.
            spawner = s.start(["sh", "-c", "setsid sleep 601 & echo $!; wait"])
            detached = int(wait_until(lambda: spawner.stdout().strip(), 5, "the detached pid"))
            pids = [s.server_pid, s._wm.pid, plain.pid, spawner.pid, detached]
            root = s.root
        wait_until(lambda: all(ended(pid) for pid in pids), 5, f"all of {pids} to end")
        self.assertFalse(os.path.exists(root))

    def test_a_client_connecting_while_the_last_one_leaves_is_answered(self):
        # A window manager that connects while a short query leaves must get
        # its display, and monitors made earlier must stay.
        with Session(window_manager=False) as s:
            s.run(["xrandr", "--setmonitor", "Solo", "1280/339x800/212+0+0", "screen"])
            connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            connection.connect("\0/tmp/.X11-unix/X" + s.display[1:])
            time.sleep(0.1)
            s.run(["xprop", "-root"])  # the only other client, which comes and goes
            time.sleep(0.1)
            # The set-up request: byte order, protocol 11.0, no authorisation.
            try:
                connection.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")
                reply = connection.recv(1)
            except (BrokenPipeError, ConnectionResetError):
                reply = b""
            connection.close()
            self.assertEqual(reply, b"\1", "the server dropped or refused the connection")
            self.assertIn(" Solo ", s.run(["xrandr", "--listmonitors"]).stdout.decode())

    def test_a_window_mapped_as_soon_as_the_session_is_up_is_shown(self):
        xlib = tovalith_e2e._xlib
        for window_manager in ("openbox", "fluxbox"):
            with self.subTest(window_manager=window_manager), Session(window_manager=window_manager) as s:
                dpy = xlib.XOpenDisplay(s.display.encode())
                try:
                    window = xlib.XCreateSimpleWindow(dpy, xlib.XDefaultRootWindow(dpy), 10, 40, 100, 100, 0, 0, 0)
                    xlib.XMapWindow(dpy, window)
                    xlib.XSync(dpy, 0)
                    s.wait_mapped(Window(window, None, (), 0, 0, 0, 0), timeout=3)
                finally:
                    xlib.XCloseDisplay(dpy)

    def test_editor_holds_what_was_typed(self):
        with Session() as s:
            editor = s.open_editor("start é€ 𝄞")
            self.assertEqual(editor.text(), "start é€ 𝄞")
            # Typing stays ASCII: xdotool types other characters by remapping a
            # key for a moment, which a busy editor may read too late.
            s.key("End")
            s.type(" abc")
            self.assertEqual(editor.text(), "start é€ 𝄞 abc")

    def test_clipboard_read_with_target(self):
        with Session() as s:
            self.assertIsNone(s.clipboard("text/html"))
            self.assertEqual(s.clipboard_targets(), [])
            s.start(["sh", "-c", "printf '<b>x</b>' | xclip -selection clipboard -i -t text/html -quiet"])
            self.assertEqual(wait_until(lambda: s.clipboard("text/html"), 5, "the clipboard owner"), b"<b>x</b>")
            self.assertIn("text/html", s.clipboard_targets())

    def test_windows_geometry_map_state_and_screenshot(self):
        with Session() as s:
            editor = s.open_editor()
            state = s.state(editor.window)
            self.assertTrue(state.mapped)
            self.assertFalse(state.override_redirect)
            self.assertEqual((state.width, state.height), (700, 500))
            width, height, pixel = read_png(s, os.path.join(s.root, "shot.png"))
            self.assertEqual((width, height), (1280, 800))
            # The editor's text area is white, the bare root black.
            self.assertEqual(pixel(state.x + state.width // 2, state.y + state.height // 2), b"\xff\xff\xff")
            self.assertEqual(pixel(2, 2), b"\0\0\0")
            s.run(["xdotool", "windowminimize", str(editor.window.id)])
            s.wait_unmapped(editor.window)
            s.activate(editor.window)
            s.wait_mapped(editor.window)

    def test_screenshot_shows_a_window_lying_wholly_over_another_of_its_colormap(self):
        # As Qt makes its windows: with a colormap of their own, not the
        # root's, although their visual is the root's; a dialog then lies
        # wholly over another window of the program.
        xlib = tovalith_e2e._xlib
        with Session(window_manager=False) as s:
            dpy = xlib.XOpenDisplay(s.display.encode())
            try:
                root = xlib.XDefaultRootWindow(dpy)
                colormap = xlib.XCreateColormap(dpy, root, xlib.XDefaultVisual(dpy, 0), 0)
                for x, y, width, height, colour in ((100, 100, 400, 300, 0xFFFFFF), (200, 150, 100, 80, 0xC03020)):
                    window = xlib.XCreateSimpleWindow(dpy, root, x, y, width, height, 0, 0, colour)
                    xlib.XSetWindowColormap(dpy, window, colormap)
                    xlib.XMapWindow(dpy, window)
                xlib.XSync(dpy, 0)

                def shown():
                    _, _, pixel = read_png(s, os.path.join(s.root, "shot.png"))
                    return pixel(150, 120) == b"\xff\xff\xff" and pixel(250, 190) == b"\xc0\x30\x20"

                wait_until(shown, 5, "both windows in the screenshot")
            finally:
                xlib.XCloseDisplay(dpy)


if __name__ == "__main__":
    unittest.main()
