"""The tracker window left alone in the real app under Xvfb, from the signed-in
device: the popup hidden for 90 s with the dashboard open, and an absence of
more than five minutes answered with Keep or Discard. Every act is an X click
(the harness's press); stored rows are read back read-only.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_tracker_unattended.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import contextlib
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import wait_until  # noqa: E402
from runner import desktop_module, main  # noqa: E402
from signed_in_device import host_calls  # noqa: E402
import test_tracker  # noqa: E402

DESKTOP = KEYRING = CLOUD = HOST = APP = None
setUpModule, tearDownModule = desktop_module(__name__, "test_tracker")

# Every live snapshot the dashboard gets, with its arrival time.
RECORD_SNAPSHOTS = """
window.__snapshots = [];
window.__vantory.listen('tracking:live-snapshot', (p, meta) =>
  window.__snapshots.push({at: performance.now(), from: meta && meta.source, tracking: p && p.isTracking}));
"""


def seconds_between(a, b):
    return (test_tracker.parse_time(b) - test_tracker.parse_time(a)).total_seconds()


class Unattended(test_tracker.TrackerRoads):
    """The tracker roads' device and helpers; each test launches the app on it."""

    @contextlib.contextmanager
    def on(self, app):
        """The helpers drive `app` for a while."""
        saved, self.app = self.app, app
        try:
            yield
        finally:
            self.app = saved

    def test_6_hidden_90_s_with_the_dashboard_open(self):
        app = self.launch()
        self.press("Start tracking")
        started = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")[0]
        wall_start = time.monotonic()
        before = set(app.driver.window_handles())
        app.press("button[aria-label='Open dashboard']")
        wait_until(lambda: app.driver.invoke("plugin:window|is_visible", {"label": "dashboard"}).get("ok"), 30,
                   "the dashboard shown", step=0.2)
        # The tracker window ends its set-up by showing itself: hidden from outside the app, it
        # stays hidden only once that is done (on a loaded machine it can end after the dashboard opens).
        wait_until(lambda: app.driver.execute("return document.documentElement.dataset.windowMode ?? null;") == "popup",
                   60, "the tracker window's set-up done")
        self.assertIn("ok", app.driver.invoke("plugin:window|hide", {"label": "main"}))
        self.assertFalse(app.driver.invoke("plugin:window|is_visible", {"label": "main"})["ok"])
        main_handle = app.switch_to_new_window(before)
        app.driver.execute(RECORD_SNAPSHOTS)
        heartbeats = []
        t0 = time.monotonic()
        while time.monotonic() - t0 < 90:
            row = self.rows()[0]
            # A new entry's duration stays empty until its first heartbeat is stored.
            beat = (row["duration"], row["productive_time"], row["idle_time"])
            if beat[0] is not None and (not heartbeats or heartbeats[-1] != beat):
                heartbeats.append(beat)
            self.assertEqual(row["status"], "RUNNING", "no suspend or stop while hidden")
            time.sleep(2)  # a look at the row every 2 s of the 90 s hidden
        snaps = app.driver.execute("return window.__snapshots;")
        app.driver.switch_to(main_handle)
        self.assertIn("ok", app.driver.invoke("plugin:window|show", {"label": "main"}))
        self.press("Stop tracking")
        wall = time.monotonic() - wall_start
        row = self.wait_rows(lambda r: r[0]["status"] == "FINALIZED")[0]
        self.assertEqual(row["id"], started["id"])
        self.assert_finalized(row)
        gaps = [b["at"] - a["at"] for a, b in zip(snaps, snaps[1:])]
        print(f"\nFIGURE hidden 90 s: {len(snaps)} snapshots in the dashboard, largest gap {max(gaps):.0f} ms, "
              f"{len(heartbeats)} stored heartbeats, duration {row['duration']} s, wall {wall:.1f} s", file=sys.stderr)
        self.assertTrue(all(s["from"] == "main" and s["tracking"] for s in snaps), snaps[:3])
        # About one a second (a hidden page throttled to 2 s ticks would give 45); the load of the machine may
        # delay a few.
        self.assertGreaterEqual(len(snaps), 60, "about one snapshot a second")
        self.assertGreaterEqual(len(heartbeats), 3, f"heartbeats stored while hidden: {heartbeats}")
        self.assertEqual([h[0] for h in heartbeats], sorted(h[0] for h in heartbeats))
        self.assertEqual(len(self.rows()), 1, "one entry: no suspend stopped and restarted it")
        self.assertLessEqual(abs(row["duration"] - seconds_between(row["start_time"], row["end_time"])), 2)
        self.assertLessEqual(abs(row["duration"] - wall), 2, f"duration {row['duration']} s for {wall:.1f} s")

    def away_and_back(self):
        """Nothing touches the input for six minutes; then the pointer moves and the offer shows."""
        time.sleep(360)
        DESKTOP.run("xdotool", "mousemove", "300", "300")
        time.sleep(0.5)  # a hand's move: two motions apart
        DESKTOP.run("xdotool", "mousemove", "320", "310")
        self.wait_text("keep this time?", timeout=30)

    def start_asking_after_absences(self):
        """A 30 s idle threshold, the offer asks ("ask" mode), and after a discard the timer keeps going;
        then tracking starts. Answers the running entry."""
        profile = host_calls(HOST, self.device.env(DESKTOP), [("get_current_user", {})])[0]
        host_calls(HOST, self.device.env(DESKTOP), [("update_user", {"id": profile["id"], "request": {
            "idle_threshold_minutes": 30, "prompt_discard_idle": True, "auto_pause_on_idle": False,
            "resume_after_idle": True}})])
        self.launch()
        self.press("Start tracking")
        return self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")[0]

    # Keep and discard are two roads (each waits out six minutes away), so they run side by side.
    def test_9_an_absence_of_six_minutes_kept_runs_on_as_idle_time(self):
        entry = self.start_asking_after_absences()
        self.away_and_back()
        self.press("Keep")
        wait_until(lambda: "keep this time?" not in self.app.driver.execute(test_tracker.TEXT), 10,
                   "the offer put away", step=0.2)
        self.assertNotIn("keep this time?", self.app.driver.execute(test_tracker.TEXT))
        self.assertEqual([r["status"] for r in self.rows()], ["RUNNING"])
        self.press("Stop tracking")
        [first] = self.wait_rows(lambda r: len(r) == 1 and r[0]["status"] == "FINALIZED")
        self.assert_ended(first, entry, "kept")
        self.assertGreaterEqual(first["idle_time"], 300, f"the kept absence stays: {first}")
        self.assertLess(first["idle_time"], 420, first)

    def test_10_an_absence_of_six_minutes_discarded_ends_the_entry_without_it(self):
        entry = self.start_asking_after_absences()
        self.away_and_back()
        self.press("Discard")
        rows = self.wait_rows(lambda r: len(r) == 2 and r[0]["status"] == "FINALIZED" and r[1]["status"] == "RUNNING")
        first = rows[0]
        self.assert_ended(first, entry, "discarded")
        self.assertLess(first["idle_time"], 120, f"the discarded absence goes: {first}")
        self.assertLess(first["duration"], 180, first)

    def assert_ended(self, row, entry, absence):
        """The started entry, finalized, its duration its span; its figures printed."""
        self.assertEqual(row["id"], entry["id"])
        self.assert_finalized(row)
        self.assertLessEqual(abs(row["duration"] - seconds_between(row["start_time"], row["end_time"])), 1)
        print(f"\nFIGURE {absence} absence: entry {row['duration']} s, idle {row['idle_time']} s, "
              f"productive {row['productive_time']} s", file=sys.stderr)


if __name__ == "__main__":
    sys.exit(main("unattended tracker tests", default=["Unattended"]))
