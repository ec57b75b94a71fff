"""Key chords sent through XTest with the gap between them kept by the X server.

xdotool sleeps between keys in its own process, so on a loaded machine two presses
meant 100 ms apart can reach the server (and get their event times) much further apart.
XTestFakeKeyEvent's delay is applied by the server when it processes the request, so
chords flushed together carry event times the given gap apart however busy the client is."""
import ctypes
import ctypes.util


def press_chords(display_name, chord, count, gap_ms):
    """Presses and releases CHORD (keysym names, e.g. ["Control_L", "Alt_L", "Shift_L", "l"])
    COUNT times, each chord GAP_MS after the one before, in one flush."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        codes = []
        for name in chord:
            code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
            if not code:
                raise RuntimeError(f"no key for {name!r} on {display_name}")
            codes.append(code)
        for i in range(count):
            for j, code in enumerate(codes):
                xtst.XTestFakeKeyEvent(display, code, 1, gap_ms if i > 0 and j == 0 else 0)
            for code in reversed(codes):
                xtst.XTestFakeKeyEvent(display, code, 0, 0)
        x11.XSync(display, 0)
    finally:
        x11.XCloseDisplay(display)
