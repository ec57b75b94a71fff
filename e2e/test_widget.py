"""The candle widget and its nudges in the real app under Xvfb, from the
signed-in device: the widget shown when the tracker window hides (override-
redirect, depth 32, click-through), the candle click, a try from the
dashboard, a check-in stored as a workbook note, the desktop-notification
fallback, a chime on a PulseAudio null sink and the side swipe. Every act goes
through the harness (AppSession.press, type_into, keys, drag) with the X pointer
and keyboard: a script click would bypass the widget's X input shape.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_widget.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import collections
import contextlib
import json
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, SYSTEM_PYTHON  # noqa: E402
from app_session import AppSession, BRIDGE_CALLS, COUNT_BRIDGE_CALLS, SEEN_STATES, TEXT, rows, wait_until  # noqa: E402
from signed_in_device import cloud_env  # noqa: E402
from runner import desktop_module, main  # noqa: E402
import signed_in_device as fixture  # noqa: E402
from signed_in_device import host_calls  # noqa: E402
from x_shapes import input_rectangles  # noqa: E402
from root_colour import paint_root  # noqa: E402
from x_film import Film, foreign_per_row, save_frames  # noqa: E402
from test_desktop import notification_mock, start_notification_mock  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)


class WidgetRoads(unittest.TestCase):
    """Helpers: one signed-in device with two projects; each test launches the app on it."""

    prefs = None

    def setUp(self):
        self.device = fixture.signed_in_device(CLOUD, HOST, DESKTOP.env)
        env = self.device.env(DESKTOP)
        alpha, beta = host_calls(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"}),
                                             ("create_project_local", {"name": "Beta", "color": "#3B82F6"})])
        self.alpha, self.beta = alpha["id"], beta["id"]
        self.app = None
        self.extra_env = {}
        self.probes = []
        self.window_labels = {}  # driver handle -> window label (widget_handle)

    def tearDown(self):
        for p in self.probes:
            p.terminate()
            p.wait(5)
            p.stdout.close()
        if self.app:
            self.app.close(wait=False)
        self.device.remove()

    # --- helpers ---------------------------------------------------------------------
    def launch(self, storage=None):
        self.app = self.device.launch(DESKTOP, APP, env=self.extra_env)
        self.main = self.app.driver.cmd("GET", "/window")
        self.window_labels[self.main] = "main"
        wait_until(lambda: "Not tracking" in (self.app.driver.execute(TEXT) or ""), 30, "the tracker popup")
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
            return wait_until(find, timeout, "the widget window")
        except AssertionError:
            print(DESKTOP.run("xwininfo", "-root", "-tree", check=False)[-3000:], file=sys.stderr)
            raise

    def widget_ready(self):
        """The widget shown with its page drawn and visible, for a road that sends it a try: a page
        still loading, or hidden and throttled, takes a message too late for its deadline. The
        tracker window, brought up by the driver's switch, is put away again."""
        self.widget_xid()
        wait_until(lambda: self.in_widget(lambda: self.app.driver.execute(
            "return document.visibilityState === 'visible' && !!document.querySelector('.mini__candle');")), 30, "the widget's page drawn")
        self.hide_tracker()
        wait_until(lambda: not self.main_visible(), 10, "the tracker window hidden")

    def xwininfo(self, wid):
        out = DESKTOP.run("xwininfo", "-id", str(wid))
        return {k.strip(): v.strip() for k, v in (line.split(":", 1) for line in out.splitlines() if ":" in line)}

    def in_widget(self, fn):
        """Runs fn with the driver on the widget window's document."""
        handle = self.widget_handle()
        if handle is None:
            self.app.driver.switch_to(self.main)
            raise AssertionError(f"no widget document among {len(self.app.driver.window_handles())} windows")
        self.app.driver.switch_to(handle)
        try:
            return fn()
        finally:
            self.app.driver.switch_to(self.main)

    def widget_handle(self):
        """The driver's handle of the widget's document, or None. A switch of the driver presents the
        window it lands on, so each handle is asked its window's label once: a look at the widget
        passes through no other window (the dashboard, raised that way over the widget's corner,
        covered the pill the road pressed next)."""
        labels = self.window_labels
        handles = self.app.driver.window_handles()
        for h in [h for h in handles if labels.get(h) == "mini"] + [h for h in handles if h not in labels]:
            if labels.get(h) != "mini":
                self.app.driver.switch_to(h)
                label = self.app.driver.execute("return window.__vantory && window.__vantory.label;")
                if not label:
                    continue  # a page still loading is asked again next time
                labels[h] = label
            if labels[h] == "mini":
                return h
        return None

    def on_widget(self, act):
        """Runs act (a harness call) on the widget's document with the tracker window put away and
        the widget back over the dashboard, as a person finds the widget: the window the driver is
        switched back to after is brought up."""
        self.hide_tracker()
        wait_until(lambda: not self.main_visible(), 10, "the tracker window hidden")
        self.widget_over_the_dashboard()
        return self.in_widget(act)

    def press_widget(self, selector, text=None):
        """An X pointer click on a control of the widget (AppSession.press)."""
        return self.on_widget(lambda: self.app.press(selector, text))

    def press_in_menu(self, text):
        """The menu's item `text`, the pill pressed first when the menu is not open: X clicks in a row
        on the widget, as a person makes them. The driver stays on the widget between the two: a
        press of its own switches back to the tracker window, and the next one hides that window again
        and waits for the widget over the dashboard, while the menu goes 700 ms after neither the
        pointer nor the keyboard is on it (a busy run found it gone by the second press)."""
        menu = "return !!document.querySelector('.mini-menu');"

        def act():
            if not self.app.driver.execute(menu):
                self.app.press(".mini-pill")
                wait_until(lambda: self.app.driver.execute(menu), 10, "the menu opened by the pill")
            self.app.press(".mini-menu__item", text)
        self.on_widget(act)

    def widget_over_the_dashboard(self, timeout=30):
        """Waits for the widget above the dashboard where the two meet. A driver switch to the
        dashboard presents it over the widget; the app raises the widget back itself, but at most
        once in five seconds, so a road that just came from the dashboard may find it covered
        that long and more on a busy machine."""
        dashboards = DESKTOP.windows_of(self.app.pid(), "dashboard")
        if not dashboards:
            return
        widget = self.widget_xid()

        def meet(a, b):
            ax, ay, aw, ah = DESKTOP.origin(DESKTOP.ancestors(a)[-1])
            bx, by, bw, bh = DESKTOP.origin(DESKTOP.ancestors(b)[-1])
            return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah

        wait_until(lambda: all(DESKTOP.stacked_above(widget, d) or not meet(widget, d) for d in dashboards), timeout,
                   "the widget raised back over the dashboard")

    def tracker_shown(self):
        """The tracker window mapped on the screen (read from the X server, whichever page the driver is on)."""
        return bool(DESKTOP.windows_of(self.app.pid(), "main"))

    def probe(self, kind, x, y, width, height):
        p = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "probe_window.py"), kind, str(x), str(y), str(width),
                              str(height)], env=DESKTOP.env, stdout=subprocess.PIPE, text=True)
        self.probes.append(p)
        int(p.stdout.readline())
        return p

    def rows(self, sql, params=()):
        """The stored rows of the device's profile database (with the app running or not)."""
        return rows(self.device.profile_database, sql, params)

    def notes(self):
        return self.rows("SELECT body, source, time_entry_id, project_id FROM workbook_notes")

    def entries(self):
        return self.rows("SELECT id, project_id, status FROM time_entries ORDER BY start_time")

    def widget_log(self):
        try:
            with open(os.path.join(self.device.root, "data", "app.vantory.desktop", "logs", "widget.log")) as f:
                return f.read()
        except OSError:
            return ""

    def put_dashboard_away(self):
        """The dashboard, minimised, as a person puts it away (it opens over the popup
        and a switch of the driver brings it up over the widget's corner)."""
        def away():
            shown = DESKTOP.windows_named("Vantory Dashboard")
            for wid in shown:
                DESKTOP.run("xdotool", "windowminimize", str(wid))
            return not shown
        wait_until(away, 10, "the dashboard minimised", step=0.05)

    def shot_light_and_dark(self, name):
        """The screen with the widget as it is, in the light theme and the dark (when pictures are kept)."""
        if not os.environ.get("VANTORY_SHOTS"):
            return
        for theme in ("light", "dark"):
            self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: arguments[0], origin: 'e2e'});", theme)
            wait_until(lambda: self.in_widget(lambda: self.app.driver.execute("return document.documentElement.dataset.theme;")) == theme,
                     10, f"the widget in the {theme} theme")
            self.in_widget(self.app.drawn)  # its cards animate while they show
            self.hide_tracker()  # switching the driver to the widget presented the tracker window
            wait_until(lambda: not self.main_visible(), 10, "the tracker window hidden")
            DESKTOP.shoot(f"{name}-{theme}")
        self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: 'light', origin: 'e2e'});")

    def main_visible(self):
        return self.app.driver.invoke("plugin:window|is_visible", {"label": "main"}).get("ok") is True

    def lets_pointer_through(self, wid):
        """The widget lets the pointer through everywhere but its candle and pill: its X input region
        is not the whole window and covers less than a quarter of it (the two shapes, grown 8 px a
        side; an open menu or card takes more)."""
        _, _, width, height = DESKTOP.geometry(wid)
        rects = input_rectangles(DESKTOP.display, wid)
        return rects != [(0, 0, width, height)] and sum(w * h for _, _, w, h in rects) < width * height / 4



