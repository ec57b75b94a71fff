"""Paints the X root one solid colour so that a compositing manager draws it too.

`xsetroot -solid` sets only the root window's background, which the server shows without a
compositor; xcompmgr draws the root from the pixmap named by `_XROOTPMAP_ID` (else a grey of its
own). Here one pixmap of the colour becomes both, kept after this client goes (RetainPermanent).
"""
import ctypes
import ctypes.util

XA_PIXMAP = 20
PROP_MODE_REPLACE = 0
RETAIN_PERMANENT = 1


def _x11():
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    vp, ul = ctypes.c_void_p, ctypes.c_ulong
    x.XDefaultRootWindow.restype = ul
    x.XDefaultRootWindow.argtypes = [vp]
    x.XDefaultScreen.argtypes = [vp]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = x.XDefaultDepth.argtypes = [vp, ctypes.c_int]
    x.XCreatePixmap.restype = ul
    x.XCreatePixmap.argtypes = [vp, ul, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    x.XCreateGC.restype = vp
    x.XCreateGC.argtypes = [vp, ul, ul, vp]
    x.XSetForeground.argtypes = [vp, vp, ul]
    x.XFillRectangle.argtypes = [vp, ul, vp, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint]
    x.XFreeGC.argtypes = [vp, vp]
    x.XSetWindowBackgroundPixmap.argtypes = [vp, ul, ul]
    x.XClearWindow.argtypes = [vp, ul]
    x.XInternAtom.restype = ul
    x.XInternAtom.argtypes = [vp, ctypes.c_char_p, ctypes.c_int]
    x.XChangeProperty.argtypes = [vp, ul, ul, ul, ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    x.XSetCloseDownMode.argtypes = [vp, ctypes.c_int]
    x.XCloseDisplay.argtypes = [vp]
    return x


def paint_root(display, colour):
    """Paints the root of `display` (":N") the colour "#rrggbb"."""
    x = _x11()
    dpy = x.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError(f"cannot open the display {display}")
    try:
        screen = x.XDefaultScreen(dpy)
        root = x.XDefaultRootWindow(dpy)
        width, height = x.XDisplayWidth(dpy, screen), x.XDisplayHeight(dpy, screen)
        pixmap = x.XCreatePixmap(dpy, root, width, height, x.XDefaultDepth(dpy, screen))
        gc = x.XCreateGC(dpy, pixmap, 0, None)
        x.XSetForeground(dpy, gc, int(colour.lstrip("#"), 16))
        x.XFillRectangle(dpy, pixmap, gc, 0, 0, width, height)
        x.XFreeGC(dpy, gc)
        x.XSetWindowBackgroundPixmap(dpy, root, pixmap)
        x.XClearWindow(dpy, root)
        value = ctypes.c_ulong(pixmap)
        for name in (b"_XROOTPMAP_ID", b"_XSETROOT_ID"):
            x.XChangeProperty(dpy, root, x.XInternAtom(dpy, name, 0), XA_PIXMAP, 32, PROP_MODE_REPLACE,
                              ctypes.byref(value), 1)
        x.XSetCloseDownMode(dpy, RETAIN_PERMANENT)
    finally:
        x.XCloseDisplay(dpy)
