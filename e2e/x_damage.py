"""What a window draws on the X server, for benchmarks: the rectangles of each drawing the X
Damage extension reports on the window (libXdamage through ctypes, so nothing is compiled), counted
over a while. Figures only; nothing asserts on them.

    with DamageCounter(display, window_id) as damage:
        time.sleep(60)
    damage.rects, damage.pixels
"""
import ctypes
import ctypes.util
import select
import threading


class _Rectangle(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort), ("height", ctypes.c_ushort)]


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("area", _Rectangle), ("geometry", _Rectangle)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("damage", _DamageNotify), ("pad", ctypes.c_long * 24)]


_REPORT_RAW_RECTANGLES = 0
_DAMAGE_NOTIFY = 0


# Xlib's own handler ends the process on any X error (a window gone while it is watched): this one
# lets the count go on.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


def _libraries():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    x11.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, ctypes.c_void_p))
    damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    return x11, damage


class DamageCounter:
    """Counts the rectangles (and their pixels) drawn on `window` of X display `display` (":N")
    from entering the block to leaving it; `sizes` holds how often each rectangle (x, y, w, h) came."""

    def __init__(self, display, window):
        self.display_name = display.encode()
        self.window = window
        self.rects = 0
        self.pixels = 0
        self.sizes = {}
        self._stop = threading.Event()
        self._thread = None

    def __enter__(self):
        x11, damage = _libraries()
        dpy = x11.XOpenDisplay(self.display_name)
        if not dpy:
            raise RuntimeError(f"cannot open X display {self.display_name.decode()}")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(dpy, ctypes.byref(event_base), ctypes.byref(error_base)):
            x11.XCloseDisplay(dpy)
            raise RuntimeError("the X server has no Damage extension")
        handle = damage.XDamageCreate(dpy, self.window, _REPORT_RAW_RECTANGLES)
        x11.XFlush(dpy)
        notify = event_base.value + _DAMAGE_NOTIFY
        ready = threading.Event()

        def read():
            fd = x11.XConnectionNumber(dpy)
            event = _Event()
            first = True
            while not self._stop.is_set():
                while x11.XPending(dpy):
                    x11.XNextEvent(dpy, ctypes.byref(event))
                    if event.type != notify:
                        continue
                    area = event.damage.area
                    # Made, the damage object reports the whole window once: not a drawing.
                    if first and area.x == 0 and area.y == 0:
                        first = False
                        continue
                    first = False
                    self.rects += 1
                    self.pixels += area.width * area.height
                    key = (area.x, area.y, area.width, area.height)
                    self.sizes[key] = self.sizes.get(key, 0) + 1
                ready.set()
                select.select([fd], [], [], 0.1)
            damage.XDamageDestroy(dpy, handle)
            x11.XCloseDisplay(dpy)

        self._thread = threading.Thread(target=read, daemon=True)
        self._thread.start()
        ready.wait(5)
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(5)

    def summary(self, seconds, most=3):
        """'N rects/s, P Mpx/s (the most frequent: w x h at x,y n/s, ...)' over `seconds`."""
        top = sorted(self.sizes.items(), key=lambda kv: -kv[1])[:most]
        each = ", ".join(f"{w} x {h} at {x},{y} {n / seconds:.2f}/s" for (x, y, w, h), n in top)
        return f"{self.rects / seconds:.2f} rects/s, {self.pixels / seconds / 1e6:.3f} Mpx/s" + (f" ({each})" if each else "")
