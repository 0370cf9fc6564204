"""End-to-end harness: a private X server with a real window manager.

A Session starts its own Xvfb (``-displayfd`` picks a free display) and
openbox on a configuration of the harness's own (window_managers/), gives
every process it starts a private environment (fresh HOME and XDG folders, so
runs never share state), captures their standard error in files, and ends
every process it started when it closes, also when a check failed.  Input
goes through XTest (plain ``xdotool``), because Qt and GTK ignore events sent
to a window.

    with Session() as s:
        app = s.start_tovalith()
        app.wait_for_log(r"^--- Tovalith --- \\d+ ")
        palette = s.wait_window(title="Tovalith", size=(320, 695))

A session may also build a desktop: monitors made with RandR on one wide
Xvfb screen (``monitors=``), another window manager (``window_manager=
"fluxbox"``), and panels that reserve a strip of the screen (``add_panel``).

Only the Python standard library is used, with libX11 through ctypes; the X
tools come from Debian (xvfb, openbox, fluxbox, x11-utils, x11-xserver-utils,
x11-apps, xdotool, xclip, xterm, featherpad, mousepad).
"""

import contextlib
import ctypes
import ctypes.util
import itertools
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib
from dataclasses import dataclass

# The window managers' configurations.
WINDOW_MANAGERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "window_managers")
SCREEN_SIZE = (1280, 800)
DEFAULT_TIMEOUT = 10.0
POLL_INTERVAL = 0.02
# xdotool's own click lasts a fraction of a millisecond, shorter than one
# 5 ms poll of the program; a person holds the button far longer.
HOLD = 0.08

_PR_SET_PDEATHSIG = 1


_xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
for _name, _restype, _argtypes in (
        ("XOpenDisplay", ctypes.c_void_p, [ctypes.c_char_p]),
        ("XCloseDisplay", ctypes.c_int, [ctypes.c_void_p]),
        ("XDefaultRootWindow", ctypes.c_ulong, [ctypes.c_void_p]),
        ("XCreateSimpleWindow", ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                 ctypes.c_ulong]),
        ("XInternAtom", ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]),
        ("XChangeProperty", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]),
        ("XDefaultVisual", ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_int]),
        ("XCreateColormap", ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int]),
        ("XSetWindowColormap", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]),
        ("XMapWindow", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong]),
        ("XDestroyWindow", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong]),
        ("XRaiseWindow", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong]),
        ("XSync", ctypes.c_int, [ctypes.c_void_p, ctypes.c_int]),
        ("XFlush", ctypes.c_int, [ctypes.c_void_p]),
        ("XQueryTree", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]),
        ("XFree", ctypes.c_int, [ctypes.c_void_p]),
        ("XGetImage", ctypes.c_void_p, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]),
        ("XDestroyImage", ctypes.c_int, [ctypes.c_void_p]),
        ("XGetWindowAttributes", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]),
        ("XTranslateCoordinates", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                 ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]),
        ("XSetErrorHandler", ctypes.c_void_p, [ctypes.c_void_p]),
        ("XSelectInput", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]),
        ("XPending", ctypes.c_int, [ctypes.c_void_p]),
        ("XConnectionNumber", ctypes.c_int, [ctypes.c_void_p]),
        ("XNextEvent", ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p])):
    getattr(_xlib, _name).restype = _restype
    getattr(_xlib, _name).argtypes = _argtypes

_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
_xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
_xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
_xfixes.XFixesSelectSelectionInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
_XFIXES_SELECTION_NOTIFY = 0
_XFIXES_SET_SELECTION_OWNER_NOTIFY_MASK = 1

_XA_ATOM, _XA_CARDINAL = 4, 6
_IS_VIEWABLE = 2


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, as far as the pixels need."""
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


_ALL_PLANES = ctypes.c_ulong(-1).value
_Z_PIXMAP = 2


# Windows of other clients come and go while the harness walks them; Xlib's
# own handler would end the harness on the first BadWindow.
_ignore_x_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda _dpy, _error: 0)
_xlib.XSetErrorHandler(_ignore_x_errors)
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
# Event types, and the size of Xlib's event union on a 64-bit system.
_CREATE_NOTIFY, _UNMAP_NOTIFY, _MAP_NOTIFY, _CONFIGURE_NOTIFY = 16, 18, 19, 22
_XEVENT_SIZE = 192


class WaitTimeout(AssertionError):
    """A waited-for state did not come in time; a test failure, not an error."""


def tovalith_bin():
    """The built program, as CMake hands it to the tests."""
    path = os.environ.get("TOVALITH_BIN")
    if not path:
        raise RuntimeError("TOVALITH_BIN is not set (the path of Tovalith.app/Contents/MacOS/Tovalith)")
    return path


def wait_until(predicate, timeout, what):
    """Polls predicate until it returns something true and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(POLL_INTERVAL)


def wait_for_text(editor, expected, what):
    """Waits until `editor` holds `expected`; else fails saying how many
    characters arrived and where the text first differs."""
    text = ""

    def arrived():
        nonlocal text
        text = editor.text()
        return text == expected

    try:
        wait_until(arrived, 10, f"{what} to hold every character")
    except WaitTimeout:
        index = next((i for i, (e, a) in enumerate(zip(expected, text)) if e != a), min(len(expected), len(text)))
        raise WaitTimeout(f"{what}: {len(text)} of {len(expected)} characters; the first difference at {index}: "
                          f"expected {expected[index:index + 8]!r}, got {text[index:index + 8]!r}") from None


def _die_with_parent():
    # If the harness itself is killed (a CTest timeout), its X server and
    # clients must not outlive it.
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _raise_on_sigterm():
    # A SIGTERM to the test runner must still run the sessions' clean-up.
    if signal.getsignal(signal.SIGTERM) is signal.SIG_DFL:
        def handler(signum, _frame):
            raise SystemExit(128 + signum)
        signal.signal(signal.SIGTERM, handler)


