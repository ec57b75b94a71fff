"""The settings dialog in the real app under Xvfb, from the signed-in device:
the dashboard opened on a settings tab; "Launch on startup" and the XDG
autostart entry; three quick idle steps, "Blur window titles" and "24h" inside
one settling pause, then Escape; the work window's end dragged 17:00 -> 18:00
with Saturday switched on inside the pause; Dark in both windows; a custom
autopilot rule for a program path; check-ins on by default and the stored
choice off, then Try it saying a line on the real widget; the workspace renamed
in the cloud service. Every road reads the stored row back with sqlite3 (the
workspace, with psql).

Run: dbus-run-session -- /usr/bin/python3 e2e/test_settings.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import json
import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import HOLD_TIMERS, TEXT  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
from webdriver import WebDriverError  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)
ESCAPE = "\ue00c"
DAYS = ("monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday")

# The dashboard window on a settings page, as the tracker window makes it.
OPEN_DASHBOARD = """
const done = arguments[arguments.length - 1];
const url = new URL(window.location.href);
url.searchParams.set('view', 'dashboard');
url.searchParams.set('page', arguments[0]);
window.__vantory.invoke('plugin:window|create', {options: {label: 'dashboard', url: url.toString(),
  title: 'Vantory Dashboard', width: 1280, height: 820, resizable: true, center: true, visible: true,
  focus: true, decorations: false}}).then(() => done(true), (e) => done(String(e)));
"""
CLICK_SWITCH = """
const el = [...document.querySelectorAll('[role=switch]')].find((b) => b.getAttribute('aria-label') === arguments[0]);
if (!el || el.disabled) return null;
const before = el.getAttribute('aria-checked'); el.click(); return before;
"""
CLICK = """
const [label, role] = arguments;
const el = [...document.querySelectorAll(role || 'button')].find(
  (b) => !b.disabled && (b.getAttribute('aria-label') === label || b.textContent.trim() === label));