class WidgetWindow(WidgetRoads):
    """The widget window itself: shown on hide, click-through, the candle."""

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
        wait_until(lambda: self.lets_pointer_through(wid), 10, "an input region of the candle and pill only")

        # A transparent point of the widget: the click reaches the window below.
        probe = self.probe("popup", 0, y, 400, 300)
        probe_wid = wait_until(lambda: next(iter(DESKTOP.windows_named("vantory-probe-popup")), None), 10,
                               "the probe's X window")
        DESKTOP.run("xdotool", "windowraise", str(wid))
        wait_until(lambda: DESKTOP.stacked_above(wid, probe_wid), 10, "the widget over the probe")
        DESKTOP.run("xdotool", "mousemove", "300", str(y + 40), "click", "1")
        line = wait_until(lambda: probe.stdout.readline().strip(), 10, "a press on the probe")
        self.assertEqual(line, f"press 300 {y + 40}")

        # The candle takes the pointer and its click brings the tracker window up (seen on the screen
        # before the driver leaves the widget's document, whose switch back would bring it up too).
        self.on_widget(lambda: (self.app.press('[data-region="candle"]'),
                                wait_until(self.tracker_shown, 10, "the tracker window shown")))
        self.assertIn("created on screen:0,0:1920x1080", self.widget_log())


    def test_11_a_press_on_the_wick_above_the_candles_box_is_the_candles(self):
        self.launch()
        self.hide_tracker()
        wid = self.widget_xid()
        DESKTOP.run("xdotool", "mousemove", "1500", "200")
        wait_until(lambda: self.lets_pointer_through(wid), 10, "an input region of the candle and pill only")
        # At the day's start the candle is whole: its wick rises over the button's box. A point just
        # under the wick's top, above that box, hit-tested by the page: it is the candle's.
        # (Read once the candle and its wick are drawn: the widget's page may still be on its way.)
        where = self.in_widget(lambda: wait_until(lambda: self.app.driver.execute("""
          const button = document.querySelector('[data-region="candle"]');
          const wickEl = button && button.querySelector('.candle__wick');
          if (!wickEl) return null;
          const box = button.getBoundingClientRect();
          const wick = wickEl.getBoundingClientRect();
          if (!(wick.width > 0 && wick.height > 0)) return null;
          const x = Math.round(wick.left + wick.width / 2), y = Math.ceil(wick.top) + 2;
          const hit = document.elementFromPoint(x, y);
          return {x, y, boxTop: box.top, candle: Boolean(hit && hit.closest('[data-region="candle"]')),
                  top: Math.max(0, 556 - window.innerHeight)};"""), 10, "the candle and its wick drawn"))
        self.assertLess(where["y"], where["boxTop"], f"the point lies above the button's box: {where}")
        self.assertTrue(where["candle"], f"the page's hit test there finds the candle: {where}")
        wx, wy, _, _ = DESKTOP.geometry(wid)
        x, y = wx + where["x"], wy + where["top"] + where["y"]
        # The pointer there: the widget takes it (its input region covers the point) and the press
        # opens the tracker window.
        DESKTOP.run("xdotool", "mousemove", str(x), str(y))
        wait_until(lambda: any(rx <= x - wx < rx + rw and ry <= y - wy < ry + rh
                               for rx, ry, rw, rh in input_rectangles(DESKTOP.display, wid)), 10,
                   "the widget's input region over the wick")
        DESKTOP.run("xdotool", "click", "1")
        wait_until(self.tracker_shown, 10, "the tracker window shown by the press on the wick")

    def test_10_the_tracker_window_hears_of_a_window_opened_on_the_desktop_and_looks_again(self):
        self.launch()
        self.hide_tracker()
        self.widget_xid()
        # Each bridge call of the tracker window from here on.
        self.app.driver.execute(COUNT_BRIDGE_CALLS)
        self.app.listen("desktop:changed")
        self.probe("normal", 600, 100, 400, 300)
        self.app.wait_seen("desktop:changed")
        wait_until(lambda: "get_foreground_window_anchor" in self.app.driver.execute(BRIDGE_CALLS), 10,
                 "the widget upkeep asking for the window in front")

    def test_7_the_widget_comes_back_after_a_sign_out_and_a_sign_in(self):
        self.addCleanup(CLOUD.clear_faults)
        # The launch's pull is held in its time entries past the sign-out and the sign-in: what it
        # reads after the sign-out would go without a session.
        CLOUD.fault("/rest/v1/time_entries", "delay", method="GET", delay_ms=5000, times=1)
        self.launch()
        self.hide_tracker()
        self.widget_xid()
        self.app.driver.switch_to(self.main)
        # The sign-out the dashboard's account page asks the tracker window for.
        self.app.driver.execute("window.__vantory.emitTo('main', 'auth:request-signout', null);")
        self.app.wait_text("Continue with email", timeout=45)
        wait_until(lambda: not [w for w in DESKTOP.windows_named("Vantory") if '"mini"' in DESKTOP.run(
            "xprop", "-id", str(w), "WM_WINDOW_ROLE", check=False)], 15, "the widget gone with the sign-out")
        self.app.press("button", "Continue with email")
        self.app.wait_text("Sign in with", "email.")
        self.app.type_into("#signin-email", self.device.email)
        self.app.type_into("#signin-password", self.device.password)
        # The sign-in's answer comes slowly, as on a busy machine: the sign-in screen stays up
        # meanwhile (its showcase reads "Not tracking" too, so the popup itself is waited for).
        CLOUD.fault("/auth/v1/token", "delay", method="POST", delay_ms=3000, times=1)
        self.app.press("button", "Sign in")
        try:
            wait_until(lambda: self.app.driver.execute(POPUP_STATUS) == "Not tracking", 60, "the tracker after the sign-in")
        except AssertionError:
            print(self.app.driver.execute(TEXT), self.log(), file=sys.stderr)
            raise
        self.hide_tracker()
        wid = self.widget_xid()
        self.assertEqual(DESKTOP.geometry(wid), (0, Desktop.HEIGHT - 556 + 80, 400, 556))
        wait_until(lambda: "Not tracking" in (self.in_widget(lambda: self.app.driver.execute(TEXT)) or ""), 20,
                 "the new account's widget drawn")
        # The new session stayed (nothing sent the window back to sign-in after the link), and the
        # old session's pull, which outlived it, was dropped without a warning.
        log = self.app.app_log()
        self.assertFalse("Session lost while tracking" in log.rsplit("[AUTH_LINK] complete", 1)[-1],
                         f"the new session was lost after its link:\n{self.log()}")
        self.assertFalse("[SYNC_PULL] Pull failed" in log, f"a pull failed:\n{self.log()}")


# The tracker popup's status, outside the onboarding lessons that show the same panel; null while
# another screen shows.
POPUP_STATUS = """
const status = document.querySelector('.tracker-popup:not(.onb .tracker-popup) .tracker-popup__status');
return status ? status.textContent.trim() : null;
"""

TRY = """
const [key, requestId, done] = [arguments[0], arguments[1], arguments[arguments.length - 1]];
const stop = window.__vantory.listen('widget:try-moment-result', (p) => { if (p && p.requestId === requestId) done(p); });
window.__vantory.emitTo('main', 'widget:try-moment', {key, requestId});
"""


class NudgeHelpers(WidgetRoads):
    """Helpers for roads that track for real."""

    def profile(self):
        # Read from the file: a second process that migrates the store while the app writes can find it busy.
        return self.rows("SELECT * FROM user_profile")[0]

    def seed_day(self, productive, interval=5):
        """A finished entry of today with `productive` seconds, and check-ins every `interval` minutes."""
        env = self.device.env(DESKTOP)
        start = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() - productive - 120))
        end = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() - 60))
        entry = host_calls(HOST, env, [("create_time_entry_local", {"projectId": self.beta, "startTime": start})])[0]
        host_calls(HOST, env, [("update_time_entry_local", {"id": entry["id"], "endTime": end, "duration": productive,
                                                            "productiveTime": productive, "idleTime": 0, "breakTime": 0,
                                                            "isActive": False, "status": "FINALIZED"}),
                               ("update_user", {"id": self.profile()["id"], "request": {
                                   "project_check_in_enabled": True, "project_check_in_interval_minutes": interval}})])

    def open_dashboard(self):
        """Opens the dashboard, for a road that acts on it (the tracker window may be put away: a set-up
        click, not the road's act); its driver handle, the driver back on the tracker window."""
        before = set(self.app.driver.window_handles())
        self.app.driver.switch_to(self.main)
        self.app.fixture_click("button", "Open dashboard", timeout=15)
        self.app.switch_to_new_window(before, timeout=30, label="dashboard")
        handle = self.app.driver.cmd("GET", "/window")
        self.window_labels[handle] = "dashboard"
        self.app.driver.switch_to(self.main)
        return handle

    def start_alpha(self):
        """Starts tracking by pressing the popup's candle (on Alpha, the first project); returns the running entry."""
        self.app.press("button", "Start tracking", timeout=15)
        return wait_until(lambda: [r for r in self.entries() if r["status"] == "RUNNING"], 15, "a running entry")[0]

    def keep_active(self, seconds):
        """Moves the pointer every 5 s for `seconds`, away from the widget, so the tracker counts active
        time (a hand on the mouse, not a wait for a state)."""
        for n in range(max(1, seconds // 5)):
            DESKTOP.run("xdotool", "mousemove", str(1200 + 100 * (n % 2)), "300")
            time.sleep(5)



class WidgetNudges(NudgeHelpers):
    """A try of a moment from the dashboard, and a check-in typed on the widget."""

    def test_2_a_try_from_the_dashboard_is_shown_and_refused_as_busy_while_the_menu_is_open(self):
        self.launch()
        self.hide_tracker()
        self.widget_ready()
        dashboard = self.open_dashboard()
        self.app.driver.switch_to(dashboard)
        got = self.app.driver.execute_async(TRY, "idle", "try-e2e-1", timeout=30)
        self.assertEqual(got, {"key": "idle", "requestId": "try-e2e-1", "delivered": True, "reason": None})
        # "Delivered" is the widget's word that it took the message; its card is drawn a moment later.
        widget_text = lambda: self.in_widget(lambda: self.app.driver.execute(TEXT)) or ""
        wait_until(lambda: all(line in widget_text() for line in ("Quiet here — still counting.", "Take a break")),
                   15, "the idle card on the widget")

        # The project menu open: the widget is busy and says so.
        self.press_widget(".mini-pill")
        wait_until(lambda: "All projects" in (self.in_widget(lambda: self.app.driver.execute(TEXT)) or ""), 10, "the menu")
        self.app.driver.switch_to(dashboard)
        got = self.app.driver.execute_async(TRY, "goal-reached", "try-e2e-2", timeout=30)
        self.assertEqual(got, {"key": "goal-reached", "requestId": "try-e2e-2", "delivered": False, "reason": "busy"})
        self.app.driver.switch_to(self.main)
        self.assertIn("try goal-reached: not shown (dropped-busy)", self.widget_log())

        # The dashboard's widget page: a moment pressed there is refused while the menu is open,
        # and said on the widget once the menu is closed.
        self.app.driver.switch_to(dashboard)
        self.app.driver.execute("window.dispatchEvent(new CustomEvent('newlook:navigate', {detail: 'widget'}));")
        wait_until(lambda: "Make it speak" in (self.app.driver.execute(TEXT) or ""), 20, "the widget page")
        self.assertEqual(self.app.driver.execute("return document.querySelectorAll('[data-still]').length;"), 9)
        if os.environ.get("VANTORY_SHOTS"):
            # The still pictures, the project menu with its check-in switch in view, light and dark.
            self.app.driver.execute("document.querySelector('[data-still=\"switch\"]').scrollIntoView({block: 'center'});")
            for theme in ("light", "dark"):
                self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: arguments[0], origin: 'e2e'});", theme)
                wait_until(lambda: self.app.driver.execute("return document.documentElement.dataset.theme;") == theme, 10, theme)
                self.app.painted()
                DESKTOP.shoot(f"widget-page-stills-{theme}", "Vantory Dashboard")
            self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: 'light', origin: 'e2e'});")
        self.app.press('[data-moment="break-started"]')
        wait_until(lambda: "The candle is busy with a note, menu or card. Close it, then try again." in self.app.driver.execute(TEXT),
                 30, "the busy answer on the page")
        self.app.driver.switch_to(self.main)
        # The pointer was on the dashboard: the menu closes 700 ms after it left the widget, which a busy
        # machine may take before the pointer is back. With the pointer on the pill (the widget taking
        # it again) the menu stays as it is; one that closed meanwhile is opened again by the pill.
        menu_open = lambda: "All projects" in (self.in_widget(lambda: self.app.driver.execute(TEXT)) or "")
        self.on_widget(lambda: self.app.hover(".mini-pill"))
        if not menu_open():
            self.press_widget(".mini-pill")
            wait_until(menu_open, 20, "the menu opened again")
        self.press_widget(".mini-pill")  # the pill again closes its menu
        wait_until(lambda: not menu_open(), 20, "the menu closed")
        self.app.driver.switch_to(dashboard)
        self.app.press('[data-moment="break-started"]')
        wait_until(lambda: "The candle is saying it on your desktop" in self.app.driver.execute(TEXT), 30, "the delivered answer")
        self.assertEqual(self.app.driver.execute("return document.querySelector('[data-moment=\"break-started\"]').getAttribute('aria-pressed');"), "true")
        wait_until(lambda: any(line in widget_text() for line in ("Break started. Breathe.", "On a break — you earned it.", "Resting. Good call.")),
                   15, "the break-started card on the widget")

    def test_3_a_check_in_after_the_interval_becomes_a_workbook_note_typed_on_the_widget(self):
        self.seed_day(1_000)
        self.launch()
        user = self.profile()["id"]
        today = time.strftime("%Y-%m-%d")
        state = {"dateKey": today, "askedAtWorkSeconds": 700, "intervalSeconds": 300, "lastAskAtMs": None, "startedAtMs": None}
        self.app.driver.execute("localStorage.setItem(arguments[0], arguments[1]);", f"vantory:check-ins:{user}:note-ask",
                                json.dumps(state))
        running = self.start_alpha()
        self.hide_tracker()
        self.widget_xid()

        # The first step after a load is a jump: the question comes 120 s of work later.
        def card():
            self.keep_active(10)
            shown = self.in_widget(lambda: self.app.driver.execute(
                "return document.querySelector('input[aria-label=\"What you did\"]') !== null;"))
            self.hide_tracker()
            return shown
        try:
            wait_until(card, 240, "the check-in card")
        except AssertionError as e:
            raise AssertionError(f"{e}\n{self.log()}") from None
        question = self.in_widget(lambda: self.app.driver.execute("return document.querySelector('.mini-card__title').textContent;"))
        self.assertRegex(question, r"^What did you do since \d{1,2}:\d{2}( [AP]M)?\?$")

        # The dashboard holds the keyboard; a person moves to the card's field and clicks it at once,
        # without waiting for anything: that one click gives the widget the keyboard.
        field = 'input[aria-label="What you did"]'
        dashboard = self.open_dashboard()
        point = self.in_widget(lambda: self.app._point(field, None, 10)[0])
        wid = self.widget_xid()
        left, top, _, _ = DESKTOP.origin(wid)
        # The dashboard's page answers the driver before its X window may be mapped and named.
        dash_wid = wait_until(lambda: next(iter(DESKTOP.windows_named("Vantory Dashboard")), None), 15,
                              "the dashboard's X window")
        DESKTOP.run("xdotool", "mousemove", "1200", "300")
        DESKTOP.run("xdotool", "windowactivate", "--sync", str(dash_wid))
        self.hide_tracker()
        wait_until(lambda: not self.main_visible(), 10, "the tracker window hidden")
        def dashboard_focused():
            focus = DESKTOP.input_focus()
            return bool(focus) and dash_wid in DESKTOP.ancestors(focus)
        wait_until(dashboard_focused, 10, "the X input focus on the dashboard")
        DESKTOP.run("xdotool", "mousemove", str(left + round(point["x"])), str(top + round(point["y"])), "click", "1")
        self.app._wait_focus(wid, "the check-in card's field")
        DESKTOP.run("xdotool", "type", "--delay", "8", "--", "Wrote the intro")
        if os.environ.get("VANTORY_SHOTS"):
            # The card with the typed text over the dashboard; the theme changes by event, the focus stays.
            for theme in ("light", "dark"):
                self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: arguments[0], origin: 'e2e'});", theme)
                # For the picture only: the card's page is not asked whether it has drawn, as moving the
                # driver to it would bring the tracker window up over the card and take the keyboard.
                time.sleep(0.6)
                DESKTOP.shoot(f"widget-checkin-typed-{theme}")
            self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: 'light', origin: 'e2e'});")
        DESKTOP.run("xdotool", "key", "Return")
        self.app.driver.switch_to(dashboard)
        self.assertEqual(self.app.driver.execute("const a = document.activeElement; return a && 'value' in a ? a.value : '';") or "", "",
                         "typed text reached the dashboard")
        self.app.driver.switch_to(self.main)
        try:
            notes = wait_until(lambda: self.notes(), 15, "a stored note")
        except AssertionError:
            shown = self.in_widget(lambda: self.app.driver.execute(
                "const i = document.querySelector(arguments[0]); return [i && i.value, document.hasFocus(), document.body.innerText];",
                'input[aria-label="What you did"]'))
            print(f"the widget after Enter (field, focus, text): {shown!r}\n{self.log()}", file=sys.stderr)
            raise
        self.assertEqual(notes, [{"body": "Wrote the intro", "source": "check_in", "time_entry_id": running["id"],
                                  "project_id": running["project_id"]}])
        chip = wait_until(lambda: self.in_widget(lambda: self.app.driver.execute(
            "const c = document.querySelector('.mini-chip'); return c && c.textContent;")), 10, "the chip")
        self.assertRegex(chip, r"^Pinned to .+\.$")






