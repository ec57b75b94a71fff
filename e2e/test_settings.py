"""The settings dialog in the real app under Xvfb, from the signed-in device:
the dashboard opened on a settings tab; "Launch on startup" and the XDG
autostart entry; three quick idle steps, "Blur window titles" and "24h" inside
one settling pause, then Escape; the work window's end dragged 17:00 -> 18:00
with Saturday switched on inside the pause; Dark in both windows; a custom
autopilot rule for a program path; check-ins on by default and the stored
choice off, then Try it saying a line on the real widget; the account's own
workspace (the cloud service makes one with every account) renamed; a bug report
from the Help tab answered "Sent." and stored by the service. Every act goes through the X pointer and keyboard (the
harness's press, drag, type_into and keys); every road reads the stored row back
(the harness's rows; the workspace, with psql).

Run: dbus-run-session -- /usr/bin/python3 e2e/test_settings.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import HOLD_TIMERS, OPEN_DASHBOARD, TEXT, wait_until  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)
DAYS = ("monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday")

SWITCH = '[role=switch][aria-label="{}"]'
# How long a typed line may take to land whole in its field. The X server hands the keys on as fast
# as xdotool sends them, but on a loaded machine the page takes them in seconds behind: a field read
# ten seconds after the last key was seen still missing its last word. The wait ends as soon as the
# field holds the whole text; this is only where it gives up.
TYPING = 45
CHECKED = "return document.querySelector(arguments[0])?.getAttribute('aria-checked') ?? null;"
OVERHANGS = """return [...document.querySelectorAll('.st-still-stage')].flatMap((stage) => {
  const box = stage.getBoundingClientRect();
  return [...stage.querySelectorAll('.mini-card, .mini__stack, .mini-menu')].filter((el) => {
    const r = el.getBoundingClientRect();
    return r.left < box.left || r.right > box.right;
  }).map((el) => `${stage.closest('figure').dataset.still} ${el.className}`);
});"""
FOCUSED = "const a = document.activeElement; return a ? a.getAttribute('aria-label') || a.textContent.trim() : null;"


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
        wait_until(lambda: "Not tracking" in (self.driver.execute(TEXT) or ""), 60, "the tracker popup")
        before = set(self.driver.window_handles())
        self.assertIs(self.driver.execute_async(OPEN_DASHBOARD, f"settings/{tab}"), True)
        self.main = self.app.switch_to_new_window(before)
        wait_until(lambda: self.driver.execute(
            "const f = document.querySelector('.st-inert'); return !!f && f.getAttribute('aria-busy') === 'false';"),
            30, "the settings dialog, loaded")

    def to_main(self):
        handle = self.driver.cmd("GET", "/window")
        self.driver.switch_to(self.main)
        return handle

    def profile(self):
        return self.app.rows("SELECT * FROM user_profile", owner=self.device.user_id)[0]

    def rules(self):
        return self.app.rows("SELECT app_name, exe_path, trigger_enabled FROM autostart_rules", owner=self.device.user_id)

    def wait_profile(self, pred, what, timeout=15):
        return wait_until(lambda: (lambda row: row if pred(row) else None)(self.profile()), timeout,
                          f"the stored profile showing {what}")

    def type(self, target, text):
        """Types `text` into the field `target` with X keys; answers once the field holds all of it."""
        return self.app.type_into(target, text, timeout=TYPING)

    def flip(self, label):
        """Presses the switch labelled `label`; answers its state before the press."""
        selector = SWITCH.format(label)
        before = wait_until(lambda: self.driver.execute(CHECKED, selector), 10, f"the switch {label!r}")
        self.app.press(selector)
        wait_until(lambda: self.driver.execute(CHECKED, selector) != before, 10, f"the switch {label!r} flipped")
        return before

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

    # --- roads --------------------------------------------------------------------------
    def test_1_launch_on_startup_writes_the_column_and_the_autostart_entry(self):
        self.open_settings("general")
        entry = os.path.join(self.device.root, "config", "autostart", "app.vantory.desktop")
        start = bool(self.profile()["launch_on_startup"])
        if start:
            # Onboarding may have left it on: turn it off first.
            self.flip("Launch on startup")
            self.wait_profile(lambda r: r["launch_on_startup"] == 0, "launch_on_startup 0")
            wait_until(lambda: not os.path.exists(entry), 15, "the autostart entry removed")
        self.assertEqual(self.flip("Launch on startup"), "false")
        self.wait_profile(lambda r: r["launch_on_startup"] == 1, "launch_on_startup 1")
        wait_until(lambda: os.path.exists(entry), 15, f"the autostart entry {entry}")
        with open(entry) as f:
            text = f.read()
        self.assertIn("[Desktop Entry]", text)
        self.assertIn("Exec=", text)
        self.flip("Launch on startup")
        self.wait_profile(lambda r: r["launch_on_startup"] == 0, "launch_on_startup 0")
        wait_until(lambda: not os.path.exists(entry), 15, "the autostart entry removed")

    def test_2_three_idle_steps_blur_and_24h_in_one_pause_then_escape_store_all_three(self):
        self.open_settings("tracking")
        before = self.profile()
        self.assertEqual(before["blur_window_titles"], 0)
        self.assertNotEqual(before["time_format"], "24h")
        start = before["idle_threshold_minutes"]
        # The page's settling timers (450 ms) are held, so the three steps, the switch, the tab
        # and the format all land inside one pause however slowly the presses arrive.
        self.driver.execute(HOLD_TIMERS, 450)
        for _ in range(3):
            self.app.press('button[aria-label="Increase idle threshold"]')
        wait_until(lambda: self.driver.execute("return window.__held.taken;") == 3, 10, "three idle steps, one pending write")
        self.assertEqual(self.driver.execute("return window.__held.size;"), 1, "one pending idle write")
        self.flip("Blur window titles")
        self.app.press("[role=tab]", "General")
        self.app.press("button", "24h")
        # Escape closes the dialog with the idle write still pending: closing sends it.
        self.app.keys("Escape")
        wait_until(lambda: not self.driver.execute("return !!document.querySelector('dialog.st-modal');"), 15, "the dialog closed")
        self.driver.execute("window.__held.release();")
        row = self.wait_profile(lambda r: r["idle_threshold_minutes"] != start and r["time_format"] == "24h"
                                and r["blur_window_titles"] == 1, "the idle threshold, the blur and 24h")
        self.assertEqual(row["idle_threshold_minutes"], min(3600, (start // 30) * 30 + 90))

    def test_3_work_window_end_to_18_and_saturday_in_one_pause_store_mon_to_sat(self):
        self.open_settings("tracking/day")
        # The page's settling timers (450 ms) are held until the test lets them go, so "inside
        # the pause" does not depend on how fast the presses arrive on a loaded machine.
        self.driver.execute(HOLD_TIMERS, 450)
        box = wait_until(lambda: self.driver.execute("""
          const t = document.querySelector('.st-ww-track')?.getBoundingClientRect();
          const end = document.querySelector('.st-ww-handle.is-end');
          if (!t || !end) return null;
          const h = end.getBoundingClientRect();
          return {left: t.left, width: t.width, x: h.left + h.width / 2, now: +end.getAttribute('aria-valuenow'), inner: innerWidth};"""),
            10, "the work window's track")
        self.assertEqual(box["now"], 1020)
        # The end handle dragged with the X pointer from 17:00 to 18:00 (device pixels per CSS pixel:
        # the X window's width over the page's).
        ratio = self.app.desktop.origin(self.app.x_window())[2] / box["inner"]
        target = box["left"] + box["width"] * 1080 / 1440
        self.app.drag(".st-ww-handle.is-end", round((target - box["x"]) * ratio), 0)
        wait_until(lambda: self.driver.execute(
            "return +document.querySelector('.st-ww-handle.is-end').getAttribute('aria-valuenow');") == 1080, 10,
            "the end at 18:00")
        pending = self.driver.execute("return window.__held.size;")
        self.app.press('.st-days button[aria-label="Saturday"]')
        wait_until(lambda: self.driver.execute(
            "return document.querySelector('.st-days button[aria-label=Saturday]').getAttribute('aria-pressed');") == "true",
            10, "Saturday on")
        after = self.driver.execute("return window.__held.size;")
        self.driver.execute("window.__held.release();")
        self.assertEqual([pending, after], [1, 0], "Saturday inside the work window's settling pause: the pending window write goes out first")
        row = self.wait_profile(lambda r: r["weekly_goal_hours"] == 54 and r["daily_goal_hours"] == 9
                                and json.loads(r["work_schedule"])["saturday"]["enabled"]
                                and json.loads(r["work_schedule"])["friday"]["end"] == "18:00", "the goals and hours of Mon-Sat 9 h")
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
        self.app.press("button", "Dark")
        wait_until(lambda: self.driver.execute("return document.documentElement.getAttribute('data-theme');") == "dark",
                   15, "the dashboard dark")
        self.wait_profile(lambda r: r["theme"] == "dark", "theme dark")
        here = self.to_main()
        wait_until(lambda: self.driver.execute("return document.documentElement.getAttribute('data-theme');") == "dark",
                   15, "the tracker window dark")
        self.assertEqual(self.driver.execute("return localStorage.getItem('vantory-theme');"), "dark")
        self.driver.switch_to(here)

    def test_5_a_custom_rule_for_a_program_path_its_switch_and_its_removal(self):
        self.open_settings("autopilot")
        # A new profile does not monitor applications, and the editor stays inert until it does.
        if not self.profile()["app_tracking_allowed"]:
            self.assertEqual(self.flip("Monitor active applications"), "false")
            self.wait_profile(lambda r: r["app_tracking_allowed"] == 1, "app_tracking_allowed 1")
        self.app.press("button", "Add an app")
        self.app.press("button", "Choose another app…")
        # The harness types once the field is pressed where it is shown and holds the focus.
        self.type("input[aria-label=App]", "/opt/tools/bin/focus-writer")
        self.app.press("button", "Add app")
        rules = wait_until(lambda: self.rules() or None, 15, "a stored rule")
        self.assertEqual(rules, [{"app_name": "focus-writer", "exe_path": "/opt/tools/bin/focus-writer", "trigger_enabled": 1}])
        # The panel closed under the keyboard: it goes on to the new rule's project.
        wait_until(lambda: self.driver.execute(FOCUSED) == "Project for focus-writer", 10, "the focus on the new rule")
        wait_until(lambda: "bin › focus-writer" in self.driver.execute(TEXT), 10, "the rule's shown path")
        self.assertEqual(self.flip("focus-writer starts tracking"), "true")
        wait_until(lambda: self.rules() and self.rules()[0]["trigger_enabled"] == 0, 15, "the trigger off")
        self.app.press('button[aria-label="Remove focus-writer"]')
        wait_until(lambda: self.rules() == [], 15, "the rule removed")
        wait_until(lambda: self.driver.execute(FOCUSED) == "Add an app", 10, "the focus on the add button")

    def test_6_check_ins_on_by_default_then_try_it_speaks_on_the_real_widget(self):
        self.open_settings("widget")
        row = self.profile()
        self.assertEqual((row["project_check_in_enabled"], row["project_check_in_choice_at"]), (0, None), "never chosen")
        on = "return document.querySelector('[role=switch][aria-label=\"Check-ins\"]').getAttribute('aria-checked');"
        self.assertEqual(self.driver.execute(on), "true", "check-ins on by default")
        self.assertEqual(self.flip("Check-ins"), "true")
        wait_until(lambda: self.driver.execute(on) == "false", 10, "the switch off after the choice")
        self.assertEqual(self.driver.execute(f"return localStorage.getItem('vantory:checkin-choice:{row['id']}');"), "0")
        stored = self.wait_profile(lambda r: r["project_check_in_choice_at"] is not None, "the choice recorded")
        self.assertEqual(stored["project_check_in_enabled"], 0)

        # The widget shows while the tracker window is hidden; Try it asks the tracker window for the line.
        here = self.driver.cmd("GET", "/window")
        self.assertEqual(self.driver.invoke("plugin:window|close", {"label": "main"}), {"ok": None})
        # The widget answers a try only once it is up: its window shown and its candle drawn.
        wait_until(lambda: self.widget_drawn(here), 30, "the widget shown")
        self.driver.switch_to(here)
        self.app.press("button", "Try it: Idle")
        wait_until(lambda: "The candle is saying it on your desktop" in (self.driver.execute(
            "const t = document.querySelector('.st-toast'); return t ? t.textContent : '';") or ""), 40, "the delivered toast")
        said = None
        for handle in self.driver.window_handles():
            self.driver.switch_to(handle)
            if self.driver.execute("return window.__vantory && window.__vantory.label;") == "mini":
                said = self.driver.execute(TEXT)
        self.driver.switch_to(here)
        self.assertIn("Quiet here — still counting.", said or "")

    def test_7_every_account_is_a_workspace_its_owner_renames(self):
        # The cloud service made the account's workspace with the account: nothing is inserted here.
        found = wait_until(lambda: CLOUD.sql(
            "SELECT o.id, o.name, m.role FROM public.org_members m JOIN public.orgs o ON o.id = m.org_id"
            f" WHERE m.user_id = '{self.device.user_id}' ORDER BY m.created_at LIMIT 1"), 15, "the account's workspace in the service")
        org, name, role = found[0]
        self.assertEqual(role, "owner")
        self.open_settings("workspace")
        wait_until(lambda: name and name in self.driver.execute(TEXT), 20, f"the workspace's name {name!r}")
        self.assertNotIn("No workspace found for your account yet.", self.driver.execute(TEXT))
        self.app.press("button", "Rename")
        wait_until(lambda: self.driver.execute("return document.activeElement && document.activeElement.getAttribute('aria-label');")
                   == "Workspace name", 10, "the focused name field")
        self.type("input[aria-label='Workspace name']", "Dana Studio")
        self.app.keys("Return")
        wait_until(lambda: CLOUD.sql(f"SELECT name FROM public.orgs WHERE id = '{org}'") == [["Dana Studio"]], 15, "the stored name")
        wait_until(lambda: "Dana Studio" in self.driver.execute(TEXT) and not self.driver.execute(
            "return !!document.querySelector(\"input[aria-label='Workspace name']\");"), 15, "the editor closed on the new name")
        cached = json.loads(self.driver.execute(f"return localStorage.getItem('vantory-workspace:{self.device.user_id}');"))
        self.assertEqual(cached, {"orgId": org, "name": "Dana Studio", "role": "owner"})
        self.assertTrue(self.driver.execute("return !!document.querySelector('dialog.st-modal');"), "Enter did not close the dialog")

    def test_8_feedback_from_the_help_tab_is_stored_by_the_service(self):
        self.open_settings("feedback")
        title = f"The dial skips a second {self.device.user_id[:8]}"
        self.type(".st-feedback input[placeholder='What went wrong, in one line']", title)
        self.type(".st-feedback textarea", "Watching the session, 12:03 went straight to 12:05.")
        self.type(".st-feedback .st-inline .st-field:nth-of-type(1) input", "Dana Device")
        self.type(".st-feedback .st-inline .st-field:nth-of-type(2) input", self.device.email)
        self.app.press(".st-feedback button.is-primary", "Report bug")
        wait_until(lambda: self.driver.execute("return document.querySelector('.st-feedback-status')?.textContent;")
                   == "Sent. It appears on the board once it has been reviewed.", 30, "the sent answer")
        self.assertEqual(self.driver.execute(
            "return document.querySelector(\"input[placeholder='What went wrong, in one line']\").value;"), "", "the title emptied")
        # Stored by the service in its own table, with the version and the platform attached.
        stored = wait_until(lambda: CLOUD.sql(
            "SELECT board, platform, author_name, body LIKE '%' || chr(10) || chr(10) || 'Vantory 0.4.1 · Linux'"
            f" FROM service.feedback WHERE title = '{title}'"), 15, "the feedback stored by the service")
        self.assertEqual(stored, [["bugs", "windows", "Dana Device", "t"]])
        # The update row reads as words: its status stands apart from the button's "Check now".
        updates = self.driver.execute("return document.querySelector('[data-section=\"updates\"]').innerText;")
        self.assertIn("Check now", updates)
        self.assertNotIn("LinuxCheck", updates)
        self.app.shoot_light_and_dark("help-updates", scroll_to='[data-section="updates"]')

    def seed_entry(self, start, seconds, app=None, icon_key=None):
        """A finished entry of `seconds` from `start` (a local datetime), made by the product's
        commands before the app starts, with its day on the row; with `app`, one usage segment of it
        (with `icon_key`, its icon, a small PNG put in the profile's icon folder)."""
        # Imported here: the module's opening lines are the shared fixture prelude.
        from datetime import timedelta, timezone
        from app_session import fixture_write
        from signed_in_device import host_calls
        env, utc = self.device.env(DESKTOP), lambda t: t.astimezone(timezone.utc).isoformat().replace("+00:00", "Z")
        end = start + timedelta(seconds=seconds)
        [row] = host_calls(HOST, env, [("create_time_entry_local", {"startTime": utc(start)})])
        host_calls(HOST, env, [("update_time_entry_local", {
            "id": row["id"], "endTime": utc(end), "duration": seconds, "productiveTime": seconds, "idleTime": 0,
            "breakTime": 0, "status": "FINALIZED", "isActive": False})])
        if icon_key:
            from test_dashboard import tiny_png
            [icons] = host_calls(HOST, env, [("get_app_icons_dir_local", {})])
            os.makedirs(icons, exist_ok=True)
            with open(os.path.join(icons, f"{icon_key}.png"), "wb") as f:
                f.write(tiny_png(16, 16))
        if app:
            host_calls(HOST, env, [("insert_app_entry_local", {
                "timeEntryId": row["id"], "appName": app, "startTime": utc(start), "endTime": utc(end),
                "duration": seconds, "productiveTime": seconds, "idleTime": 0, "breakTime": 0, "iconKey": icon_key})])
        db = self.device.profile_database
        fixture_write(db, "UPDATE time_entries SET date_local = ? WHERE id = ?", (start.strftime("%Y-%m-%d"), row["id"]))

    def test_9_todays_app_becomes_a_rule_under_its_mark_and_the_week_line_counts_the_stored_days(self):
        from datetime import datetime, timedelta
        now = datetime.now().astimezone()
        midnight = now.replace(hour=0, minute=0, second=0, microsecond=0)
        self.seed_entry(max(midnight, now - timedelta(minutes=20)), 300, app="Code")
        self.seed_entry(max(midnight, now - timedelta(minutes=12)), 240, app="Focus Writer", icon_key="focus-writer-e2e")
        # A window the foreground probe could not name, the longest of the day: no program to make a rule of.
        self.seed_entry(max(midnight, now - timedelta(minutes=8)), 420, app="unknown")
        if now.weekday() > 0:
            # Yesterday is in this week too (the week starts on Monday).
            self.seed_entry((midnight - timedelta(days=1)).replace(hour=10), 2700)
        self.open_settings("autopilot")
        if not self.profile()["app_tracking_allowed"]:
            self.assertEqual(self.flip("Monitor active applications"), "false")
            self.wait_profile(lambda r: r["app_tracking_allowed"] == 1, "app_tracking_allowed 1")
        self.app.press("button", "Add an app")
        offered = wait_until(lambda: self.driver.execute(
            "return [...document.querySelectorAll('button.st-add-app')].map((b) => b.firstElementChild.nextElementSibling.firstChild.textContent.trim());") or None,
            15, "today's apps offered")
        self.assertEqual(sorted(offered), ["Code", "Focus Writer"])
        # Today's application, offered with its time, taken as a rule by name.
        self.app.press("button.st-add-app", "Code")
        rules = wait_until(lambda: self.rules() or None, 15, "a stored rule")
        self.assertEqual(rules, [{"app_name": "Code", "exe_path": None, "trigger_enabled": 1}])
        mark = wait_until(lambda: self.driver.execute(
            "return document.querySelector('li[data-rule=\"Code\"] .st-mark img')?.getAttribute('src') ?? null;"),
            10, "the rule's mark")
        self.assertTrue(mark.startswith("data:image/svg+xml"), "the code editor's built-in mark")
        # An application the interface does not know is marked by its icon of today, drawn from the icon folder.
        self.app.press("button", "Add an app")
        self.app.press("button.st-add-app", "Focus Writer")
        wait_until(lambda: len(self.rules()) == 2, 15, "the second stored rule")
        self.assertIn({"app_name": "Focus Writer", "exe_path": None, "trigger_enabled": 1}, self.rules())
        drawn = wait_until(lambda: self.driver.execute("""
          const img = document.querySelector('li[data-rule="Focus Writer"] .st-mark img');
          return img && img.complete && img.naturalWidth > 0 ? img.getAttribute('src') : null;"""), 15, "the rule's icon drawn")
        self.assertEqual(drawn, "vantory-icon://localhost/focus-writer-e2e.png")
        self.app.press("button", "Add an app")
        wait_until(lambda: "Already a rule" in self.driver.execute(TEXT), 10, "today's apps, both rules now")
        self.app.shoot_light_and_dark("settings-autopilot", scroll_to=".st-autopilot")

        # The Widget tab's week line speaks of the stored days of this week.
        self.app.press("[role=tab]", "Widget")
        monday = (midnight - timedelta(days=now.weekday())).strftime("%Y-%m-%d")
        stored = self.app.rows("SELECT date_local, duration FROM time_entries WHERE date_local >= ? AND status = 'FINALIZED'",
                               (monday,), owner=self.device.user_id)
        seconds, days = sum(r["duration"] for r in stored), len({r["date_local"] for r in stored})
        want = f"{seconds // 3600}h {seconds % 3600 // 60}m" if seconds >= 3600 else f"{seconds // 60}m"
        want += f" this week across {days} {'day' if days == 1 else 'days'}."
        line = "return document.querySelector('.st-row:has([data-moment=\"week\"]) q.st-moment-line')?.textContent ?? null;"
        wait_until(lambda: self.driver.execute(line) == want, 20, f"the week line {want!r}")
        self.app.shoot_light_and_dark("settings-widget-week", scroll_to='.st-row:has([data-moment="week"])')
        # How it looks: in the app's own window every card, pill and menu lies inside its dark still.
        self.assertEqual(self.driver.execute(OVERHANGS), [])
        self.app.shoot_light_and_dark("settings-widget-stills", scroll_to='[data-still="note"]')


    def test_10_the_check_in_interval_stepped_to_its_bound_by_keys_keeps_the_focus_and_check_ins_on(self):
        self.open_settings("notifications")
        self.assertIsNone(self.profile()["project_check_in_choice_at"], "never chosen")
        self.assertEqual(self.driver.execute(CHECKED, SWITCH.format("Check-ins")), "true", "check-ins on by default")
        decrease = 'button[aria-label="Decrease check-in interval"]'
        shown = "return document.querySelector(arguments[0]).parentElement.querySelector('output').textContent;"
        self.app.press(decrease)
        while self.driver.execute(shown, decrease) != "5 min":
            was = self.driver.execute(shown, decrease)
            self.app.keys("space")
            wait_until(lambda: self.driver.execute(shown, decrease) != was, 10, f"the interval stepped down from {was}")
            self.assertEqual(self.driver.execute(FOCUSED), "Decrease check-in interval", "the focus stays on the stepper")
        # More keys at the bound stay on the stepper; the next Tab goes on to its other button.
        self.app.keys("space", "Return", "Tab")
        wait_until(lambda: self.driver.execute(FOCUSED) == "Increase check-in interval", 10, "Tab on to Increase")
        self.assertEqual(self.driver.execute(shown, decrease), "5 min")
        # Choosing the interval is a choice: it is stored with check-ins on, as the switch shows.
        row = self.wait_profile(lambda r: r["project_check_in_interval_minutes"] == 5 and r["project_check_in_choice_at"], "interval 5, chosen")
        self.assertEqual(row["project_check_in_enabled"], 1)
        self.assertEqual(self.driver.execute(CHECKED, SWITCH.format("Check-ins")), "true", "the switch still on")
        self.app.shoot_light_and_dark("settings-interval-at-its-bound", scroll_to=decrease)

if __name__ == "__main__":
    sys.exit(main("settings end-to-end tests"))
