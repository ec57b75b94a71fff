"""The tracker window in the real app under Xvfb, from the signed-in device:
the popup at launch, the core button, the project picker, a break asked for
from the widget and back to work, the tray and the shortcut, quit while
tracking and a suspend while tracking, a close at once after launch that sticks, a sign-in on a new device that restores before the
tracker, and the re-consent screen holding the tray, the shortcut and the
widget until agreed (or until the restore brings an agreement made on another
device). Every road acts through the harness (X clicks and keys) and reads the stored rows back.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_tracker.py --app build/test/vantory \
         --host build/test/vantory-host --cloud build/test/vantory-cloud
"""
import contextlib
import os
import re
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import HOLD_TIMERS, SEEN_STATES, TEXT, AppSession, fixture_write, rows as stored_rows, wait_until  # noqa: E402
from desktop import SYSTEM_PYTHON  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
from signed_in_device import CONSENT_VERSION, cloud_env, host_calls  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)


@contextlib.contextmanager
def probe_window():
    """A normal window of another program (system python3), mapped; yields its X id."""
    probe = subprocess.Popen([SYSTEM_PYTHON, os.path.join(os.path.dirname(os.path.abspath(__file__)), "probe_window.py"),
                              "normal", "200", "200", "400", "300"],
                             env=DESKTOP.env, stdout=subprocess.PIPE, text=True)
    try:
        probe.stdout.readline()
        yield DESKTOP.wait_window("vantory-probe-normal")
    finally:
        probe.terminate()
        probe.wait(10)
        probe.stdout.close()


# The popup placed: its card size, centred on the screen.
PLACED = """return innerWidth === 372 && Math.abs(screenX - (screen.width - outerWidth) / 2) <= 2
  && Math.abs(screenY - (screen.height - outerHeight) / 2) <= 2;"""


def parse_time(text):
    return datetime.fromisoformat(text.replace("Z", "+00:00"))


class TrackerRoads(DeviceCase):
    """One signed-in device with two projects; each test launches the app on it."""

    def setUp(self):
        super().setUp()
        env = self.device.env(DESKTOP)
        alpha, beta = host_calls(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"}),
                                             ("create_project_local", {"name": "Beta", "color": "#3B82F6"})])
        self.alpha, self.beta = alpha["id"], beta["id"]
        self.extra_env = {}

    def launch(self):
        self.app = self.device.launch(DESKTOP, APP, env=self.extra_env)
        self.wait_text("Not tracking", "Total hours today")
        # The projects arrive a moment after the popup; until then the pill reads "Select Project".
        wait_until(lambda: self.pill_name() in ("Alpha", "Beta"), 15, "a project in the pill")
        return self.app

    # --- helpers ---------------------------------------------------------------------
    def press(self, label):
        """An X click on the enabled button showing or labelled `label`."""
        return self.app.press("button", text=label)

    def database(self, root=None):
        return os.path.join(root or self.device.root, "data", "Vantory", "profiles", self.device.user_id, "data.db")

    def rows(self, sql=None, *params, root=None):
        """The stored time entries in start order (or what `sql` reads) of the device's profile."""
        return stored_rows(self.database(root), sql or (
            "SELECT id, project_id, template_id, status, start_time, end_time, duration, productive_time, "
            "idle_time, break_time FROM time_entries ORDER BY start_time"), params)

    def wait_rows(self, pred, timeout=15, sql=None):
        got = []

        def matched():
            got[:] = self.rows(sql)
            return pred(got)
        try:
            wait_until(matched, timeout, "the stored rows")
        except AssertionError:
            raise AssertionError(f"stored rows never matched: {got}\n--- log:\n{self.app.app_log()[-3000:]}") from None
        return got

    def assert_finalized(self, row):
        self.assertEqual(row["status"], "FINALIZED")
        self.assertIsNotNone(row["end_time"])
        self.assertEqual(row["duration"], row["productive_time"] + row["idle_time"] + row["break_time"])

    def tray_shape(self):
        return [e.get("label") for e in self.app.tray.entries() if e.get("visible", True) and e.get("type") != "separator"]

    def wait_tray(self, label, timeout=15):
        return wait_until(lambda: (lambda shape: label in shape and shape)(self.tray_shape()), timeout,
                          f"the tray showing {label!r}", step=0.2)

    def role_windows(self, role):
        """The visible windows whose WM_WINDOW_ROLE is `role` ("main" the tracker, "mini" the widget)."""
        return [w for w in DESKTOP.windows_named("Vantory")
                if f'"{role}"' in DESKTOP.run("xprop", "-id", str(w), "WM_WINDOW_ROLE", check=False)]

    def wait_main_window(self, visible=True, timeout=15):
        found = wait_until(lambda: (lambda f: (bool(f) == visible) and (f or [None]))(self.role_windows("main")),
                           timeout, f"the tracker window {'shown' if visible else 'gone'}")
        return found[0]

    def wait_tray_start(self):
        return wait_until(lambda: (lambda shape: any((label or "").startswith("Start tracking \u00b7 ") for label in shape)
                                   and shape)(self.tray_shape()), 30, "a start offered in the tray", step=0.2)

    def wait_for(self, script, timeout=30):
        wait_until(lambda: self.app.driver.execute(script), timeout, f"the page meeting {script!r}")

    def pill_name(self):
        return self.app.driver.execute("return document.querySelector('.tracker-popup__project-name')?.textContent;")

    def pick(self, name):
        """Opens the project picker by an X click on the pill and picks `name` by a click."""
        self.app.press(".tracker-popup__pill")
        self.app.press("[role=menuitemradio]", text=name)