class StartNudge(NudgeHelpers):
    """The not-tracking nudge on the widget: its Start starts tracking on the active project."""

    def test_12_start_on_the_not_tracking_nudge_starts_tracking(self):
        # A workday all day long, with the schedule's and the pacing's reminders off: the one reminder
        # left is the nudge for not tracking.
        days = ("monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday")
        host_calls(HOST, self.device.env(DESKTOP), [("update_user", {"id": self.profile()["id"], "request": {
            "schedule_reminder_enabled": False, "goal_pacing_alert_enabled": False,
            "work_schedule": {d: {"enabled": True, "start": "00:00", "end": "23:59"} for d in days}}})])
        self.launch()
        # The nudge waits ten minutes from the run's start: this run started an hour ago (the start is
        # kept across a reload of the window's page). The reloaded page makes its own widget window.
        made = self.widget_log().count("created on ")
        self.app.driver.execute("sessionStorage.setItem('vantory:app-started-at', String(Date.now() - 3600000));"
                                " location.reload();")
        wait_until(lambda: "Not tracking" in (self.app.driver.execute(TEXT) or ""), 30, "the tracker popup again")
        self.assertEqual([r for r in self.entries() if r["status"] == "RUNNING"], [])
        # The project the popup offers to start on, once the projects are read again.
        ids = {"Alpha": self.alpha, "Beta": self.beta}
        def offered():
            name = self.app.driver.execute(
                "const p = document.querySelector('.tracker-popup__project-name'); return p && p.textContent.trim();")
            return ids.get(name)
        project = [wait_until(offered, 15, "the popup's project")]
        self.hide_tracker()
        wait_until(lambda: self.widget_log().count("created on ") > made, 30, "the reloaded page's widget window")
        self.widget_xid()

        # A person at the desk: the pointer over the widget's candle now and then, until the nudge is said.
        def nudge():
            self.on_widget(lambda: self.app.hover('[data-region="candle"]'))
            return self.in_widget(lambda: self.app.driver.execute(
                "const c = document.querySelector('.mini-card');"
                " const labels = c ? [...c.querySelectorAll('button')].map((b) => b.textContent.trim()) : [];"
                " return labels.includes('Start') && labels.includes('Pick project');"))
        try:
            wait_until(nudge, 200, "the not-tracking nudge on the widget", step=5)
        except AssertionError as e:
            raise AssertionError(f"{e}\n{self.log()}") from None
        self.hide_tracker()
        self.shot_light_and_dark("widget-card-not-tracking")

        self.press_widget(".mini-card button", "Start")
        running = wait_until(lambda: [r for r in self.entries() if r["status"] == "RUNNING"], 15, "a running entry stored")
        self.assertEqual([r["project_id"] for r in running], project)


class WidgetSurfaces(NudgeHelpers):
    """The cards' pictures, the menu's check-in switch and the note draft across a restart."""

    def seed_app_icon(self, app_name):
        """Today's usage of `app_name` with a stored icon (a 32 px green PNG in the icons folder), on
        the entry seed_day left; answers the icon key."""
        env = self.device.env(DESKTOP)
        entry = self.rows("SELECT id, start_time FROM time_entries ORDER BY start_time DESC LIMIT 1")[0]
        icons = host_calls(HOST, env, [("get_app_icons_dir_local", {})])[0]
        os.makedirs(icons, exist_ok=True)
        key = "e2e-green-tile"
        subprocess.run(["convert", "-size", "32x32", "xc:#22aa66", os.path.join(icons, f"{key}.png")], check=True)
        host_calls(HOST, env, [("insert_app_entry_local", {
            "timeEntryId": entry["id"], "projectId": self.beta, "appName": app_name, "iconKey": key, "startTime": entry["start_time"],
            "endTime": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() - 90)), "duration": 600, "productiveTime": 600,
            "idleTime": 0, "breakTime": 0})])
        return key

    def test_8_each_card_draws_its_picture(self):
        self.seed_day(5_400)
        icon_key = self.seed_app_icon("Visual Studio Code")
        self.launch()
        self.start_alpha()
        self.hide_tracker()
        self.widget_ready()
        dashboard = self.open_dashboard()
        pictures = [("idle-return-offer", ".mini-away", "away"), ("app-suggest", ".mini-swap", "→"),
                    ("goal-reached", ".mini-ring", "Goal"), ("pacing-behind", ".mini-pace", "of "),
                    ("end-of-day", ".mini-figures", "tracked"), ("week", ".mini-week", "M"),
                    ("block-start", ".mini-plan", "Deep work ·"), ("block-over", ".mini-plan", "Vantory"),
                    ("estimate", ".mini-estimate", "1h 30m estimate"), ("meeting", ".mini-meeting", "Design review")]
        for n, (key, selector, text) in enumerate(pictures):
            self.app.driver.switch_to(dashboard)
            got = self.app.driver.execute_async(TRY, key, f"try-picture-{n}", timeout=30)
            self.assertTrue(got.get("delivered"), got)
            self.app.driver.switch_to(self.main)
            shown = wait_until(lambda: self.in_widget(lambda: self.app.driver.execute(
                "const el = document.querySelector(arguments[0]); return el && el.innerText;", selector)), 10, f"the {key} picture")
            if text != "→":
                self.assertIn(text, shown + self.in_widget(lambda: self.app.driver.execute(TEXT)))
            if key == "end-of-day":
                self.assertIn("active", shown)
                self.assertIn("on breaks", shown)
            if key == "pacing-behind":
                self.assertRegex(shown, r"^\d+(h|m)( \d+m)? of (the|your) .+ (expected by now|goal)$")
            wait_until(lambda: self.in_widget(lambda: self.app.driver.execute(
                "return document.querySelectorAll('.mini__slot > *').length === 1;")), 10, "the old card faded out")
            if key == "app-suggest":
                # Today's stored icon of the app, drawn once its file has loaded.
                icon = wait_until(lambda: self.in_widget(lambda: self.app.driver.execute_async(
                    "const [done] = [arguments[arguments.length - 1]]; const i = document.querySelector('.mini-swap__app img');"
                    "if (!i) return done(null); i.decode().then(() => done([i.getAttribute('src'), i.naturalWidth]), () => done(null));")),
                    10, "the app's icon decoded")
                self.assertEqual(icon, [f"vantory-icon://localhost/{icon_key}.png", 32])
            if key == "week":
                # The tracker window's own figures: today's bar (the only day tracked) at the top, the
                # profile's weekday letters, and the week's line.
                week = self.in_widget(lambda: self.app.driver.execute(
                    "return [...document.querySelectorAll('.mini-week__day')].map((d) => [d.innerText.trim(),"
                    " d.classList.contains('mini-week__day--today'), d.querySelector('.mini-week__bar span').style.height]);"))
                self.assertEqual([d[0] for d in week], list("MTWTFSS"))
                today = (time.localtime().tm_wday)
                self.assertEqual([i for i, d in enumerate(week) if d[1]], [today])
                self.assertEqual(week[today][2], "88%")
                self.assertTrue(all(d[2] == "6%" for i, d in enumerate(week) if i != today), week)
                line = self.in_widget(lambda: self.app.driver.execute("return document.querySelector('.mini-card__title').textContent;"))
                self.assertRegex(line, r"^1h \d+m this week across 1 day\.$")
            self.hide_tracker()
            self.shot_light_and_dark(f"widget-card-{key}")
            if self.in_widget(lambda: self.app.driver.execute("return !!document.querySelector('.mini-card__close');")):
                self.press_widget(".mini-card__close")

    def test_9_the_menu_switches_check_ins_and_the_note_draft_survives_a_restart(self):
        self.launch()
        user = self.profile()["id"]
        self.start_alpha()
        self.hide_tracker()
        self.widget_xid()
        before = self.profile()["project_check_in_enabled"]
        self.press_widget(".mini-pill")
        switch = wait_until(lambda: self.in_widget(lambda: self.app.driver.execute(
            "const b = document.querySelector('[role=menuitemcheckbox]'); return b && [b.innerText.trim(), b.getAttribute('aria-checked')];")),
            10, "the check-in switch")
        self.assertEqual(switch, ["Ask me every 15 minutes", "true"])
        self.shot_light_and_dark("widget-menu-checkin-switch")
        self.press_widget("[role=menuitemcheckbox]")
        wait_until(lambda: self.profile()["project_check_in_enabled"] == 0, 15, f"check-ins stored off (were {before})")
        self.assertEqual(self.in_widget(lambda: self.app.driver.execute(
            "return localStorage.getItem(arguments[0]);", f"vantory:checkin-choice:{user}")), "0")
        # The note card from the menu: a draft typed and left there.
        self.press_in_menu("Add a note")
        self.on_widget(lambda: self.app.type_into(".mini-card--note textarea", "Half a thought"))
        self.shot_light_and_dark("widget-note-card")
        self.app.close()
        self.app = None
        self.launch()
        self.start_alpha()
        self.hide_tracker()
        self.widget_xid()
        self.press_in_menu("Add a note")
        draft = wait_until(lambda: self.in_widget(lambda: self.app.driver.execute(
            "const t = document.querySelector('.mini-card--note textarea'); return t && t.value;")), 10, "the draft")
        self.assertEqual(draft, "Half a thought")


