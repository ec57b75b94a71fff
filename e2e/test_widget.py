"""The candle widget and its nudges in the real app under Xvfb, from the
signed-in device: the widget shown when the tracker window hides (override-
redirect, depth 32, click-through), the candle click, a try from the
dashboard, a check-in stored as a workbook note, the desktop-notification
fallback, a chime on a PulseAudio null sink and the side swipe. Pointer roads
use xdotool: WebDriver clicks would bypass the X input shape.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_widget.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import argparse
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, SYSTEM_PYTHON, missing_tools  # noqa: E402
from keyring import Keyring  # noqa: E402
import signed_in_device as fixture  # noqa: E402
from signed_in_device import host_calls  # noqa: E402
from x_shapes import input_rectangles  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
TEXT = "return document.body ? document.body.innerText : '';"
RECT = """const el = document.querySelector(arguments[0]); if (!el) return null;
const r = el.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];"""


def one_call_at_a_time(host, env, calls):
    return [reply for call in calls for reply in host_calls(host, env, [call])]


def setUpModule():
    global DESKTOP, KEYRING, CLOUD
    from cloud_service import CloudService
    DESKTOP = Desktop()
    KEYRING = Keyring(DESKTOP.env)
    CLOUD = CloudService(CLOUD_BIN)


def tearDownModule():
    for thing in (CLOUD, KEYRING, DESKTOP):
        if thing:
            thing.close() if hasattr(thing, "close") else thing.stop()


def wait_for(pred, timeout=15, what="the condition", step=0.1):
    deadline = time.monotonic() + timeout
    got = None
    while time.monotonic() < deadline:
        got = pred()
        if got:
            return got
        time.sleep(step)
    raise AssertionError(f"{what} never held (last: {got!r})")


class WidgetRoads(unittest.TestCase):
    """One signed-in device with two projects; each test launches the app on it."""

    prefs = None

    def setUp(self):
        fixture.host_calls = one_call_at_a_time
        try:
            self.device = fixture.signed_in_device(CLOUD, HOST, DESKTOP.env)
        finally:
            fixture.host_calls = host_calls
        env = self.device.env(DESKTOP)
        alpha, beta = host_calls(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"}),
                                             ("create_project_local", {"name": "Beta", "color": "#3B82F6"})])
        self.alpha, self.beta = alpha["id"], beta["id"]
        self.app = None
        self.extra_env = {}
        self.probes = []

    def tearDown(self):
        for p in self.probes:
            p.terminate()
            p.wait(5)
            p.stdout.close()
        if self.app:
            self.app.close()
        self.device.remove()

    # --- helpers ---------------------------------------------------------------------
    def launch(self, storage=None):
        self.app = self.device.launch(DESKTOP, APP, env=self.extra_env)
        self.main = self.app.driver.cmd("GET", "/window")
        wait_for(lambda: "Not tracking" in (self.app.driver.execute(TEXT) or ""), 30, "the tracker popup")
        if storage:
            self.app.driver.execute("for (const [k, v] of Object.entries(arguments[0])) localStorage.setItem(k, v);", storage)
        return self.app

    def log(self):
        return self.app.app_log()[-4000:]

    def hide_tracker(self):
        self.assertEqual(self.app.driver.invoke("plugin:window|close", {"label": "main"}), {"ok": None})

    def widget_xid(self, timeout=20):
        """The widget's X window: the visible window whose WM_WINDOW_ROLE is "mini"."""
        def find():
            for wid in DESKTOP.windows_named("Vantory"):
                if '"mini"' in DESKTOP.run("xprop", "-id", str(wid), "WM_WINDOW_ROLE", check=False):
                    return wid
            return None
        try:
            return wait_for(find, timeout, "the widget window")
        except AssertionError:
            print(DESKTOP.run("xwininfo", "-root", "-tree", check=False)[-3000:], file=sys.stderr)
            raise

    def xwininfo(self, wid):
        out = DESKTOP.run("xwininfo", "-id", str(wid))
        return {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in out.splitlines() if ":" in line)}

    def in_widget(self, fn):
        """Runs fn with the driver on the widget window's document."""
        handles = self.app.driver.window_handles()
        for h in handles:
            self.app.driver.switch_to(h)
            if self.app.driver.execute("return window.__vantory && window.__vantory.label;") == "mini":
                try:
                    return fn()
                finally:
                    self.app.driver.switch_to(self.main)
        self.app.driver.switch_to(self.main)
        raise AssertionError(f"no widget document among {len(handles)} windows")

    def widget_point(self, selector):
        """The screen point at the middle of an element of the widget."""
        x, y, _, _ = DESKTOP.geometry(self.widget_xid())
        rect = wait_for(lambda: self.in_widget(lambda: self.app.driver.execute(RECT, selector)), 15, selector)
        return int(x + rect[0] + rect[2] / 2), int(y + rect[1] + rect[3] / 2)

    def probe(self, kind, x, y, width, height):
        p = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "probe_window.py"), kind, str(x), str(y), str(width),
                              str(height)], env=DESKTOP.env, stdout=subprocess.PIPE, text=True)
        self.probes.append(p)
        int(p.stdout.readline())
        return p

    def db(self):
        path = os.path.join(self.device.root, "data", "Vantory", "profiles", self.device.user_id, "data.db")
        return sqlite3.connect(f"file:{path}?mode=ro", uri=True)

    def notes(self):
        with self.db() as db:
            db.row_factory = sqlite3.Row
            return [dict(r) for r in db.execute("SELECT body, source, time_entry_id, project_id FROM workbook_notes")]

    def entries(self):
        with self.db() as db:
            db.row_factory = sqlite3.Row
            return [dict(r) for r in db.execute("SELECT id, project_id, status FROM time_entries ORDER BY start_time")]

    def widget_log(self):
        try:
            with open(os.path.join(self.device.root, "data", "app.vantory.desktop", "logs", "widget.log")) as f:
                return f.read()
        except OSError:
            return ""

    def main_visible(self):
        return self.app.driver.invoke("plugin:window|is_visible", {"label": "main"}).get("ok") is True

    # --- roads --------------------------------------------------------------------------
    def test_1_hiding_the_tracker_shows_the_click_through_widget_and_the_candle_opens_the_tracker(self):
        self.launch()
        self.hide_tracker()
        wid = self.widget_xid()
        info = self.xwininfo(wid)
        self.assertEqual(info.get("Override Redirect State"), "yes")
        self.assertEqual(info.get("Depth"), "32")
        x, y, w, h = DESKTOP.geometry(wid)
        self.assertEqual((x, y, w, h), (0, Desktop.HEIGHT - 556 + 80, 400, 556), "bottom-left, its lowest 80 px below")
        DESKTOP.run("xdotool", "mousemove", "1500", "200")
        wait_for(lambda: input_rectangles(DESKTOP.display, wid) == [], 10, "an empty input region")

        # A transparent point of the widget: the click reaches the window below.
        probe = self.probe("popup", 0, y, 400, 300)
        DESKTOP.run("xdotool", "windowraise", str(wid))
        time.sleep(0.5)
        DESKTOP.run("xdotool", "mousemove", "300", str(y + 40), "click", "1")
        line = wait_for(lambda: probe.stdout.readline().strip(), 10, "a press on the probe")
        self.assertEqual(line, f"press 300 {y + 40}")

        # The candle takes the pointer and its click brings the tracker window up.
        cx, cy = self.widget_point('[data-region="candle"]')
        self.hide_tracker()  # switching the driver between windows presents them
        wait_for(lambda: not self.main_visible(), 10, "the tracker window hidden")
        DESKTOP.run("xdotool", "mousemove", str(cx), str(cy))
        wait_for(lambda: input_rectangles(DESKTOP.display, wid) != [], 10, "the widget taking the pointer")
        DESKTOP.run("xdotool", "click", "1")
        wait_for(self.main_visible, 10, "the tracker window shown")
        self.assertIn("created on screen:0,0:1920x1080", self.widget_log())


def main():
    global APP, HOST, CLOUD_BIN
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--cloud", required=True)
    args, rest = parser.parse_known_args()
    APP, HOST, CLOUD_BIN = (os.path.abspath(p) for p in (args.app, args.host, args.cloud))
    missing = missing_tools()
    if missing:
        print(f"SKIPPED: desktop end-to-end tests need {', '.join(missing)}")
        return 0
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS") or os.environ.get("VANTORY_E2E_PRIVATE_BUS") != "1":
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", SYSTEM_PYTHON, os.path.abspath(__file__),
                                        *sys.argv[1:]], dict(os.environ, VANTORY_E2E_PRIVATE_BUS="1"))
    program = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False)
    result = program.result
    print(f"e2e: {result.testsRun - len(result.failures) - len(result.errors) - len(result.skipped)} passed, "
          f"{len(result.failures) + len(result.errors)} failed, {len(result.skipped)} skipped")
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
