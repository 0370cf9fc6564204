#!/usr/bin/env python3
"""A clipboard manager as desktops commonly run one: whenever a client takes
the CLIPBOARD selection, it reads the new content at once (as UTF8_STRING),
and keeps it in its history. It never takes the selection itself.

Each read is printed on standard output as "read N TEXT" (N counts from 1),
flushed at once; it runs until it is ended.

Only the Python standard library, with libX11 and libXfixes through ctypes.
"""

import ctypes
import ctypes.util
import struct
import sys

xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
for name, restype, argtypes in (
        ("XOpenDisplay", ctypes.c_void_p, [ctypes.c_char_p]),
        ("XDefaultRootWindow", ctypes.c_ulong, [ctypes.c_void_p]),
        ("XCreateSimpleWindow", ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                 ctypes.c_ulong]),
        ("XInternAtom", ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]),
        ("XConvertSelection", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                             ctypes.c_ulong, ctypes.c_ulong]),
        ("XGetWindowProperty", ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                              ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                              ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                              ctypes.POINTER(ctypes.c_void_p)]),
        ("XFree", ctypes.c_int, [ctypes.c_void_p]),
        ("XFlush", ctypes.c_int, [ctypes.c_void_p]),
        ("XSync", ctypes.c_int, [ctypes.c_void_p, ctypes.c_int]),
        ("XNextEvent", ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p])):
    getattr(xlib, name).restype = restype
    getattr(xlib, name).argtypes = argtypes
xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
xfixes.XFixesSelectSelectionInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

SELECTION_NOTIFY = 31
XFIXES_SET_SELECTION_OWNER_NOTIFY_MASK = 1
ANY_PROPERTY_TYPE = 0
CURRENT_TIME = 0
# The XSelectionEvent's property, after type, serial, send_event, display,
# requestor, selection and target.
PROPERTY_OFFSET = 56
XEVENT_SIZE = 192


def main():
    dpy = xlib.XOpenDisplay(None)
    if not dpy:
        sys.exit("clipboard_manager: cannot open the display")
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not xfixes.XFixesQueryExtension(dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
        sys.exit("clipboard_manager: the X server has no XFixes")
    root = xlib.XDefaultRootWindow(dpy)
    window = xlib.XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0)
    clipboard = xlib.XInternAtom(dpy, b"CLIPBOARD", 0)
    utf8 = xlib.XInternAtom(dpy, b"UTF8_STRING", 0)
    history = xlib.XInternAtom(dpy, b"CLIPBOARD_HISTORY", 0)
    xfixes.XFixesSelectSelectionInput(dpy, root, clipboard, XFIXES_SET_SELECTION_OWNER_NOTIFY_MASK)
    xlib.XSync(dpy, 0)
    print("ready", flush=True)
    reads = 0
    event = ctypes.create_string_buffer(XEVENT_SIZE)
    while True:
        xlib.XNextEvent(dpy, event)
        kind = struct.unpack_from("i", event, 0)[0]
        if kind == event_base.value:
            # A new owner: read its content straight away.
            xlib.XConvertSelection(dpy, clipboard, utf8, history, window, CURRENT_TIME)
            xlib.XFlush(dpy)
        elif kind == SELECTION_NOTIFY and struct.unpack_from("L", event, PROPERTY_OFFSET)[0] != 0:
            actual, fmt = ctypes.c_ulong(), ctypes.c_int()
            count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
            xlib.XGetWindowProperty(dpy, window, history, 0, 1024, 1, ANY_PROPERTY_TYPE, ctypes.byref(actual),
                                    ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
            text = ctypes.string_at(data, count.value).decode("utf-8", "replace") if data else ""
            if data:
                xlib.XFree(data)
            reads += 1
            print(f"read {reads} {text}", flush=True)


if __name__ == "__main__":
    main()
