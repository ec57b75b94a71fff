"""The developer pages and the older dashboard shell in the real app under Xvfb,
from the signed-in device: without the developer flag the developer routes
show the home page; with it the diagnostics page opens, its table browser and
overlay answer with the release texts, the refused unlink leaves the stored
session in place; the older shell opened on its reports page shows Analytics,
its time-entries export through the save dialog writes the table's rows, its
project dialog stores a billable project with its rate, a project's entries
export as CSV through the save dialog (the stored rows, a note guarded as the
exporter guards it), and a step of its settings' work window settles into the
stored goals. The overlay's sync tab pushes a new local project to the local
cloud service and pulls another device's project in, read back in both stores;
the older shell's Dashboard, Workbook and session card show the stored rows'
figures, and its pages follow the 24-hour setting.

With VANTORY_SHOTS set to a folder, the roads also leave screenshots there.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_developer_pages.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import csv
import json
import math
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import fixture_write, wait_until  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
from signed_in_device import host_calls  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)
RELEASE_TEXT = "Debug commands are disabled in release builds."
FORMULA_NOTE = '=HYPERLINK("x","y")'
OPEN_DASHBOARD = """
const [query] = arguments;
const url = new URL(window.location.href);
url.search = query;
return window.__vantory.invoke('plugin:window|create', {options: {label: 'dashboard', url: url.toString(),
  title: 'Vantory Dashboard', width: 1280, height: 820, resizable: true, visible: true, focus: true}})
  .then(() => true, (e) => String(e));