class WidgetHands(NudgeHelpers):
    """The candle's click rule and its open latch, Escape on the open menu, and a card's time bar
    held under the pointer, each through the X pointer and keyboard."""

    def widget_js(self, script, *args):
        return self.in_widget(lambda: self.app.driver.execute(script, *args))

    def pointer_off_the_widget(self):
        """The X pointer moved over the dashboard, away from the widget, until no part of the widget
        reads as under it."""
        DESKTOP.run("xdotool", "mousemove", "1200", "300")
        wait_until(lambda: self.widget_js("return !document.querySelector('.mini-card:hover, .mini__stack:hover, .mini__candle:hover');"),
                   10, "the pointer off the widget")

    def expanded(self):
        return self.widget_js("return !!document.querySelector('.mini-controls');")

    def test_10_a_candle_click_keeps_the_pill_small_until_the_pointer_leaves_and_escape_closes_the_menu(self):
        self.launch()
        self.hide_tracker()
        self.widget_xid()
        # Hovering the candle expands the widget.
        self.on_widget(lambda: self.app.hover(".mini__candle"))
        wait_until(self.expanded, 10, "Start and Break under the pill")
        # Two clicks 400 ms apart (by their X time stamps) are one toggle: the tracker comes up and
        # stays. The widget counts the clicks that reach its candle, to know both were handled.
        self.widget_js("window.__e2eCandleClicks = 0; document.addEventListener('click', (e) => {"
                       " if (e.target.closest && e.target.closest('.mini__candle')) window.__e2eCandleClicks += 1; }, true);")
        self.in_widget(lambda: self.app.press(".mini__candle", clicks=2, gap_ms=400))
        wait_until(lambda: self.widget_js("return window.__e2eCandleClicks;") == 2, 20, "both clicks handled by the candle")
        wait_until(self.tracker_shown, 20, "the tracker popup brought up by the candle")
        self.assertTrue(self.tracker_shown(), "a second click 400 ms later put the popup away again")
        # Both clicks were the widget's: the popup that came up does not cover the candle.
        self.assertEqual(DESKTOP.root_child_under_pointer(), self.widget_xid())
        # The pointer still on the candle: the click set the open latch, the pill stays small.
        self.assertFalse(self.expanded(), "the widget expanded under the pointer right after a candle click")
        # The pointer away from every shape (the widget lets the pointer through again) and back: it expands again.
        DESKTOP.run("xdotool", "mousemove", "1200", "300")
        wait_until(lambda: self.lets_pointer_through(self.widget_xid()), 10, "the widget letting the pointer through")
        self.on_widget(lambda: self.app.hover(".mini-pill"))
        wait_until(self.expanded, 10, "the widget expanded once the pointer came back")

        # The menu from the pill takes the keyboard, its first item focused; the arrow keys move through
        # its items and wrap; Escape closes it and the focus is on the pill.
        self.press_widget(".mini-pill")
        wait_until(lambda: self.widget_js("return !!document.querySelector('.mini-menu');"), 10, "the project menu")
        names = self.widget_js("return [...document.querySelectorAll('.mini-menu [role^=menuitem]')].map((b) => b.textContent.trim());")
        self.assertGreaterEqual(len(names), 2, names)
        focused = lambda: self.widget_js("const a = document.activeElement; return a && a.closest('.mini-menu') ? a.textContent.trim() : null;")
        wait_until(lambda: focused() == names[0], 10, f"the menu's first item {names[0]!r} focused")
        for key, to in (("Down", names[1]), ("Up", names[0]), ("Up", names[-1]), ("Home", names[0])):
            self.in_widget(lambda: self.app.keys(key))
            wait_until(lambda: focused() == to, 10, f"{key} to {to!r}")
        self.assertNotEqual(self.widget_js("return getComputedStyle(document.activeElement).boxShadow;"), "none",
                            "the item the keys moved to shows no focus ring")
        if os.environ.get("VANTORY_SHOTS"):
            # With the driver on the widget: it holds the keyboard, so its focus ring is drawn.
            self.in_widget(lambda: DESKTOP.shoot("widget-menu-by-keys"))
        self.in_widget(lambda: self.app.keys("Escape"))
        wait_until(lambda: not self.widget_js("return !!document.querySelector('.mini-menu');"), 10, "the menu closed by Escape")
        self.assertEqual(self.widget_js("return document.activeElement && document.activeElement.className;"), "mini-pill")
        # The keyboard is inside: with the pointer gone the controls stay, and Tab reaches them.
        self.pointer_off_the_widget()
        self.assertTrue(self.expanded(), "the widget folded away with the keyboard's focus on its pill")
        self.in_widget(lambda: self.app.keys("Tab"))
        wait_until(lambda: self.widget_js("return document.activeElement && document.activeElement.getAttribute('aria-label');") == "Start tracking",
                   10, "Start tracking focused by Tab")

    def test_11_a_cards_time_bar_waits_while_the_pointer_holds_it(self):
        env = self.device.env(DESKTOP)
        user = host_calls(HOST, env, [("get_current_user", {})])[0]
        host_calls(HOST, env, [("update_user", {"id": user["id"], "request": {"default_template_id": "deep-work"}})])
        self.launch()
        self.hide_tracker()
        self.widget_xid()
        dashboard = self.open_dashboard()
        # The widget's page is up (its pill drawn) before the first try is sent to it.
        wait_until(lambda: self.widget_js("return !!document.querySelector('.mini-pill');"), 20, "the widget's page")
        # Not tracking, a sample speaks of the active template's work block (Deep Work: 50 minutes).
        self.app.driver.switch_to(dashboard)
        got = self.app.driver.execute_async(TRY, "reset", "try-held-0", timeout=30)
        self.assertTrue(got.get("delivered"), got)
        self.app.driver.switch_to(self.main)
        title = wait_until(lambda: self.widget_js("const t = document.querySelector('.mini-layer--in .mini-card__title'); return t && t.textContent;"),
                           10, "the reset card")
        self.assertEqual(title, "50 minutes in. Short break?")
        self.press_widget(".mini-card__close")
        # The hand that closed the card leaves the widget: the next card comes where this one was, and
        # a pointer still over it would hold its bar from the start.
        self.pointer_off_the_widget()
        self.app.driver.switch_to(dashboard)
        got = self.app.driver.execute_async(TRY, "idle", "try-held-1", timeout=30)
        self.assertTrue(got.get("delivered"), got)
        self.app.driver.switch_to(self.main)
        bar = ("const b = document.querySelector('.mini-layer--in .mini-card__timer');"
               "return b && [b.classList.contains('mini-card__timer--held'), b.getAnimations().map((a) => a.playState).join()];")
        self.assertEqual(wait_until(lambda: self.widget_js(bar), 10, "the card's time bar"), [False, "running"])
        self.on_widget(lambda: self.app.hover(".mini-card .mini-btn"))
        self.assertEqual(wait_until(lambda: (lambda b: b if b and b[0] else None)(self.widget_js(bar)), 10, "the bar held"), [True, "paused"])
        DESKTOP.run("xdotool", "mousemove", "1200", "300")
        self.assertEqual(wait_until(lambda: (lambda b: b if b and not b[0] else None)(self.widget_js(bar)), 10, "the bar running again"),
                         [False, "running"])


    def test_12_the_menu_goes_with_start_and_after_a_click_in_another_window(self):
        self.launch()
        self.hide_tracker()
        self.widget_xid()
        dashboard = self.open_dashboard()
        menu = lambda: self.widget_js("return !!document.querySelector('.mini-menu');")
        # Start pressed under the open menu: tracking starts and the menu has done its part.
        self.press_widget(".mini-pill")
        wait_until(menu, 10, "the project menu")
        self.in_widget(lambda: self.app.press('[aria-label="Start tracking"]'))
        wait_until(lambda: [r for r in self.entries() if r["status"] == "RUNNING"], 15, "a running entry")
        wait_until(lambda: not menu(), 10, "the menu closed by Start")
        # The next click on the pill opens it again (it used to close the menu left open).
        self.in_widget(lambda: self.app.press(".mini-pill"))
        wait_until(menu, 10, "the project menu opened by the first pill click")
        # Over the menu it stays; after a click in the dashboard, another window, it goes once the
        # pointer has left it (a try pressed there at once still finds it open: WidgetNudges).
        self.in_widget(lambda: self.app.hover(".mini-menu__item"))
        self.app.driver.switch_to(dashboard)
        self.app.press("main.nl-page-card")
        self.app.driver.switch_to(self.main)
        wait_until(lambda: not menu(), 10, "the menu closed by the click in the dashboard")
        # Its shape went with it: the pointer falls through where it was.
        wait_until(lambda: self.lets_pointer_through(self.widget_xid()), 10, "the widget letting the pointer through")

    def test_13_after_escape_from_the_note_card_the_widget_folds_once_another_window_has_the_keyboard(self):
        self.launch()
        self.start_alpha()
        self.hide_tracker()
        self.widget_xid()
        dashboard = self.open_dashboard()
        note = lambda: self.widget_js("return !!document.querySelector('.mini-card--note');")
        # The note card from the menu, a few words typed by X keys, then Escape: the card goes and
        # the focus is back on the pill, the controls out for the keyboard that came in.
        self.press_in_menu("Add a note")
        self.on_widget(lambda: self.app.type_into(".mini-card--note textarea", "Half a thought"))
        self.in_widget(lambda: self.app.keys("Escape"))
        wait_until(lambda: not note(), 10, "the note card closed by Escape")
        self.assertEqual(self.widget_js("return document.activeElement && document.activeElement.className;"), "mini-pill")
        # The pointer goes to the dashboard and presses there: the keyboard is that window's now, and
        # the widget, with neither the pointer nor the keyboard on it, folds back.
        self.app.driver.switch_to(dashboard)
        self.app.press("main.nl-page-card")
        self.app.driver.switch_to(self.main)
        wait_until(lambda: self.widget_js("return !document.querySelector('.mini__stack:hover, .mini__candle:hover');"), 10, "the pointer off the widget")
        wait_until(lambda: not self.expanded(), 10, "the widget folded back with the keyboard in another window")
        self.shot_light_and_dark("widget-folded-after-note")
        # Coming back by the pointer still unfolds it; its Stop puts the candle out.
        self.on_widget(lambda: self.app.hover(".mini-pill"))
        wait_until(self.expanded, 10, "the widget expanded under the pointer")
        self.shot_light_and_dark("widget-lit-hover")
        self.in_widget(lambda: self.app.press('[aria-label="Stop tracking"]'))
        wait_until(lambda: not [r for r in self.entries() if r["status"] == "RUNNING"], 15, "the entry stopped from the widget")
        wait_until(lambda: self.widget_js("return !!document.querySelector('.candle--out');"), 10, "the candle out")
        self.shot_light_and_dark("widget-unlit-hover")
        DESKTOP.run("xdotool", "mousemove", "1200", "300")
        wait_until(lambda: not self.expanded(), 10, "the widget folded with the pointer gone")
        self.shot_light_and_dark("widget-unlit")

    def test_14_a_note_card_opened_from_the_menu_takes_the_typing_and_escape_at_once(self):
        self.launch()
        self.start_alpha()
        self.hide_tracker()
        self.widget_xid()
        note = lambda: self.widget_js("return !!document.querySelector('.mini-card--note');")
        # "Add a note" pressed in the menu, and nothing else: the keys typed next are the note's,
        # and Escape closes the card with the focus back on the pill.
        self.press_in_menu("Add a note")
        wait_until(note, 10, "the note card")
        wait_until(lambda: self.widget_js("return document.activeElement && document.activeElement.tagName;") == "TEXTAREA",
                   10, "the note's text area holding the page's focus")
        self.in_widget(lambda: self.app.keys("K", "i", "l", "n"))
        wait_until(lambda: self.widget_js("return document.querySelector('.mini-card--note textarea').value;") == "Kiln",
                   10, "the keys typed in the note")
        self.in_widget(lambda: self.app.keys("Escape"))
        wait_until(lambda: not note(), 10, "the note card closed by Escape")
        self.assertEqual(self.widget_js("return document.activeElement && document.activeElement.className;"), "mini-pill")


