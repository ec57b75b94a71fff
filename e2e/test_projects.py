"""The projects and clients pages and the leaderboard in the real app under Xvfb, from
the signed-in device: a client with a typed default rate, a project that starts from
it, an hour on it (its patterns, top apps and session log), the rate edited, the note,
the rules card's bindings, archive and delete, the refusals while tracked;
the leaderboard with two other accounts (join with a country picked by keyboard, rank and podium, rename and its
cooldown, leave, offline and back with a refreshed token, sign-out from the tracker
window), and a run without a cloud address. Every road reads the stored rows back
(read-only, and the cloud service's tables and request log).

Run: dbus-run-session -- /usr/bin/python3 e2e/test_projects.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import os
import sys
import time
from datetime import datetime, timedelta, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import NAVIGATE, TEXT, wait_until  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
from signed_in_device import http  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)
# The controls a road presses by their label: buttons, menu items and options.
ROW_TIMES = """return [...document.querySelectorAll('.lb-rows .lb-row .lb-value')].map((v) => {
  const r = document.createRange(); r.selectNodeContents(v);
  return [v.innerText, new Set([...r.getClientRects()].map((c) => Math.round(c.top))).size];
});"""
CHIP_ROOM = """const c = document.querySelector('.lb-entry > .pr-chip'); const r = document.createRange(); r.selectNodeContents(c);
return [c.textContent, Math.round(c.getBoundingClientRect().width - r.getBoundingClientRect().width)];"""
CONTROL = ":is(button, [role=menuitem], [role=option], [role=switch], [role=tab])"
# Whether the page's focus is on the element `arguments[0]` names or inside it (a card swapped in holds it).
FOCUS_IN = "const el = document.querySelector(arguments[0]); return !!el && el.contains(document.activeElement);"
SELECT = """
const [selector, text] = arguments;
const el = document.querySelector(selector);
const option = el && [...el.options].find((o) => o.textContent.trim() === text);
if (!option) return false;
Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(el, option.value);
el.dispatchEvent(new Event('change', { bubbles: true }));
return true;
"""


def iso(moment):
    return moment.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.000Z")


class DashboardCase(DeviceCase):
    """The signed-in device, the app on it and the dashboard's controls (no roads of its own)."""

    # --- the app and its dashboard --------------------------------------------------------
    def open_dashboard(self, route):
        if not self.app:
            self.app = self.device.launch(DESKTOP, APP)
        self.wait_text("Not tracking")
        before = set(self.app.driver.window_handles())
        self.main_window = self.app.driver.cmd("GET", "/window")
        self.click("Open dashboard")
        self.app.switch_to_new_window(before)
        self.wait_for("return !!document.querySelector('.nl-shell');", timeout=30)
        self.go(route, expect="[data-page]")

    def go(self, route, expect=None):
        """Navigates the frame; with `expect` (a selector) asks again until the page shows it,
        since a reloaded frame listens a moment after it first paints. Only the first ask is a
        navigation of its own: the frame builds a page anew for each one, so a second ask taken
        after the first one's page was already up (and clicked on) would drop what the click
        opened. The later asks replace the route, which leaves a page of the route standing and
        still navigates a frame that missed the first."""
        asks = [route]

        def shown():
            self.app.driver.execute(NAVIGATE, asks[-1])
            asks.append({"route": route, "replace": True})
            return not expect or self.app.driver.execute("return !!document.querySelector(arguments[0]);", expect)
        wait_until(shown, 20, f"{route} showing {expect}", step=0.5)

    def menu_items(self, label):
        """Opens the menu `label`, answers its items as [text, disabled], and closes it."""
        button = f'[aria-label="{label}"]'
        self.wait_for("return !!document.querySelector(arguments[0]);", button)
        if self.app.driver.execute("return document.querySelector(arguments[0]).getAttribute('aria-expanded');", button) != "true":
            self.app.press(button)
        items = self.wait_for("const i = [...document.querySelectorAll('[role=menuitem]')];"
                              " return i.length && i.map(b => [b.innerText, b.disabled]);")
        self.app.keys("Escape")
        self.wait_for("return !document.querySelector('[role=menuitem]');")
        return items

    def wait_for(self, script, *args, timeout=20):
        try:
            return wait_until(lambda: self.app.driver.execute(script, *args), timeout, script)
        except AssertionError as err:
            raise AssertionError(f"{err}\n{self.app.driver.execute(TEXT)}\n--- log:\n{self.app.app_log()[-2000:]}") from None

    def click(self, label, scope=None):
        """An X pointer click on the control (inside `scope`) showing or labelled `label`."""
        self.app.press(f"{scope} {CONTROL}" if scope else CONTROL, label, timeout=20)

    def type_into(self, selector, text):
        """X key presses into the field, what it held selected and deleted first."""
        self.app.type_into(selector, text, timeout=20)

    def choose(self, selector, text):
        """Set-up: the option chosen by script (the engine's own pop-up list of a select is not
        the page's)."""
        self.wait_for(SELECT, selector, text)

    def shoot_in(self, theme, name):
        """A picture in `theme` for a person to look at (with $VANTORY_SHOTS set); the theme is chosen
        by script, so that a menu stays open for the picture."""
        if not os.environ.get("VANTORY_SHOTS"):
            return
        self.app.driver.execute("document.documentElement.setAttribute('data-theme', arguments[0]);", theme)
        wait_until(lambda: self.app.driver.execute("""return document.getAnimations().every((a) => a.playState !== 'running'
          || a.effect?.getTiming().iterations === Infinity);"""), 15, "the page's animations over")
        self.app.driver.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        DESKTOP.shoot(f"{name}-{theme}")

    def wait_focus_on_new(self, text, shown=False):
        """Until the keyboard is on the list heading's "New" button reading `text`; `shown`: drawn as
        keyboard focus (after a key; a pointer's act leaves it without a ring)."""
        self.wait_for("const a = document.activeElement; return !!a && a.id === 'pr-new-action' && a.textContent.trim() === arguments[0]"
                      " && (!arguments[1] || a.matches(':focus-visible'));", text, shown)

    def rows(self, sql, *params):
        return self.app.rows(sql, params, owner=self.device.user_id)

    def wait_rows(self, sql, pred, *params, timeout=15):
        got = []

        def matched():
            got[:] = self.rows(sql, *params)
            return pred(got)
        try:
            wait_until(matched, timeout, "the stored rows", step=0.2)
        except AssertionError:
            raise AssertionError(f"rows never matched: {got}") from None
        return got

    def invoke(self, cmd, args):
        got = self.app.driver.invoke(cmd, args)
        self.assertIn("ok", got, f"{cmd}: {got}")
        return got["ok"]

    def reload_to(self, route, expect):
        """Reloads the dashboard (it reads again what the commands wrote) and opens `route`."""
        self.app.driver.execute("location.reload();")
        self.wait_for("return !!document.querySelector('.nl-shell');", timeout=30)
        self.go(route, expect=expect)

    def card_text(self, selector, *needles):
        """Waits until the element `selector` shows every needle; answers its text."""
        return self.wait_for("const el = document.querySelector(arguments[0]); const t = el ? el.innerText : '';"
                             " return arguments[1].every(n => t.includes(n)) && t;", selector, list(needles))

    def open_sheet(self):
        """Opens the details sheet; after a reload the page may mount once more as the frame settles,
        so the toggle is pressed again until the sheet stays."""
        def stays():
            if not self.app.driver.execute("return !!document.getElementById('project-context');"):
                self.click("Show details")
            return self.app.driver.execute("const s = document.getElementById('project-context');"
                                           " return !!s && s.innerText.includes('Add app');")
        wait_until(stays, 20, "the details sheet open", step=0.2)

    def rules(self):
        return self.rows("SELECT app_name, project_id, trigger_enabled FROM autostart_rules ORDER BY app_name")

    def auto_start(self):
        self.app.press('[role=switch][aria-label="Auto-start"]')

    def tracked_hour(self, project_id=None, app=None):
        """One finished hour ending five minutes ago, on the same local day, through the tracker's commands;
        with `app`, the hour was spent in that application."""
        end = datetime.now(timezone.utc) - timedelta(minutes=5)
        start = end - timedelta(hours=1)
        if start.astimezone().date() != end.astimezone().date():
            start, end = end - timedelta(minutes=1), end + timedelta(minutes=59)
        entry = self.invoke("create_time_entry_local", {"projectId": project_id, "startTime": iso(start)})
        self.invoke("checkpoint_tracking_local", {"id": entry["id"], "duration": 3600, "productiveTime": 3600,
                                                  "idleTime": 0, "breakTime": 0, "endTime": iso(end)})
        self.invoke("update_time_entry_local", {"id": entry["id"], "endTime": iso(end), "duration": 3600,
                                                "productiveTime": 3600, "idleTime": 0, "breakTime": 0,
                                                "status": "FINALIZED", "isActive": False})
        if app:
            self.invoke("insert_app_entry_local", {"timeEntryId": entry["id"], "appName": app, "startTime": iso(start),
                                                   "endTime": iso(end), "duration": 3600, "productiveTime": 3600,
                                                   "idleTime": 0, "breakTime": 0, "projectId": project_id})
        return entry


