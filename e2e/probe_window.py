"""A window of another program for the desktop tests (system python3 + GTK).

probe_window.py KIND X Y WIDTH HEIGHT, KIND being "normal" (managed by the
window manager) or "popup" (override-redirect, as menus, overlays and
presentations are). Prints its process id once the window is mapped and
stays until it is terminated (at most two minutes). Every button press on it
is printed as "press X Y" (root coordinates)."""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

kind, x, y, width, height = sys.argv[1], *map(int, sys.argv[2:6])
window = Gtk.Window(type=Gtk.WindowType.POPUP if kind == "popup" else Gtk.WindowType.TOPLEVEL,
                    title="vantory-probe-" + kind)
window.set_default_size(width, height)
window.move(x, y)


def mapped(*_):
    print(os.getpid(), flush=True)


def pressed(_w, event):
    print(f"press {int(event.x_root)} {int(event.y_root)}", flush=True)


window.connect("map-event", mapped)
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
window.connect("button-press-event", pressed)
window.show_all()
GLib.timeout_add(120000, Gtk.main_quit)
Gtk.main()