class CheckinNotification(NudgeHelpers):
    """With the widget switched off, the check-in goes to the desktop's notification service."""

    def setUp(self):
        super().setUp()
        self.server = start_notification_mock(DESKTOP.env)
        wait_until(lambda: self.mock("calls") is not None, 15, "the notification service")

    def tearDown(self):
        super().tearDown()
        self.server.terminate()
        self.server.wait(10)

    @staticmethod
    def mock(*args):
        return notification_mock(DESKTOP.env, *args)

    def test_4_the_check_in_reaches_the_notification_service_and_note_opens_the_workbook(self):
        self.seed_day(1_000)
        self.launch()
        user = self.profile()["id"]
        state = {"dateKey": time.strftime("%Y-%m-%d"), "askedAtWorkSeconds": 700, "intervalSeconds": 300,
                 "lastAskAtMs": None, "startedAtMs": None}
        self.app.driver.execute("""localStorage.setItem(arguments[0], arguments[1]);
          window.__vantory.emit('widget:prefs-changed', {enabled: false, chime: false, mutedMoments: [], side: 'left'});
          localStorage.setItem('vantory:widget-prefs', JSON.stringify({enabled: false}));""",
                                f"vantory:check-ins:{user}:note-ask", json.dumps(state))
        self.start_alpha()
        self.hide_tracker()
        shown = []

        def asked():
            self.keep_active(10)
            # Other nudges may come first (a focus session starts with the entry): the check-in's is the one,
            # and the service numbers its notifications from 1 in the order they came.
            shown[:] = [c for c in (self.mock("calls") or []) if c[0] == "Notify"]
            return [c for c in shown if str(c[1][3]).startswith("What did you do")]
        try:
            notify = wait_until(asked, 240, "the check-in's notification")
        except AssertionError as e:
            raise AssertionError(f"{e}\n{self.log()}") from None
        notification_id = shown.index(notify[0]) + 1
        _, _, _, summary, body, actions, hints, _ = notify[0][1]
        self.assertRegex(summary, r"^What did you do since \d{1,2}:\d{2}( [AP]M)?\?$")
        self.assertEqual(body, "A few words become a note on your Calendar.")
        keys = actions[0::2]
        labels = actions[1::2]
        self.assertEqual(labels[1:], ["Skip", "Note"])
        self.assertTrue(keys[2].startswith("action=checkin-note&notificationId="), keys)
        self.assertTrue(hints.get("suppress-sound"), "a check-in notification is silent")
        self.assertEqual(self.app.driver.invoke("plugin:window|get_all_windows")["ok"].count("dashboard"), 0)
        self.mock("emit", notification_id, keys[2])
        wait_until(lambda: self.app.driver.invoke("plugin:window|is_visible", {"label": "dashboard"}).get("ok"), 30,
                 "the dashboard shown on the workbook")
        self.assertIsNot(self.app.driver.invoke("plugin:window|is_visible", {"label": "mini"}).get("ok"), True,
                         "the widget stays off")