class Pages(DashboardCase):
    # --- the roads ---------------------------------------------------------------------------
    def test_1_client_project_hour_rate_archive_and_delete(self):
        self.open_dashboard("projects/clients")
        self.wait_text("No clients yet")
        self.click("New client", ".pr-empty")
        self.type_into("dialog[open] input[placeholder='e.g. Northwind Studio']", "Acme")
        # A refused save puts the keyboard on the field that says why.
        email = "dialog[open] input[placeholder='billing@northwind.example']"
        self.type_into(email, "not-an-email")
        self.app.press("dialog[open] button", "Create client")
        self.wait_text("Enter an email address, like name@example.com.")
        self.wait_for("return document.activeElement?.getAttribute('placeholder') === 'billing@northwind.example';")
        for theme in ("light", "dark"):
            self.shoot_in(theme, "client-refused-email")
        self.type_into(email, "")
        self.type_into("dialog[open] input[placeholder='85.00']", "85,5")
        self.app.keys("Return")
        self.wait_text("Acme added. Pick it as the client when you create or edit a project.")
        client = self.wait_rows("SELECT id, name, default_rate FROM clients", lambda r: len(r) == 1)[0]
        self.assertEqual((client["name"], client["default_rate"]), ("Acme", 85.5))
        # The empty card's button gave way to the list: the keyboard is on the heading's New client.
        self.wait_focus_on_new("New client", shown=True)
        # The tabs are named in words, each count apart from its label.
        self.wait_for("return JSON.stringify([...document.querySelectorAll('[role=tab]')].map(t => t.textContent))"
                      " === JSON.stringify(['Projects 0', 'Clients 1']);")
        for theme in ("light", "dark"):
            self.shoot_in(theme, "projects-first-client")

        # A new project with client Acme starts Hourly at the client's rate.
        self.go("projects", expect='[data-page="projects"]')
        self.click("New project")
        # Created without a name: the dialog stays and the keyboard goes back to the field that says why.
        self.click("Create project", "dialog[open]")
        self.wait_text("Give the project a name.")
        self.wait_for("return document.activeElement === document.querySelector(\"dialog[open] input[placeholder='e.g. Brand refresh']\");")
        self.type_into("dialog[open] input[placeholder='e.g. Brand refresh']", "Website")
        self.choose("dialog[open] select", "Acme")
        rate = self.wait_for("const i = document.querySelector('dialog[open] input[inputmode=decimal]');"
                             " return i && i.value === '85.50' && i.value;")
        self.assertEqual(rate, "85.50")
        self.assertTrue(self.app.driver.execute(
            "return [...document.querySelectorAll('dialog[open] [aria-label=\"Billing method\"] button')]"
            ".find(b => b.textContent === 'Hourly').getAttribute('aria-pressed') === 'true';"))
        self.click("Create project", "dialog[open]")
        self.wait_text("Website created. It appears in every picker.")
        project = self.wait_rows("SELECT id, billing_method, rate, client_id FROM projects WHERE name = 'Website'",
                                 lambda r: len(r) == 1)[0]
        self.assertEqual((project["billing_method"], project["rate"], project["client_id"]), ("hourly", 85.5, client["id"]))
        pid = project["id"]

        # The client filter is a menu button of the toolbar's own height, chosen with the X pointer.
        heights = self.wait_for("""
          const t = document.querySelector('.pr-toolbar');
          const h = (sel) => t.querySelector(sel)?.getBoundingClientRect().height;
          const all = [h('.pr-search'), h('.pr-segment'), h('.menu-select-trigger')];
          return all.every(Boolean) && all;""")
        self.assertLessEqual(max(heights) - min(heights), 1, f"search, status and client filter heights {heights}")
        self.app.press('.pr-toolbar [aria-label="Filter projects by client: All clients"]')
        self.wait_for("return !!document.querySelector('[role=menu][aria-label=\"Filter projects by client\"]');")
        for theme in ("dark", "light"):
            self.shoot_in(theme, "projects-client-filter")
        self.app.press("[role=menuitemradio]", "No client")
        self.wait_for("return document.querySelector('.pr-count')?.textContent === '0 projects';")
        self.app.press('.pr-toolbar [aria-label="Filter projects by client: No client"]')
        self.app.press("[role=menuitemradio]", "Acme")
        self.wait_for("return [...document.querySelectorAll('.pr-rows .pr-row')].map(r => r.innerText).join('|').includes('Website');")

        # An hour tracked on it, written through the tracker's own commands.
        entry = self.tracked_hour(pid, app="Figma")
        self.reload_to(f"projects/{pid}", '[data-page="project"]')
        text = self.wait_text("Tracked", "$85.50", "1h")
        self.assertIn("Billable value", text)
        self.assertIn("$85.50", self.app.driver.execute(
            "return document.querySelector('[aria-label=\"Website summary\"]').innerText;"))
        self.assertIn("1h", self.app.driver.execute(
            "return document.querySelector('[aria-label=\"Website summary\"]').innerText;"))

        # The rate edited to 60 reprices the all-time totals.
        self.click("Edit")
        self.type_into("dialog[open] input[inputmode=decimal]", "60")
        self.click("Save changes", "dialog[open]")
        self.wait_rows("SELECT rate FROM projects WHERE id = ?", lambda r: r[0]["rate"] == 60, pid)
        totals = self.wait_rows("SELECT duration, revenue FROM project_entries WHERE project_id = ?",
                                lambda r: len(r) == 1 and abs((r[0]["revenue"] or 0) - 60.0) < 1e-6, pid)
        self.assertEqual(totals[0]["duration"], 3600)
        self.wait_for("return document.querySelector('[aria-label=\"Website summary\"]').innerText.includes('$60.00');")

        # The overview's note, stored as a manual workbook note on the project.
        self.click("Add note")
        self.type_into("textarea[aria-label='Project note']", "Call Acme on Friday")
        self.click("Save note")
        self.wait_text("Saved to your notes", "Call Acme on Friday")
        notes = self.wait_rows("SELECT body, source FROM workbook_notes WHERE project_id = ?", lambda r: len(r) == 1, pid)
        self.assertEqual(notes, [{"body": "Call Acme on Friday", "source": "manual"}])
        # The overview's patterns, top apps; the time entries tab's session log with the hour and its application.
        self.card_text(".nl-activity-heatmap", "Activity through the day", "Track at least three days to reveal an activity window.")
        self.card_text(".nl-active-percent", "Active % over time", "100%")
        heat = self.app.driver.execute("return [...document.querySelectorAll('.nl-activity-heatmap [role=gridcell]')].map(c => +c.dataset.value);")
        self.assertEqual(len(heat), 7 * 24)
        self.assertTrue(59 <= sum(heat) <= 61, heat)  # the hour over one day of each weekday in the last 7 days
        self.card_text(".nl-top-apps", "Detected activity in this project.", "Figma", "1h · 100%")
        self.app.press("#project-tab-sessions")
        self.card_text(".nl-session-log", "1 session · open a row for the details", "1h", "100%")
        self.wait_text("Your time is private: nothing here is shared or invoiced.")
        self.app.press('.nl-session-log button[aria-label^="Show details for"]')
        self.card_text(".nl-session-detail", "1h active", "Figma 1h")
        self.app.press("#project-tab-overview")
        self.card_text(".nl-top-apps", "Figma")

        # The sheet's rules card: auto-start without a rule opens the add menu and writes nothing.
        self.open_sheet()
        self.wait_text("Start Website when an app you choose stays in front for 30 seconds.",
                       "Suggest Website when Figma is in front.")
        self.auto_start()
        self.wait_for("return [...document.querySelectorAll('[role=menuitem]')].some(b => b.innerText.includes('Another app'));")
        self.assertEqual(self.rules(), [])
        self.app.keys("Escape")
        self.click("Hide details")

        # Two rules made in Settings: Slack starts the current project, Zoom starts Studio.
        studio = self.invoke("create_project_local", {"name": "Studio"})["id"]
        self.invoke("upsert_app_rule_local", {"appName": "Slack", "triggerEnabled": True})
        zoom = self.invoke("upsert_app_rule_local", {"appName": "Zoom", "triggerEnabled": True})["id"]
        self.invoke("set_app_rule_project_local", {"id": zoom, "projectId": studio})
        self.reload_to(f"projects/{pid}", '[data-page="project"]')
        self.open_sheet()
        self.click("Add app")
        items = self.wait_for("const i = [...document.querySelectorAll('[role=menuitem]')];"
                              " return i.length === 3 && i.map(b => b.innerText.replace(/\\s+/g, ' ').trim());")
        self.assertEqual(sorted(items[:2]) + items[2:], ["Slack Starts the current project now", "Zoom Starts Studio now",
                                                         "Another app Add it in Settings"])
        # Binding Slack: it starts Website, and triggers (a project without rules takes new ones on).
        self.click("Slack", "[role=menu]")
        self.wait_text("Slack now starts Website.", "Start Website when Slack stays in front for 30 seconds.")
        self.wait_rows("SELECT app_name FROM autostart_rules WHERE project_id = ?", lambda r: len(r) == 1, pid)
        self.assertEqual(self.rules(), [{"app_name": "Slack", "project_id": pid, "trigger_enabled": 1},
                                        {"app_name": "Zoom", "project_id": studio, "trigger_enabled": 1}])
        # Auto-start off stops every rule of the project.
        self.auto_start()
        self.wait_text("Auto-start is off for Website.")
        self.wait_rows("SELECT trigger_enabled FROM autostart_rules WHERE app_name = 'Slack'",
                       lambda r: r == [{"trigger_enabled": 0}])
        # Zoom moves from Studio and takes the card's state (off).
        self.click("Add app")
        self.click("Zoom", "[role=menu]")
        self.wait_text("Zoom now starts Website.")
        self.wait_for("const t = document.body.innerText; return ['Slack or Zoom', 'Zoom or Slack']"
                      ".some(apps => t.includes(`Start Website when ${apps} stays in front for 30 seconds.`));")
        self.wait_rows("SELECT project_id, trigger_enabled FROM autostart_rules WHERE app_name = 'Zoom'",
                       lambda r: r == [{"project_id": pid, "trigger_enabled": 0}])
        # On again: both rules trigger.
        self.auto_start()
        self.wait_text("Auto-start is on for Website.")
        self.wait_rows("SELECT trigger_enabled FROM autostart_rules WHERE project_id = ?",
                       lambda r: r == [{"trigger_enabled": 1}] * 2, pid)
        # Removing Slack gives it back to the current project; it keeps triggering.
        self.click("Remove Slack")
        self.wait_text("Slack now starts your current project.", "Start Website when Zoom stays in front for 30 seconds.")
        self.wait_rows("SELECT project_id FROM autostart_rules WHERE app_name = 'Slack'", lambda r: r == [{"project_id": None}])
        self.assertEqual(self.rules(), [{"app_name": "Slack", "project_id": None, "trigger_enabled": 1},
                                        {"app_name": "Zoom", "project_id": pid, "trigger_enabled": 1}])
        self.click("Hide details")

        # Archive says the time is kept and lists it under Archived.
        self.click("More project actions")
        self.click("Archive project")
        self.wait_text("It has 1h tracked. Archiving hides it from pickers and keeps every record")
        self.click("Archive", "dialog[open]")
        self.wait_text("Website archived. Every hour is kept.")
        self.wait_rows("SELECT status FROM projects WHERE id = ?", lambda r: r[0]["status"] == "archived", pid)
        self.go("projects", expect='[data-page="projects"]')
        self.click("Archived")
        self.wait_for("return !!document.querySelector('button[aria-label=\"Open Website\"].is-archived');")

        # Delete moves its hour to Unassigned, with one delete event queued.
        self.go(f"projects/{pid}", expect='[data-page="project"]')
        self.click("More project actions")
        self.click("Delete project")
        self.wait_text("Its 1h stay in your totals as Unassigned and stop counting as billable. This cannot be undone.")
        self.click("Delete", "dialog[open]")
        self.wait_text("Website deleted. 1h moved to Unassigned.")
        # Back on the list the keyboard is on its New project, not on the page body.
        self.wait_focus_on_new("New project")
        for theme in ("light", "dark"):
            self.shoot_in(theme, "projects-after-delete")
        self.assertEqual(self.rows("SELECT id FROM projects WHERE id = ?", pid), [])
        self.assertEqual(self.rows("SELECT project_id FROM time_entries WHERE id = ?", entry["id"]), [{"project_id": None}])
        events = self.rows("SELECT operation FROM sync_outbox WHERE entity_type = 'project' AND entity_id = ? "
                           "AND operation = 'delete'", pid)
        self.assertEqual(len(events), 1, events)
        self.wait_text("Projects", "Time and billable value")

    def test_2_archiving_the_tracked_project_is_refused(self):
        self.open_dashboard("projects")
        self.click("New project")
        self.type_into("dialog[open] input[placeholder='e.g. Brand refresh']", "Live")
        self.click("Create project", "dialog[open]")
        pid = self.wait_rows("SELECT id FROM projects WHERE name = 'Live'", lambda r: len(r) == 1)[0]["id"]
        self.go(f"projects/{pid}", expect='[data-page="project"]')
        # Tracking starts elsewhere (an auto-start rule, the tracker window) while the archive and then the
        # delete dialog are open: the store refuses both and the page says so with the project's name.
        self.click("More project actions")
        self.click("Archive project")
        self.wait_text("Archive Live?")
        running = self.invoke("create_time_entry_local", {"projectId": pid, "startTime": iso(datetime.now(timezone.utc))})
        self.click("Archive", "dialog[open]")
        self.wait_text("Live is being tracked. Stop or switch first.")
        self.click("More project actions")
        self.click("Delete project")
        self.wait_text("Delete Live?")
        self.click("Delete", "dialog[open]")
        self.wait_for("return !document.querySelector('dialog[open]');")
        self.assertEqual(self.rows("SELECT status FROM projects WHERE id = ?", pid), [{"status": "active"}])
        self.assertEqual(self.rows("SELECT COUNT(*) AS n FROM sync_outbox WHERE entity_type = 'project' AND entity_id = ?"
                                   " AND operation = 'delete'", pid), [{"n": 0}])
        end = datetime.now(timezone.utc)
        self.invoke("update_time_entry_local", {"id": running["id"], "endTime": iso(end), "duration": 1, "productiveTime": 1,
                                                "idleTime": 0, "breakTime": 0, "status": "FINALIZED", "isActive": False})
        # Tracked from this page: the menu itself withholds archive and delete.
        self.click("More project actions")
        self.click("Start tracking")
        self.wait_rows("SELECT status FROM time_entries WHERE project_id = ? AND status = 'RUNNING'",
                       lambda r: len(r) == 1, pid, timeout=20)
        # The menu offers neither archive nor delete while it runs (once the relay says so).
        hints = []

        def tracking_now():
            hints[:] = self.menu_items("More project actions")
            return any("Tracking now" in h[0] for h in hints)
        wait_until(tracking_now, 20, "the menu saying Tracking now", step=0.5)
        self.assertTrue(any("Archive project" in h[0] and "Stop or switch first" in h[0] and h[1] for h in hints), hints)
        self.assertTrue(any("Delete project" in h[0] and "Stop or switch first" in h[0] and h[1] for h in hints), hints)
        # And the store itself refuses it with the text the page recognises.
        got = self.app.driver.invoke("archive_project_local", {"id": pid})
        self.assertEqual(got.get("err"), "This project is being tracked. Stop or switch first.")
        self.assertEqual(self.rows("SELECT status FROM projects WHERE id = ?", pid), [{"status": "active"}])

