"""The desktop the tests run on: Xvfb, openbox, xcompmgr, the stand-in tray
host, all on the private session bus this process was started in
(dbus-run-session). Also small X11 and D-Bus probes for the tests."""
import ctypes
import ctypes.util
import json
import os
import queue
import re
import shutil
import subprocess
import threading
import time

from processes import stop

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = "/usr/bin/python3"
REQUIRED = ["Xvfb", "openbox", "xcompmgr", "xdotool", "xprop", "xwininfo", "WebKitWebDriver", "dbus-run-session"]


def missing_tools():
    missing = [t for t in REQUIRED if shutil.which(t) is None]
    if not os.path.exists(SYSTEM_PYTHON):
        missing.append(SYSTEM_PYTHON)
    else:
        probe = subprocess.run([SYSTEM_PYTHON, "-c", "import gi; gi.require_version('Gio', '2.0')"],
                               capture_output=True)
        if probe.returncode != 0:
            missing.append("python3-gi")
    return missing


def bus_name_pid(env, name):
    """The process that owns a name on the session bus of `env`, or None when nobody does."""
    r = subprocess.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                        "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                        name], env=env, capture_output=True, text=True)
    found = re.search(r"uint32 (\d+)", r.stdout) if r.returncode == 0 else None
    return int(found.group(1)) if found else None


def start_xvfb(width, height, env, timeout=15):
    """Xvfb on a display number it chooses itself (-displayfd): it takes the first number whose lock
    it can make, so desktops started at the same moment by parallel suites never share a display
    (a number picked here from the lock files and handed over later could be taken meanwhile).
    -noreset: without it the server resets whenever its last client leaves (the first probe's
    connection, say), and a client connecting during the reset is refused.
    -ardelay 65535: a key xdotool presses is released at once, but on a loaded machine its release can
    reach the server later than the usual 660 ms repeat delay, and the field took a repeated letter
    (2,002 typed of 2,001); a held key repeats here only after 65 s.
    Answers the process and its display (":N")."""
    import select
    read_end, write_end = os.pipe()
    try:
        proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                                 "-nolisten", "tcp", "-noreset", "-ardelay", "65535"], env=env, pass_fds=(write_end,),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.close(write_end)
    try:
        got = b""
        deadline = time.monotonic() + timeout
        while not got.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 32) if ready else b""
            if not chunk:
                proc.kill()
                proc.wait()
                raise RuntimeError("Xvfb did not start")
            got += chunk
    finally:
        os.close(read_end)
    return proc, f":{int(got)}"


