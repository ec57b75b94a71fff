"""Sync in the real app under Xvfb, from the signed-in device: a finished entry
seeded before launch reaches the local cloud service's time_entries a few
seconds after the tracker shows (the schedule starts 3 s after the tracking
screen), its outbox event is marked synced, and a project another device put
in the cloud arrives in the local store. An entry another device uploaded
whose project never reached the cloud (refused there for good) is held back
for the pulls the project may still take, then shows without a project, while
the rest of those pulls shows at once. Two devices of one account, each the
real app (the second on a session bus and keyring of its own, since the app is
one instance per bus): a project made on one shows in the other's open popup
and its tray once that one's schedule pulled it. Every act goes through the
harness (press, wait_until, rows); rows are read with it and psql.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_sync.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import os
import subprocess
import sys
import unittest
from datetime import datetime, timedelta, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_ending import start_of  # noqa: E402
from app_session import OPEN_DASHBOARD, rows, wait_until  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
import signed_in_device as fixture  # noqa: E402
from keyring import Keyring  # noqa: E402
from signed_in_device import host_calls, one_call_at_a_time  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)

# As many pulls as an upload has tries (src/commands/sync/pull_waits.h).
PULLS_BEFORE_SETTLING = 10
DAY_TOTAL = "return document.querySelector('[data-testid=day-total]')?.textContent || '';"


class Sync(DeviceCase):
    def database(self):
        return self.device.profile_database

    def local(self, query, *params):
        """The device's rows, through the harness's read-only look (its profile named: the app
        also keeps the profile it started with)."""
        return rows(self.database(), query, params)

    def test_a_seeded_entry_reaches_the_cloud_after_the_tracker_shows_and_a_cloud_project_arrives(self):
        env = self.device.env(DESKTOP)
        project = one_call_at_a_time(HOST, env, [("create_project_local", {"name": "Seeded", "color": "#10B981"})])[0]
        entry = one_call_at_a_time(HOST, env, [("create_time_entry_local",
                                                {"projectId": project["id"], "startTime": "2026-12-01T09:00:00.000Z"})])[0]
        one_call_at_a_time(HOST, env, [("checkpoint_tracking_local",
                                        {"id": entry["id"], "duration": 1500, "productiveTime": 1500,
                                         "endTime": "2026-12-01T09:25:00.000Z", "isActive": False})])
        self.assertEqual(self.local("SELECT status FROM sync_outbox WHERE entity_id = ?", entry["id"]),
                         [{"status": "pending"}])
        # Another device of the account put a project in the cloud.
        CLOUD.sql("INSERT INTO projects (id, user_id, name, color, created_at, updated_at) VALUES "
                  f"('from-laptop', '{self.device.user_id}', 'From the laptop', '#F59E0B', now(), now())")

        self.app = self.device.launch(DESKTOP, APP)
        self.wait_text("Not tracking")
        shown = datetime.now()

        stored = wait_until(lambda: CLOUD.sql(
            f"SELECT project_id, duration, end_time, deleted FROM time_entries WHERE id = '{entry['id']}'"),
            30, "the entry in the cloud")
        print(f"\nthe seeded entry reached the cloud {(datetime.now() - shown).total_seconds():.1f} s after the "
              "tracker showed", flush=True)
        self.assertEqual(stored, [[project["id"], "1500", "2026-12-01T09:25:00.000Z", "f"]])
        # The push marks the entry's event synced; or, when the launch's pull runs beside the push
        # and brings the pushed row back before the push reports, the pull drops the event as
        # applied from the cloud. Either way nothing of the entry is left to send and its row is
        # marked synced.
        settled = ("SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM sync_outbox WHERE entity_id = ?1 AND status <> 'synced') "
                   "AND (SELECT synced FROM time_entries WHERE id = ?1) = 1")
        wait_until(lambda: self.local(settled, entry["id"]), 30,
                   "no outbox event of the entry left open and its row marked synced")
        self.assertEqual(CLOUD.sql(f"SELECT name FROM projects WHERE id = '{project['id']}'"), [["Seeded"]])

        # The pull after the push brings the other device's project in.
        got = wait_until(lambda: self.local("SELECT name, color, synced FROM projects WHERE id = 'from-laptop'"),
                         30, "the cloud project in the local store")
        self.assertEqual(got, [{"name": "From the laptop", "color": "#F59E0B", "synced": 1}])

    def test_a_new_device_offers_the_project_last_tracked_on_another_not_the_newest(self):
        uid = self.device.user_id
        started = (datetime.now(timezone.utc) - timedelta(days=3)).replace(microsecond=0)

        def at(moment):
            return moment.strftime("%Y-%m-%dT%H:%M:%S.000Z")

        # The account's other computer: an older project tracked three days ago, and a newer one
        # never tracked. This device has never pulled anything.
        CLOUD.sql("INSERT INTO projects (id, user_id, name, color, created_at, updated_at) VALUES "
                  f"('tracked-there', '{uid}', 'Tracked there', '#10B981', now() - interval '10 days', now()), "
                  f"('made-later', '{uid}', 'Made later', '#F59E0B', now(), now())")
        CLOUD.sql("INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, productive_time, "
                  "status, created_at, updated_at) VALUES "
                  f"('there-entry', '{uid}', 'tracked-there', '{at(started)}', '{at(started + timedelta(minutes=20))}', "
                  "1200, 1200, 'FINALIZED', now(), now())")
        self.app = self.device.launch(DESKTOP, APP)
        self.wait_text("Not tracking", "Total hours today")
        wait_until(lambda: self.local("SELECT 1 FROM time_entries WHERE id = 'there-entry'"), 60, "the pulled entry")

        def offered():
            pill = self.app.driver.execute("return document.querySelector('.tracker-popup__project-name')?.textContent;")
            labels = [e.get("label") for e in self.app.tray.entries() if e.get("visible", True)]
            return pill == "Tracked there" and "Start tracking \u00b7 Tracked there" in labels
        wait_until(offered, 30, "the popup and the tray offering the project tracked last")
        DESKTOP.shoot("new-device-offers-last-tracked")

        # A start from the candle goes to it.
        self.app.press(".tracker-popup__core")
        running = wait_until(lambda: self.local("SELECT project_id FROM time_entries WHERE is_active = 1"), 30,
                             "the running entry")
        self.assertEqual(running, [{"project_id": "tracked-there"}])
        self.app.press(".tracker-popup__core")
        wait_until(lambda: not self.local("SELECT 1 FROM time_entries WHERE is_active = 1"), 30, "the entry stopped")

    def test_a_project_the_cloud_cannot_take_waits_in_the_diagnostics_queue_with_no_connection_claimed(self):
        env = self.device.env(DESKTOP)
        project = one_call_at_a_time(HOST, env, [("create_project_local", {"name": "Offline proj", "color": "#10B981"})])[0]
        # Signed in, then the service cannot take a project: every write of one is answered 503.
        CLOUD.fault("/rest/v1/projects", "503", method="POST")
        try:
            self.app = self.device.launch(DESKTOP, APP)
            self.wait_text("Not tracking", "Total hours today")
            try:
                failed = wait_until(lambda: self.local("SELECT status, attempt_count, last_error FROM sync_outbox "
                                                       "WHERE entity_id = ? AND status = 'failed'", project["id"]), 60,
                                    "the project's upload failed")
            except AssertionError:
                raise AssertionError(f"the outbox: {self.local('SELECT entity_type, entity_id, status, attempt_count, last_error FROM sync_outbox')}"
                                     f"\n--- log:\n{self.app.app_log()[-3000:]}") from None
            self.assertIn("projects upsert failed", failed[0]["last_error"])
            self.assertFalse(CLOUD.sql(f"SELECT id FROM projects WHERE id = '{project['id']}'"))
            before = set(self.app.driver.window_handles())
            self.assertIs(self.app.driver.execute_async(OPEN_DASHBOARD, "settings/help"), True)
            self.app.switch_to_new_window(before)
            self.app.wait_text("Diagnostics")
            shown = "const dt = [...document.querySelectorAll('.st-diagnostics dt')].find((d) => d.textContent === 'Sync queue');" \
                    "return dt ? dt.nextElementSibling.textContent : null;"

            def stored_queue():
                stored = self.local("SELECT status FROM sync_outbox WHERE status IN ('pending', 'failed')")
                retrying = sum(1 for r in stored if r["status"] == "failed")
                return retrying, f"{len(stored) - retrying} pending \u00b7 {retrying} retrying"
            seen = {}

            def one_opening():
                # The list reads the queue once as it opens, so the store is looked at either side of
                # that read. The store may move in between: the onboarding answers went up before the
                # project was refused, and the schedule's next pull drops their events once it brings
                # them back. Then the list is shut and opened again for a read of its own.
                before = stored_queue()
                self.app.press(".st-modal button", "Show")
                # It reads "unavailable" until this opening's read has answered.
                seen["queue"] = wait_until(lambda: (lambda line: line != "unavailable" and line)(self.app.driver.execute(shown)),
                                           15, "the sync queue's read")
                seen["stored"] = after = stored_queue()
                if before == after:
                    return True
                self.app.press(".st-modal button", "Hide")
                wait_until(lambda: self.app.driver.execute(shown) is None, 10, "the diagnostics shut")
                return False
            try:
                wait_until(one_opening, 30, "an opening of the diagnostics with the store unmoved")
            except AssertionError as e:
                raise AssertionError(f"{e}; the line read {seen.get('queue')!r}; stored {seen.get('stored')}") from None
            retrying, stored_line = seen["stored"]
            self.assertGreaterEqual(retrying, 1)
            self.assertEqual(seen["queue"], stored_line)
            text = self.app.wait_text("Sync queue")
            # Nothing on the list claims a connection it never checked.
            self.assertNotIn("Connected", text)
            DESKTOP.shoot("diagnostics-service-unreachable")
        finally:
            CLOUD.clear_faults()

    def test_an_entry_whose_project_never_reached_the_cloud_shows_without_it_after_the_bounded_pulls(self):
        uid = self.device.user_id
        now = datetime.now(timezone.utc)

        def ago(minutes):
            return (now - timedelta(minutes=minutes)).strftime("%Y-%m-%dT%H:%M:%S.000Z")

        # The laptop's uploads as they left the cloud: a project with a 10-minute entry of today, and
        # a 25-minute entry of today whose project the cloud refused for good (it never arrived).
        CLOUD.sql("INSERT INTO projects (id, user_id, name, color, created_at, updated_at) VALUES "
                  f"('kept', '{uid}', 'Kept', '#10B981', now(), now())")
        CLOUD.sql("INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, productive_time, "
                  "status, created_at, updated_at) VALUES "
                  f"('kept-entry', '{uid}', 'kept', '{ago(50)}', '{ago(40)}', 600, 600, 'FINALIZED', now(), now()), "
                  f"('orphan', '{uid}', 'refused-for-good', '{ago(30)}', '{ago(5)}', 1500, 1500, 'FINALIZED', "
                  "now(), now())")

        def pulls():
            # The table of waiting rows comes with the first pulled batch.
            if not self.local("SELECT 1 FROM sqlite_master WHERE name = 'sync_pull_waits'"):
                return 0
            waited = self.local("SELECT pulls FROM sync_pull_waits WHERE entity_id = 'orphan'")
            return waited[0]["pulls"] if waited else 0

        def orphan():
            return self.local("SELECT project_id, duration FROM time_entries WHERE id = 'orphan'")

        # Each start of the app pulls (its restore, then its schedule's first cycle); started again
        # until the entry shows, never more often than the bound allows.
        launches = 0
        while not orphan():
            launches += 1
            self.assertLessEqual(launches, PULLS_BEFORE_SETTLING, f"the entry never came: {pulls()} pulls")
            before = pulls()
            self.app = self.device.launch(DESKTOP, APP)
            self.wait_text("Not tracking", "Total hours today")
            wait_until(lambda: orphan() or pulls() > before, 60, "a pull")
            if not orphan():
                # Held back, and the rest of the pull is here and shown: the kept project's entry.
                self.assertLess(pulls(), PULLS_BEFORE_SETTLING)
                self.assertEqual(self.local("SELECT project_id FROM time_entries WHERE id = 'kept-entry'"),
                                 [{"project_id": "kept"}])
                wait_until(lambda: self.app.driver.execute(DAY_TOTAL) == "0h 10m 00s", 30,
                           "the kept entry in today's total")
                self.app.close()
                self.app = None
        # Stored without its project on the bounded pull, its cursor past it, nothing to upload.
        self.assertEqual(orphan(), [{"project_id": None, "duration": 1500}])
        self.assertEqual(self.local("SELECT pulls, settled FROM sync_pull_waits WHERE entity_id = 'orphan'"),
                         [{"pulls": PULLS_BEFORE_SETTLING, "settled": 1}])
        self.assertEqual(self.local("SELECT count(*) AS n FROM sync_outbox WHERE entity_id = 'orphan' "
                                    "AND status <> 'synced'"), [{"n": 0}])
        if self.app is None:
            self.app = self.device.launch(DESKTOP, APP)
        # The open window shows it: today's total holds both entries.
        wait_until(lambda: self.app.driver.execute(DAY_TOTAL) == "0h 35m 00s", 30, "both entries in today's total")
        DESKTOP.shoot("sync-entry-without-its-project")
        print(f"\nthe entry without its project showed after {PULLS_BEFORE_SETTLING} pulls, {launches} starts of "
              "the app", flush=True)


PICKER_NAMES = """
  return [...document.querySelectorAll('[role=menuitemradio]')].map((x) => x.textContent.trim());"""


class TwoDevices(unittest.TestCase):
    """Device B is the real app on this run's bus, its popup open; device A, the same account's
    other computer, is the real app on a bus of its own with its own keyring."""

    def setUp(self):
        self.cleanups = []
        self.b = fixture.signed_in_device(CLOUD, HOST, DESKTOP.env)
        self.cleanups.append(self.b.remove)
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--nopidfile", "--print-address=1",
                              "--print-pid=1"], capture_output=True, text=True, check=True).stdout.split()
        bus, pid = out[0], int(out[1])
        # The bus forked away from this process: it is ended by its pid only while that pid still
        # names it (the same start), as a pid is soon handed to another process once it is free.
        started = start_of(pid)
        self.cleanups.append(lambda: started is not None and start_of(pid) == started and os.kill(pid, 15))
        self.bus_env = dict(DESKTOP.env, DBUS_SESSION_BUS_ADDRESS=bus)
        keyring = Keyring(self.bus_env)
        self.cleanups.append(keyring.close)
        self.a = fixture.signed_in_device(CLOUD, HOST, self.bus_env, email=self.b.email, password=self.b.password,
                                          existing_account=True)
        self.cleanups.append(self.a.remove)

    def tearDown(self):
        for cleanup in reversed(self.cleanups):
            cleanup()

    def launch(self, device, **kwargs):
        app = device.launch(DESKTOP, APP, **kwargs)
        self.cleanups.append(app.close)
        app.wait_text("Not tracking", timeout=60)
        return app

    def tray_labels(self, app):
        return [e.get("label") for e in app.tray.entries() if e.get("visible", True) and e.get("type") != "separator"]

    def picker(self, app):
        """The popup's project picker, opened with a press on its pill: the names it offers."""
        app.press(".tracker-popup__pill")
        return wait_until(lambda: app.driver.execute(PICKER_NAMES), 10, "the picker's names")

    def test_a_project_made_on_one_device_shows_in_the_other_devices_open_popup_and_tray(self):
        host_calls(HOST, self.b.env(DESKTOP), [("create_project_local", {"name": "On the desk", "color": "#3B82F6"})])
        b_app = self.launch(self.b)
        wait_until(lambda: b_app.driver.execute(
            "return document.querySelector('.tracker-popup__project-name')?.textContent;") == "On the desk",
            30, "B's popup showing its project")
        before = self.picker(b_app)  # each item reads its name, then today's time on it
        self.assertTrue(any(n.startswith("On the desk") for n in before), before)
        self.assertFalse(any(n.startswith("Made on the laptop") for n in before), before)
        self.assertNotIn("Made on the laptop", self.tray_labels(b_app))
        DESKTOP.shoot("two-devices-before")

        # On A: a project, uploaded by A's own schedule once its tracker shows.
        env = self.a.env(DESKTOP, {"DBUS_SESSION_BUS_ADDRESS": self.bus_env["DBUS_SESSION_BUS_ADDRESS"]})
        project = one_call_at_a_time(HOST, env, [("create_project_local", {"name": "Made on the laptop",
                                                                           "color": "#F59E0B"})])[0]
        a_app = self.launch(self.a, env={"DBUS_SESSION_BUS_ADDRESS": self.bus_env["DBUS_SESSION_BUS_ADDRESS"]}, tray=False)
        wait_until(lambda: CLOUD.sql(f"SELECT 1 FROM projects WHERE id = '{project['id']}'"), 60,
                   "A's project in the cloud")
        # The laptop's part is done; its window, come up over B's popup, goes with it.
        a_app.close()

        # B's schedule pulls it (every 45 s); the open popup and the tray show it without a restart.
        def shown():
            labels = self.tray_labels(b_app)
            names = b_app.driver.execute(PICKER_NAMES) or self.picker(b_app)  # opened again if it closed
            if "Made on the laptop" in labels and any(n.startswith("Made on the laptop") for n in names):
                return names
            return None
        names = wait_until(shown, 120, "the laptop's project in B's popup and tray", step=0.3)
        stored = rows(self.b.profile_database, "SELECT name, color, synced FROM projects WHERE id = ?", (project["id"],))
        self.assertEqual(stored, [{"name": "Made on the laptop", "color": "#F59E0B", "synced": 1}])
        added = [n for n in names if n not in before]
        self.assertEqual(len(added), 1, names)
        self.assertTrue(added[0].startswith("Made on the laptop"), added)
        DESKTOP.shoot("two-devices-after")


if __name__ == "__main__":
    sys.exit(main("sync end-to-end tests"))