def local_monday():
    today = datetime.now().astimezone().date()
    return (today - timedelta(days=today.weekday())).isoformat()


class Leaderboard(DashboardCase):
    """The board against the service: the device's account and two others."""
    LIFETIME = 100  # seconds: the first access token expires while the board is open

    def other_account(self, email, name, country, minutes, days):
        CLOUD.create_user(email, "password123")
        status, session = http(CLOUD, "POST", "/auth/v1/token?grant_type=password",
                               {"email": email, "password": "password123"},
                               headers={"X-Supabase-Api-Version": "2024-01-01"})
        self.assertEqual(status, 200, session)
        for fn, args in (("leaderboard_join", {"p_name": name, "p_country": country}),
                         ("leaderboard_submit", {"p_week": local_monday(), "p_minutes": minutes, "p_days": days})):
            status, body = http(CLOUD, "POST", f"/rest/v1/rpc/{fn}", args, token=session["access_token"],
                                headers={"Content-Profile": "public"})
            self.assertEqual((status, body), (200, True), fn)

    def member(self):
        return CLOUD.sql(f"SELECT display_name, coalesce(country, ''), renamed_at IS NOT NULL FROM leaderboard_members "
                         f"WHERE user_id = '{self.device.user_id}'")

    def refresh_grants(self):
        return [r for r in CLOUD.requests() if r.get("path") == "/auth/v1/token" and "refresh_token" in (r.get("query") or "")]

    def tearDown(self):
        CLOUD.token_lifetime(3600)
        super().tearDown()

    def fits_a_small_window(self):
        """The dashboard made 800 x 600 (the window's size is the fixture, set through the shell as the
        window manager would): the page fits its card's width, nothing cut at its right edge; then
        maximised again."""
        for cmd, args in (("plugin:window|unmaximize", {}), ("plugin:window|set_size", {"value": {"type": "Logical", "data": {"width": 800, "height": 600}}})):
            self.assertEqual(self.app.driver.invoke(cmd, {"label": "dashboard", **args}), {"ok": None}, cmd)
        wait_until(lambda: self.app.driver.execute("return window.innerWidth <= 800;"), 10, "the dashboard 800 px wide")
        cut = """
          const card = document.querySelector('.lb-page').closest('main') || document.querySelector('.lb-page').parentElement;
          const edge = card.getBoundingClientRect().right;
          const wide = [...document.querySelectorAll('.lb-page *')].filter((el) => el.getClientRects().length && el.getBoundingClientRect().right > edge + 0.5);
          return {scroll: card.scrollWidth - card.clientWidth, wide: wide.slice(0, 5).map((el) => el.tagName.toLowerCase() + '.' + el.className)};"""
        # Read once the page has laid itself out at that width (two frames after the resize reached it).
        self.app.driver.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
        got = self.app.driver.execute(cut)
        for theme in ("dark", "light"):
            self.shoot_in(theme, "leaderboard-800")
        self.assertEqual(got, {"scroll": 0, "wide": []}, "the leaderboard in an 800 x 600 window")
        self.assertEqual(self.app.driver.invoke("plugin:window|maximize", {"label": "dashboard"}), {"ok": None})
        wait_until(lambda: self.app.driver.execute("return window.innerWidth > 1000;"), 10, "the dashboard maximised again")

    def test_join_rank_rename_leave_offline_and_sign_out(self):
        tag = self.device.user_id[:8]
        self.other_account(f"ann-{tag}@example.com", "Ann Lee", "DE", 900, 2)
        self.other_account(f"bob-{tag}@example.com", "Bob", None, 30, 1)
        CLOUD.token_lifetime(self.LIFETIME)
        CLOUD.clear_requests()
        self.app = self.device.launch(DESKTOP, APP)
        self.wait_text("Not tracking")
        restored_at = time.monotonic()
        self.tracked_hour()
        self.open_dashboard("leaderboard")

        # Signed in here too: the board of two, and the join card.
        self.wait_text("Join the leaderboard", "The podium fills once three people have joined.", "2 of 3 this week.")
        # Each row's time reads on one line at the row's end.
        self.assertEqual(self.app.driver.execute(ROW_TIMES), [["15h 00m", 1], ["30m", 1]])
        for theme in ("dark", "light"):
            self.shoot_in(theme, "leaderboard-thin")
        self.fits_a_small_window()
        self.type_into("input[placeholder='A name or a pseudonym']", "Dana D")
        # The country picker: its search takes the focus, typing narrows the list, Enter picks the first.
        self.click("Don't show")
        self.wait_for("return document.activeElement && document.activeElement.getAttribute('aria-label') === 'Find a country';")
        self.type_into("input[aria-label='Find a country']", "germ")
        self.wait_for("const o = [...document.querySelectorAll('[role=option]')];"
                      " return o.length === 1 && o[0].innerText.includes('Germany');")
        self.app.keys("Return")
        self.wait_for("return !document.querySelector('[role=dialog][aria-label=Country]')"
                      " && document.querySelector('.lb-country button').innerText.includes('Germany · DE');")
        self.click("Join the leaderboard")
        self.wait_text("You\u2019re on the leaderboard as Dana D.", "You're on the leaderboard")
        # The entry card that took the join card's place holds the focus the press left there.
        self.wait_for(FOCUS_IN, ".lb-entry")
        self.assertEqual(self.member(), [["Dana D", "DE", "f"]])
        # The entry card's chip is as wide as its word, not the card.
        chip, room = self.app.driver.execute(CHIP_ROOM)
        self.assertEqual(chip, "Joined")
        self.assertLessEqual(room, 20, "the chip's width beyond its text")
        for theme in ("dark", "light"):
            self.shoot_in(theme, "leaderboard-joined")
        self.assertEqual(CLOUD.sql(f"SELECT active_minutes, days_counted FROM leaderboard_weeks WHERE user_id = "
                                   f"'{self.device.user_id}' AND week = '{local_monday()}'"), [["60", "1"]])
        # Ranked by active minutes, the podium full.
        podium = self.wait_for("const s = [...document.querySelectorAll('[aria-label=\"Top three\"] .lb-step[aria-label]')];"
                               " return s.length === 3 && s.map(x => x.getAttribute('aria-label'));")
        self.assertEqual(sorted(podium), ["Rank 1: Ann Lee, 15 hours", "Rank 2: Dana D, you, 1 hour",
                                          "Rank 3: Bob, 30 minutes"])
        self.wait_text("3 people on the board")

        # A rename, then a second one the same day is refused; the first name stays.
        self.click("Change name")
        self.type_into(".lb-join input[placeholder='A name or a pseudonym']", "Dana E")
        self.click("Save")
        self.wait_text("You appear as Dana E now.")
        self.wait_for(FOCUS_IN, ".lb-entry")
        self.assertEqual(self.member(), [["Dana E", "DE", "t"]])
        self.click("Change name")
        self.type_into(".lb-join input[placeholder='A name or a pseudonym']", "Dana F")
        self.click("Save")
        self.wait_text("You can change your name once a day.")
        self.assertEqual(self.member(), [["Dana E", "DE", "t"]])
        self.click("Cancel", ".lb-join")
        self.wait_for(FOCUS_IN, ".lb-entry")

        # Leave removes the entry at once.
        self.click("Leave")
        self.click("Leave the leaderboard")
        self.wait_text("You left the leaderboard. Your entry was removed.", "Join the leaderboard")
        # The join card back in the entry card's place: its name field holds the focus.
        self.wait_for(FOCUS_IN, ".lb-join input[placeholder='A name or a pseudonym']")
        # No membership stays; the name and country go, and the day's rename stays counted (so leaving
        # and joining again does not reset the once-a-day limit).
        self.assertEqual(CLOUD.sql(f"SELECT count(*) FROM leaderboard_members WHERE user_id = '{self.device.user_id}' "
                                   f"AND left_at IS NULL"), [["0"]])
        self.assertEqual(self.member(), [["", "", "t"]])
        self.assertEqual(CLOUD.sql(f"SELECT count(*) FROM leaderboard_weeks WHERE user_id = '{self.device.user_id}'"),
                         [["0"]])

        # The service away: the board says offline; back, after the first token expired, it loads
        # again with the token main refreshed.
        CLOUD.stop_service()
        try:
            self.click("Last week")
            self.wait_text("You're offline.", "The leaderboard needs a connection.")
        finally:
            CLOUD.start_service()
        expired = restored_at + self.LIFETIME + 5
        while time.monotonic() < expired:
            time.sleep(min(1.0, expired - time.monotonic()))
        self.click("Try again")
        self.wait_text("Around the world, last week.", timeout=40)
        grants = self.refresh_grants()
        self.assertTrue(grants, "no token was refreshed")
        self.assertEqual({g["status"] for g in grants}, {200}, grants)
        rpcs = [r for r in CLOUD.requests() if r.get("path", "").startswith("/rest/v1/rpc/")]
        self.assertEqual([r for r in rpcs if r["status"] != 200], [], rpcs)

        # Signing out in the tracker window signs the dashboard out. The tracker then closes the dashboard,
        # so the dashboard notes what it showed where the tracker window can read it (one origin, one storage).
        self.app.driver.execute("""
          const seen = () => document.body.innerText.includes('Sign in to Vantory to see the leaderboard.')
            && localStorage.setItem('e2e-dashboard-signed-out', '1');
          new MutationObserver(seen).observe(document.body, { childList: true, subtree: true, characterData: true });""")
        self.app.driver.switch_to(self.main_window)
        self.app.driver.execute("localStorage.removeItem('e2e-dashboard-signed-out');"
                                " window.__vantory.emitTo('main', 'auth:request-signout', null);")
        self.wait_for("return localStorage.getItem('e2e-dashboard-signed-out') === '1';")
        # The lent tokens never reach the log.
        self.assertNotIn("eyJ", self.app.app_log())

    def test_no_cloud_address(self):
        CLOUD.clear_requests()
        self.app = self.device.launch(DESKTOP, APP, env={"VANTORY_CLOUD_URL": ""})
        self.wait_text("This build can\u2019t")
        before = set(self.app.driver.window_handles())
        self.invoke("plugin:window|create", {"options": {
            "label": "dashboard", "url": "app://localhost/?view=dashboard&page=leaderboard",
            "title": "Vantory Dashboard", "width": 1280, "height": 820, "visible": True, "decorations": False}})
        self.app.switch_to_new_window(before)
        # Every window of a build without its cloud address shows the misconfigured-build screen.
        self.wait_text("This build can\u2019t", "CFG-MISSING")
        DESKTOP.shoot("projects-no-cloud-address-dashboard-light")
        self.app.driver.execute("localStorage.setItem('vantory-theme', 'dark'); location.reload();")
        self.wait_for("return document.documentElement.dataset.theme === 'dark' && !!document.querySelector('.system-screen');",
                      timeout=30)
        # Shot once its fonts are in and two frames drawn.
        self.app.driver.execute_async("const done = arguments[arguments.length - 1]; document.fonts.ready.then(() =>"
                                      " requestAnimationFrame(() => requestAnimationFrame(() => done(true))));")
        DESKTOP.shoot("projects-no-cloud-address-dashboard-dark")
        self.assertFalse(self.app.driver.execute("return !!document.querySelector('.nl-shell');"))
        self.assertEqual(CLOUD.requests(), [])


if __name__ == "__main__":
    sys.exit(main("projects end-to-end tests"))