def _xlib():
    """libX11 with the signatures of the calls the probes make."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    ulong, cint = ctypes.c_ulong, ctypes.c_int
    x11.XQueryPointer.argtypes = [ctypes.c_void_p, ulong, ctypes.POINTER(ulong), ctypes.POINTER(ulong), ctypes.POINTER(cint),
                                  ctypes.POINTER(cint), ctypes.POINTER(cint), ctypes.POINTER(cint), ctypes.POINTER(ctypes.c_uint)]
    return x11


class Desktop:
    WIDTH, HEIGHT = 1920, 1080

    def __init__(self):
        self.procs = []
        try:
            self._open()
        except BaseException:
            self.close()  # a desktop that did not come up leaves no server or manager behind
            raise

    def _open(self):
        base = dict(os.environ)
        base.pop("DISPLAY", None)
        xvfb, self.display = start_xvfb(self.WIDTH, self.HEIGHT, base)
        self.procs.append(xvfb)
        self.env = dict(os.environ, DISPLAY=self.display, GDK_BACKEND="x11",
                        ASAN_OPTIONS="detect_leaks=0:abort_on_error=0", WEBKIT_DISABLE_COMPOSITING_MODE="1",
                        LIBGL_ALWAYS_SOFTWARE="1")
        self.env.pop("WAYLAND_DISPLAY", None)
        self._wait_for_x()
        self._start(["openbox"])
        self.wait_window_manager()
        self._start(["xcompmgr"])
        self.wait_compositor(True)
        self.tray = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "sni_host.py")], env=self.env,
                                     stdout=subprocess.PIPE, text=True)
        self.procs.append(self.tray)
        line = self.tray.stdout.readline()
        if "ready" not in line:
            raise RuntimeError(f"tray host did not start: {line!r}")
        # Its later lines, one at a time, as they come (a select on the pipe misses a line that
        # a read took into the file object's buffer together with an earlier one).
        self.tray_items = queue.Queue()
        threading.Thread(target=self._read_tray, daemon=True).start()

    def _read_tray(self):
        try:
            for line in self.tray.stdout:
                msg = json.loads(line)
                if "item" in msg:
                    self.tray_items.put((msg["item"], msg["path"]))
        except (OSError, ValueError):  # the pipe closed with the desktop
            pass

    def _start(self, argv):
        p = subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(p)
        return p

    def _wait_for_x(self):
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            if subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env,
                              capture_output=True).returncode == 0:
                return
            time.sleep(0.1)
        raise RuntimeError("Xvfb did not start")

    def _selection_owned(self, name):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XGetSelectionOwner.restype = ctypes.c_ulong
        x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            return False
        try:
            return x11.XGetSelectionOwner(display, x11.XInternAtom(display, name.encode(), 0)) != 0
        finally:
            x11.XCloseDisplay(display)

    def _wait_selection(self, name, owned, what, timeout=20):
        deadline = time.monotonic() + timeout
        while self._selection_owned(name) != owned:
            if time.monotonic() > deadline:
                raise RuntimeError(f"{what} within {timeout} s")
            time.sleep(0.05)

    def wait_window_manager(self):
        """Until openbox manages the screen (it owns the window-manager selection)."""
        self._wait_selection("WM_S0", True, "no window manager took the screen")

    def wait_compositor(self, on):
        """Until a compositing manager owns the screen's selection (on) or none does (off)."""
        self._wait_selection("_NET_WM_CM_S0", on, "the compositor did not " + ("start" if on else "stop"))

    def next_tray_item(self, timeout=20, pid=None):
        """The next item the tray host saw register: (bus name, object path). With `pid`, the next one
        registered by that process (items of apps already gone, or registered again by a restart
        that kept its process, are passed over)."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                item = self.tray_items.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                return None
            if pid is None or self.bus_name_pid(item[0]) == pid:
                return item

    def bus_name_pid(self, name):
        """The process that owns a name on the session bus, or None when nobody does."""
        return bus_name_pid(self.env, name)

    def close(self):
        stop(*reversed(self.procs), grace=5)
        for p in self.procs:
            if p.stdout:
                p.stdout.close()

    # --- X11 probes -------------------------------------------------------------
    def run(self, *argv, check=True):
        r = subprocess.run(list(argv), env=self.env, capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError(f"{argv}: {r.stderr}")
        return r.stdout

    def shoot(self, name, window_name=None):
        """A screenshot into $VANTORY_SHOTS (when set) as NAME.png: the named window if it is
        mapped, else the whole screen. Figures for a person to look at; nothing checks them."""
        folder = os.environ.get("VANTORY_SHOTS")
        if not folder:
            return
        os.makedirs(folder, exist_ok=True)
        wid = self.windows_named(window_name) if window_name else []
        self.run("import", "-window", str(wid[0]) if wid else "root", os.path.join(folder, name + ".png"), check=False)

    def windows_named(self, name, only_visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if only_visible else []) + ["--name", f"^{re.escape(name)}$"]
        out = self.run(*args, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name, visible=True, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.windows_named(name)
            if bool(found) == visible:
                return found[0] if found else None
            time.sleep(0.1)
        raise AssertionError(f"window {name!r} {'did not appear' if visible else 'did not go'}")

    def save_under_the_offered_name(self, timeout=30):
        """Waits for the GTK Save dialog and saves under the name it offers: Return into the dialog
        once it is the active window, pressed again while the dialog stays (on a busy machine a
        dialog just shown can take the key before it is ready to act on it)."""
        dialog = self.wait_window("Save", timeout=timeout)
        deadline = time.monotonic() + timeout
        while self.windows_named("Save"):
            if time.monotonic() > deadline:
                raise AssertionError(f"the Save dialog stayed open for {timeout} s of Return")
            self.run("xdotool", "windowactivate", "--sync", str(dialog), check=False)
            if self.run("xdotool", "getactivewindow", check=False).strip() == str(dialog):
                self.run("xdotool", "key", "Return")
            # The dialog closes a moment after it takes the key: looked at again before another.
            again = time.monotonic() + 3
            while self.windows_named("Save") and time.monotonic() < again:
                time.sleep(0.1)

    def geometry(self, wid):
        out = self.run("xdotool", "getwindowgeometry", "--shell", str(wid))
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def origin(self, wid):
        """The window's absolute corner and size on the screen (xwininfo: the client's own corner,
        where getwindowgeometry counts a decorated window's frame twice)."""
        out = self.run("xwininfo", "-id", str(wid))
        got = {}
        for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"), ("width", "Width"),
                           ("height", "Height")):
            m = re.search(rf"^\s*{label}:\s+(-?\d+)", out, re.M)
            if not m:
                raise RuntimeError(f"xwininfo told no {label} of 0x{wid:x}:\n{out}")
            got[key] = int(m.group(1))
        return got["x"], got["y"], got["width"], got["height"]

    def windows_of(self, pid, role):
        """The visible X windows of process `pid` whose WM_WINDOW_ROLE is `role`."""
        out = self.run("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "", check=False)
        return [int(w) for w in out.split()
                if f'"{role}"' in self.run("xprop", "-id", w, "WM_WINDOW_ROLE", check=False)]

    def window_name(self, wid):
        """How a window is told in a failure: its id, title and role (for a window with neither, a GTK
        focus window say, also those of the first of its parents that has them)."""
        if not wid:
            return "no window"
        for w in self.ancestors(wid):
            out = self.run("xprop", "-id", str(w), "WM_NAME", "WM_WINDOW_ROLE", check=False)
            said = " ".join(line.split("=", 1)[1].strip() for line in out.splitlines() if "=" in line)
            if said:
                return f"0x{wid:x}" + (f" {said}" if w == wid else f" (inside 0x{w:x} {said})")
        # A window manager's frame: told by the client it holds.
        named = re.search(r'^\s+(0x[0-9a-f]+) "([^"]+)"', self.run("xwininfo", "-children", "-id", str(wid), check=False), re.M)
        return f"0x{wid:x}" + (f" (the frame of {named.group(1)} {named.group(2)!r})" if named else "")

    def pointer(self):
        """The pointer's position and the top-level client window under it (0 when none)."""
        out = self.run("xdotool", "getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"]), int(values.get("WINDOW", 0))

    def root_child_under_pointer(self):
        """The child of the root window under the pointer (XQueryPointer), whatever kind of window it is:
        an override-redirect window too, which has no client window for xdotool to name. The X server
        answers it through the windows' input shapes, as it hands a click on."""
        x11 = _xlib()
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError(f"cannot open display {self.display}")
        try:
            ulong, cint = ctypes.c_ulong, ctypes.c_int
            root, child, n, mask = ulong(), ulong(), cint(), ctypes.c_uint()
            x11.XQueryPointer(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(child),
                              ctypes.byref(n), ctypes.byref(n), ctypes.byref(n), ctypes.byref(n), ctypes.byref(mask))
            return child.value
        finally:
            x11.XCloseDisplay(display)

    def override_redirect(self, wid):
        """Whether the window is override-redirect (the window manager neither frames nor names it)."""
        return re.search(r"Override Redirect State:\s+yes", self.run("xwininfo", "-id", str(wid), check=False)) is not None

    def input_focus(self):
        """The X window holding the input focus (XGetInputFocus) taken up to its top-level window
        (the child of the root, or the client inside a window manager's frame): 0 for none."""
        x11 = _xlib()
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError(f"cannot open display {self.display}")
        try:
            focus, revert = ctypes.c_ulong(0), ctypes.c_int(0)
            x11.XGetInputFocus(display, ctypes.byref(focus), ctypes.byref(revert))
            return focus.value if focus.value > 1 else 0  # None (0) and PointerRoot (1)
        finally:
            x11.XCloseDisplay(display)

    def ancestors(self, wid):
        """The window and its parents up to (not including) the root."""
        x11 = _xlib()
        display = x11.XOpenDisplay(self.display.encode())
        chain = []
        try:
            root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
            while wid:
                chain.append(wid)
                if not x11.XQueryTree(display, wid, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                                      ctypes.byref(count)):
                    break
                if children.value:
                    x11.XFree(children)
                if parent.value in (0, root.value):
                    break
                wid = parent.value
        finally:
            x11.XCloseDisplay(display)
        return chain

    def stacked_above(self, upper, lower):
        """Whether the window `upper` lies above `lower` (each taken up to its child of the root, a
        frame for a managed window), in the root's stacking order (XQueryTree, bottom first)."""
        tops = [self.ancestors(upper)[-1], self.ancestors(lower)[-1]]
        x11 = _xlib()
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError(f"cannot open display {self.display}")
        try:
            root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p(), ctypes.c_uint()
            if not x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                                  ctypes.byref(children), ctypes.byref(count)):
                return False
            listed = ctypes.cast(children, ctypes.POINTER(ctypes.c_ulong))
            order = [listed[i] for i in range(count.value)]
            if children.value:
                x11.XFree(children)
        finally:
            x11.XCloseDisplay(display)
        if not all(t in order for t in tops):
            return False
        return order.index(tops[0]) > order.index(tops[1])

    def frame_extents(self, wid):
        out = self.run("xprop", "-id", str(wid), "_NET_FRAME_EXTENTS", check=False)
        nums = re.findall(r"\d+", out.split("=", 1)[1]) if "=" in out else []
        return [int(n) for n in nums]

    def motif_decorations(self, wid):
        """The decorations field of _MOTIF_WM_HINTS, or None when unset."""
        out = self.run("xprop", "-id", str(wid), "_MOTIF_WM_HINTS", check=False)
        if "=" not in out:
            return None
        fields = [int(n, 0) for n in re.findall(r"0x[0-9a-f]+|\d+", out.split("=", 1)[1])]
        return fields[2] if len(fields) >= 3 and fields[0] & 2 else None