if (!el) return false; setTimeout(() => el.click(), 0); return true;
"""


class Settings(DeviceCase):
    """Each test launches the app on a fresh signed-in device and opens the dashboard on a settings tab."""

    def setUp(self):
        super().setUp()
        self.main = None

    # --- helpers ---------------------------------------------------------------------
    @property
    def driver(self):
        return self.app.driver

    def open_settings(self, tab):
        self.app = self.device.launch(DESKTOP, APP)
        self.wait(lambda: "Not tracking" in (self.driver.execute(TEXT) or ""), "the tracker popup")
        before = set(self.driver.window_handles())
        self.assertIs(self.driver.execute_async(OPEN_DASHBOARD, f"settings/{tab}"), True)
        self.main = self.app.switch_to_new_window(before)
        self.wait(lambda: self.driver.execute(
            "const f = document.querySelector('.st-inert'); return !!f && f.getAttribute('aria-busy') === 'false';"), "the settings dialog, loaded")

    def to_main(self):
        handle = self.driver.cmd("GET", "/window")
        self.driver.switch_to(self.main)
        return handle

    def wait(self, pred, what, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                got = pred()
            except WebDriverError:
                # A view transition (the theme) can fail a script for a moment.
                got = None
            if got:
                return got
            time.sleep(0.1)
        try:
            text = self.driver.execute(TEXT)
        except WebDriverError as e:
            text = f"(unreadable: {e})"
        raise AssertionError(f"never saw {what}; the page shows:\n{text}\n--- log:\n{self.app.app_log()[-3000:]}")

    def profile(self):
        path = os.path.join(self.device.root, "data", "Vantory", "profiles", self.device.user_id, "data.db")
        with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
            db.row_factory = sqlite3.Row
            return dict(db.execute("SELECT * FROM user_profile").fetchone())

    def rules(self):
        path = os.path.join(self.device.root, "data", "Vantory", "profiles", self.device.user_id, "data.db")
        with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
            db.row_factory = sqlite3.Row
            return [dict(r) for r in db.execute("SELECT app_name, exe_path, trigger_enabled FROM autostart_rules")]

    def wait_profile(self, pred, what, timeout=15):
        deadline = time.monotonic() + timeout
        row = {}
        while time.monotonic() < deadline:
            row = self.profile()
            if pred(row):
                return row
            time.sleep(0.2)
        raise AssertionError(f"the stored profile never showed {what}: {row}\n--- log:\n{self.app.app_log()[-3000:]}")

    def click(self, label, role=None):
        # Clicked after the script returns: a click that starts a view transition
        # (the theme) would otherwise hold the script's answer.
        self.wait(lambda: self.driver.execute(CLICK, label, role), f"an enabled {label!r}", timeout=10)

    def widget_drawn(self, back_to):
        """Whether the widget's window is shown with its page drawn; the driver ends on `back_to`."""
        try:
            for handle in self.driver.window_handles():
                self.driver.switch_to(handle)
                if self.driver.execute("return window.__vantory && window.__vantory.label;") == "mini":
                    return self.driver.execute(
                        "return document.readyState === 'complete' && document.visibilityState === 'visible'"
                        " && !!document.querySelector('#root') && document.querySelector('#root').childElementCount > 0;")
            return False
        finally:
            self.driver.switch_to(back_to)

    def tab(self, name):
        self.click(name, "[role=tab]")

    def key(self, value):
        self.driver.cmd("POST", "/actions", {"actions": [{"type": "key", "id": "kb", "actions": [
            {"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]}]})
        self.driver.cmd("DELETE", "/actions")

    # --- roads --------------------------------------------------------------------------
    def test_1_launch_on_startup_writes_the_column_and_the_autostart_entry(self):
        self.open_settings("general")
        entry = os.path.join(self.device.root, "config", "autostart", "app.vantory.desktop")
        start = bool(self.profile()["launch_on_startup"])
        if start:
            # Onboarding may have left it on: turn it off first.
            self.driver.execute(CLICK_SWITCH, "Launch on startup")
            self.wait_profile(lambda r: r["launch_on_startup"] == 0, "launch_on_startup 0")
            self.wait(lambda: not os.path.exists(entry), "the autostart entry removed")
        self.assertEqual(self.driver.execute(CLICK_SWITCH, "Launch on startup"), "false")
        self.wait_profile(lambda r: r["launch_on_startup"] == 1, "launch_on_startup 1")
        self.wait(lambda: os.path.exists(entry), f"the autostart entry {entry}")
        with open(entry) as f:
            text = f.read()
        self.assertIn("[Desktop Entry]", text)
        self.assertIn("Exec=", text)
        self.driver.execute(CLICK_SWITCH, "Launch on startup")
        self.wait_profile(lambda r: r["launch_on_startup"] == 0, "launch_on_startup 0")
        self.wait(lambda: not os.path.exists(entry), "the autostart entry removed")

    def test_2_three_idle_steps_blur_and_24h_in_one_pause_then_escape_store_all_three(self):
        self.open_settings("tracking")
        before = self.profile()
        self.assertEqual(before["blur_window_titles"], 0)
        self.assertNotEqual(before["time_format"], "24h")
        start = before["idle_threshold_minutes"]
        # WebDriver input is slow here (seconds between two keys on a loaded
        # machine), so the edits run in the page as the real Escape arrives: the
        # dialog takes the key and starts its 200 ms close while the edits land.
        self.driver.execute("""
          const byLabel = (sel, l) => [...document.querySelectorAll(sel)].find((b) => b.getAttribute('aria-label') === l || b.textContent.trim() === l);
          window.__t = {};
          const flush = async () => { for (let i = 0; i < 3; i++) await Promise.resolve(); };
          window.addEventListener('keydown', (e) => {
            if (e.key !== 'Escape' || window.__t.start) return;
            window.__t.start = performance.now();
            window.__t.escape = performance.now();
            // Each step renders before the next (as separate clicks do); all of it
            // runs in microtasks, ahead of every timer, so inside the close.
            (async () => {
              for (let i = 0; i < 3; i++) { byLabel('button', 'Increase idle threshold').click(); await flush(); }
              window.__t.lastStep = performance.now();
              // Every step runs in microtasks ahead of any timer: the dialog has not begun to close.
              window.__t.openAtLastStep = !!document.querySelector('dialog.st-modal:not(.is-closing)')?.open;
              byLabel('[role=switch]', 'Blur window titles').click(); await flush();
              byLabel('[role=tab]', 'General').click(); await flush();
              byLabel('button', '24h')?.click();
              window.__t.h24 = performance.now();
            })();
          }, true);""")
        self.key(ESCAPE)
        t = self.wait(lambda: self.driver.execute("return window.__t && window.__t.h24 ? window.__t : null;"), "the edits and the key")
        took = t["h24"] - t["start"]
        pause = t["lastStep"] - t["escape"]
        self.assertTrue(t["openAtLastStep"], "the idle steps land before the Escape closes the dialog")
        self.wait(lambda: not self.driver.execute("return !!document.querySelector('dialog.st-modal');"), "the dialog closed")
        time.sleep(1)
        row = self.profile()
        self.assertEqual(row["idle_threshold_minutes"], min(3600, (start // 30) * 30 + 90))
        self.assertEqual(row["blur_window_titles"], 1)
        self.assertEqual(row["time_format"], "24h")
        print(f"\nFIGURE three steps, blur and 24h clicked in {took:.0f} ms; the last step {pause:.0f} ms after Escape",
              file=sys.stderr)

    def at_rest(self, selector):
        """Whether the element stays where it is over 150 ms on a shown window: the dashboard window is
        made hidden and shown once ready, and its dialog can move as the window takes its size."""
        where = "const r = document.querySelector(arguments[0])?.getBoundingClientRect(); " \
                "return document.visibilityState === 'visible' && r ? [r.left, r.top, innerWidth, innerHeight] : null;"
        first = self.driver.execute(where, selector)
        time.sleep(0.15)
        return first is not None and first == self.driver.execute(where, selector)

    def test_3_work_window_end_to_18_and_saturday_in_one_pause_store_mon_to_sat(self):
        self.open_settings("tracking/day")
        # The drag goes to where the handle is measured: measure it once it stays put.
        self.wait(lambda: self.at_rest(".st-ww-handle.is-end"), "the work window's end handle at rest")
        # The page's settling timers (450 ms) are held until the test lets them go, so "inside
        # the pause" does not depend on how fast WebDriver's input arrives on a loaded machine.
        self.driver.execute(HOLD_TIMERS, 450)
        box = self.driver.execute("""
          const t = document.querySelector('.st-ww-track').getBoundingClientRect();
          const h = document.querySelector('.st-ww-handle.is-end').getBoundingClientRect();
          const end = document.querySelector('.st-ww-handle.is-end');
          return {left: t.left, width: t.width, x: h.left + h.width / 2, y: h.top + h.height / 2, now: +end.getAttribute('aria-valuenow')};""")
        self.assertEqual(box["now"], 1020)
        target = box["left"] + box["width"] * 1080 / 1440
        steps = [box["x"] + (target - box["x"]) * i / 4 for i in range(1, 5)]
        self.driver.cmd("POST", "/actions", {"actions": [{"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(box["x"]), "y": int(box["y"]), "origin": "viewport"},
                        {"type": "pointerDown", "button": 0}]
            + [{"type": "pointerMove", "x": int(round(x)), "y": int(box["y"]), "origin": "viewport", "duration": 20} for x in steps]
            + [{"type": "pointerUp", "button": 0}]}]})
        pending = self.driver.execute("""
          const sat = [...document.querySelectorAll('.st-days button')].find((b) => b.getAttribute('aria-label') === 'Saturday');
          const before = window.__held.size;
          sat.click();
          const after = window.__held.size;
          window.__held.release();
          return [before, after];""")
        self.driver.cmd("DELETE", "/actions")
        self.assertEqual(self.driver.execute("return +document.querySelector('.st-ww-handle.is-end').getAttribute('aria-valuenow');"), 1080)
        self.assertEqual(pending, [1, 0], "Saturday inside the work window's settling pause: the pending window write goes out first")
        row = self.wait_profile(lambda r: r["weekly_goal_hours"] == 54 and r["daily_goal_hours"] == 9, "the goals of Mon-Sat 9 h")
        time.sleep(1)
        row = self.profile()
        schedule = json.loads(row["work_schedule"])
        for day in DAYS[:6]:
            self.assertEqual(schedule[day], {"enabled": True, "start": "09:00", "end": "18:00"}, day)
        self.assertFalse(schedule["sunday"]["enabled"])
        self.assertEqual((row["daily_goal_hours"], row["weekly_goal_hours"], row["monthly_goal_hours"]), (9, 54, 216))

    # The test desktop runs WebKit without compositing, where a view transition
    # crashed the app (SIGSEGV): the shell turns them off there, and the switch
    # to Dark applies at once.
    def test_4_dark_reaches_both_windows_and_the_stored_theme(self):
        self.open_settings("appearance")
        self.assertEqual(self.driver.execute("return typeof document.startViewTransition;"), "undefined")
        self.click("Dark")
        self.wait(lambda: self.driver.execute("return document.documentElement.getAttribute('data-theme');") == "dark",
                  "the dashboard dark")
        self.wait_profile(lambda r: r["theme"] == "dark", "theme dark")
        here = self.to_main()
        self.wait(lambda: self.driver.execute("return document.documentElement.getAttribute('data-theme');") == "dark",
                  "the tracker window dark")
        self.assertEqual(self.driver.execute("return localStorage.getItem('vantory-theme');"), "dark")
        self.driver.switch_to(here)

    def test_5_a_custom_rule_for_a_program_path_its_switch_and_its_removal(self):
        self.open_settings("autopilot")
        # A new profile does not monitor applications, and the editor stays inert until it does.
        if not self.profile()["app_tracking_allowed"]:
            self.assertEqual(self.driver.execute(CLICK_SWITCH, "Monitor active applications"), "false")
            self.wait_profile(lambda r: r["app_tracking_allowed"] == 1, "app_tracking_allowed 1")
        self.click("Add an app")
        self.click("Choose another app…")
        # Typed into once it takes keys: shown, no longer inside the editor's disabled fieldset, done
        # moving in, and the element at its own centre (WebDriver types only into what a click reaches).
        self.wait(lambda: self.driver.execute(
            "const i = document.querySelector('input[aria-label=App]');"
            " if (!i || !i.matches(':enabled') || i.getClientRects().length === 0) return false;"
            " for (let e = i; e; e = e.parentElement)"
            "   if (e.getAnimations().some((a) => a.playState === 'running')) return false;"
            " const r = i.getBoundingClientRect();"
            " return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === i;"),
            "the custom form, enabled and settled")
        self.app.type_into("input[aria-label=App]", "/opt/tools/bin/focus-writer")
        self.click("Add app")
        rules = self.wait(lambda: self.rules() or None, "a stored rule")
        self.assertEqual(rules, [{"app_name": "focus-writer", "exe_path": "/opt/tools/bin/focus-writer", "trigger_enabled": 1}])
        self.wait(lambda: "bin › focus-writer" in self.driver.execute(TEXT), "the rule's shown path")
        self.assertEqual(self.driver.execute(CLICK_SWITCH, "focus-writer starts tracking"), "true")
        self.wait(lambda: self.rules() and self.rules()[0]["trigger_enabled"] == 0, "the trigger off")
        self.click("Remove focus-writer")
        self.wait(lambda: self.rules() == [], "the rule removed")

    def test_6_check_ins_on_by_default_then_try_it_speaks_on_the_real_widget(self):
        self.open_settings("widget")
        row = self.profile()
        self.assertEqual((row["project_check_in_enabled"], row["project_check_in_choice_at"]), (0, None), "never chosen")
        on = "return document.querySelector('[role=switch][aria-label=\"Check-ins\"]').getAttribute('aria-checked');"
        self.assertEqual(self.driver.execute(on), "true", "check-ins on by default")
        self.assertEqual(self.driver.execute(CLICK_SWITCH, "Check-ins"), "true")
        self.wait(lambda: self.driver.execute(on) == "false", "the switch off after the choice")
        self.assertEqual(self.driver.execute(f"return localStorage.getItem('vantory:checkin-choice:{row['id']}');"), "0")
        stored = self.wait_profile(lambda r: r["project_check_in_choice_at"] is not None, "the choice recorded")
        self.assertEqual(stored["project_check_in_enabled"], 0)

        # The widget shows while the tracker window is hidden; Try it asks the tracker window for the line.
        here = self.driver.cmd("GET", "/window")
        self.assertEqual(self.driver.invoke("plugin:window|close", {"label": "main"}), {"ok": None})
        # The widget answers a try only once it is up: its window shown and its candle drawn.
        self.wait(lambda: self.widget_drawn(here), "the widget shown")
        self.driver.switch_to(here)
        self.click("Try it: Idle")
        self.wait(lambda: "The candle is saying it on your desktop" in (self.driver.execute(
            "const t = document.querySelector('.st-toast'); return t ? t.textContent : '';") or ""), "the delivered toast", timeout=40)
        said = None
        for handle in self.driver.window_handles():
            self.driver.switch_to(handle)
            if self.driver.execute("return window.__vantory && window.__vantory.label;") == "mini":
                said = self.driver.execute(TEXT)
        self.driver.switch_to(here)
        self.assertIn("Quiet here — still counting.", said or "")

    def test_7_an_owner_renames_the_workspace_in_the_cloud_service(self):
        org = CLOUD.sql("INSERT INTO public.orgs (name) VALUES ('Dana''s desk') RETURNING id")[0][0]
        CLOUD.sql(f"INSERT INTO public.org_members (org_id, user_id, role) VALUES ('{org}', '{self.device.user_id}', 'owner')")
        self.open_settings("workspace")
        self.wait(lambda: "Dana's desk" in self.driver.execute(TEXT), "the workspace's name", timeout=20)
        self.click("Rename")
        self.wait(lambda: self.driver.execute("return document.activeElement && document.activeElement.getAttribute('aria-label');")
                  == "Workspace name", "the focused name field")
        self.app.type_into("input[aria-label='Workspace name']", "Dana Studio")
        self.key("\ue007")
        self.wait(lambda: CLOUD.sql(f"SELECT name FROM public.orgs WHERE id = '{org}'") == [["Dana Studio"]], "the stored name")
        self.wait(lambda: "Dana Studio" in self.driver.execute(TEXT) and not self.driver.execute(
            "return !!document.querySelector(\"input[aria-label='Workspace name']\");"), "the editor closed on the new name")
        cached = json.loads(self.driver.execute(f"return localStorage.getItem('vantory-workspace:{self.device.user_id}');"))
        self.assertEqual(cached, {"orgId": org, "name": "Dana Studio", "role": "owner"})
        self.assertTrue(self.driver.execute("return !!document.querySelector('dialog.st-modal');"), "Enter did not close the dialog")


if __name__ == "__main__":
    sys.exit(main("settings end-to-end tests"))