class Chime(NudgeHelpers):
    """The chime of a delivered line, recorded on a PulseAudio null sink."""

    def setUp(self):
        super().setUp()
        self.pulse_dir = tempfile.mkdtemp(prefix="vantory-pulse-")
        socket = os.path.join(self.pulse_dir, "native")
        env = dict(DESKTOP.env, PULSE_RUNTIME_PATH=self.pulse_dir, HOME=self.pulse_dir)
        self.pulse = subprocess.Popen(
            ["pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "--use-pid-file=no",
             "--load=module-null-sink sink_name=vantory_null", f"--load=module-native-protocol-unix socket={socket}"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pulse_env = dict(DESKTOP.env, PULSE_SERVER=f"unix:{socket}")
        wait_until(lambda: subprocess.run(["pactl", "info"], env=self.pulse_env, capture_output=True).returncode == 0,
                 15, "the sound server")
        self.extra_env = {"PULSE_SERVER": f"unix:{socket}"}

    def tearDown(self):
        super().tearDown()
        self.pulse.terminate()
        self.pulse.wait(10)

    def streams(self, playing=False):
        """The app's playback streams on the sound server (with `playing`, those not corked)."""
        r = subprocess.run(["pactl", "-f", "json", "list", "sink-inputs"], env=self.pulse_env, capture_output=True,
                           text=True, timeout=30)
        return [s for s in json.loads(r.stdout or "[]") if not (playing and s.get("corked"))]

    def record_peak(self, action, chimes):
        """Runs `action` while recording the null sink; the loudest 16-bit sample. The recording counts
        from the moment samples reach its file; with `chimes`, it lasts until the app's stream has
        opened and stopped playing (the page suspends its sound 1.5 s after the last note), else for
        as long as a chime would."""
        out = os.path.join(self.pulse_dir, "take.raw")
        rate = 22050
        rec = subprocess.Popen(["parec", "-d", "vantory_null.monitor", "--format=s16le", "--channels=1",
                                f"--rate={rate}", "--latency-msec=50", out], env=self.pulse_env)
        try:
            wait_until(lambda: os.path.exists(out) and os.path.getsize(out) > 0, 20, "the recording running")
            first_bytes = time.monotonic()
            action()
            if chimes:
                wait_until(self.streams, 30, "the app's sound stream opened")
                wait_until(lambda: not self.streams(playing=True), 30, "the app's sound stream done")
            else:
                time.sleep(4)  # a while of the recording in which no chime may sound
            # parec writes what it has heard some time later (longer on a busy machine), and what it
            # holds when it is stopped is lost: stop it once the file has caught up to now.
            heard_until = time.monotonic() - 0.25
            wait_until(lambda: os.path.getsize(out) >= (heard_until - first_bytes) * rate * 2, 20,
                     "the recording caught up")
        finally:
            rec.terminate()
            rec.wait(5)
        with open(out, "rb") as f:
            raw = f.read()
        samples = [int.from_bytes(raw[i:i + 2], "little", signed=True) for i in range(0, len(raw) - 1, 2)]
        return max((abs(v) for v in samples), default=0)

    def chime_take(self, request_id, chimes):
        """The loudest sample while the candle says the idle line (its chime is "soft")."""
        self.launch({"vantory:widget-prefs": json.dumps({"enabled": True, "chime": True})})
        self.hide_tracker()
        self.widget_xid()
        dashboard = self.open_dashboard()
        got = {}

        def speak():
            self.app.driver.switch_to(dashboard)
            got.update(self.app.driver.execute_async(TRY, "idle", request_id, timeout=30))
        peak = self.record_peak(speak, chimes)
        self.assertTrue(got.get("delivered"), got)
        return peak

    def test_5_a_chime_sounds_on_the_null_sink_and_keeps_quiet_with_sounds_off(self):
        loud = self.chime_take("try-chime-1", chimes=True)
        self.assertGreater(loud, 300, f"the chime was not heard:\n{self.log()}")
        self.app.close()
        self.app = None
        host_calls(HOST, self.device.env(DESKTOP), [("update_user", {"id": self.profile()["id"], "request": {"play_sounds": False}})])
        quiet = self.chime_take("try-chime-2", chimes=False)
        self.assertLess(quiet, 50, "sounds off keeps the chime quiet")
        print(f"chime: loudest sample {loud}; with sounds off {quiet}", file=sys.stderr)


# A watch on the widget's page (set up once, read by a road): in turn, the last change of its nodes,
# texts or classes and styles and the last new size of its view (a fresh copy, painted whole; listened
# after the page's own: what the page writes in a fresh copy is seen before that copy); and when the
# pointer last moved over it.
WATCH_COPIES = """if (!window.__copies) {
  const c = window.__copies = {turn: 0, changedAt: 0, copiedAt: 0, movedAt: 0};
  new MutationObserver((records) => {
    c.changedAt = ++c.turn;
    c.what = records.slice(-3).map((r) => `${r.type} ${r.attributeName || ''} on ${r.target.nodeName} ${r.target.className || ''}`);
  }).observe(document.documentElement,
    {subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['class', 'style']});
  addEventListener('resize', () => { c.copiedAt = ++c.turn; });
  addEventListener('pointermove', (e) => { c.movedAt = e.timeStamp; }, true);
}"""
# The widget at rest: its side, the column not aside and not animated, and a fresh copy of the view
# since the page last changed (nothing laid over it since); as the window's rows, the top of its
# flame's room, the top of its candle's body (below the flame, which sways) and the pill's foot.
AT_REST = """const column = document.querySelector('.mini__column');
const candle = document.querySelector('.mini__candle').getBoundingClientRect();
const body = document.querySelector('.mini__candle .candle__body').getBoundingClientRect();
const stack = document.querySelector('.mini__stack').getBoundingClientRect();
const top = ${WIDGET_HEIGHT} - window.innerHeight;
return {side: document.querySelector('.mini').dataset.side, aside: column.style.transform || '',
        idle: column.getAnimations().length === 0,
        still: column.getAnimations().length === 0 && window.__copies.copiedAt > window.__copies.changedAt,
        open: !!document.querySelector('.mini-controls'), theme: document.documentElement.dataset.theme,
        changed: window.__copies.what,
        rows: [Math.floor(top + candle.top - 24), Math.ceil(top + body.top + 6), Math.ceil(top + stack.bottom + 2)]};"""\
    .replace("${WIDGET_HEIGHT}", "556")


class SideSwipe(NudgeHelpers):
    def test_6_a_side_swipe_moves_the_widget_and_the_side_survives_a_restart(self):
        self.launch()
        self.hide_tracker()
        wid = self.widget_xid()
        self.on_widget(lambda: self.app.drag('[data-region="candle"]', 100, 0, steps=10))
        try:
            wait_until(lambda: DESKTOP.geometry(wid)[0] == Desktop.WIDTH - 400, 10, "the widget on the right")
        except AssertionError:
            print(self.in_widget(lambda: self.app.driver.execute(
                "return [document.querySelector('.mini').dataset.side, localStorage.getItem('vantory:widget-prefs'),"
                " window.__swipeLog];")), file=sys.stderr)
            raise
        # The side kept in the preference every window shares before the app ends.
        wait_until(lambda: self.in_widget(lambda: self.app.driver.execute(
            "return JSON.parse(localStorage.getItem('vantory:widget-prefs') || '{}').side;")) == "right", 10,
            "the right side kept in the widget's preference")
        self.app.close()
        self.app = None
        self.launch()
        self.hide_tracker()
        wid = self.widget_xid()
        x, y, _, _ = DESKTOP.geometry(wid)
        self.assertEqual((x, y), (Desktop.WIDTH - 400, Desktop.HEIGHT - 476), "the side survived the restart")


    def at_rest(self, wid, side, open_=None, copied=True):
        """Waits, with the driver on the widget's document, for the widget at rest on `side` (its
        window there too), its pill open or not; answers what the page said. With `copied`, at rest
        takes a fresh copy of the view since the page last changed; without, only the column not
        moving (a page that changed before the watch began and has not changed since never shows a
        copy after its change)."""
        x = 0 if side == "left" else Desktop.WIDTH - 400
        seen = {}

        def resting():
            seen.update(self.app.driver.execute(WATCH_COPIES + AT_REST))
            return (DESKTOP.geometry(wid)[0] == x and seen["side"] == side and not seen["aside"]
                    and seen["still" if copied else "idle"] and (open_ is None or seen["open"] == open_))
        try:
            wait_until(resting, 20, f"the widget at rest on the {side}")
        except AssertionError as e:
            raise AssertionError(f"{e}; the page: {seen}, the window at {DESKTOP.geometry(wid)}") from None
        return seen

    def slow_swipe(self, target, dx):
        """With the driver on the widget's document: a press on `target`, the pointer moved `dx` device
        pixels in ten steps, held still until the page has heard no move for more than 80 ms (a slow
        swipe's speed at its release), and released."""
        self.app.hover(target)
        where = dict(kv.split(":") for kv in DESKTOP.run("xdotool", "getmouselocation").split()[:2])
        x, y = int(where["x"]), int(where["y"])
        DESKTOP.run("xdotool", "mousedown", "1")
        try:
            for i in range(1, 11):
                DESKTOP.run("xdotool", "mousemove", str(x + dx * i // 10), str(y))
            wait_until(lambda: self.app.driver.execute("return window.__copies.movedAt > 0 && "
                                                       "performance.now() - window.__copies.movedAt > 100;"),
                       10, "the pointer held still before the release")
        finally:
            DESKTOP.run("xdotool", "mouseup", "1")

    def test_15_each_frame_of_a_side_swipe_shows_one_candle_and_a_clean_pill(self):
        """Filmed from the X server while the column follows the pointer, the window moves and the column
        slides back: in the rows of the candle's body and the pill, no frame holds more of the widget than
        the widget at rest does (a candle drawn two or three times, a pill's ghost edge), in the light
        theme (a swipe to the right, then a short one back that settles) and the dark (the same mirrored)."""
        paint_root(DESKTOP.display, "#ff00ff")
        self.launch()
        self.start_alpha()
        self.hide_tracker()
        wid = self.widget_xid()
        found = []
        for theme, side, other, dx in (("light", "left", "right", 140), ("dark", "right", "left", -140)):
            self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: arguments[0], origin: 'e2e'});", theme)
            self.hide_tracker()
            wait_until(lambda: not self.main_visible(), 10, "the tracker window hidden")
            # The driver stays on the widget's document while it is filmed: a switch back to the tracker
            # window would bring that up on the screen.
            handle = wait_until(self.widget_handle, 10, "the widget's document")
            self.app.driver.switch_to(handle)
            try:
                self.hide_tracker()
                wait_until(lambda: not self.main_visible(), 10, "the tracker window hidden")
                wait_until(lambda: self.app.driver.execute("return document.documentElement.dataset.theme;") == theme, 10,
                           f"the widget in the {theme} theme")
                # The pointer comes to the candle from away, as a hand does: the pill opens under it.
                DESKTOP.run("xdotool", "mousemove", "900", "200")
                # The pill closed on its side; the hover that opens it changes the page, and the rest the
                # film is measured by waits for the fresh copy after that.
                self.at_rest(wid, side, open_=False, copied=False)
                self.app.hover('[data-region="candle"]')
                # Filmed from the flame's room (for a person to look at), measured from the candle's body.
                top, body, bottom = self.at_rest(wid, side, open_=True)["rows"]
                wy = DESKTOP.geometry(wid)[1]
                band = (0, wy + top, Desktop.WIDTH, bottom - top)
                measured = range(body - top, bottom - top)
                keep = []

                def look(frame):
                    counts = foreign_per_row(frame, Desktop.WIDTH, ROOT, FRINGE)
                    changed = not keep or keep[-1][0] != counts
                    keep.append((counts, frame if changed else None))
                    return len(keep) - 1
                with Film(DESKTOP.display, *band, look=look) as film:
                    # The widget at rest, its pill open under the pointer, once the screen shows it (three
                    # frames alike): the frames it is measured by.
                    rest = []

                    def alike():
                        rest[:] = [keep[i][0] for _, i in film.frames[-3:]]
                        return len(rest) == 3 and rest[0] == rest[1] == rest[2]
                    wait_until(alike, 10, "three frames alike of the widget at rest")
                    start = len(film.frames)
                    self.app.drag('[data-region="candle"]', dx, 0, steps=14)
                    self.at_rest(wid, other)
                    self.slow_swipe('[data-region="candle"]', -dx * 30 // 140)
                    self.at_rest(wid, other)
                    end = len(film.frames)
                    wait_until(lambda: len(film.frames) >= end + 3, 10, "three frames of the widget at rest after")
                DESKTOP.shoot(f"widget-swipe-{theme}-after")
            finally:
                self.app.driver.switch_to(self.main)
            # At rest, each row as it is or a row or two up or down: the page is drawn from the window's
            # foot, and the view's fresh copies step its top by a pixel or two, which may round the
            # column's place to another row.
            still = [min(c[r] for c in rest) for r in range(band[3])]
            most = [max(still[max(measured[0], r - 2):r + 3], default=0) for r in range(band[3])]
            frames = [(t, keep[i]) for t, i in film.frames[start:]]
            # A row counts as more when it holds three pixels more than at rest: an edge may be
            # smoothed into the next pixel.
            over = [(n, [r for r in measured if c[r] > most[r] + 2]) for n, (_, (c, _)) in enumerate(frames)]
            over = [(n, rows) for n, rows in over if len(rows) >= 3]
            folder = os.environ.get("VANTORY_SHOTS") or (tempfile.gettempdir() if over else None)
            if folder:
                os.makedirs(folder, exist_ok=True)
                path = os.path.join(folder, f"widget-swipe-{theme}.png")
                save_frames([f for _, (_, f) in frames if f is not None], band[2], band[3], path, ROOT, FRINGE)
                print(f"swipe frames ({theme}): {path}", file=sys.stderr)
            excess = [max(c[r] - most[r] for r in measured) for _, (c, _) in frames]
            print(f"swipe ({theme}): {len(frames)} frames in {frames[-1][0] - frames[0][0]:.1f} s; the most a row held over"
                  f" the widget at rest, by frames: {dict(sorted(collections.Counter(excess).items()))}", file=sys.stderr)
            if over:
                n, rows = over[0]
                found.append(f"{theme}: {len(over)} of {len(frames)} frames hold more than the widget at rest; frame {n}"
                             f" in rows {rows[:6]}: {[frames[n][1][0][r] for r in rows[:6]]} pixels, at rest {[most[r] for r in rows[:6]]}")
        self.assertEqual(found, [], "one candle and a clean pill in each frame")


class WidgetFromTheTracker(WidgetRoads):
    """What the tracker window hands the widget: the focus session of its snapshot and the idle question."""

    def shot(self, name):
        DESKTOP.shoot(name)

    def in_window(self, label, fn):
        for h in self.app.driver.window_handles():
            self.app.driver.switch_to(h)
            if self.app.driver.execute("return window.__vantory && window.__vantory.label;") == label:
                try:
                    return fn()
                finally:
                    self.app.driver.switch_to(self.main)
        self.app.driver.switch_to(self.main)
        return None

    def widget_text(self):
        return self.in_widget(lambda: self.app.driver.execute(TEXT)) or ""

    def profile(self, **fields):
        env = self.device.env(DESKTOP)
        user = host_calls(HOST, env, [("get_current_user", {})])[0]
        host_calls(HOST, env, [("update_user", {"id": user["id"], "request": fields})])

    def test_7_a_pomodoro_block_and_its_break_reach_the_dashboard_rail_and_the_widget(self):
        self.profile(default_template_id="pomodoro")
        self.launch()
        self.app.press("button", "Start tracking", timeout=15)
        entry = wait_until(lambda: [e for e in self.entries() if e["status"] == "RUNNING"], 15, "a running entry")[0]
        self.assertEqual(self.rows("SELECT template_id FROM time_entries WHERE id = ?", (entry["id"],)),
                         [{"template_id": "pomodoro"}])
        # The dashboard's rail: the block of the template and its time left, from the snapshot.
        self.app.press("button", "Open dashboard")
        rail = "const l = document.querySelector('.nl-rail-line'); return l && l.textContent;"
        line = wait_until(lambda: self.in_window("dashboard", lambda: self.app.driver.execute(rail)) or "", 40, "the rail's line",
                        step=0.5)
        line = wait_until(lambda: (lambda t: t if t and "25m focus" in t else None)(
            self.in_window("dashboard", lambda: self.app.driver.execute(rail))), 20, f"the rail's Pomodoro block (was {line!r})", step=0.5)
        self.assertIn("25m focus \u00b7 5m break", line)
        self.assertRegex(line, r"2[45]m left")
        title = self.in_window("dashboard", lambda: self.app.driver.execute(
            "return document.querySelector('.nl-rail-session button').title;"))
        self.assertIn("Pomodoro: 25 min focus, 5 min break", title)
        self.shot("rail-pomodoro")
        # A break of the block: the widget counts it down from the snapshot's session.
        # The dashboard opened over the popup: the tray's "Open Vantory" brings the popup up again.
        self.app.driver.switch_to(self.main)
        self.app.tray.click("Open Vantory")
        self.app.press('[aria-label="Take a break"]')
        seen = [None]

        def on_break():
            seen[0] = self.in_window("dashboard", lambda: self.app.driver.execute(rail))
            return seen[0] if seen[0] and "5m break" in seen[0] and "25m focus" not in seen[0] else None
        try:
            line = wait_until(on_break, 20, "the rail on the break", step=0.5)
        except AssertionError as e:
            raise AssertionError(f"{e}: the rail reads {seen[0]!r}; the popup:\n{self.app.text()}") from None
        self.assertRegex(line, r"[45]m left")
        self.hide_tracker()
        self.widget_xid()
        pill = wait_until(lambda: (lambda t: t if "Break" in t and " left" in t else None)(self.widget_text()), 20,
                        "the widget's break countdown", step=0.5)
        self.assertRegex(pill, r"[45]:\d\d left")
        self.shot("widget-break-countdown")
        self.assertEqual(self.rows("SELECT status FROM time_entries WHERE id = ?", (entry["id"],)), [{"status": "RUNNING"}])

    def test_10_the_pills_dot_takes_the_idle_colour_while_no_input_comes_and_the_projects_back_after(self):
        self.profile(idle_threshold_minutes=30)  # seconds
        self.launch()
        self.app.press("button", "Start tracking", timeout=15)
        entry = wait_until(lambda: [e for e in self.entries() if e["status"] == "RUNNING"], 15, "a running entry")[0]
        colour = {self.alpha: "rgb(239, 68, 68)", self.beta: "rgb(59, 130, 246)"}[entry["project_id"]]
        self.hide_tracker()
        self.widget_xid()
        DESKTOP.run("xdotool", "mousemove", "1500", "200")
        dot = "const d = document.querySelector('.mini-pill .mini-dot'); return d ? getComputedStyle(d).backgroundColor : '';"
        read = lambda: self.in_widget(lambda: self.app.driver.execute(dot))  # noqa: E731
        wait_until(lambda: read() == colour, 20, "the dot in the project's colour while active", step=0.5)
        # No input past the threshold: the dot turns the idle colour, the name and the time stay.
        wait_until(lambda: read() == "rgb(217, 178, 106)", 90, "the dot in the idle colour", step=0.5)
        self.assertRegex(self.widget_text(), r"(Alpha|Beta)\s*\d+m")
        self.shot_light_and_dark("widget-pill-idle")
        # A hand on the mouse: active again, the project's colour back.
        DESKTOP.run("xdotool", "mousemove", "1400", "300")
        time.sleep(0.5)  # a hand's move: two motions apart
        DESKTOP.run("xdotool", "mousemove", "1420", "310")
        wait_until(lambda: read() == colour, 20, "the dot in the project's colour again", step=0.5)
        # The idle spell is stored on the entry as idle time, none of it as break.
        self.app.tray.click("Open Vantory")
        self.app.press("button.tracker-popup__core", text="Stop tracking")
        row = wait_until(lambda: (lambda r: r if r and r[0]["status"] == "FINALIZED" else None)(self.rows(
            "SELECT status, idle_time, break_time FROM time_entries WHERE id = ?", (entry["id"],))), 20, "the entry closed")[0]
        self.assertGreaterEqual(row["idle_time"], 1, row)
        self.assertEqual(row["break_time"], 0, row)


    def away_and_back(self):
        """Nothing touches the input for six minutes; then the pointer moves."""
        time.sleep(360)
        DESKTOP.run("xdotool", "mousemove", "300", "300")
        time.sleep(0.5)  # a hand's move: two motions apart
        DESKTOP.run("xdotool", "mousemove", "320", "310")

    def idle_question(self):
        self.profile(idle_threshold_minutes=30, prompt_discard_idle=True, auto_pause_on_idle=False, resume_after_idle=True)
        self.launch()
        self.app.press("button", "Start tracking", timeout=15)
        entry = wait_until(lambda: [e for e in self.entries() if e["status"] == "RUNNING"], 15, "a running entry")[0]
        self.hide_tracker()
        self.widget_xid()
        self.away_and_back()
        text = wait_until(lambda: (lambda t: t if "Keep it or drop it?" in t else None)(self.widget_text()), 40,
                        "the widget's idle question", step=0.5)
        self.assertRegex(text, r"Away [56]m\. Keep it or drop it\?")
        self.assertFalse(self.main_visible(), "the popup stays hidden")
        return entry

    def parts(self, entry_id):
        return self.rows("SELECT status, duration, productive_time, idle_time, break_time, start_time, end_time "
                         "FROM time_entries WHERE id = ?", (entry_id,))[0]

    def test_8_the_widget_asks_after_an_absence_with_the_popup_hidden_and_keep_keeps_the_time(self):
        entry = self.idle_question()
        self.shot("widget-idle-question")
        self.press_widget("button", "Keep")
        wait_until(lambda: "Keep it or drop it?" not in self.widget_text(), 15, "the question answered")
        # The kept absence stays on the running entry as idle time (a heartbeat stores it).
        row = wait_until(lambda: (lambda r: r if r["idle_time"] >= 300 else None)(self.parts(entry["id"])), 40,
                       "the kept idle time stored", step=1)
        self.assertEqual(row["status"], "RUNNING")
        self.assertEqual(len(self.entries()), 1)

    def test_9_discard_on_the_widget_ends_the_entry_without_the_absence_and_tracking_goes_on(self):
        entry = self.idle_question()
        # Every name the pill shows on the way: the one entry ends and the next starts, with no
        # "Not tracking" between them.
        def record():
            self.app.driver.execute(SEEN_STATES, ".mini-pill__name")
            return self.app.driver.execute("return window.__states[0];")
        project = self.in_widget(record)
        self.press_widget("button", "Drop it")
        rows = wait_until(lambda: (lambda r: r if len(r) == 2 and r[0]["status"] == "FINALIZED" and r[1]["status"] == "RUNNING"
                                 else None)(self.entries()), 20, "the entry closed and a new one running")
        self.assertEqual(rows[0]["id"], entry["id"])
        first = self.parts(entry["id"])
        self.assertLess(first["idle_time"], 120, f"the absence is dropped: {first}")
        self.assertEqual(first["duration"], first["productive_time"] + first["idle_time"] + first["break_time"])
        self.assertLess(first["duration"], 200, first)
        self.assertEqual(rows[1]["project_id"], rows[0]["project_id"])
        wait_until(lambda: "Dropped " in self.widget_text(), 15, "the widget's Dropped line")
        seen = self.in_widget(lambda: self.app.driver.execute("return window.__states;"))
        self.assertNotIn("Not tracking", seen, f"the widget showed the stopped state between the entries: {seen}")
        self.assertEqual(seen[0], project, seen)


# What the widget's page draws: the one card of the slot and every other child of the column
# (candle with its flame, pill stack, chip) and their parts, as [left, top, right, bottom] in the window's pixels.
DRAWN = """const slot = document.querySelectorAll('.mini__slot > *');
const others = [...document.querySelectorAll('.mini__column > *')].filter((el) => !el.classList.contains('mini__slot'))
  .flatMap((el) => [el, ...el.querySelectorAll('*')]);
const boxes = [...slot, ...others].map((el) => el.getBoundingClientRect()).filter((r) => r.width > 0 && r.height > 0)
  .map((r) => [Math.floor(r.left), Math.floor(r.top), Math.ceil(r.right), Math.ceil(r.bottom)]);
return {cards: document.querySelectorAll('.mini-card').length, text: (document.querySelector('.mini__slot') || {}).innerText || '',
        boxes, height: window.innerHeight};"""
ROOT = (255, 0, 255)
FRINGE = 6  # levels of 255 a pixel may differ from the root and still count as it


def screen_pixels():
    """The whole X screen as rows of RGB bytes (import's raw output, 8 bits a channel)."""
    raw = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=DESKTOP.env, capture_output=True,
                         check=True).stdout
    assert len(raw) == Desktop.WIDTH * Desktop.HEIGHT * 3, len(raw)
    return raw


def stray_pixels(raw, area, boxes, margin=2):
    """Points of `area` (x, y, w, h on the screen) outside every box (window pixels, widened by
    `margin` for antialiased edges) that are not the root's colour: an earlier card's leftovers
    or an opaque window. At most a few, with their colours."""
    ax, ay, aw, ah = area
    found = []
    for y in range(max(ay, 0), min(ay + ah, Desktop.HEIGHT)):
        wy = y - ay
        spans = sorted((b[0] - margin, b[2] + margin) for b in boxes if b[1] - margin <= wy < b[3] + margin)
        x = max(ax, 0)
        end = min(ax + aw, Desktop.WIDTH)
        while x < end:
            wx = x - ax
            inside = next((right for left, right in spans if left <= wx < right), None)
            if inside is not None:
                x = ax + inside
                continue
            i = (y * Desktop.WIDTH + x) * 3
            # A few levels off the root's colour is the flame glow's faint fringe past its box, not
            # seen; an earlier card or an opaque box is far from it.
            if max(abs(c - r) for c, r in zip(raw[i:i + 3], ROOT)) > FRINGE:
                found.append((wx, wy, tuple(raw[i:i + 3])))
                if len(found) >= 5:
                    return found
            x += 1
    return found


def stop_compositor():
    """Stops the desktop's compositing manager and waits until X says none runs."""
    p = next(p for p in DESKTOP.procs if p.args == ["xcompmgr"] and p.poll() is None)
    p.terminate()
    p.wait(5)
    DESKTOP.procs.remove(p)
    DESKTOP.wait_compositor(False)


def start_compositor():
    """Starts the compositing manager again and waits until X says it runs."""
    DESKTOP._start(["xcompmgr"])
    DESKTOP.wait_compositor(True)


class WidgetPainting(NudgeHelpers):
    """Cards in turn on the widget over a root painted one colour: outside what the page draws now,
    every pixel of the widget's area is the root's colour (no earlier card, no opaque box), with the
    compositor running, after it stops (the widget goes) and once it runs again (the widget is back)."""

    CARDS = ["check-in", "app-suggest", "idle-return-offer"]

    def widget_area(self):
        return DESKTOP.geometry(self.widget_xid())

    def shoot_clean(self, name, area, want_card):
        """A picture of the screen checked against the page's boxes; kept as NAME.png when asked."""
        read = lambda: self.in_widget(lambda: self.app.driver.execute(DRAWN)) if want_card else None
        drawn = read()
        self.put_dashboard_away()  # the switch to the widget's document may have raised it
        raw = screen_pixels()
        # The page is read again after the picture: the flame sways and the view may sit a pixel or
        # two lower between the two reads, so what is on the screen is what the page drew at one of
        # them. An earlier card's leftovers lie outside both.
        after = read()
        boxes = []
        for d in (drawn, after):
            if not d:
                continue
            self.assertEqual(d["cards"], 1, d)
            # The view may sit a pixel or two below the window's top (the shell's fresh copies step
            # its top margin; the page is drawn from the bottom): the page's boxes move down with it.
            top = area[3] - d["height"]
            boxes += [[b[0], b[1] + top, b[2], b[3] + top] for b in d["boxes"]]
        stray = stray_pixels(raw, area, boxes)
        folder = os.environ.get("VANTORY_SHOTS")
        if folder:
            os.makedirs(folder, exist_ok=True)
            subprocess.run(["convert", "-size", f"{Desktop.WIDTH}x{Desktop.HEIGHT}", "-depth", "8", "rgb:-",
                            os.path.join(folder, name + ".png")], input=raw, check=True)
        if stray:
            self.strays.append(f"{name}: {stray} outside the drawn boxes {drawn and drawn['boxes']}")
        return drawn

    def cards_in_turn(self, dashboard, stage):
        area = self.widget_area()
        self.assertEqual(area[2:], (400, 556), "the widget window at its size")
        before = None
        for n, key in enumerate(self.CARDS):
            self.app.driver.switch_to(dashboard)
            got = self.app.driver.execute_async(TRY, key, f"try-paint-{stage}-{n}", timeout=30)
            self.assertTrue(got.get("delivered"), got)
            shown = time.monotonic()
            self.put_dashboard_away()
            for after in (0.5, 1, 2):
                time.sleep(max(0.0, shown + after - time.monotonic()))  # the picture's moment, not a wait for a state
                drawn = self.shoot_clean(f"widget-paint-{stage}-{n + 1}-{key}-{after}s", area, True)
                self.assertNotEqual(drawn["text"], before, f"the {key} card shown")
                # Each card is painted anew by a view of another height; the window keeps its own.
                self.assertEqual(self.widget_area(), area, f"the widget window's place and size with the {key} card")
            before = drawn["text"]

    def road(self):
        self.strays = []
        paint_root(DESKTOP.display, "#ff00ff")
        self.seed_day(5_400)
        self.launch()
        self.start_alpha()
        self.hide_tracker()
        self.widget_xid()
        dashboard = self.open_dashboard()
        self.cards_in_turn(dashboard, "composited")

        # The compositor stops: the widget goes (see-through needs one), no opaque box is left.
        area = self.widget_area()
        stop_compositor()
        wait_until(lambda: not DESKTOP.windows_named("Vantory") or self.widget_gone(), 15, "the widget hidden")
        for after in (0.5, 1, 2):
            time.sleep(0.5 if after == 0.5 else 0.5 * after)  # the picture's moment, not a wait for a state
            self.shoot_clean(f"widget-paint-no-compositor-{after}s", area, False)
        self.app.driver.switch_to(dashboard)
        got = self.app.driver.execute_async(TRY, "check-in", "try-paint-none", timeout=30)
        self.assertEqual(got.get("reason"), "no-compositor", got)
        self.put_dashboard_away()

        # It runs again: the widget is back, see-through, one card at a time.
        start_compositor()
        self.widget_xid()

        def drawn_again():
            try:
                return self.in_widget(lambda: self.app.driver.execute("return !!document.querySelector('.mini__candle');"))
            except AssertionError:  # the new window's document is not there yet
                return False
        wait_until(drawn_again, 30, "the widget drawn again")
        self.cards_in_turn(dashboard, "compositor-back")
        self.assertIn("hidden: the compositing manager stopped", self.widget_log())
        self.maxDiff = None
        self.assertEqual(self.strays, [], "no pixel of an earlier card, no opaque box")

    def widget_gone(self):
        for wid in DESKTOP.windows_named("Vantory"):
            if '"mini"' in DESKTOP.run("xprop", "-id", str(wid), "WM_WINDOW_ROLE", check=False):
                return False
        return True

    def test_1_cards_in_turn_paint_alone_where_the_pages_paint_without_compositing(self):
        self.road()

    def shell_flame_on(self, side):
        """The widget on `side` with the shell drawing its lit flame (the page handed it over there)."""
        got = self.in_widget(lambda: self.app.driver.execute(
            "return document.querySelector('.mini').classList.contains(arguments[0]) "
            "&& !!document.querySelector('.candle--shell-sways');", f"mini--{side}"))
        self.hide_tracker()  # the driver's switch to the widget's document presented the tracker window
        return got

    def test_2_a_lit_widget_wheeled_to_the_left_leaves_no_flame_where_its_candle_stood(self):
        paint_root(DESKTOP.display, "#ff00ff")
        self.launch()
        self.start_alpha()
        self.hide_tracker()
        wid = self.widget_xid()
        # To the right by a swipe; lit there, its flame drawn by the shell over the candle.
        self.on_widget(lambda: self.app.drag('[data-region="candle"]', 100, 0, steps=10))
        wait_until(lambda: DESKTOP.geometry(wid)[0] == Desktop.WIDTH - 400, 10, "the widget on the right")
        wait_until(lambda: self.shell_flame_on("right"), 30, "the shell's flame over the candle on the right")
        # Back to the left by a horizontal wheel over the candle, as a touchpad's two fingers move it.
        self.on_widget(lambda: self.app.hover('[data-region="candle"]'))
        DESKTOP.run("xdotool", "click", "--repeat", "12", "--delay", "20", "6")
        wait_until(lambda: DESKTOP.geometry(wid)[0] == 0, 10, "the widget on the left")
        wait_until(lambda: self.shell_flame_on("left"), 30, "the shell's flame over the candle on the left")
        DESKTOP.run("xdotool", "mousemove", "900", "200")
        # Right of all the page draws (the candle and the pill at the left), where the candle stood
        # before the move, the widget's area is the root's colour: no flame left there.
        drawn = self.in_widget(lambda: self.app.driver.execute(DRAWN))
        self.hide_tracker()
        x, y, width, height = self.widget_area()
        right = max(b[2] for b in drawn["boxes"]) + 8
        self.assertLess(right, width - 100, f"the page draws only at the left: {drawn['boxes']}")
        strip = (x + right, y, width - right, height)
        found = []

        def clean():
            found[:] = stray_pixels(screen_pixels(), strip, [])
            return not found
        try:
            wait_until(clean, 10, "nothing drawn right of the candle and the pill")
        except AssertionError:
            subprocess.run(["import", "-window", "root", os.path.join(tempfile.gettempdir(), "widget-wheel-left.png")],
                           env=DESKTOP.env, check=False)
            raise AssertionError(f"left drawn at {strip} (screen x, y, w, h): {found}") from None


FRAME_BUTTONS = "return [...document.querySelectorAll('.app-shell__frame-controls button')].map((b) => b.getAttribute('aria-label'));"


class TrayRoads(WidgetRoads):
    """The tray's items where tracking cannot take them (on a break, signed out), and the notice,
    with the app's name and icon, when the widget cannot be shown."""

    def items(self):
        return [e for e in self.app.tray.entries() if e.get("visible", True) and e.get("type") != "separator"]

    def labels(self):
        return [e.get("label") for e in self.items()]

    @contextlib.contextmanager
    def widget_hidden_without_compositor(self):
        """The app launched with its widget up, then the compositing manager stopped until the block
        ends: the block runs once the widget has hidden for want of one."""
        self.launch()
        self.hide_tracker()
        self.widget_xid()
        stop_compositor()
        try:
            wait_until(lambda: "hidden: the compositing manager stopped" in self.widget_log(), 15, "the widget hidden")
            yield
        finally:
            start_compositor()

    def test_1_on_a_break_the_tray_offers_no_project_to_switch_to(self):
        env = self.device.env(DESKTOP)
        user = host_calls(HOST, env, [("get_current_user", {})])[0]
        host_calls(HOST, env, [("update_user", {"id": user["id"], "request": {"default_template_id": "pomodoro"}})])
        self.launch()
        self.app.press("button", "Start tracking")
        wait_until(lambda: self.app.rows("SELECT id FROM time_entries WHERE status = 'RUNNING'", owner=self.device.user_id),
                   15, "a running entry")
        wait_until(lambda: "Switch to" in self.labels(), 20, "the tray's Switch to block while tracking")
        self.app.press('[aria-label="Take a break"]')
        def on_break():
            items = {e.get("label"): e for e in self.items()}
            stop = items.get("Stop tracking \u00b7 On a break")
            return stop if stop is not None and "Switch to" not in items else None
        stop = wait_until(on_break, 20, "the tray on the break")
        self.assertIs(stop.get("enabled", True), False, stop)
        self.assertEqual([label for label in self.labels() if label in ("Alpha", "Beta")], [], self.labels())

    def test_2_signed_out_open_dashboard_and_show_widget_bring_up_the_sign_in_and_say_why(self):
        self.app = AppSession(DESKTOP, APP, root=tempfile.mkdtemp(prefix="vantory-signed-out-"), env=cloud_env(CLOUD))
        self.app.wait_text("Continue with email", timeout=60)
        # The door's frame at first launch is the one it has after a sign-out: Minimize, Maximize, Close.
        self.assertEqual(wait_until(lambda: (lambda b: b if len(b) == 3 else None)(self.app.driver.execute(FRAME_BUTTONS)),
                                    15, "the door's three frame buttons"), ["Minimize", "Maximize", "Close"])
        self.assertEqual(self.labels(), ["Open Vantory", "Open dashboard", "Show widget", "Quit Vantory"])
        # The door already shows: each item says, where the person looks, why it waits.
        for label, item, line in (("Open dashboard", "tray_dashboard", "The dashboard opens once you have signed in and finished setting up."),
                                  ("Show widget", "tray_show_widget", "The widget shows once you have signed in and finished setting up.")):
            self.app.tray.click(label)
            wait_until(lambda: f"tray item {item}: the tracking screen is not up; showing the tracker window"
                       in self.app.app_log(), 15, f"{label} bringing up the sign-in window")
            self.assertTrue(self.main_visible())
            self.assertEqual(wait_until(lambda: self.app.driver.execute(
                "const n = document.querySelector('.tray-not-yet[role=status]'); return n && n.textContent;"), 15, f"the line of {label}"), line + "\u00d7")
            self.assertIn("Continue with email", self.app.text())
            windows = self.app.driver.invoke("plugin:window|get_all_windows")["ok"]
            self.assertEqual([w for w in windows if w in ("dashboard", "mini")], [], windows)
        # The line goes by its Dismiss button, pressed as a person does.
        self.app.press('.tray-not-yet [aria-label="Dismiss"]')
        wait_until(lambda: not self.app.driver.execute("return !!document.querySelector('.tray-not-yet');"), 10, "the line dismissed")

    def test_3_without_a_compositor_show_widget_says_why_in_a_notice_with_the_apps_name_and_icon(self):
        server = start_notification_mock(DESKTOP.env)
        self.addCleanup(lambda: (server.terminate(), server.wait(5)))
        wait_until(lambda: notification_mock(DESKTOP.env, "calls") is not None, 15, "the notification service")
        with self.widget_hidden_without_compositor():
            self.app.tray.click("Show widget")
            notify = wait_until(lambda: [c for c in notification_mock(DESKTOP.env, "calls") or []
                                         if c[0] == "Notify" and c[1][3] == "The widget can\u2019t be shown"], 20,
                                "the notice of Show widget")[0][1]
        app_name, _, icon, _, body, _, hints, _ = notify
        self.assertIn("no compositing manager", body)
        self.assertEqual((app_name, icon, hints.get("desktop-entry")), ("Vantory", "app.vantory", "app.vantory"))
        # The desktop entry the notification names, in the user's data folder, and the icon it names.
        share = os.path.join(self.device.root, "share")
        with open(os.path.join(share, "applications", hints["desktop-entry"] + ".desktop")) as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        self.assertEqual((entry["Name"], entry["Icon"], entry["Type"]), ("Vantory", "app.vantory", "Application"))
        with open(os.path.join(share, "icons", "hicolor", "128x128", "apps", entry["Icon"] + ".png"), "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        self.assertNotIn("mini", [w for w in DESKTOP.windows_named("Vantory")
                                  if '"mini"' in DESKTOP.run("xprop", "-id", str(w), "WM_WINDOW_ROLE", check=False)])


    def test_4_without_a_compositor_or_a_notification_service_the_popup_says_why_and_its_corners_clear_after(self):
        paint_root(DESKTOP.display, "#ff00ff")
        with self.widget_hidden_without_compositor():
            # No notification service on this bus: the popup comes up where the person looks and says why.
            self.app.tray.click("Show widget")
            wait_until(self.main_visible, 15, "the tracker popup brought up by Show widget")
            notice = wait_until(lambda: self.app.driver.execute(
                "const n = document.querySelector('.in-app-notice[data-moment=\"widget-no-compositor\"]'); return n && n.textContent;"),
                15, "the popup's notice")
            self.assertIn("The widget can\u2019t be shown", notice)
            self.assertIn("no compositing manager", notice)
            # The notice takes its room from the dial: the card holds it, the capsules inside.
            fit = self.app.driver.execute(
                "const c = document.querySelector('.tracker-popup'); const b = c.getBoundingClientRect();"
                "const k = document.querySelector('.tracker-popup__capsule').getBoundingClientRect();"
                "return {over: c.scrollHeight - c.clientHeight, room: b.bottom - k.bottom};")
            self.assertEqual(fit["over"], 0, f"the popup's card overflows with the notice: {fit}")
            self.assertGreaterEqual(fit["room"], 36, f"the capsules run into the sync chip's place at the card's bottom: {fit}")
            self.app.shoot_light_and_dark("popup-no-compositor-notice")
        # The widget can show again: the popup no longer says it can't.
        wait_until(lambda: "the compositing manager runs again" in self.widget_log(), 15, "the widget shown again")
        wait_until(lambda: not self.app.driver.execute(
            "return !!document.querySelector('.in-app-notice[data-moment=\"widget-no-compositor\"]');"), 5,
            "the notice taken back once the widget can show")
        # The compositor back: the popup's rounded corners show the desktop again, as before it went.
        x, y, w, h = DESKTOP.origin(self.app.x_window())
        corners = [(x + 1, y + 1), (x + w - 2, y + 1), (x + 1, y + h - 2), (x + w - 2, y + h - 2)]

        def corner_colours():
            raw = screen_pixels()
            return [tuple(raw[(cy * Desktop.WIDTH + cx) * 3:(cy * Desktop.WIDTH + cx) * 3 + 3]) for cx, cy in corners]
        try:
            wait_until(lambda: corner_colours() == [ROOT] * 4, 15, "the popup's corners see-through again")
        except AssertionError:
            self.fail(f"the popup's corners stayed opaque after the compositor came back: {corner_colours()}")


if __name__ == "__main__":
    sys.exit(main("widget end-to-end tests"))