"""


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class DeveloperPages(DeviceCase):
    def setUp(self):
        super().setUp()
        self.main = None

    # --- helpers ---------------------------------------------------------------------
    def launch(self):
        self.app = self.device.launch(DESKTOP, APP)
        self.wait_for_tracker()

    def text(self):
        return self.app.text()

    def press(self, label, timeout=10):
        """An X click on the enabled button of that label or text (else the first whose text holds it:
        a project row carries its figures)."""
        self.app.press("button", text=label, timeout=timeout)

    def open_dashboard(self, query):
        """The dashboard window at this address; the driver moves into it."""
        self.app.driver.switch_to(self.main)
        before = set(self.app.driver.window_handles())
        ok = self.app.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "(function () {" + OPEN_DASHBOARD + "}).apply(null, arguments).then(done);", query)
        self.assertIs(ok, True, ok)
        self.app.switch_to_new_window(before)
        self.app.wait_loaded()
        self.dashboard = self.app.driver.cmd("GET", "/window")

    def go_to(self, query):
        """This window at another address of the same page."""
        self.app.driver.execute("const [q] = arguments; setTimeout(() => { location.search = q; }, 0); return true;", query)
        wait_until(lambda: self.app.driver.execute("return location.search;") == query, 15, f"the page at {query}")
        self.app.wait_loaded()

    def close_dashboard(self):
        self.app.driver.switch_to(self.main)
        self.app.driver.invoke("plugin:window|close", {"label": "dashboard"})
        wait_until(lambda: "dashboard" not in self.app.driver.invoke("plugin:window|get_all_windows")["ok"], 10,
                   "the dashboard window gone", step=0.2)

    def set_dev_flag(self, on):
        self.app.driver.switch_to(self.main)
        self.app.driver.execute("arguments[0] ? localStorage.setItem('candle:devTools', '1')"
                                " : localStorage.removeItem('candle:devTools');", on)

    # --- roads --------------------------------------------------------------------------
    def test_developer_routes_need_the_flag_and_answer_with_the_release_texts(self):
        self.launch()
        # Without the flag: the route is the home page, and the rail offers no developer page.
        self.set_dev_flag(False)
        self.open_dashboard("?view=dashboard&page=debug")
        for page in ("debug", "charts-lab", "candle-lab"):
            if page != "debug":
                self.go_to(f"?view=dashboard&page={page}")
            text = self.wait_text("Today's timeline")
            for other in ("Developer tools and popup tuning are isolated here.", "Diagnostics", "Charts Lab", "Vantory Lab"):
                self.assertNotIn(other, text, page)
        self.close_dashboard()

        # With it: the diagnostics page.
        self.set_dev_flag(True)
        self.open_dashboard("?view=dashboard&page=debug")
        self.wait_text("Diagnostics", "Developer tools and popup tuning are isolated here.", "Matrix Debugger")
        # The table browser: the release build refuses both commands.
        self.wait_text("Failed to load table")
        tables = self.app.driver.execute(
            "return [...document.querySelectorAll('select[aria-label=Table] option')].map((o) => o.value);")
        self.assertEqual(tables, ["time_entries"])
        self.assertEqual(self.app.driver.invoke("list_tables").get("err"), RELEASE_TEXT)
        # The overlay: unlinking is refused with the release text, and the session stays stored.
        token_before = read_bytes(self.device.token_file)
        self.press("Debug Overlay")
        self.press("Database")
        self.press("Unlink cloud account (dev)")
        # Refused (this window may not unlink, and the release build would refuse it too).
        self.wait_text("Unlink Failed", "unlink_auth_user is only available to the main window")
        self.assertTrue(os.path.exists(self.device.token_file), "the stored session was removed")
        self.assertEqual(read_bytes(self.device.token_file), token_before)
        self.assertEqual(self.device.linked_account(), self.device.user_id)
        self.app.driver.switch_to(self.main)
        self.assertTrue(self.app.driver.invoke("session_load").get("ok"), "the tracker window lost its session")
        # The tracker window may ask, and the release build refuses it with its text.
        self.assertEqual(self.app.driver.invoke("unlink_auth_user").get("err"), RELEASE_TEXT)
        self.assertEqual(read_bytes(self.device.token_file), token_before)
        self.assertEqual(self.device.linked_account(), self.device.user_id)

    def test_the_older_shell_shows_analytics_and_exports_the_time_entries(self):
        env = self.device.env(DESKTOP)
        [project] = host_calls(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"})])
        self.seed(env, project["id"], int(time.time()))
        self.launch()
        self.open_dashboard("?view=dashboard&shell=legacy&page=reports")
        self.wait_text("Analytics", "This Week", "Export")
        self.assertIn("Local-first. Private by default.", self.text())
        self.press("Export")
        self.press("Time entries")
        target = os.path.join(tempfile.mkdtemp(prefix="vantory-export-"), "entries.csv")
        self.save_as(target)
        text = self.wait_text("Exported ", timeout=20)
        stored = self.count_entries()
        self.assertIn(f"Exported {stored} rows.", text)
        with open(target, newline="", encoding="utf-8-sig") as f:
            rows = list(csv.reader(f))
        self.assertEqual(len(rows) - 1, stored, rows[:3])
        ids = {row[rows[0].index("id")] for row in rows[1:]}
        self.assertEqual(ids, {i for (i,) in self.query("SELECT id FROM time_entries")})
        self.assertGreaterEqual(stored, 3)

        # Projects: the dialog refuses a billable project without a rate, then stores it with its rate.
        self.press("Projects")
        # The page's projects are read after it opens; the press waits for them (and the header's
        # line about them, which moves "New project") before it aims.
        wait_until(lambda: self.app.driver.execute(
            "return !!document.querySelector('article.legacy-project[aria-label=Alpha]');"), 30, "the Projects page with Alpha")
        self.press("New project")
        self.wait_text("Create project", "Billing")
        self.fill('dialog[aria-label="Create project"] input', "Launch")
        self.app.press("dialog fieldset label.legacy-choice:nth-of-type(2) input[type=radio]")
        # The choice opens the rate field above the description, which moves the dialog's buttons
        # down: the press waits for the dialog the choice made, not for the one before it.
        wait_until(lambda: self.app.driver.execute(
            "return document.querySelector('dialog fieldset label.legacy-choice:nth-of-type(2) input[type=radio]')?.checked === true"
            " && !!document.querySelector('dialog input[inputmode=decimal]');"), 10, "the rate field the billable choice opens")
        self.press("Create project")
        self.wait_text("Add an hourly rate or switch to non-billable.")
        self.fill("dialog input[inputmode=decimal]", "1,200")
        self.press("Create project")
        self.wait_text("Time, focus, and earnings for Launch.")
        self.assertEqual(self.query("SELECT billing_method, rate FROM projects WHERE name = 'Alpha'")[0][0], "none")
        self.assertEqual(self.query("SELECT billing_method, rate FROM projects WHERE name = 'Launch'"), [("hourly", 1200)])

        # Alpha's entries as CSV through the save dialog: the stored rows, written as the exporter writes.
        self.press("Alpha")
        self.wait_text("Time, focus, and earnings for Alpha.")
        self.press("Export")
        self.press("Time entries — Alpha")
        project_csv = os.path.join(os.path.dirname(target), "alpha.csv")
        self.save_as(project_csv)
        exported = re.search(r"Exported (\d+) entries\.", self.wait_text(" entries.", timeout=20))
        raw = read_bytes(project_csv)
        self.assertTrue(raw.startswith(b"date,start_time,end_time,entry_type,"), raw[:40])  # no byte-order mark
        self.assertNotIn(b"\r", raw)
        self.assertTrue(raw.endswith(b"\n") and not raw.endswith(b"\n\n"))
        self.assertNotIn(b"\xef\xbb\xbf", read_bytes(target)[:3])  # the exporter writes none either
        with open(project_csv, newline="", encoding="utf-8") as f:
            header, *lines = list(csv.reader(f))
        self.assertEqual(header, ["date", "start_time", "end_time", "entry_type", "duration_seconds", "productive_seconds",
                                  "idle_seconds", "break_seconds", "billable_seconds", "context_switches", "note"])
        stored = self.query("SELECT date_local, start_time, COALESCE(end_time, ''), entry_type, COALESCE(note, '')"
                            " FROM time_entries WHERE project_id = ? ORDER BY start_time", project["id"])
        self.assertEqual(int(exported.group(1)), len(stored))
        self.assertGreaterEqual(len(stored), 3)
        self.assertEqual(sorted((r[0], r[1], r[2], r[3], r[10]) for r in lines), [
            (d, s, e, t, "'" + n if n[:1] in "=+-@" and n else n) for d, s, e, t, n in stored])
        self.assertIn(f"'{FORMULA_NOTE}", [r[10] for r in lines])  # the spreadsheet reads text, not a formula
        self.assertEqual({r[8] for r in lines}, {"0"})  # a non-billable project bills nothing

        # Settings: a step of the work window's end settles into the stored goals.
        self.press("Settings")
        before = float(re.search(r"([\d.]+) hrs", self.wait_text("Set your daily goal")).group(1))
        # The slider's end handle taken by a click, then one step right by the keyboard.
        self.app.press("[role=slider][aria-label='End time']")
        self.app.keys("Right")
        self.wait_text(f"{before + 0.5:g} hrs")
        got = {}

        def settled():
            [(daily, weekly, schedule)] = self.query("SELECT daily_goal_hours, weekly_goal_hours, work_schedule FROM user_profile")
            days = sum(1 for d in json.loads(schedule or "{}").values() if d.get("enabled"))
            got.update(daily=daily, weekly=weekly, days=days)
            return daily == before + 0.5 and weekly == math.floor(daily * days + 0.5)
        try:
            wait_until(settled, 15, "the stored goals", step=0.2)
        except AssertionError:
            pass  # the assertions below tell what is stored
        daily, weekly, days = got["daily"], got["weekly"], got["days"]
        self.assertEqual(daily, before + 0.5)
        self.assertEqual(weekly, math.floor(daily * days + 0.5))  # half up, as the interface rounds

    def test_the_sync_tab_pushes_and_pulls_rows_between_this_device_and_the_cloud(self):
        self.app = self.device.launch(DESKTOP, APP, env={"VANTORY_DEVTOOLS": "1"})
        self.wait_for_tracker()
        # The tracker window's own first cycle runs 3 s after the tracking screen; the tab's cycle comes after it.
        self.wait_log("[SYNC_PULL] Pulled remote changes (startup)")
        started = time.monotonic()
        self.set_dev_flag(True)
        self.open_dashboard("?view=dashboard&page=debug")
        self.wait_text("Diagnostics", "Matrix Debugger")
        self.press("Debug Overlay")
        self.press("Sync")
        self.wait_text("Cloud Sync", "Signed in and ready for push/pull sync.", "Sync Status")
        self.assertEqual(self.status("Cloud auth"), self.device.user_id[:8])
        self.assertEqual(self.status("Mode"), "ready")

        # A project made here waits in the outbox; one from another device waits in the cloud.
        made = self.app.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.__vantory.invoke('create_project_local', {name: 'Made here', color: '#3B82F6'}).then(done, (e) => done(String(e)));")
        self.assertIsInstance(made, dict, made)
        CLOUD.sql("INSERT INTO projects (id, user_id, name, color, created_at, updated_at) VALUES "
                  f"('from-the-laptop', '{self.device.user_id}', 'From the laptop', '#F59E0B', now(), now())")
        self.assertEqual(CLOUD.sql(f"SELECT count(*) FROM projects WHERE id = '{made['id']}'"), [["0"]])
        self.assertEqual(self.query("SELECT count(*) FROM projects WHERE id = 'from-the-laptop'"), [(0,)])
        self.press("Refresh status")
        self.wait_status("Pending outbox", lambda v: int(v) >= 1)
        before_projects = int(self.status("Projects"))
        self.shot("sync-tab-before-light")

        self.press("Run push/pull sync")
        text = self.wait_text("Pulled ", timeout=60)
        pulled = re.search(r"Pulled (\d+) changes, skipped (\d+), deleted (\d+)\.", text)
        self.assertIsNotNone(pulled, text)
        elapsed = time.monotonic() - started
        # Read back in both stores: the local project in the cloud, the cloud's in the local store.
        self.assertEqual(CLOUD.sql(f"SELECT name, color FROM projects WHERE id = '{made['id']}'"), [["Made here", "#3B82F6"]])
        self.assertEqual(self.query("SELECT name, color, synced FROM projects WHERE id = 'from-the-laptop'"),
                         [("From the laptop", "#F59E0B", 1)])
        self.assertEqual(self.query("SELECT count(*) FROM sync_outbox WHERE entity_id = ? AND status <> 'synced'", made["id"]), [(0,)])
        # This cycle was the tab's: the pull applied the laptop's project and both engines logged its reason
        # (the tracker window's next cycle is 45 s after its first).
        self.assertLess(elapsed, 45, "the tracker window's interval may have run first")
        self.assertGreaterEqual(int(pulled.group(1)), 1, text)
        log = self.app.app_log()
        self.assertIn("[SYNC_PUSH] Synced product data (debug-overlay)", log)
        self.assertIn("[SYNC_PULL] Pulled remote changes (debug-overlay)", log)
        self.assertNotIn("(interval)", log)
        # The status was read again: nothing pending, one more project in the snapshot.
        self.wait_status("Pending outbox", lambda v: v == "0")
        self.assertEqual(int(self.status("Projects")), before_projects + 1)
        self.assertEqual(self.app.driver.execute("return document.documentElement.scrollWidth <= document.documentElement.clientWidth;"), True)
        self.shot("sync-tab-after-light")
        self.set_theme("dark")
        self.shot("sync-tab-after-dark")
        self.set_theme("light")

        # "Go to screen" is read by the tracker window: it leaves the tracker for the chosen screen.
        self.press("Tracking")
        self.wait_js("return !!document.querySelector('select[aria-label=\"Go to screen\"]');")
        chosen = self.app.driver.execute(
            "const s = document.querySelector('select[aria-label=\"Go to screen\"]'); if (!s) return false;"
            "Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(s, 'authentication-0-0');"
            "s.dispatchEvent(new Event('change', {bubbles: true})); return s.value;")
        self.assertEqual(chosen, "authentication-0-0")
        self.app.driver.switch_to(self.main)
        self.wait_text("Continue as ")
        self.assertNotIn("Total hours today", self.text())

    def test_the_older_shell_pages_show_the_stored_figures(self):
        env = self.device.env(DESKTOP)
        alpha, beta = host_calls(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"}),
                                              ("create_project_local", {"name": "Beta", "color": "#10B981"})])
        now = time.time()
        today = time.localtime(now)
        midnight = time.mktime((today.tm_year, today.tm_mon, today.tm_mday, 0, 0, 0, 0, 0, -1))
        monday = midnight - 86400 * today.tm_wday
        base = max(midnight + 60, now - 3600)
        # (project, start, productive, idle, break)
        seeds = [(alpha, base, 1500, 120, 0), (alpha, base + 60, 900, 0, 0), (beta, base + 120, 600, 60, 0)]
        if monday < midnight:
            seeds.append((beta, monday + 10 * 3600, 3000, 0, 0))
        iso = lambda t: time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(t))  # noqa: E731
        for project, start, productive, idle, brk in seeds:
            [made] = host_calls(HOST, env, [("create_time_entry_local", {"projectId": project["id"], "entryType": "work", "startTime": iso(start)})])
            host_calls(HOST, env, [("checkpoint_tracking_local", {"id": made["id"], "duration": productive + idle + brk,
                                                                  "productiveTime": productive, "idleTime": idle, "breakTime": brk,
                                                                  "endTime": iso(start + 50), "isActive": False})])
            if start < midnight:
                # The store dates a new entry today; an earlier day is set in the file, as a past run would have left it.
                fixture_write(self.db_path(), "UPDATE time_entries SET date_local = ? WHERE id = ?",
                              (time.strftime("%Y-%m-%d", time.localtime(start)), made["id"]))
        self.launch()
        self.app.driver.execute("localStorage.setItem('vantory:last-seen-version', '0.0.1');")
        self.open_dashboard("?view=dashboard&shell=legacy&page=dashboard")
        self.wait_text("Total tracked", "Daily Allocation", "Time by project", "Local-first. Private by default.")

        # Time by project: each row holds the stored seconds of today's rows of that project.
        stored_today = dict(self.query(
            "SELECT p.name, SUM(t.productive_time + t.idle_time + t.break_time) FROM time_entries t JOIN projects p ON p.id = t.project_id"
            " WHERE t.date_local = ? GROUP BY p.name", time.strftime("%Y-%m-%d", today)))
        self.assertEqual(stored_today, {"Alpha": 2520, "Beta": 660})
        shown = self.wait_js("const rows = [...document.querySelectorAll('.legacy-project-rows li')];"
                             "return rows.length ? Object.fromEntries(rows.map((r) => [r.dataset.project, Number(r.dataset.seconds)])) : null;")
        self.assertEqual(shown, stored_today)
        # The donut's centre holds today's total; a hovered segment names its share.
        total = sum(stored_today.values())
        self.assertEqual(self.wait_js("return Number(document.querySelector('.legacy-total')?.dataset.seconds) || null;"), total)
        # Daily Allocation: one column per weekday holding that day's stored seconds.
        week = dict(self.query(
            "SELECT date_local, SUM(productive_time + idle_time + break_time) FROM time_entries WHERE date_local >= ? GROUP BY date_local",
            time.strftime("%Y-%m-%d", time.localtime(monday + 3600))))
        columns = self.app.driver.execute("return [...document.querySelectorAll('.legacy-column')].map((c) => [c.dataset.day, Number(c.dataset.seconds)]);")
        self.assertEqual([d for d, _ in columns], ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"])
        expected = [week.get(time.strftime("%Y-%m-%d", time.localtime(monday + 3600 + 86400 * i)), 0) for i in range(7)]
        self.assertEqual([s for _, s in columns], expected)
        self.assertIn("2 active projects", self.text())
        self.assertIn("What's new in", self.text())
        # The bell's notification centre opens and closes on Escape.
        self.press("Notifications")
        self.wait_text("Desktop notifications are", "Notification settings")
        self.shot("legacy-dashboard-bell-light")
        self.app.keys("Escape")
        self.wait_js("return !document.querySelector('[aria-label=\"Notification centre\"]');")
        self.shot("legacy-dashboard-light")
        self.set_theme("dark")
        self.shot("legacy-dashboard-dark")
        self.set_theme("light")
        self.press("Got it")
        # The click's effect comes after it: the version the card was for is remembered.
        version = "return localStorage.getItem('vantory:last-seen-version');"
        wait_until(lambda: self.app.driver.execute(version) != "0.0.1", 10, "the version seen remembered")
        wait_until(lambda: "What's new in" not in self.text(), 10, "what's new put away")

        # Workbook: the day's entries as they were stored.
        self.press("Workbook")
        page = "return document.querySelector('.legacy-content')?.dataset.page;"
        wait_until(lambda: self.app.driver.execute(page) == "workbook", 30, "the older shell on its workbook page")
        self.wait_text("Alpha", "Beta", timeout=30)
        self.shot("legacy-workbook-light")
        self.set_theme("dark")
        self.shot("legacy-workbook-dark")
        self.set_theme("light")

        # The session card follows the tracker window's running entry.
        self.app.driver.switch_to(self.main)
        # The dashboard lies over the popup: the tray brings the popup forward. Started before the
        # older version was set, it may show its own what's new card over the candle: a person puts
        # it away there first.
        self.app.tray.click("Open Vantory")
        if self.app.driver.execute("return !!document.querySelector('.whats-new__changes');"):
            self.press("Got it")
        self.press("Start tracking")
        wait_until(lambda: self.query("SELECT 1 FROM time_entries WHERE is_active = 1"), 30, "the running entry stored", step=0.2)
        [(template,)] = self.query("SELECT COALESCE(template_id, '') FROM time_entries WHERE is_active = 1")
        self.app.driver.switch_to(self.dashboard)
        label = {"deep-work": "Deepwork", "pomodoro": "Pomodoro", "sprint": "Sprint", "52-17": "52/17", "": "Freeform"}[template]
        card = self.wait_js("const c = document.querySelector('.legacy-session');"
                            "return c && c.innerText.includes(arguments[0]) ? c.innerText : null;", label)
        self.assertIn("Session Active", card)
        self.assertRegex(card, r"\d+:\d{2}:\d{2}")
        self.assertIsNotNone(self.app.driver.execute("return document.querySelector('.legacy-session [role=progressbar]');"))
        self.shot("legacy-session-card-light")

        # Settings: the 24-hour clock reaches the profile and the Analytics heatmap's rows.
        self.press("Analytics")
        self.press("Focus")
        self.wait_text("Focus Heatmap", "8 AM–10 AM")
        self.press("Settings")
        self.press("24h")
        wait_until(lambda: self.query("SELECT time_format FROM user_profile") == [("24h",)], 15, "24h stored", step=0.2)
        self.assertEqual(self.query("SELECT time_format FROM user_profile"), [("24h",)])
        self.press("Analytics")
        self.press("Focus")
        text = self.wait_text("Focus Heatmap", "08:00–10:00")
        self.assertNotIn("8 AM–10 AM", text)
        self.shot("legacy-analytics-24h-light")

    # --- helpers of the roads above ------------------------------------------------------------
    def wait_for_tracker(self):
        wait_until(lambda: self.app.driver.execute("return !!document.querySelector('.tracker-popup');"), 45, "the tracker popup")
        self.wait_text("Total hours today")
        self.main = self.app.driver.cmd("GET", "/window")

    def wait_log(self, needle, timeout=60):
        try:
            wait_until(lambda: needle in self.app.app_log(), timeout, f"{needle!r} logged", step=0.2)
        except AssertionError:
            raise AssertionError(f"never logged {needle!r}:\n{self.app.app_log()[-3000:]}") from None

    def status(self, label):
        """A value of the sync tab's "Sync Status" list."""
        return self.app.driver.execute(
            "const [label] = arguments;"
            "const dt = [...document.querySelectorAll('dl[aria-label=\"Sync Status\"] dt')].find((d) => d.textContent === label);"
            "return dt ? dt.nextElementSibling.textContent : null;", label)

    def wait_status(self, label, ok, timeout=20):
        seen = [None]

        def reached():
            value = seen[0] = self.status(label)
            return value is not None and ok(value) and value
        try:
            return wait_until(reached, timeout, f"the sync status {label}", step=0.2)
        except AssertionError:
            raise AssertionError(f"{label} stayed {seen[0]!r}:\n{self.text()}") from None

    def wait_js(self, script, *args, timeout=20):
        return wait_until(lambda: self.app.driver.execute(script, *args), timeout, f"something from {script!r}", step=0.2)

    def set_theme(self, theme):
        self.app.driver.execute("document.documentElement.setAttribute('data-theme', arguments[0]);", theme)
        self.app.painted()

    def shot(self, name):
        DESKTOP.shoot(name, "Vantory Dashboard")

    def seed(self, env, project_id, now):
        """Three entries earlier today, through the product's own commands; the first carries a note a
        spreadsheet would run (no command writes notes, so the fixture sets it in the file)."""
        made = []
        for i in range(3):
            start = time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(now - 600 * (3 - i)))
            made += host_calls(HOST, env, [("create_time_entry_local", {"projectId": project_id, "entryType": "work",
                                                                        "startTime": start})])
        fixture_write(self.db_path(), "UPDATE time_entries SET note = ? WHERE id = ?", (FORMULA_NOTE, made[0]["id"]))

    def save_as(self, target):
        """Answers the GTK save dialog: its name field holds the proposed name, replaced by a full path."""
        chooser = DESKTOP.wait_window("Save", timeout=20)
        DESKTOP.run("xdotool", "windowactivate", "--sync", str(chooser), check=False)
        DESKTOP.run("xdotool", "windowfocus", "--sync", str(chooser), check=False)
        self.app._wait_focus(chooser, "the save dialog")
        # The GTK dialog's own fields are no page's and tell the harness nothing: its name field is
        # given a moment to take the keyboard, and the typed path to reach it, before Return. (Read
        # through the accessibility bus, the field was not found in time on a loaded machine.)
        time.sleep(0.5)
        DESKTOP.run("xdotool", "key", "--clearmodifiers", "ctrl+a")
        DESKTOP.run("xdotool", "type", "--delay", "20", target)
        time.sleep(0.3)
        DESKTOP.run("xdotool", "key", "Return")
        DESKTOP.wait_window("Save", visible=False, timeout=20)

    def db_path(self):
        return self.device.profile_database

    def query(self, sql, *params):
        """The stored rows `sql` reads, as tuples."""
        return [tuple(r.values()) for r in self.app.rows(sql, params, db=self.db_path())]

    def count_entries(self):
        return self.query("SELECT COUNT(*) FROM time_entries")[0][0]

    def fill(self, selector, value):
        """Clicks the field and types `value` with X keys (the harness's type_into)."""
        self.app.type_into(selector, value)


if __name__ == "__main__":
    sys.exit(main("developer page end-to-end tests"))
