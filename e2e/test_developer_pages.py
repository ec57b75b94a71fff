"""The developer pages and the older dashboard shell in the real app under Xvfb,
from the signed-in device: without the developer flag the developer routes
show the home page; with it the diagnostics page opens, its table browser and
overlay answer with the release texts, the refused unlink leaves the stored
session in place; the older shell opened on its reports page shows Analytics,
its time-entries export through the save dialog writes the table's rows, its
project dialog stores a billable project with its rate, a project's entries
export as CSV through the save dialog (the stored rows, a note guarded as the
exporter guards it), and a step of its settings' work window settles into the
stored goals.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_developer_pages.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import csv
import functools
import json
import math
import os
import re
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import DeviceCase  # noqa: E402
from runner import desktop_module, main  # noqa: E402
import signed_in_device as fixture  # noqa: E402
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


signed_in_device = functools.partial(fixture.signed_in_device, one_host_per_call=True)


class DeveloperPages(DeviceCase):
    def setUp(self):
        self.device = signed_in_device(CLOUD, HOST, DESKTOP.env)
        self.app = None
        self.main = None

    # --- helpers ---------------------------------------------------------------------
    def launch(self):
        self.app = self.device.launch(DESKTOP, APP)
        deadline = time.monotonic() + 45
        while time.monotonic() < deadline and not self.app.driver.execute("return !!document.querySelector('.tracker-popup');"):
            time.sleep(0.1)
        self.wait_text("Total hours today")
        self.main = self.app.driver.cmd("GET", "/window")

    def text(self):
        return self.app.text()

    def click(self, label, timeout=10, prefix=False):
        """Clicks the enabled button of that label, or with `prefix` the first whose text starts with it
        (a project row carries its figures)."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.app.driver.execute(
                    "const [label, prefix] = arguments;"
                    "const el = [...document.querySelectorAll('button')].find((b) => !b.disabled &&"
                    " (b.getAttribute('aria-label') === label || b.textContent.trim() === label"
                    "  || (prefix && b.textContent.trim().startsWith(label))));"
                    "if (!el) return false; el.click(); return true;", label, prefix):
                return
            time.sleep(0.1)
        raise AssertionError(f"no enabled button {label!r}:\n{self.text()}")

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

    def go_to(self, query):
        """This window at another address of the same page."""
        self.app.driver.execute("const [q] = arguments; setTimeout(() => { location.search = q; }, 0); return true;", query)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline and self.app.driver.execute("return location.search;") != query:
            time.sleep(0.1)
        self.app.wait_loaded()

    def close_dashboard(self):
        self.app.driver.switch_to(self.main)
        self.app.driver.invoke("plugin:window|close", {"label": "dashboard"})
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and "dashboard" in self.app.driver.invoke("plugin:window|get_all_windows")["ok"]:
            time.sleep(0.2)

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
        self.click("Debug Overlay")
        self.click("🗄️ Database")
        self.click("🔓 Unlink cloud account (dev)")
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
        self.click("Export")
        self.click("Time entries")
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
        self.click("Projects")
        self.click("New project")
        self.wait_text("Create project", "Billing")
        self.fill('dialog[aria-label="Create project"] input', "Launch")
        self.app.driver.execute("document.querySelectorAll('dialog input[type=radio]')[1].click();")
        self.click("Create project")
        self.wait_text("Add an hourly rate or switch to non-billable.")
        self.fill("dialog input[inputmode=decimal]", "1,200")
        self.click("Create project")
        self.wait_text("Time, focus, and earnings for Launch.")
        self.assertEqual(self.query("SELECT billing_method, rate FROM projects WHERE name = 'Alpha'")[0][0], "none")
        self.assertEqual(self.query("SELECT billing_method, rate FROM projects WHERE name = 'Launch'"), [("hourly", 1200)])

        # Alpha's entries as CSV through the save dialog: the stored rows, written as the exporter writes.
        self.click("Alpha", prefix=True)
        self.wait_text("Time, focus, and earnings for Alpha.")
        self.click("Export")
        self.click("Time entries — Alpha")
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
        self.click("Settings")
        before = float(re.search(r"([\d.]+) hrs", self.wait_text("Set your daily goal")).group(1))
        self.app.driver.execute(
            "document.querySelector('[role=slider][aria-label=\"End time\"]')"
            ".dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight', bubbles: true}));")
        self.wait_text(f"{before + 0.5:g} hrs")
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            [(daily, weekly, schedule)] = self.query("SELECT daily_goal_hours, weekly_goal_hours, work_schedule FROM user_profile")
            days = sum(1 for d in json.loads(schedule or "{}").values() if d.get("enabled"))
            if daily == before + 0.5 and weekly == math.floor(daily * days + 0.5):
                break
            time.sleep(0.2)
        self.assertEqual(daily, before + 0.5)
        self.assertEqual(weekly, math.floor(daily * days + 0.5))  # half up, as the interface rounds

    def seed(self, env, project_id, now):
        """Three entries earlier today, through the product's own commands; the first carries a note a
        spreadsheet would run (no command writes notes, so the fixture sets it in the file)."""
        made = []
        for i in range(3):
            start = time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(now - 600 * (3 - i)))
            made += host_calls(HOST, env, [("create_time_entry_local", {"projectId": project_id, "entryType": "work",
                                                                        "startTime": start})])
        with sqlite3.connect(self.db_path()) as db:
            db.execute("UPDATE time_entries SET note = ? WHERE id = ?", (FORMULA_NOTE, made[0]["id"]))

    def save_as(self, target):
        """Answers the GTK save dialog: its name field holds the proposed name, replaced by a full path."""
        chooser = DESKTOP.wait_window("Save", timeout=20)
        DESKTOP.run("xdotool", "windowactivate", "--sync", str(chooser), check=False)
        DESKTOP.run("xdotool", "windowfocus", "--sync", str(chooser), check=False)
        time.sleep(0.5)
        DESKTOP.run("xdotool", "key", "--clearmodifiers", "ctrl+a")
        DESKTOP.run("xdotool", "type", "--delay", "20", target)
        time.sleep(0.3)
        DESKTOP.run("xdotool", "key", "Return")
        DESKTOP.wait_window("Save", visible=False, timeout=20)

    def db_path(self):
        return os.path.join(self.device.root, "data", "Vantory", "profiles", self.device.user_id, "data.db")

    def query(self, sql, *params):
        with sqlite3.connect(f"file:{self.db_path()}?mode=ro", uri=True) as db:
            return db.execute(sql, params).fetchall()

    def count_entries(self):
        return self.query("SELECT COUNT(*) FROM time_entries")[0][0]

    def fill(self, selector, value):
        """Types into the first field the selector finds, as the interface's change handlers expect."""
        ok = self.app.driver.execute(
            "const [selector, value] = arguments; const input = document.querySelector(selector);"
            "if (!input) return false;"
            "Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, value);"
            "input.dispatchEvent(new Event('input', {bubbles: true})); return true;", selector, value)
        self.assertTrue(ok, f"no field {selector}:\n{self.text()}")


if __name__ == "__main__":
    sys.exit(main("developer page end-to-end tests"))
