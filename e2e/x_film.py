"""Frames of a band of the X screen, read one after the other as fast as the server answers, while a
road acts: XGetImage of the root window through ctypes (what the compositing manager drew when one
runs), in a thread with its own connection. For a road that looks at what a person sees while
something moves; each frame is kept as it came (rows of 32-bit pixels: blue, green, red, pad).

    with Film(display, 0, 900, 1920, 120) as film:
        act()
    film.frames  # [(monotonic time, bytes), ...]

`look` (optional) turns each frame into what is kept of it, in the thread as it comes (a road keeps
what it measures rather than every picture).
"""
import ctypes
import ctypes.util
import subprocess
import threading
import time

_ALL_PLANES = ~0 & ((1 << 64) - 1)
_Z_PIXMAP = 2


class _Image(ctypes.Structure):
    # The head of Xlib's XImage, up to the fields read here.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def _x11():
    x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    x.XOpenDisplay.restype = vp
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XCloseDisplay.argtypes = [vp]
    x.XDefaultRootWindow.restype = ul
    x.XDefaultRootWindow.argtypes = [vp]
    x.XGetImage.restype = ctypes.POINTER(_Image)
    x.XGetImage.argtypes = [vp, ul, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ul, ctypes.c_int]
    x.XFree.argtypes = [vp]
    return x


class Film:
    """Frames of the screen's band (x, y, width, height) from entering the block to leaving it."""

    def __init__(self, display, x, y, width, height, look=None):
        self.display, self.box, self.look = display, (x, y, width, height), look
        self.frames = []
        self._stop = threading.Event()
        self._thread = None
        self._error = None

    def __enter__(self):
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(30)
        if self._error and not exc[0]:
            raise self._error
        return False

    def _run(self):
        x11 = _x11()
        d = x11.XOpenDisplay(self.display.encode())
        if not d:
            self._error = AssertionError(f"cannot open X display {self.display}")
            return
        try:
            root = x11.XDefaultRootWindow(d)
            x, y, width, height = self.box
            while not self._stop.is_set():
                image = x11.XGetImage(d, root, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
                if not image:
                    self._error = AssertionError(f"no picture of the screen's band {self.box}")
                    return
                im = image.contents
                if im.bits_per_pixel != 32:
                    self._error = AssertionError(f"{im.bits_per_pixel} bits a pixel: only 32 are read")
                    x11.XFree(im.data)
                    x11.XFree(image)
                    return
                rows = ctypes.string_at(im.data, im.bytes_per_line * height)
                if im.bytes_per_line != width * 4:
                    rows = b"".join(rows[r * im.bytes_per_line:r * im.bytes_per_line + width * 4] for r in range(height))
                x11.XFree(im.data)
                x11.XFree(image)
                at = time.monotonic()
                self.frames.append((at, self.look(rows) if self.look else rows))
        finally:
            x11.XCloseDisplay(d)


def _near(level, fringe):
    """A table for bytes.translate: 1 where a channel lies within `fringe` of `level`, else 0."""
    return bytes(1 if abs(v - level) <= fringe else 0 for v in range(256))


def foreign_per_row(frame, width, colour, fringe):
    """How many pixels of each row of `frame` (as Film keeps it, `width` pixels a row) are not the
    colour (r, g, b), each channel `fringe` levels or more off it."""
    r, g, b = colour
    tables = [_near(b, fringe), _near(g, fringe), _near(r, fringe)]
    counts = []
    for at in range(0, len(frame), width * 4):
        row = frame[at:at + width * 4]
        same = -1
        for channel, table in enumerate(tables):
            same &= int.from_bytes(row[channel::4].translate(table), "little")
        counts.append(width - same.bit_count())
    return counts


def foreign_span(frame, width, colour, fringe):
    """The first and last column (x) of `frame` holding a pixel that is not the colour, or None."""
    r, g, b = colour
    tables = [_near(b, fringe), _near(g, fringe), _near(r, fringe)]
    mask = int.from_bytes(b"\x01" * width, "little")
    first = last = None
    for at in range(0, len(frame), width * 4):
        row = frame[at:at + width * 4]
        same = mask
        for channel, table in enumerate(tables):
            same &= int.from_bytes(row[channel::4].translate(table), "little")
        other = mask & ~same
        if other:
            low = ((other & -other).bit_length() - 1) // 8
            high = (other.bit_length() - 1) // 8
            first = low if first is None else min(first, low)
            last = high if last is None else max(last, high)
    return None if first is None else (first, last)


def save_frames(frames, width, height, path, colour, fringe, cut=300, across=8):
    """The frames in order as one PNG, `across` to a line, for a person to look at: each cut to
    `cut` columns from a little before the first pixel in it that is not the colour."""
    cuts = []
    for frame in frames:
        span = foreign_span(frame, width, colour, fringe)
        if span:
            cuts.append((frame, max(0, min(width - cut, span[0] - 40))))
    if not cuts:
        return
    gap = bytes([255, 255, 255, 0])
    blank = gap * cut
    lines = [cuts[i:i + across] for i in range(0, len(cuts), across)]
    rows = bytearray()
    for line in lines:
        for r in range(height + 4):
            for n in range(across):
                if r >= height or n >= len(line):
                    rows += blank + gap * 4
                    continue
                frame, x = line[n]
                at = (r * width + x) * 4
                rows += frame[at:at + cut * 4] + gap * 4
    size = f"{(cut + 4) * across}x{(height + 4) * len(lines)}"
    subprocess.run(["convert", "-size", size, "-depth", "8", "bgra:-", "-alpha", "off", path], input=bytes(rows), check=True)