class Process:
    """A process started by a Session, with its standard error in a file and
    its standard output in a file or on a terminal."""

    def __init__(self, name, popen, stderr_path, stdout_path, terminal=None):
        self.name = name
        self.popen = popen
        self.pid = popen.pid
        self.stderr_path = stderr_path
        self.stdout_path = stdout_path
        # The terminal's own end, and what has been read from it.
        self._terminal = terminal
        self._terminal_text = b""

    def running(self):
        return self.popen.poll() is None

    def wait(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the exit and returns the exit code."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(f"{self.name} (pid {self.pid}) still runs after {timeout:g} s") from None

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stdout(self):
        """What the process wrote on its standard output so far."""
        if self._terminal is None:
            with open(self.stdout_path, encoding="utf-8", errors="replace") as f:
                return f.read()
        while select.select([self._terminal], [], [], 0)[0]:
            try:
                chunk = os.read(self._terminal, 4096)
            except OSError:  # the process and its terminal have gone
                break
            if not chunk:
                break
            self._terminal_text += chunk
        # A terminal ends each line with a carriage return as well.
        return self._terminal_text.decode("utf-8", errors="replace").replace("\r\n", "\n")

    def close_terminal(self):
        if self._terminal is not None:
            self.stdout()
            os.close(self._terminal)
            self._terminal = None

    def log_lines(self):
        return self.stderr().splitlines()

    def wait_for_log(self, pattern, timeout=DEFAULT_TIMEOUT):
        """Waits for a line of standard error matching the regular expression; returns the match."""
        regex = re.compile(pattern)

        def find():
            running = self.running()
            for line in self.log_lines():
                match = regex.search(line)
                if match:
                    return match
            if not running:
                raise WaitTimeout(f"{self.name} exited ({self.popen.returncode}) without a line matching {pattern!r}")
            return None

        try:
            return wait_until(find, timeout, f"a line matching {pattern!r} from {self.name}")
        except WaitTimeout as e:
            raise WaitTimeout(f"{e}; it wrote:\n{self.stderr()}") from None


@dataclass(frozen=True)
class Window:
    """A window as listed in the tree; x and y are absolute (root) coordinates."""
    id: int
    title: str | None
    wm_class: tuple
    x: int
    y: int
    width: int
    height: int

    @property
    def hex_id(self):
        return hex(self.id)


@dataclass(frozen=True)
class WindowState:
    """What xwininfo says about one window now."""
    x: int
    y: int
    width: int
    height: int
    map_state: str  # "IsViewable", "IsUnMapped" or "IsUnviewable"
    override_redirect: bool

    @property
    def mapped(self):
        return self.map_state == "IsViewable"


_TREE_LINE = re.compile(
    r'^\s*(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((.*)\)\s+'
    r'(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)\s*$')


class Session:
    """A private Xvfb with openbox, and the processes started on it.

    Use as a context manager; closing ends every process started here (by
    process group and by the session's tag in their environment) and removes
    the session's temporary folders.
    """

    def __init__(self, screen=SCREEN_SIZE, window_manager=True, monitors=None):
        """window_manager: True or "openbox", "fluxbox", or False for none.
        monitors: Monitor objects that divide the screen, made before the
        window manager starts (it then knows them from the start)."""
        self.screen = screen
        self.window_manager = "openbox" if window_manager is True else window_manager
        self.monitors = monitors or []
        self._connections = []
        self.root = None
        self.display = None
        self.env = None
        self._processes = []
        self._server = None
        self._wm = None
        self._serial = itertools.count(1)

    @property
    def server_pid(self):
        return self._server.pid

    # --- life cycle -------------------------------------------------------

    def __enter__(self):
        _raise_on_sigterm()
        self.root = tempfile.mkdtemp(prefix="tovalith-e2e-")
        try:
            self._start_server()
            self.env = self._private_env()
            if self.monitors:
                self._make_monitors()
            if self.window_manager:
                self._wm = self.start(self._window_manager_argv(), name=self.window_manager,
                                      env={"XDG_CONFIG_DIRS": os.path.join(self.root, "no-system-config")})
                self._wait_for_window_manager()
        except BaseException:
            self.close(failed=True)
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        self.close(failed=exc_type is not None)
        return False

    def close(self, failed=False):
        if failed:
            self._report_failure()
        # Xlib ends the whole program when a server it is connected to goes
        # away: the harness's own connections close first.
        for connection in self._connections:
            connection.close()
        self._connections = []
        for proc in reversed(self._processes):
            if proc is not self._wm:
                self._end(proc)
            proc.close_terminal()
        self._end_tagged()
        if self._wm:
            self._end(self._wm)
        if self._server:
            self._end(self._server)
        self._processes = []
        self._server = self._wm = None
        if self.root:
            shutil.rmtree(self.root, ignore_errors=True)
            self.root = None

    def _start_server(self):
        read_end, write_end = os.pipe()
        w, h = self.screen
        logs = self._log_paths("Xvfb")
        # Without -noreset an X server resets whenever its last client
        # leaves: it drops every connection whose set-up it has not yet
        # answered (a window manager starting while a short query such as
        # xprop leaves sees "can't open display") and forgets its RandR
        # monitors.  A desktop's server never does that while a session runs.
        try:
            with open(logs[0], "wb") as err, open(logs[1], "wb") as out:
                popen = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp",
                     "-noreset"],
                    pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                    start_new_session=True, preexec_fn=_die_with_parent)
        finally:
            os.close(write_end)
        self._server = Process("Xvfb", popen, *logs)
        # Xvfb writes the display number once it accepts connections.
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError(f"Xvfb did not start:\n{self._server.stderr()}")
                number += chunk
        self.display = ":" + number.decode().strip()

    def _private_env(self):
        dirs = {name: os.path.join(self.root, sub) for name, sub in (
            ("HOME", "home"), ("XDG_CONFIG_HOME", "home/.config"), ("XDG_DATA_HOME", "home/.local/share"),
            ("XDG_CACHE_HOME", "home/.cache"), ("XDG_STATE_HOME", "home/.local/state"),
            ("XDG_RUNTIME_DIR", "runtime"), ("TMPDIR", "tmp"))}
        for path in dirs.values():
            os.makedirs(path, mode=0o700, exist_ok=True)
        return {
            "PATH": os.environ.get("PATH", "/usr/local/bin:/usr/bin:/bin"),
            "LANG": "C.UTF-8",
            "DISPLAY": self.display,
            "QT_QPA_PLATFORM": "xcb",
            # No session bus: nothing may autolaunch a dbus-daemon that outlives the session.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.root, "no-session-bus"),
            "TOVALITH_E2E_TAG": self.root,
            # The tests read the program's diary from its standard error.
            "TOVALITH_DEBUG_LOG": "1",
            **dirs,
        }

    def _make_monitors(self):
        for index, monitor in enumerate(self.monitors):
            # The first monitor takes over the screen's one output, whose own
            # monitor would otherwise cover the whole screen as well.
            output = "screen" if index == 0 else "none"
            name = ("*" if monitor.primary else "") + monitor.name
            # About 96 dots per inch.
            geometry = (f"{monitor.width}/{monitor.width * 254 // 960}x{monitor.height}/"
                        f"{monitor.height * 254 // 960}+{monitor.x}+{monitor.y}")
            self.run(["xrandr", "--setmonitor", name, geometry, output])
        listed = self._text(["xrandr", "--listmonitors"])
        if f"Monitors: {len(self.monitors)}" not in listed:
            raise RuntimeError(f"the monitors were not made:\n{listed}")

    def _window_manager_argv(self):
        # Each window manager runs on a configuration of the harness's own
        # (window_managers/), and finds neither the user's nor the system's
        # (XDG_CONFIG_DIRS names no folder that exists): a default that starts
        # something beside it puts windows on the screen that take the
        # focus. fluxbox's default style has fbsetbg set a wallpaper, which
        # under Xvfb fails, or finds no setter, and says so in a message box.
        if self.window_manager == "openbox":
            # Plain openbox, unlike openbox-session, runs no autostart.
            return ["openbox", "--sm-disable", "--config-file", os.path.join(WINDOW_MANAGERS, "openbox-rc.xml")]
        # fluxbox writes its settings back to its init file: a copy of its own.
        config = os.path.join(self.env["HOME"], ".fluxbox")
        shutil.copytree(os.path.join(WINDOW_MANAGERS, "fluxbox"), config)
        return ["fluxbox", "-rc", os.path.join(config, "init")]

    def _wait_for_window_manager(self):
        # openbox announces itself on the root before it takes map requests,
        # and never maps a window that asked meanwhile.  The window manager
        # runs once it has taken a window of the harness's own into its care
        # (given it a WM_STATE); the window asks again until then.
        dpy = _xlib.XOpenDisplay(self.display.encode())
        try:
            window = _xlib.XCreateSimpleWindow(dpy, _xlib.XDefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0)
            managed = lambda: "WM_STATE(" in self._text(["xprop", "-id", hex(window), "WM_STATE"])  # noqa: E731
            deadline = time.monotonic() + 2 * DEFAULT_TIMEOUT
            while True:
                _xlib.XMapWindow(dpy, window)
                _xlib.XSync(dpy, 0)
                try:
                    wait_until(managed, 0.5, "")
                    break
                except WaitTimeout:
                    if time.monotonic() > deadline:
                        raise WaitTimeout(f"{self.window_manager} never managed a window") from None
            _xlib.XDestroyWindow(dpy, window)
            _xlib.XSync(dpy, 0)
        finally:
            _xlib.XCloseDisplay(dpy)

    def _log_paths(self, name):
        base = os.path.join(self.root, f"{next(self._serial):02d}-{os.path.basename(name)}")
        return base + ".stderr", base + ".stdout"

    def _end(self, proc):
        for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
            try:
                os.killpg(proc.pid, sig)
            except ProcessLookupError:
                pass
            try:
                proc.popen.wait(grace)
                return
            except subprocess.TimeoutExpired:
                continue

    def _end_tagged(self):
        # Processes that left our process groups (detached launches) still
        # carry the session's tag in their environment.
        tag = f"TOVALITH_E2E_TAG={self.root}".encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if tag not in f.read().split(b"\0"):
                        continue
                os.kill(int(entry), signal.SIGKILL)
            except (OSError, ProcessLookupError):
                continue

    def _report_failure(self):
        keep = os.environ.get("TOVALITH_E2E_ARTIFACTS")
        if keep and self._server and self._server.running():
            os.makedirs(keep, exist_ok=True)
            shot = os.path.join(keep, f"failure-{int(time.time() * 1000)}.png")
            try:
                self.screenshot(shot)
                print(f"screenshot: {shot}", file=sys.stderr)
            except Exception as e:  # the report must not hide the original failure
                print(f"no screenshot: {e}", file=sys.stderr)
        for proc in self._processes:
            text = proc.stderr().strip()
            if text:
                tail = "\n".join(text.splitlines()[-30:])
                print(f"--- stderr of {proc.name} (pid {proc.pid}) ---\n{tail}", file=sys.stderr)

    # --- processes --------------------------------------------------------

    def start(self, argv, name=None, env=None, terminal=False):
        """Starts a process on this display in its own process group; env adds to or
        (with None values) removes from the private environment. With terminal,
        its standard output is a terminal, as when a user starts it from one."""
        name = name or os.path.basename(argv[0])
        full_env = dict(self.env)
        for key, value in (env or {}).items():
            if value is None:
                full_env.pop(key, None)
            else:
                full_env[key] = value
        logs = self._log_paths(name)
        ours, theirs = os.openpty() if terminal else (None, None)
        try:
            with open(logs[0], "wb") as err, open(logs[1], "wb") as out:
                popen = subprocess.Popen(argv, env=full_env, stdin=subprocess.DEVNULL,
                                         stdout=theirs if terminal else out, stderr=err,
                                         start_new_session=True, preexec_fn=_die_with_parent)
        except BaseException:
            if terminal:
                os.close(ours)
            raise
        finally:
            if terminal:
                os.close(theirs)
        proc = Process(name, popen, *logs, terminal=ours)
        self._processes.append(proc)
        return proc

    def end(self, proc):
        """Ends a process started here, with its process group, and waits for it."""
        self._end(proc)

    def start_tovalith(self, *args, env=None, terminal=False, file_modes_bind=False):
        """With file_modes_bind, a program started by root runs without the
        capabilities that let root read and write whatever a file's mode says
        (as a user's program does), so that a read-only folder is one."""
        argv = [tovalith_bin(), *args]
        if file_modes_bind and os.geteuid() == 0:
            # From the bounding set and the inheritable set alike: root's
            # program gets every capability of both. setpriv execs the
            # program, which keeps its process id.
            drop = "-dac_override,-dac_read_search"
            argv = ["setpriv", f"--inh-caps={drop}", f"--bounding-set={drop}", "--", *argv]
        return self.start(argv, name="Tovalith", env=env, terminal=terminal)

    def tovaliths(self):
        """The pids of the Tovalith programs running in this session, however they were started."""
        program = os.path.realpath(tovalith_bin())
        tag = f"TOVALITH_E2E_TAG={self.root}".encode()
        pids = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                if os.readlink(f"/proc/{entry}/exe") != program:
                    continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if tag in f.read().split(b"\0"):
                        pids.append(int(entry))
            except OSError:
                continue
        return pids

    def stop(self, proc):
        """Ends one process started here (SIGTERM, then SIGKILL) and waits for it."""
        self._end(proc)

    def run(self, argv, timeout=DEFAULT_TIMEOUT, check=True, input=None):
        """Runs a short X tool on this display and returns its completed process (bytes output)."""
        result = subprocess.run(argv, env=self.env, input=input, capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return result

    def _text(self, argv, **kwargs):
        return self.run(argv, **kwargs).stdout.decode("utf-8", errors="replace")

    # --- windows ----------------------------------------------------------

    def windows(self):
        """Every window on the display, nested ones included, with title, class and absolute position."""
        result = []
        # A window that goes away while xwininfo walks the tree makes it fail;
        # the next walk sees the tree without it.
        for attempt in itertools.count():
            walk = self.run(["xwininfo", "-root", "-tree"], check=attempt == 4)
            if walk.returncode == 0:
                break
            time.sleep(0.02)
        for line in walk.stdout.decode("utf-8", errors="replace").splitlines():
            m = _TREE_LINE.match(line)
            if m:
                wid, title, cls, w, h, x, y = m.groups()
                result.append(Window(int(wid, 16), title, tuple(re.findall(r'"([^"]*)"', cls)),
                                     int(x), int(y), int(w), int(h)))
        return result

    def window_pid(self, window):
        out = self._text(["xprop", "-id", window.hex_id, "_NET_WM_PID"], check=False)
        m = re.search(r"= (\d+)", out)
        return int(m.group(1)) if m else None

    def find_windows(self, title=None, wm_class=None, pid=None, size=None):
        """Windows whose title equals title, whose WM_CLASS holds wm_class, which
        belong to process pid (by _NET_WM_PID) and have size (width, height)."""
        found = [w for w in self.windows()
                 if (title is None or w.title == title)
                 and (wm_class is None or wm_class in w.wm_class)
                 and (size is None or (w.width, w.height) == tuple(size))]
        if pid is not None:
            found = [w for w in found if self.window_pid(w) == pid]
        return found

    def state(self, window):
        """The window's current geometry, map state and override-redirect flag;
        None once the window no longer exists."""
        result = self.run(["xwininfo", "-id", window.hex_id], check=False)
        if result.returncode != 0:
            return None
        out = result.stdout.decode("utf-8", errors="replace")

        def field(label):
            m = re.search(rf"^\s*{label}:\s*(\S+)", out, re.M)
            if not m:
                raise RuntimeError(f"xwininfo gave no {label} for {window.hex_id}:\n{out}")
            return m.group(1)

        return WindowState(int(field("Absolute upper-left X")), int(field("Absolute upper-left Y")),
                           int(field("Width")), int(field("Height")), field("Map State"),
                           field("Override Redirect State") == "yes")

    def mapped(self, window):
        state = self.state(window)
        return state is not None and state.mapped

    def wait_window(self, timeout=DEFAULT_TIMEOUT, mapped=True, **filters):
        """Waits until exactly one window matches the filters of find_windows (and is
        mapped, or unmapped for mapped=False, or either for None) and returns it."""
        def one():
            found = self.find_windows(**filters)
            if mapped is not None:
                found = [w for w in found if self.mapped(w) == mapped]
            return found[0] if len(found) == 1 else None

        return wait_until(one, timeout, f"one window with {filters} (mapped: {mapped})")

    def wait_mapped(self, window, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: self.mapped(window), timeout, f"{window.hex_id} to be mapped")

    def wait_unmapped(self, window, timeout=DEFAULT_TIMEOUT):
        """Waits until the window is unmapped or destroyed."""
        wait_until(lambda: not self.mapped(window), timeout, f"{window.hex_id} to be unmapped")

    def add_panel(self, edge, height, x=0, width=None):
        """Maps a dock window along the top or bottom edge of the screen, over
        the given columns, that reserves its strip as a desktop panel does, and
        waits until the window manager has taken the strip from the work area."""
        before = wait_until(self.workarea, DEFAULT_TIMEOUT, "the window manager to set the work area")
        panel = Panel(self.display, self.screen, edge, height, x, width or self.screen[0])
        self._connections.append(panel)
        wait_until(lambda: self.workarea() != before, DEFAULT_TIMEOUT,
                   f"the work area {before} to lose the strip of a panel along the {edge}")
        return panel

    def xtest(self):
        """An XTest connection of the harness's own, for input faster or more
        finely timed than an xdotool process per event; it closes with the
        session."""
        connection = XTest(self.display)
        self._connections.append(connection)
        return connection

    def watch_clipboard_owner(self):
        """A ClipboardOwnerWatcher on this display; it closes with the session."""
        watcher = ClipboardOwnerWatcher(self.display)
        self._connections.append(watcher)
        return watcher

    def time_clipboard_owners(self):
        """A ClipboardOwnerTimes on this display; it closes with the session."""
        watcher = ClipboardOwnerTimes(self.display)
        self._connections.append(watcher)
        return watcher

    def watch_root(self):
        """A RootWatcher on this display: from now on it records where the
        root's children (the window manager's frames, override-redirect
        windows) are while they are mapped; it closes with the session."""
        watcher = RootWatcher(self.display)
        self._connections.append(watcher)
        return watcher

    def stacking(self):
        """The root's children from bottom to top."""
        dpy = _xlib.XOpenDisplay(self.display.encode())
        try:
            root, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
            _xlib.XQueryTree(dpy, _xlib.XDefaultRootWindow(dpy), ctypes.byref(root), ctypes.byref(parent),
                             ctypes.byref(children), ctypes.byref(count))
            order = [children[i] for i in range(count.value)]
            _xlib.XFree(children)
            return order
        finally:
            _xlib.XCloseDisplay(dpy)

    def frame_of(self, window):
        """The root's child that holds the window: the window manager's frame,
        or the window itself."""
        dpy = _xlib.XOpenDisplay(self.display.encode())
        try:
            root_id = _xlib.XDefaultRootWindow(dpy)
            current = window.id
            while True:
                root, parent = ctypes.c_ulong(), ctypes.c_ulong()
                children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
                if not _xlib.XQueryTree(dpy, current, ctypes.byref(root), ctypes.byref(parent),
                                        ctypes.byref(children), ctypes.byref(count)):
                    return None
                if children:
                    _xlib.XFree(children)
                if parent.value == root_id:
                    return current
                current = parent.value
        finally:
            _xlib.XCloseDisplay(dpy)

    def allowed_actions(self, window):
        """The window manager's _NET_WM_ALLOWED_ACTIONS of a window, without
        the _NET_WM_ACTION_ prefix."""
        out = self._text(["xprop", "-id", window.hex_id, "_NET_WM_ALLOWED_ACTIONS"], check=False)
        if "=" not in out:
            return None
        return {a.strip().removeprefix("_NET_WM_ACTION_") for a in out.split("=", 1)[1].split(",")}

    def net_wm_state(self, window):
        """The window's _NET_WM_STATE, without the _NET_WM_STATE_ prefix."""
        out = self._text(["xprop", "-id", window.hex_id, "_NET_WM_STATE"], check=False)
        if "=" not in out:
            return set()
        return {a.strip().removeprefix("_NET_WM_STATE_") for a in out.split("=", 1)[1].split(",") if a.strip()}

    def title_buttons(self, window):
        """The buttons the window manager draws right of a window's title, as
        root rectangles (x, y, width, height): the mapped square windows of
        its frame, above the window, right of the widest window there (the
        title), as openbox and fluxbox make their title bars; None while the
        frame shows no title."""
        frame = self.frame_of(window)
        client = self.state(window)
        if frame is None or client is None:
            return None
        dpy = _xlib.XOpenDisplay(self.display.encode())
        try:
            strip = [r for r in _mapped_leaves(dpy, frame, skip=window.id)
                     if r[1] + r[3] <= client.y and r[3] >= 8]
        finally:
            _xlib.XCloseDisplay(dpy)
        if not strip:
            return None
        title = max(strip, key=lambda r: r[2])
        return [r for r in strip if r[2] == r[3] and r[0] >= title[0] + title[2]]

    def taskbar_entries(self):
        """The entries of fluxbox's taskbar: the mapped windows of its
        toolbar's widest part, the icon bar, one per window it lists."""
        dpy = _xlib.XOpenDisplay(self.display.encode())
        try:
            toolbars = [c for c in _children(dpy, _xlib.XDefaultRootWindow(dpy))
                        if c[5] and c[2] + c[4] >= self.screen[1] - 2 and c[3] >= self.screen[0] // 2 and c[4] < 40]
            if len(toolbars) != 1:
                raise RuntimeError(f"no one toolbar along the bottom of the screen: {toolbars}")
            iconbar = max(_children(dpy, toolbars[0][0]), key=lambda c: c[3])
            return len([c for c in _children(dpy, iconbar[0]) if c[5]])
        finally:
            _xlib.XCloseDisplay(dpy)

    def workarea(self):
        """The available area of the screen (x, y, width, height) as the window
        manager reports it; None until it has."""
        out = self._text(["xprop", "-root", "_NET_WORKAREA"], check=False)
        if "=" not in out:
            return None
        values = [int(v) for v in re.findall(r"\d+", out.split("=", 1)[1])]
        return tuple(values[:4])

    def active_window(self):
        out = self._text(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    def activate(self, window):
        """Asks the window manager to activate the window (no synthetic input) and waits for it."""
        self.run(["xdotool", "windowactivate", "--sync", str(window.id)])

    # --- input through XTest ----------------------------------------------

    def mousemove(self, x, y):
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def press(self, x, y, hold=HOLD):
        """A press and release of the primary button at a point, held as a
        person holds it."""
        # xdotool's --sync waits for a move, which never comes when the
        # pointer is there already.
        where = self._text(["xdotool", "getmouselocation"])
        if not where.startswith(f"x:{x} y:{y} "):
            self.mousemove(x, y)
        self.mousedown()
        time.sleep(hold)
        self.mouseup()

    def click(self, button=1):
        self.run(["xdotool", "click", str(button)])

    def mousedown(self, button=1):
        self.run(["xdotool", "mousedown", str(button)])

    def mouseup(self, button=1):
        self.run(["xdotool", "mouseup", str(button)])

    def key(self, *keys):
        """Presses and releases each key combination, e.g. key("ctrl+s")."""
        self.run(["xdotool", "key", *keys])

    def keydown(self, *keys):
        self.run(["xdotool", "keydown", *keys])

    def keyup(self, *keys):
        self.run(["xdotool", "keyup", *keys])

    def type(self, text):
        # Characters missing from the keymap are typed through a remapped
        # spare keycode; without a pause the client may read them with the
        # old map.
        self.run(["xdotool", "type", "--delay", "40", "--", text])

    # --- clipboard --------------------------------------------------------

    def clipboard(self, target="UTF8_STRING"):
        """The CLIPBOARD selection converted to target, as bytes; None while
        nobody owns the selection or its owner does not offer target."""
        result = self.run(["xclip", "-selection", "clipboard", "-o", "-t", target], check=False)
        return result.stdout if result.returncode == 0 else None

    def clipboard_targets(self):
        targets = self.clipboard("TARGETS")
        return targets.decode().split() if targets is not None else []

    # --- another application ----------------------------------------------

    def open_editor(self, text="", program="featherpad"):
        """Starts an editor (featherpad, or mousepad) on a new file holding
        text; it has the focus when this returns."""
        path = os.path.join(self.root, f"editor-{next(self._serial)}.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return {"featherpad": Editor, "mousepad": MousepadEditor}[program](self, path)

    def open_terminal(self):
        """Starts xterm, a program that never asks for the clipboard on
        Control+V (it passes the key on to the program it runs); returns its
        window, which has the focus when this returns."""
        process = self.start(["xterm", "-e", "sleep", "3600"], name="xterm")
        window = self.wait_window(wm_class="xterm", pid=process.pid)
        wait_until(lambda: self.active_window() == window.id, DEFAULT_TIMEOUT, "xterm to get the focus")
        return window

    # --- debugging --------------------------------------------------------

    def pixels(self):
        """The whole screen as it shows, as (width, height, rows of RGB bytes)."""
        # One reading of the root. xwd -root reads the screen window by window
        # once windows differ in colormap, as Qt's do from the root's: a
        # window lying wholly over another of its own colormap is read
        # through the one below, for which the server has only black there.
        dpy = _xlib.XOpenDisplay(self.display.encode())
        try:
            root = _xlib.XDefaultRootWindow(dpy)
            attributes = _XWindowAttributes()
            _xlib.XGetWindowAttributes(dpy, root, ctypes.byref(attributes))
            image = _xlib.XGetImage(dpy, root, 0, 0, attributes.width, attributes.height, _ALL_PLANES, _Z_PIXMAP)
            try:
                i = _XImage.from_address(image)
                return _rgb_rows(ctypes.string_at(i.data, i.bytes_per_line * i.height), i.width, i.height,
                                 i.bytes_per_line, i.bits_per_pixel, i.byte_order,
                                 (i.red_mask, i.green_mask, i.blue_mask))
            finally:
                _xlib.XDestroyImage(image)
        finally:
            _xlib.XCloseDisplay(dpy)

    def screenshot(self, path):
        """Writes the whole screen as a PNG file."""
        write_png(path, *self.pixels())


def _children(dpy, window):
    """The window's children, bottom to top, as (id, root x, root y, width,
    height, viewable); a child gone meanwhile is left out."""
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if not _xlib.XQueryTree(dpy, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                            ctypes.byref(count)):
        return []
    ids = [children[i] for i in range(count.value)]
    if children:
        _xlib.XFree(children)
    result = []
    for child in ids:
        attributes = _XWindowAttributes()
        x, y, ignored = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not _xlib.XGetWindowAttributes(dpy, child, ctypes.byref(attributes)):
            continue
        if not _xlib.XTranslateCoordinates(dpy, child, root.value, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                           ctypes.byref(ignored)):
            continue
        result.append((child, x.value, y.value, attributes.width, attributes.height,
                       attributes.map_state == _IS_VIEWABLE))
    return result


def _mapped_leaves(dpy, window, skip):
    """The viewable windows inside window that hold no viewable window, as
    root rectangles, leaving out skip and what it holds."""
    leaves = []
    for child, x, y, width, height, viewable in _children(dpy, window):
        if child == skip or not viewable:
            continue
        inner = _mapped_leaves(dpy, child, skip)
        leaves.extend(inner if inner else [(x, y, width, height)])
    return leaves


@dataclass(frozen=True)
class Monitor:
    """A RandR monitor: a named rectangle of the screen."""
    name: str
    x: int
    y: int
    width: int
    height: int
    primary: bool = False


class Panel:
    """A dock window along the top or bottom edge of the screen that reserves
    its strip over its own columns, as a desktop panel does; it lives as long
    as its own connection."""

    def __init__(self, display, screen, edge, height, x, width, color=0x3060C0):
        self.dpy = _xlib.XOpenDisplay(display.encode())
        root = _xlib.XDefaultRootWindow(self.dpy)
        y = 0 if edge == "top" else screen[1] - height
        self.window = _xlib.XCreateSimpleWindow(self.dpy, root, x, y, width, height, 0, 0, color)
        atom = lambda name: _xlib.XInternAtom(self.dpy, name.encode(), 0)  # noqa: E731
        kind = (ctypes.c_long * 1)(atom("_NET_WM_WINDOW_TYPE_DOCK"))
        _xlib.XChangeProperty(self.dpy, self.window, atom("_NET_WM_WINDOW_TYPE"), _XA_ATOM, 32, 0, kind, 1)
        # left, right, top, bottom, then the start and end of each strip.
        strut = [0] * 12
        if edge == "top":
            strut[2], strut[8], strut[9] = height, x, x + width - 1
        else:
            strut[3], strut[10], strut[11] = height, x, x + width - 1
        values = (ctypes.c_long * 12)(*strut)
        _xlib.XChangeProperty(self.dpy, self.window, atom("_NET_WM_STRUT_PARTIAL"), _XA_CARDINAL, 32, 0, values, 12)
        _xlib.XChangeProperty(self.dpy, self.window, atom("_NET_WM_STRUT"), _XA_CARDINAL, 32, 0, values, 4)
        self.map()

    def map(self):
        _xlib.XMapWindow(self.dpy, self.window)
        _xlib.XSync(self.dpy, 0)

    def raise_(self):
        _xlib.XRaiseWindow(self.dpy, self.window)
        _xlib.XSync(self.dpy, 0)

    def close(self):
        if self.dpy:
            _xlib.XCloseDisplay(self.dpy)
            self.dpy = None


class XTest:
    """Pointer input through XTest on a connection of its own."""

    def __init__(self, display):
        self.dpy = _xlib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open {display}")

    def move(self, x, y):
        _xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        _xlib.XSync(self.dpy, 0)

    def button(self, down, button=1):
        _xtst.XTestFakeButtonEvent(self.dpy, button, 1 if down else 0, 0)
        _xlib.XFlush(self.dpy)

    def clicks(self, x, y, count, interval, button=1):
        """Clicks a button (the physical one; 1 is the primary under the
        usual map) count times at a point, one click every interval seconds
        from now on; each click is a press and a release straight after it,
        as `xdotool click --repeat` makes them. Returns the
        time.monotonic_ns() of each press."""
        self.move(x, y)
        start = time.monotonic()
        pressed = []
        for index in range(count):
            pause = start + index * interval - time.monotonic()
            if pause > 0:
                time.sleep(pause)
            pressed.append(time.monotonic_ns())
            self.button(True, button)
            self.button(False, button)
        return pressed

    def close(self):
        if self.dpy:
            _xlib.XCloseDisplay(self.dpy)
            self.dpy = None


def _watch_clipboard_owner(dpy):
    """Asks the X server to tell `dpy` each time a client takes the CLIPBOARD
    selection; gives the type of the events that will tell it."""
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not _xfixes.XFixesQueryExtension(dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
        raise RuntimeError("the X server has no XFixes")
    notify = event_base.value + _XFIXES_SELECTION_NOTIFY
    clipboard = _xlib.XInternAtom(dpy, b"CLIPBOARD", 0)
    _xfixes.XFixesSelectSelectionInput(dpy, _xlib.XDefaultRootWindow(dpy), clipboard,
                                       _XFIXES_SET_SELECTION_OWNER_NOTIFY_MASK)
    _xlib.XSync(dpy, 0)
    return notify


class ClipboardOwnerWatcher:
    """Counts the times any client took the CLIPBOARD selection (each
    SetSelectionOwner, a program's new entry over its own included), from the
    X server's XFixes events."""

    def __init__(self, display):
        self.dpy = _xlib.XOpenDisplay(display.encode())
        self.count = 0
        self._notify = _watch_clipboard_owner(self.dpy)

    def changes(self):
        """The number of times the selection was taken since the watcher began."""
        event = ctypes.create_string_buffer(_XEVENT_SIZE)
        _xlib.XSync(self.dpy, 0)
        while _xlib.XPending(self.dpy):
            _xlib.XNextEvent(self.dpy, event)
            if struct.unpack_from("i", event, 0)[0] == self._notify:
                self.count += 1
        return self.count

    def close(self):
        if self.dpy:
            _xlib.XCloseDisplay(self.dpy)
            self.dpy = None


class ClipboardOwnerTimes:
    """The moments (time.monotonic_ns()) at which any client took the
    CLIPBOARD selection, as the X server reports them (XFixes), noted by a
    thread of its own as each report comes in."""

    def __init__(self, display):
        self.dpy = _xlib.XOpenDisplay(display.encode())
        self._times = []
        self._lock = threading.Lock()
        self._notify = _watch_clipboard_owner(self.dpy)
        self._stop_read, self._stop_write = os.pipe()
        self._thread = threading.Thread(target=self._watch, daemon=True)
        self._thread.start()

    def _watch(self):
        event = ctypes.create_string_buffer(_XEVENT_SIZE)
        server = _xlib.XConnectionNumber(self.dpy)
        while True:
            ready, _, _ = select.select([server, self._stop_read], [], [])
            if self._stop_read in ready:
                return
            while _xlib.XPending(self.dpy):
                _xlib.XNextEvent(self.dpy, event)
                if struct.unpack_from("i", event, 0)[0] == self._notify:
                    with self._lock:
                        self._times.append(time.monotonic_ns())

    def times(self):
        """The moments noted so far."""
        with self._lock:
            return list(self._times)

    def close(self):
        if self.dpy:
            os.write(self._stop_write, b"x")
            self._thread.join()
            os.close(self._stop_read)
            os.close(self._stop_write)
            _xlib.XCloseDisplay(self.dpy)
            self.dpy = None


class RootWatcher:
    """Records the positions at which the root's children are seen: each
    MapNotify and each ConfigureNotify of a mapped child, from the X server's
    own events, so that a window shown somewhere for a few milliseconds is
    caught."""

    def __init__(self, display):
        self.dpy = _xlib.XOpenDisplay(display.encode())
        self._positions = {}
        self._mapped = set()
        self.seen = {}
        _xlib.XSelectInput(self.dpy, _xlib.XDefaultRootWindow(self.dpy), _SUBSTRUCTURE_NOTIFY_MASK)
        _xlib.XSync(self.dpy, 0)

    def read(self):
        """Takes in the events so far; returns {window: [(x, y), ...]}, the
        positions at which each root child was seen while mapped."""
        event = ctypes.create_string_buffer(_XEVENT_SIZE)
        _xlib.XSync(self.dpy, 0)
        while _xlib.XPending(self.dpy):
            _xlib.XNextEvent(self.dpy, event)
            kind = struct.unpack_from("i", event, 0)[0]
            window = struct.unpack_from("L", event, 40)[0]
            if kind in (_CREATE_NOTIFY, _CONFIGURE_NOTIFY):
                self._positions[window] = struct.unpack_from("ii", event, 48)
                if kind == _CONFIGURE_NOTIFY and window in self._mapped:
                    self.seen.setdefault(window, []).append(self._positions[window])
            elif kind == _MAP_NOTIFY:
                self._mapped.add(window)
                self.seen.setdefault(window, []).append(self._positions.get(window))
            elif kind == _UNMAP_NOTIFY:
                self._mapped.discard(window)
        return self.seen

    def close(self):
        if self.dpy:
            _xlib.XCloseDisplay(self.dpy)
            self.dpy = None


class Editor:
    """featherpad editing one file; text() saves with ctrl+s and reads the file back.

    It is set to save also an unmodified document and to add no final empty
    line, so the file holds exactly what the editor holds.  Since XTest events
    reach the editor in order, the save comes after every key sent before it."""

    PROGRAM = "featherpad"
    ENV = None
    CONFIG = "[text]\nappendEmptyLine=false\nsaveUnmodified=true\nautoBracket=false\nautoReplace=false\n"

    def __init__(self, session, path):
        self.session = session
        self.path = path
        self.configure()
        self.process = session.start([self.PROGRAM, path], name=self.PROGRAM, env=self.ENV)
        self.window = session.wait_window(wm_class=self.PROGRAM, pid=self.process.pid)
        wait_until(self.focused, DEFAULT_TIMEOUT, f"{self.PROGRAM} to get the focus")

    def configure(self):
        config_dir = os.path.join(self.session.env["XDG_CONFIG_HOME"], "featherpad")
        os.makedirs(config_dir, exist_ok=True)
        with open(os.path.join(config_dir, "fp.conf"), "w", encoding="utf-8") as f:
            f.write(self.CONFIG)

    def focused(self):
        return self.session.active_window() == self.window.id

    def focus(self):
        self.session.activate(self.window)

    def text(self):
        """What the editor holds: it is activated if it is not the active window,
        saves with ctrl+s, and the file is read once written."""
        self.save(DEFAULT_TIMEOUT)
        with open(self.path, encoding="utf-8") as f:
            return f.read()

    def save(self, timeout):
        if not self.focused():
            self.focus()
        # The file's time is left as the editor wrote it: mousepad takes a
        # file whose time changed under it for one changed by another program.
        before = os.stat(self.path).st_mtime_ns
        self.session.key("ctrl+s")
        wait_until(lambda: os.stat(self.path).st_mtime_ns != before, timeout, f"{self.PROGRAM} to save")


class MousepadEditor(Editor):
    """mousepad, a GTK editor, editing one file. It adds no final line break
    and keeps its settings in memory; it saves only a document changed since
    its last save, so text() reads the file as it stands when no save comes
    within a second."""

    PROGRAM = "mousepad"
    ENV = {"GSETTINGS_BACKEND": "memory"}

    def configure(self):
        pass

    def text(self):
        with contextlib.suppress(WaitTimeout):
            self.save(1.0)
        with open(self.path, encoding="utf-8") as f:
            return f.read()


def xwd_to_rgb(data):
    """Decodes a TrueColor xwd dump (24 or 32 bits per pixel, 8 bits per colour)
    into (width, height, rows of RGB bytes)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, _, _, width, height, _, byte_order = fields[:8]
    bits_per_pixel, bytes_per_line, _, red, green, blue = fields[11:17]
    ncolors = fields[19]
    return _rgb_rows(data[header_size + 12 * ncolors:], width, height, bytes_per_line, bits_per_pixel, byte_order,
                     (red, green, blue))


def _rgb_rows(data, width, height, bytes_per_line, bits_per_pixel, byte_order, masks):
    """Decodes TrueColor pixels (24 or 32 bits per pixel, 8 bits per colour;
    byte order 0 least significant first, as in X) into (width, height, rows
    of RGB bytes)."""
    if bits_per_pixel not in (24, 32) or tuple(masks) != (0xFF0000, 0xFF00, 0xFF):
        raise ValueError(f"unsupported pixel format: {bits_per_pixel} bpp, masks {' '.join(map(hex, masks))}")
    step = bits_per_pixel // 8
    # Byte positions of red, green and blue within a pixel.
    r, g, b = (2, 1, 0) if byte_order == 0 else (step - 3, step - 2, step - 1)
    rows = []
    for y in range(height):
        start = y * bytes_per_line
        line = data[start:start + step * width]
        rgb = bytearray(3 * width)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[r::step], line[g::step], line[b::step]
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))