class DBusMenu:
    """Reads and clicks the tray item's menu over D-Bus (system python3 + Gio)."""

    SCRIPT = r"""
import json, sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
name, path, action = sys.argv[1], sys.argv[2], sys.argv[3]
def prop(iface, p):
    v = bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (iface, p)),
                      None, 0, 5000, None)
    return v.unpack()[0]
menu = prop("org.kde.StatusNotifierItem", "Menu")
if action == "props":
    out = {p: prop("org.kde.StatusNotifierItem", p) for p in ("Id", "Title", "IconName", "IconThemePath", "Status")}
    out["Menu"] = menu
    print(json.dumps(out)); sys.exit(0)
layout = bus.call_sync(name, menu, "com.canonical.dbusmenu", "GetLayout",
                       GLib.Variant("(iias)", (0, -1, [])), None, 0, 5000, None).unpack()
def walk(node):
    ident, props, children = node
    return [{"id": c[0], **{k: v for k, v in c[1].items()}} for c in children]
entries = walk(layout[1])
if action == "layout":
    print(json.dumps(entries)); sys.exit(0)
label = sys.argv[4]
target = [e for e in entries if e.get("label") == label]
if not target:
    print(json.dumps({"error": "no such entry"})); sys.exit(1)
bus.call_sync(name, menu, "com.canonical.dbusmenu", "Event",
              GLib.Variant("(isvu)", (target[0]["id"], "clicked", GLib.Variant("i", 0), 0)), None, 0, 5000, None)
print(json.dumps({"clicked": target[0]["id"]}))
"""

    def __init__(self, desktop, item):
        self.desktop, self.name, self.path = desktop, item[0], item[1]

    def _run(self, *args):
        r = subprocess.run([SYSTEM_PYTHON, "-c", self.SCRIPT, self.name, self.path, *args], env=self.desktop.env,
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise RuntimeError(f"dbusmenu {args}: {r.stdout} {r.stderr}")
        return json.loads(r.stdout)

    def props(self):
        return self._run("props")

    def entries(self):
        return self._run("layout")

    def click(self, label):
        return self._run("click", label)