class Tracker(TrackerRoads):
    # --- roads --------------------------------------------------------------------------
    def test_1_launch_lands_on_the_popup_sized_372_by_614_with_the_tray_and_the_shortcut(self):
        self.launch()
        DESKTOP.wait_window("Vantory")
        # The widget window may carry the same title: the popup is the one whose role is "main".
        wid = self.wait_main_window(timeout=10)
        wait_until(lambda: DESKTOP.geometry(wid)[2:] == (372, 614), 10, "the popup at 372 x 614")
        role = DESKTOP.run("xprop", "-id", str(wid), "WM_WINDOW_ROLE")
        self.assertIn('"main"', role)
        active = self.app.driver.execute("return document.querySelector('.tracker-popup__project-name').textContent;")
        self.assertIn(active, ("Alpha", "Beta"))
        self.wait_tray(f"Start tracking \u00b7 {active}")
        status = self.app.driver.invoke("get_global_shortcut_status")["ok"]
        self.assertTrue(status["registered"], status)
        self.assertEqual(self.rows(), [])

    def test_2_the_core_button_starts_one_running_row_and_stop_finalizes_it(self):
        self.launch()
        self.assertEqual(self.brand_mark(), {"stage": "4", "lit": "false", "name": "Vantory"})
        # A double click on the candle makes one row: its second click is ignored while the first
        # one's start runs (the busy button takes no act; the presses are counted as the
        # pointer is released), or stops the entry it made when that start was done first.
        self.app.driver.execute("window.__clicks = 0; document.addEventListener('pointerup', () => window.__clicks++, true);")
        self.app.press("button.tracker-popup__core", text="Start tracking", clicks=2)
        settled = ("return window.__clicks >= 2 && document.querySelector('button.tracker-popup__core')"
                   ".getAttribute('aria-disabled') !== 'true';")
        wait_until(lambda: self.app.driver.execute(settled) and self.rows(), 15, "both clicks taken, a row and the button free")
        rows = self.rows()
        self.assertEqual(len(rows), 1, rows)
        if rows[0]["status"] == "FINALIZED":
            self.app.press("button.tracker-popup__core", text="Start tracking")
            self.wait_rows(lambda r: len(r) == 2 and r[1]["status"] == "RUNNING")
        self.wait_text("Live session")
        running = self.wait_rows(lambda r: r and r[-1]["status"] == "RUNNING")[-1]
        shown = self.app.driver.execute("return document.querySelector('.tracker-popup__project-name').textContent;")
        self.assertEqual(running["project_id"], {"Alpha": self.alpha, "Beta": self.beta}[shown])
        self.assertEqual(running["template_id"], "pomodoro")
        # The brand strip's small candle is lit while the session is live.
        self.assertEqual(self.brand_mark(), {"stage": "4", "lit": "true", "name": "Vantory"})
        time.sleep(3)  # a session of some seconds: its stored duration is checked below
        # The candle stops it.
        self.app.press("button.tracker-popup__core", text="Stop tracking", middle=True)
        self.wait_text("Not tracking")
        rows = self.wait_rows(lambda r: r and r[-1]["status"] == "FINALIZED")
        self.assertEqual(rows[-1]["id"], running["id"])
        self.assert_finalized(rows[-1])
        self.assertGreaterEqual(rows[-1]["duration"], 2)
        self.assertEqual(self.brand_mark()["lit"], "false")

    def brand_mark(self):
        return self.app.driver.execute("""
          const mark = document.querySelector('.tracker-popup__brand .candle');
          return mark && {stage: mark.dataset.stage, lit: mark.dataset.lit,
                          name: document.querySelector('.tracker-popup__brand').textContent};""")

    def test_3_the_picker_switches_while_tracking(self):
        self.launch()
        self.press("Start tracking")
        first = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")[0]
        time.sleep(2)  # some time on the first project before the switch
        other = "Beta" if first["project_id"] == self.alpha else "Alpha"
        # Every state the popup draws on the way: the switch goes from the one project to the
        # other, with no "Not tracking" between them.
        self.app.driver.execute(SEEN_STATES)
        self.pick(other)
        rows = self.wait_rows(lambda r: len(r) == 2 and r[1]["status"] == "RUNNING")
        self.assertEqual(rows[0]["id"], first["id"])
        self.assert_finalized(rows[0])
        self.assertEqual(rows[1]["project_id"], {"Alpha": self.alpha, "Beta": self.beta}[other])
        self.assertEqual(rows[1]["template_id"], first["template_id"])
        wait_until(lambda: self.app.driver.execute(
            "return document.querySelector('.tracker-popup__project-name').textContent;") == other, 15, "the new project shown")
        seen = self.app.driver.execute("return window.__states;")
        self.assertNotIn("Not tracking", seen, f"the popup showed the stopped state during the switch: {seen}")
        self.assertIn("Live session", seen)

    def test_23_a_break_from_the_widget_outside_a_focus_session_and_back_to_work_never_show_not_tracking(self):
        self.launch()
        before = set(self.app.driver.window_handles())
        self.press("Start tracking")
        [work] = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")
        project = self.pill_name()
        # Fixture: the tracker window's focus session leaves the widget's break to the tracker, as
        # for a running entry that no session follows (else the session takes it as its own break).
        self.app.driver.execute("""window.addEventListener('candle:focus-session-action', (e) => {
          if (e.detail && e.detail.type === 'start-break') e.stopImmediatePropagation(); }, true);""")
        time.sleep(2)  # some seconds on the work entry before the break
        self.app.press('button[aria-label="Close popup"]')
        self.app.switch_to_new_window(before, label="mini")
        wait_until(lambda: self.app.driver.execute(
            "return document.querySelector('.mini-pill__name')?.textContent;") == project, 30, "the widget's pill on the project")
        entries = ("SELECT id, project_id, entry_type, status, end_time, duration, productive_time, idle_time, break_time "
                   "FROM time_entries ORDER BY start_time")

        # The break: the work entry ends and a break entry starts, and the pill goes from the project
        # to the break with no "Not tracking" between them.
        self.app.driver.execute(SEEN_STATES, ".mini-pill__name")
        self.app.press(".mini-pill")
        self.app.press('button[aria-label="Take a break"]')
        rows = self.wait_rows(lambda r: len(r) == 2 and r[1]["status"] == "RUNNING", sql=entries)
        self.assertEqual(rows[0]["id"], work["id"])
        self.assert_finalized(rows[0])
        self.assertEqual((rows[0]["entry_type"], rows[1]["entry_type"]), ("work", "break"))
        self.assertEqual(rows[1]["project_id"], work["project_id"])
        wait_until(lambda: self.app.driver.execute("return document.querySelector('.mini-pill__name')?.textContent;") == "Break",
                   15, "the widget on its break")
        seen = self.app.driver.execute("return window.__states;")
        self.assertNotIn("Not tracking", seen, f"the widget showed the stopped state on the way to the break: {seen}")
        self.assertEqual(seen[0], project, seen)

        # Back to work before the break is over: the break entry ends and a work entry on the same
        # project starts, again with no "Not tracking" between them.
        self.app.driver.execute(SEEN_STATES, ".mini-pill__name")
        self.app.press(".mini-pill")
        self.app.press('button[aria-label="Back to work"]')
        rows = self.wait_rows(lambda r: len(r) == 3 and r[2]["status"] == "RUNNING", sql=entries)
        self.assertEqual(rows[1]["status"], "FINALIZED")
        self.assert_finalized(rows[1])
        self.assertEqual(rows[1]["break_time"], rows[1]["duration"])
        self.assertEqual((rows[2]["entry_type"], rows[2]["project_id"]), ("work", work["project_id"]))
        wait_until(lambda: self.app.driver.execute("return document.querySelector('.mini-pill__name')?.textContent;") == project,
                   15, "the widget back on the project")
        seen = self.app.driver.execute("return window.__states;")
        self.assertNotIn("Not tracking", seen, f"the widget showed the stopped state on the way back to work: {seen}")
        self.assertEqual(seen[0], "Break", seen)

    def test_4_tray_slot_and_tray_stop_and_the_shortcut_toggles_once_per_press(self):
        self.launch()
        active = self.app.driver.execute("return document.querySelector('.tracker-popup__project-name').textContent;")
        other = "Beta" if active == "Alpha" else "Alpha"
        self.wait_tray(other)
        self.app.tray.click(other)
        rows = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")
        self.assertEqual(rows[0]["project_id"], {"Alpha": self.alpha, "Beta": self.beta}[other])
        self.wait_tray(f"Stop tracking \u00b7 {other}")
        self.app.tray.click(f"Stop tracking \u00b7 {other}")
        rows = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "FINALIZED")
        self.assert_finalized(rows[0])
        self.wait_tray(f"Start tracking \u00b7 {other}")
        self.app.listen("tracking:request-toggle")
        toggles = lambda: len([e for e in self.app.seen() if e["name"] == "tracking:request-toggle"])  # noqa: E731
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        self.wait_rows(lambda r: len(r) == 2 and r[1]["status"] == "RUNNING")
        time.sleep(1.5)  # a hand's pause, past the shortcut's debounce, before the next press
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        self.wait_rows(lambda r: len(r) == 2 and r[1]["status"] == "FINALIZED")
        # A third press after a pause: once its toggle is heard, every toggle the first two gave has come.
        time.sleep(1.5)
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        self.app.wait_seen("tracking:request-toggle", count=3)
        self.assertEqual(toggles(), 3, "one toggle per press")
        rows = self.wait_rows(lambda r: len(r) == 3 and r[2]["status"] == "RUNNING")
        self.assertEqual([r["status"] for r in rows], ["FINALIZED", "FINALIZED", "RUNNING"], "one toggle per press")

    def test_5_open_dashboard_twice_gives_one_window_shown_on_its_ready_signal(self):
        self.launch()
        before = set(self.app.driver.window_handles())
        # The 3 s show deadline is held until the window is shown: on a loaded machine the page may
        # take longer than that to be ready, and the road checks the ready signal, not the machine.
        self.app.driver.execute(HOLD_TIMERS, 3000)
        # Measured in the page: the clicks, the ready signal and the first "visible" answer on one clock.
        self.app.driver.execute("""
          const v = window.__vantory;
          let readyAt = null, readyFrom = null, clicked = null;
          v.listen('dashboard:ready', (_p, meta) => { if (readyAt === null) { readyAt = performance.now(); readyFrom = meta && meta.source; } });
          const finish = (shown) => {
            const held = window.__held.taken;
            window.__held.release();
            window.__opened = {shown, ready: readyAt === null ? null : readyAt - clicked, readyFrom, held};
          };
          const poll = async () => {
            while (performance.now() - clicked < 30000) {
              if (await v.invoke('plugin:window|is_visible', {label: 'dashboard'}).catch(() => false))
                return finish(performance.now() - clicked);
              await new Promise((r) => setTimeout(r, 20));
            }
            finish(null);
          };
          document.addEventListener('click', (e) => {
            if (clicked === null && e.target.closest('button[aria-label="Open dashboard"]')) { clicked = performance.now(); poll(); }
          }, true);""")
        self.app.press("button[aria-label='Open dashboard']", clicks=2)
        got = wait_until(lambda: self.app.driver.execute("return window.__opened;"), 45, "the dashboard shown or given up")
        self.assertIsNotNone(got["shown"], "the dashboard was never shown")
        print(f"\nFIGURE open dashboard: ready {got['ready'] or 0:.0f} ms, shown {got['shown']:.0f} ms", file=sys.stderr)
        self.assertGreaterEqual(got["held"], 1, f"the show deadline is set as the window opens: {got}")
        self.assertIsNotNone(got["ready"], f"shown before its ready signal: {got}")
        self.assertLessEqual(got["ready"], got["shown"])
        self.assertEqual(got["readyFrom"], "dashboard")
        labels = self.app.driver.invoke("plugin:window|get_all_windows")["ok"]
        self.assertEqual(labels.count("dashboard"), 1)
        # The dashboard lies over the popup now: the tray brings the popup forward, and its button
        # opens no second window.
        self.app.tray.click("Open Vantory")
        popup = self.app.x_window()
        self.app._wait_focus(popup, "the popup brought forward")
        self.app.press("button[aria-label='Open dashboard']")
        dashboard = wait_until(lambda: next(iter(DESKTOP.windows_named("Vantory Dashboard")), None), 15,
                               "the dashboard's X window")
        # The open dashboard is reused: it takes the X input focus (a second window would be made hidden).
        self.app._wait_focus(dashboard, "the dashboard brought forward")
        self.assertEqual(self.app.driver.invoke("plugin:window|get_all_windows")["ok"].count("dashboard"), 1)
        self.a_tray_start_reaches_the_open_dashboard_at_once(before)

    def a_tray_start_reaches_the_open_dashboard_at_once(self, before):
        """A start from the tray is sent to the dashboard as it happens, not with the next second's snapshot."""
        main = self.app.switch_to_new_window(before, label="dashboard")
        self.app.driver.execute("""
          window.__snapshots = [];
          window.__vantory.listen('tracking:live-snapshot', (p) =>
            window.__snapshots.push({at: Date.now(), tracking: Boolean(p && p.isTracking), entryId: p && p.entryId}));""")
        self.app.driver.switch_to(main)
        active = self.app.driver.execute("return document.querySelector('.tracker-popup__project-name').textContent;")
        self.wait_tray(f"Start tracking \u00b7 {active}")
        clicked = time.time() * 1000
        self.app.tray.click(f"Start tracking \u00b7 {active}")
        row = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")[0]
        self.app.switch_to_new_window(before, label="dashboard")
        first = wait_until(lambda: next((x for x in self.app.driver.execute("return window.__snapshots;") if x["tracking"]),
                                        None), 15, "the dashboard hearing of the start", step=0.05)
        self.assertEqual(first["entryId"], row["id"])
        started = parse_time(row["start_time"]).timestamp() * 1000
        wait_until(lambda: self.app.driver.execute("return document.querySelector('.nl-status')?.textContent;") == "Tracking",
                   15, "the dashboard saying Tracking", step=0.05)
        shown = time.time() * 1000
        self.assertEqual(self.app.driver.execute("return document.querySelector('.nl-status')?.textContent;"), "Tracking")
        print(f"\nFIGURE tray start to the dashboard: snapshot {first['at'] - clicked:.0f} ms after the click "
              f"({first['at'] - started:.0f} ms after the stored start), \"Tracking\" seen {shown - clicked:.0f} ms "
              f"after the click", file=sys.stderr)
        self.app.driver.switch_to(main)

    def test_20_the_dashboard_takes_the_keyboard_its_palette_and_its_project_search(self):
        self.launch()
        before = set(self.app.driver.window_handles())
        self.app.press("button[aria-label='Open dashboard']")
        self.app.switch_to_new_window(before, label="dashboard")
        wait_until(lambda: self.app.driver.execute("return document.querySelector('.nl-topbar') !== null;"), 60,
                   "the dashboard's page")
        # Shown once ready, it holds the keyboard: Ctrl+K opens the palette, a command typed runs.
        self.app.keys("ctrl+k")
        self.app.type_into("input[aria-label='Search commands']", "Projects")
        self.app.keys("Return")
        wait_until(lambda: self.app.driver.execute("return document.querySelector('[data-page=\"projects\"]') !== null;"),
                   20, "the projects page")
        # A click in the search and a name typed filter the list.
        self.app.type_into("input[aria-label='Search projects']", "Alp")
        listed = "return [...document.querySelectorAll('.pr-rows > *')].map((r) => r.textContent);"
        wait_until(lambda: (lambda names: len(names) == 1 and "Alpha" in names[0])(self.app.driver.execute(listed)), 10,
                   "the list filtered to Alpha")

    def active_control(self):
        """What holds the page's keyboard focus: its class and name ("body" for the page itself)."""
        return self.app.driver.execute("""
          const el = document.activeElement;
          if (!el || el === document.body) return 'body';
          return `${el.className} ${el.getAttribute('aria-label') || el.textContent.trim()}`;""")

    def test_22_the_keyboard_stays_on_the_candle_and_the_template_button_after_their_acts(self):
        self.launch()
        wait_until(lambda: self.app.driver.execute(PLACED), 30, "the popup placed")
        # The break's editor opens with the keyboard on its value: Up steps it at once.
        self.app.press('button[aria-label="Edit break minutes"]')
        wait_until(lambda: self.active_control().endswith("Break minutes"), 10,
                   f"the break minutes holding the keyboard, not {self.active_control()!r}")
        value = "return document.querySelector('button[aria-label=\"Break minutes\"]')?.textContent;"
        before = self.app.driver.execute(value)
        self.app.keys("Up")
        wait_until(lambda: self.app.driver.execute(value) == f"{int(before[:-1]) + 1}m", 10, f"{before} stepped up by one")
        self.app.shoot_light_and_dark("popup-break-editor")
        self.app.keys("Escape")
        self.wait_for("return !document.querySelector('.tracker-popup__editor');")
        # Closed by Escape, and applied by Enter, the editor hands the keyboard back to its capsule:
        # Enter there opens it again, and the next Tab goes on from there.
        capsule = lambda: "Edit break minutes" in self.active_control()
        wait_until(capsule, 10, f"the break capsule holding the keyboard, not {self.active_control()!r}")
        self.app.keys("Return")
        wait_until(lambda: self.active_control().endswith("Break minutes"), 10,
                   f"the break minutes holding the keyboard again, not {self.active_control()!r}")
        self.app.keys("Up", "Return")
        self.wait_for("return !document.querySelector('.tracker-popup__editor');")
        wait_until(capsule, 10, f"the break capsule holding the keyboard after Enter, not {self.active_control()!r}")
        self.wait_for("return document.querySelector('.tracker-popup__capsule.is-break .tracker-popup__capsule-value')"
                      f"?.textContent === '{int(before[:-1]) + 1}m';")
        # A focus preset chosen by keys: the row goes away and the keyboard is back on its button,
        # so Enter opens the row again.
        self.app.press("button.tracker-popup__template-button")
        self.wait_for("return !!document.querySelector('.tracker-popup__preset-row');")
        self.assertIn("tracker-popup__template-button", self.active_control())
        self.app.keys("Tab", "Right", "Right")
        wait_until(lambda: "Sprint" in self.active_control(), 10, "Sprint holding the keyboard")
        self.app.keys("Return")
        self.wait_for("return !document.querySelector('.tracker-popup__preset-row');")
        wait_until(lambda: "tracker-popup__template-button" in self.active_control(), 10,
                   f"the template button holding the keyboard, not {self.active_control()!r}")
        self.app.keys("Return")
        self.wait_for("return !!document.querySelector('.tracker-popup__preset-row');")
        self.app.keys("Escape")
        self.wait_for("return !document.querySelector('.tracker-popup__preset-row');")
        # A press on the candle starts tracking on the preset and leaves the keyboard on it: Space
        # stops, Space starts again.
        self.app.press("button.tracker-popup__core", text="Start tracking")
        first = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")[0]
        self.assertEqual(first["template_id"], "sprint")
        wait_until(lambda: "tracker-popup__core" in self.active_control(), 10,
                   f"the candle holding the keyboard, not {self.active_control()!r}")
        time.sleep(2)  # some tracked time before Space stops it
        self.app.keys("space")
        rows = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "FINALIZED")
        self.assert_finalized(rows[0])
        self.wait_text("Not tracking")
        self.assertIn("tracker-popup__core", self.active_control())
        self.app.keys("space")
        rows = self.wait_rows(lambda r: len(r) == 2 and r[1]["status"] == "RUNNING")
        self.assertEqual(rows[1]["template_id"], "sprint")
        self.wait_text("Live session")
        self.assertIn("tracker-popup__core", self.active_control())
        self.app.shoot_light_and_dark("popup-keyboard-on-candle")

    def test_21_the_popup_moves_by_a_press_on_its_body_and_on_its_top_bar(self):
        self.launch()
        wid = self.wait_main_window()
        # Placed (centred on the screen) once its set-up is done; it moves only by hand after that.
        wait_until(lambda: self.app.driver.execute(PLACED), 30, "the popup placed")
        for where, dx, dy in ((".tracker-popup__top", 120, -70), (".tracker-popup__day", -160, 90)):
            before = DESKTOP.origin(wid)[:2]
            self.app.drag(where, dx, dy, started=lambda: DESKTOP.origin(wid)[:2] != before)
            # Taken up within a pixel of the press, the window follows the pointer the rest of the way.
            wait_until(lambda: all(abs(got - want) <= 1 for got, want in
                                   zip(DESKTOP.origin(wid)[:2], (before[0] + dx, before[1] + dy))), 10,
                       f"the popup moved by ({dx}, {dy}) from {before} by a press on {where}")
        self.assertEqual(self.rows(), [], "a drag is no click on a control")

    def test_7_quit_while_tracking_exits_0_within_4_s_with_the_row_finalized(self):
        self.launch()
        self.press("Start tracking")
        self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")
        time.sleep(2)  # some tracked time before the quit ends the row
        quit_at = datetime.now(timezone.utc)
        started = time.monotonic()
        self.app.tray.click("Quit Vantory")
        code = self.app.exit_code(timeout=10)
        elapsed = time.monotonic() - started
        self.assertEqual(code, 0)
        self.assertLess(elapsed, 4.0)
        row = self.rows()[0]
        self.assert_finalized(row)
        self.assertLess(abs((parse_time(row["end_time"]) - quit_at).total_seconds()), 2.0)

    def test_10_an_app_rule_starts_tracking_after_30_s_and_not_again_after_a_manual_stop(self):
        exe = os.path.realpath(SYSTEM_PYTHON)
        host_calls(HOST, self.device.env(DESKTOP), [("upsert_app_rule_local", {"appName": os.path.basename(exe), "exePath": exe,
                                                                                 "triggerEnabled": True})])
        self.launch()
        with probe_window() as wid:
            DESKTOP.run("xdotool", "windowactivate", "--sync", str(wid))
            focused = time.monotonic()
            self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING", timeout=50)
            waited = time.monotonic() - focused
            self.assertGreaterEqual(waited, 29, "not before the rule matched for 30 s")
            self.assertLessEqual(waited, 40)
            print(f"\nFIGURE auto-start after the probe took the foreground: {waited:.1f} s", file=sys.stderr)
            self.press("Stop tracking")
            self.wait_rows(lambda r: r[0]["status"] == "FINALIZED")
            DESKTOP.run("xdotool", "windowactivate", "--sync", str(wid))
            time.sleep(40)  # longer than the rule's 30 s in front: a start it should not make would come by then
            self.assertEqual(len(self.rows()), 1, "no start again after a manual stop")

    def app_entries(self):
        return self.rows("SELECT time_entry_id, app_name, window_title, duration FROM app_entries ORDER BY start_time")

    def segments_of(self, entry, until):
        """The usage segments of the entry `entry`, once `until` holds for them."""
        return wait_until(lambda: (lambda got: until(got) and got)(
            [e for e in self.app_entries() if e["time_entry_id"] == entry["id"]]), 10, "the entry's usage segments")

    def track_a_while_in(self, wid, seconds):
        """Tracks with the window `wid` in front for `seconds`; the finalised row. The start is
        a click in the popup, the person then goes back to the window."""
        before = len(self.rows())
        self.press("Start tracking")
        self.wait_rows(lambda r: len(r) == before + 1 and r[-1]["status"] == "RUNNING")
        DESKTOP.run("xdotool", "windowactivate", "--sync", str(wid))
        time.sleep(seconds)
        self.press("Stop tracking")
        return self.wait_rows(lambda r: len(r) == before + 1 and r[-1]["status"] == "FINALIZED")[-1]

    def test_12_read_window_titles_off_stores_no_window_titles_in_usage_segments(self):
        self.launch()
        profile = self.app.driver.invoke("get_current_user")["ok"]
        self.assertFalse(profile["screen_monitoring_allowed"], "the device starts with titles off")
        with probe_window() as wid:
            off = self.track_a_while_in(wid, 7)
            segments = self.segments_of(off, bool)
            self.assertEqual([e["window_title"] for e in segments], [None] * len(segments), segments)
            self.assertTrue(all(e["app_name"] for e in segments), segments)
            # Turned on, the next segments keep the probe's title.
            self.assertIn("ok", self.app.driver.invoke("update_user", {"id": profile["id"],
                                                                       "request": {"screen_monitoring_allowed": True}}))
            on = self.track_a_while_in(wid, 7)
            self.segments_of(on, lambda got: "vantory-probe-normal" in [e["window_title"] for e in got])

    def test_19_a_window_renamed_while_tracking_starts_a_segment_with_its_new_title(self):
        self.launch()
        profile = self.app.driver.invoke("get_current_user")["ok"]
        self.assertIn("ok", self.app.driver.invoke("update_user", {"id": profile["id"],
                                                                   "request": {"screen_monitoring_allowed": True}}))
        with probe_window() as wid:
            self.press("Start tracking")
            entry = self.wait_rows(lambda r: r and r[-1]["status"] == "RUNNING")[-1]
            DESKTOP.run("xdotool", "windowactivate", "--sync", str(wid))
            # Renamed just after the engine's ten-second re-reading and stopped before the next: only the
            # desktop's word brings the new title in time for a segment of its own (a shorter one is merged).
            time.sleep(12)
            DESKTOP.run("xdotool", "set_window", "--name", "vantory-probe-renamed", str(wid))
            time.sleep(9)
            self.press("Stop tracking")
            self.wait_rows(lambda r: r[-1]["status"] == "FINALIZED")
            got = self.segments_of(entry, lambda got: "vantory-probe-renamed" in [e["window_title"] for e in got])
            self.assertEqual([e["window_title"] for e in got if e["window_title"] != "Vantory"],
                             ["vantory-probe-normal", "vantory-probe-renamed"], got)

    def test_11_an_offline_launch_on_a_linked_device_shows_the_popup(self):
        self.extra_env = {"VANTORY_CLOUD_URL": "http://127.0.0.1:9"}
        self.app = self.device.launch(DESKTOP, APP, env=self.extra_env)
        self.wait_text("Not tracking", "Total hours today")
        # The page's own clock: the first refused request answers the restore (the client's own
        # retries, about six seconds of them, are not waited for).
        shown_ms = self.app.driver.execute("return performance.now();")
        self.assertNotIn("Continue with email", self.app.driver.execute(TEXT))
        print(f"\nFIGURE offline launch: the popup showed by {shown_ms:.0f} ms after the page started", file=sys.stderr)

    def test_13_whats_new_shows_once_after_an_update_until_got_it(self):
        self.launch()
        seen = "return window.localStorage.getItem('vantory:last-seen-version');"
        # A first launch only remembers the version (once the tracker window has read it).
        self.wait_for(seen.replace(";", " !== null;"))
        self.assertEqual(self.app.driver.execute(seen), "0.4.1")
        self.assertNotIn("What\u2019s new", self.app.driver.execute(TEXT))
        # The version seen before is an older one: the next start of the window shows what changed.
        self.app.driver.execute("window.localStorage.setItem('vantory:last-seen-version', '0.4.0'); location.reload();")
        text = self.wait_text("What\u2019s new in 0.4.1", "Sign in with Google on Windows", "Mac updates restart properly")
        self.assertIn("Two fixes that matter.", text)
        self.press("Got it")
        wait_until(lambda: "What\u2019s new" not in self.app.driver.execute(TEXT), 10, "what's new put away")
        self.assertNotIn("What\u2019s new", self.app.driver.execute(TEXT))
        self.assertEqual(self.app.driver.execute(seen), "0.4.1")
        self.app.driver.execute("location.reload();")
        self.wait_text("Not tracking", "Total hours today")
        self.assertNotIn("What\u2019s new", self.app.driver.execute(TEXT))

    def test_14_a_launch_with_onboarding_not_done_here_restores_the_cloud_rows_before_its_first_screen(self):
        env = self.device.env(DESKTOP)
        host_calls(HOST, env, [("reset_onboarding_progress", {})])
        CLOUD.sql("INSERT INTO projects (id, user_id, name, color, created_at, updated_at) VALUES "
                  f"('from-laptop', '{self.device.user_id}', 'From the laptop', '#F59E0B', now(), now())")
        self.app = self.device.launch(DESKTOP, APP)
        seen = {"card": False, "text": ""}

        def first_screen():
            text = seen["text"] = self.app.driver.execute(TEXT) or ""
            seen["card"] = seen["card"] or "Restoring your data" in text
            return text.strip() and "Opening Vantory" not in text and "Restoring your data" not in text
        wait_until(first_screen, 45, "the first screen after the restore")
        text, card_seen = seen["text"], seen["card"]
        self.assertNotIn("Not tracking", text, "onboarding is not done on this device: not the tracker")
        got = self.rows("SELECT name, synced FROM projects WHERE id = 'from-laptop'")
        # The first screen came after the restore: the other device's project is already here.
        self.assertEqual(got, [{"name": "From the laptop", "synced": 1}], f"the page shows:\n{text}")
        # Only the blocking restore pulls before the tracker: the onboarding screens run no sync.
        print(f"\nFIGURE blocking restore: the card was {'seen' if card_seen else 'too quick to see'}", file=sys.stderr)

    def test_16_a_sign_in_on_a_new_device_restores_the_cloud_rows_before_the_tracker(self):
        # The account's other device has a project in the cloud; this device has never seen the account.
        project = f"laptop-{self.device.user_id}"  # the cloud is shared by every road of this file
        CLOUD.sql("INSERT INTO projects (id, user_id, name, color, created_at, updated_at) VALUES "
                  f"('{project}', '{self.device.user_id}', 'From the laptop', '#F59E0B', now(), now())")
        # The account's settings chosen there: a 6 h goal and launch at login.
        account = f"auth_user_id = '{self.device.user_id}'"
        (goal, settings), = CLOUD.sql(f"SELECT daily_goal_hours, settings_data::text FROM profiles WHERE {account}")
        self.addCleanup(CLOUD.sql, f"UPDATE profiles SET daily_goal_hours = {goal or 'NULL'}, "
                                   f"settings_data = $j${settings}$j$::jsonb WHERE {account}")
        CLOUD.sql("UPDATE profiles SET daily_goal_hours = 6, settings_data = settings_data || "
                  f"'{{\"daily_goal_hours\": 6, \"launch_on_startup\": true}}'::jsonb WHERE {account}")
        root = tempfile.mkdtemp(prefix="vantory-new-device-")
        self.app = AppSession(DESKTOP, APP, root=root, env=cloud_env(CLOUD))
        self.wait_text("Continue with email", timeout=45)
        self.press("Continue with email")
        self.wait_text("Sign in with")
        self.app.type_into("#signin-email", self.device.email)
        self.app.type_into("#signin-password", self.device.password)
        self.press("Sign in")
        # Onboarding was done on the other device: the tracker, with that device's project already stored.
        text = self.wait_text("Not tracking", "Total hours today", timeout=60)
        got = self.rows("SELECT name, synced FROM projects WHERE id = ?", project, root=root)
        # The account's settings replaced the new device's defaults, and no upload of those is queued.
        stored = self.rows("SELECT daily_goal_hours, launch_on_startup, synced FROM user_profile WHERE id = ?",
                           self.device.user_id, root=root)
        queued = self.rows("SELECT COUNT(*) AS n FROM sync_outbox WHERE entity_type = 'profile' AND status IN "
                           "('pending', 'syncing', 'failed')", root=root)[0]["n"]
        self.assertEqual(got, [{"name": "From the laptop", "synced": 1}], f"the page shows:\n{text}")
        self.assertEqual(stored, [{"daily_goal_hours": 6.0, "launch_on_startup": 1, "synced": 1}])
        self.assertEqual(queued, 0)
        # The cloud still says the account is onboarded, with its settings.
        self.assertEqual(CLOUD.sql("SELECT onboarding_completed, daily_goal_hours, "
                                   f"(settings_data->>'launch_on_startup') IN ('true', '1') FROM profiles WHERE {account}"),
                         [["t", "6", "t"]])
        # Started again on what the sign-in stored: the tracker, with the account's settings still there.
        self.app.close()
        self.app = AppSession(DESKTOP, APP, root=root, env=cloud_env(CLOUD))
        self.wait_text("Not tracking", "Total hours today", timeout=60)
        again = self.rows("SELECT daily_goal_hours, launch_on_startup FROM user_profile WHERE id = ?",
                          self.device.user_id, root=root)
        self.assertEqual(again, [{"daily_goal_hours": 6.0, "launch_on_startup": 1}])

    def test_15_the_first_close_after_launch_sticks_and_the_tray_opens_the_popup_again(self):
        self.app = self.device.launch(DESKTOP, APP, env=self.extra_env)
        driver = self.app.driver
        # Closed as soon as it can be, while the window's frame may still be being set up.
        self.app.press("button[aria-label='Close popup']", timeout=30)
        during = driver.execute("return document.documentElement.dataset.windowMode ?? null;") is None
        print(f"\nFIGURE the close came {'before' if during else 'after'} the end of the window set-up")
        self.wait_for("return document.documentElement.dataset.windowMode === 'popup';")
        # Once the set-up is done, the window is still hidden, and stays so while the tracker gets ready.
        self.assertEqual(driver.invoke("plugin:window|is_visible", {"label": "main"}), {"ok": False})
        self.wait_tray_start()
        self.assertEqual(self.role_windows("main"), [])
        self.assertEqual(driver.invoke("plugin:window|is_visible", {"label": "main"}), {"ok": False})
        # The tray brings it back at its popup size; a second close hides it again.
        self.app.tray.click("Open Vantory")
        wid = self.wait_main_window()
        self.assertEqual(DESKTOP.geometry(wid)[2:], (372, 614))
        self.press("Close popup")
        self.wait_main_window(visible=False)
        self.app.tray.click("Open Vantory")
        self.wait_main_window()

    def test_18_a_launch_opens_the_profile_file_once_and_each_page_asks_for_each_file_once(self):
        self.launch()
        profile_backup = os.path.join(self.device.user_id, "data.db.bak")

        def launched():
            log = self.app.app_log()
            return ("[AUTH_LINK] complete" in log and "window mini loaded" in log
                    and any("Refreshed backup" in line and profile_backup in line for line in log.splitlines()))
        wait_until(launched, 30, "the launch's sign-in, the widget's page and the profile's backup logged", step=0.2)
        self.wait_tray(f"Start tracking \u00b7 {self.pill_name()}")
        log = self.app.app_log()
        lines = log.splitlines()
        # The start-up opened and backed up the profile file; the launch's sign-in keeps it open.
        self.assertIn("[AUTH_LINK] complete", log)
        self.assertEqual(len([line for line in lines if "[DB] Using profile database for" in line]), 1, log[-4000:])
        self.assertEqual(len([line for line in lines if "Refreshed backup" in line and profile_backup in line]), 1,
                         log[-4000:])
        # Each page asked the app scheme once for each of its files: the tracker's page for its
        # document, the pre-paint script, its scripts and stylesheets; the widget's for what the
        # tracker's process did not hold already.
        loaded = dict(re.findall(r"\[shell\] window (\w+) loaded \d+ ms after start \((\d+) files\)", log))
        self.assertGreaterEqual(int(loaded.get("main", 0)), 6, log[-4000:])
        self.assertIn("mini", loaded, log[-4000:])
        self.assertEqual([line for line in lines if "asked again for" in line], [])

    def test_17_a_restart_offers_the_project_tracked_last_not_the_newest(self):
        # Beta is the newer project: a first launch offers it. Alpha is tracked, then the app quits.
        self.launch()
        self.assertEqual(self.pill_name(), "Beta")
        self.pick("Alpha")
        self.wait_for("return document.querySelector('.tracker-popup__project-name')?.textContent === 'Alpha';")
        self.press("Start tracking")
        self.assertEqual(self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")[0]["project_id"], self.alpha)
        time.sleep(1.5)  # some tracked time on Alpha before the stop
        self.press("Stop tracking")
        self.wait_rows(lambda r: r[0]["status"] == "FINALIZED")
        self.app.tray.click("Quit Vantory")
        self.assertEqual(self.app.exit_code(timeout=10), 0)
        self.app.close()
        # The next launch offers Alpha in the popup and the tray, and Start tracks it.
        self.launch()
        self.assertEqual(self.pill_name(), "Alpha")
        self.wait_tray("Start tracking \u00b7 Alpha")
        self.press("Start tracking")
        rows = self.wait_rows(lambda r: len(r) == 2 and r[1]["status"] == "RUNNING")
        self.assertEqual(rows[1]["project_id"], self.alpha)

    def test_8_a_suspend_ends_the_row_at_the_suspend_time_and_says_so(self):
        mock = subprocess.Popen([SYSTEM_PYTHON, "-m", "dbusmock", "--session", "--template", "logind"], env=DESKTOP.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        notes = subprocess.Popen([SYSTEM_PYTHON, "-m", "dbusmock", "--template", "notification_daemon"],
                                 env=DESKTOP.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            for name in ("org.freedesktop.login1", "org.freedesktop.Notifications"):
                wait_until(lambda name=name: DESKTOP.bus_name_pid(name), 20, f"{name} on the bus")
            # logind lives on the system bus; the app is pointed at the private bus where the mock runs.
            self.extra_env = {"DBUS_SYSTEM_BUS_ADDRESS": DESKTOP.env["DBUS_SESSION_BUS_ADDRESS"]}
            self.launch()
            self.press("Start tracking")
            self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")
            time.sleep(2)  # some tracked time before the suspend ends the row
            suspend_at = datetime.now(timezone.utc)
            DESKTOP.run("gdbus", "call", "--session", "-d", "org.freedesktop.login1", "-o", "/org/freedesktop/login1",
                        "-m", "org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.login1.Manager",
                        "PrepareForSleep", "b", "[<true>]")
            row = self.wait_rows(lambda r: r and r[0]["status"] == "FINALIZED")[0]
            self.assert_finalized(row)
            self.assertLess(abs((parse_time(row["end_time"]) - suspend_at).total_seconds()), 2.0)
            DESKTOP.run("gdbus", "call", "--session", "-d", "org.freedesktop.login1", "-o", "/org/freedesktop/login1",
                        "-m", "org.freedesktop.DBus.Mock.EmitSignal", "org.freedesktop.login1.Manager",
                        "PrepareForSleep", "b", "[<false>]")
            self.wait_text("Not tracking")
            wait_until(lambda: "Tracking stopped" in self.app.app_log(), 10, "the stop said (logged)", step=0.2)
        finally:
            for p in (mock, notes):
                p.terminate()
                p.wait(10)


class Reconsent(TrackerRoads):
    """A device whose stored agreement is to an older privacy notice."""

    OLDER = "2025-01-01-v3"

    def store(self, sql, *args):
        """The fixture's change to the profile, made before the app starts (reads go through rows())."""
        fixture_write(self.database(), sql, args)

    def shortcut(self):
        return self.app.driver.invoke("get_global_shortcut_status")["ok"]

    def test_the_reconsent_screen_holds_tray_shortcut_and_widget_until_agreed(self):
        self.store("UPDATE privacy_consents_local SET policy_version = ?", self.OLDER)
        self.store("UPDATE user_profile SET privacy_consent_data = json_set(privacy_consent_data, '$.policy_version', ?)",
                   self.OLDER)
        self.app = self.device.launch(DESKTOP, APP, env=self.extra_env)
        self.wait_text("We\u2019ve updated our privacy notice.", "Agree and continue", "Sign out", timeout=45)
        # Under the screen: no start in the tray, the shortcut off, the widget not brought by the tray.
        self.assertFalse(any((label or "").startswith(("Start tracking", "Stop tracking")) for label in self.tray_shape()),
                         self.tray_shape())
        self.assertFalse(self.shortcut()["registered"], self.shortcut())
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        self.app.tray.click("Show widget")
        wait_until(lambda: "[shell] tray item tray_show_widget: the tracking screen is not up; showing the tracker window"
                   in self.app.app_log(), 15, "the tray's Show widget held back by the shell under the screen")
        self.assertEqual(self.role_windows("mini"), [], "a widget under the re-consent screen")
        self.assertIsNone(self.app.driver.invoke("plugin:window|is_visible", {"label": "mini"}).get("ok"),
                          "the widget window is not even made under the re-consent screen")
        # Agreeing (the box ticked) records the current notice and puts the screen away.
        self.app.press("#reconsent-agree")
        self.press("Agree and continue")
        wait_until(lambda: "We\u2019ve updated our privacy notice." not in (self.app.driver.execute(TEXT) or ""), 20,
                   "the re-consent screen put away")
        self.wait_text("Not tracking", "Total hours today")
        versions = sorted(r["policy_version"] for r in self.rows("SELECT policy_version FROM privacy_consents_local"))
        self.assertEqual(versions, sorted([self.OLDER, CONSENT_VERSION]))
        [consent] = self.rows("SELECT consent_text_hash FROM privacy_consents_local WHERE policy_version = ?",
                               CONSENT_VERSION)
        self.assertRegex(consent["consent_text_hash"], r"^sha256:[0-9a-f]{64}$")
        # Now live: the tray offers a start, the shortcut is registered, the widget is shown; the
        # press made under the screen started nothing.
        self.wait_tray_start()
        self.assertTrue(self.shortcut()["registered"], self.shortcut())
        self.assertEqual(self.rows(), [])
        wait_until(lambda: self.role_windows("mini"), 20, "the widget once agreed", step=0.2)
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")

    def test_a_consent_record_that_cannot_be_read_never_holds_the_tracker(self):
        # The consent history gone from the store: the read fails, and a failed read counts as
        # agreement, so a damaged record never locks the person out behind the screen.
        self.store("UPDATE user_profile SET privacy_consent_data = json_set(privacy_consent_data, '$.policy_version', ?)",
                   self.OLDER)
        self.store("DROP TABLE privacy_consents_local")
        # The account's cloud profile holds the same older agreement, as a device that synced it
        # does, so the launch's background restore brings nothing else down.
        CLOUD.sql("UPDATE profiles SET privacy_consent_data = jsonb_build_object('policy_version', "
                  f"'{self.OLDER}', 'accepted_at', '2025-01-02T09:00:00Z', 'consent_text_hash', "
                  f"'sha256:' || repeat('ab', 32)) WHERE auth_user_id = '{self.device.user_id}'")
        self.app = self.device.launch(DESKTOP, APP, env=self.extra_env)
        self.wait_text("Not tracking", "Total hours today", timeout=45)
        wait_until(lambda: "[CONSENT] Could not read the consent record; not asking again:" in self.app.app_log(), 20,
                   "the failed read logged")
        self.assertNotIn("We\u2019ve updated our privacy notice.", self.app.driver.execute(TEXT) or "")
        self.wait_tray_start()
        # Nothing was recorded on the person's behalf: the profile still holds the older agreement.
        [profile] = self.rows("SELECT json_extract(privacy_consent_data, '$.policy_version') AS version FROM user_profile")
        self.assertEqual(profile["version"], self.OLDER)

    def test_a_consent_given_on_another_device_puts_the_screen_away_after_the_restore(self):
        self.store("UPDATE privacy_consents_local SET policy_version = ?", self.OLDER)
        self.store("UPDATE user_profile SET privacy_consent_data = json_set(privacy_consent_data, '$.policy_version', ?)",
                   self.OLDER)
        # The account agreed to the current notice on its other device: its cloud profile says so.
        CLOUD.sql("UPDATE profiles SET privacy_consent_data = jsonb_build_object('policy_version', "
                  f"'{CONSENT_VERSION}', 'accepted_at', '2026-11-02T09:00:00Z', 'consent_text_hash', "
                  f"'sha256:' || repeat('ab', 32)) WHERE auth_user_id = '{self.device.user_id}'")
        self.app = self.device.launch(DESKTOP, APP, env=self.extra_env)
        state = {"seen": False, "text": ""}

        def tracker():
            text = state["text"] = self.app.driver.execute(TEXT) or ""
            state["seen"] = state["seen"] or "We\u2019ve updated our privacy notice." in text
            return "Not tracking" in text and "We\u2019ve updated our privacy notice." not in text
        try:
            wait_until(tracker, 45, "the tracker without the re-consent screen")
        except AssertionError as err:
            raise AssertionError(f"{err}; the page shows:\n{state['text'][:2000]}") from None
        seen, text = state["seen"], state["text"]
        print(f"\nFIGURE re-consent recheck: the screen was {'seen' if seen else 'too quick to see'}", file=sys.stderr)
        self.assertNotIn("We\u2019ve updated our privacy notice.", text)
        self.assertIn("Not tracking", text)
        # The other device's agreement is the stored one, and the tracker is live.
        [profile] = self.rows("SELECT json_extract(privacy_consent_data, '$.policy_version') AS version, synced "
                               "FROM user_profile")
        self.assertEqual(profile, {"version": CONSENT_VERSION, "synced": 1})
        self.wait_tray_start()


if __name__ == "__main__":
    sys.exit(main("tracker end-to-end tests"))
