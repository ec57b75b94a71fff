"""Sync in the real app under Xvfb, from the signed-in device: a finished entry
seeded before launch reaches the local cloud service's time_entries a few
seconds after the tracker shows (the schedule starts 3 s after the tracking
screen), its outbox event is marked synced, and a project another device put
in the cloud arrives in the local store. Rows are read with sqlite3 and psql.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_sync.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import DeviceCase, TEXT  # noqa: E402
from runner import desktop_module, main  # noqa: E402
import signed_in_device as fixture  # noqa: E402
from signed_in_device import host_calls, one_call_at_a_time  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)


class Sync(DeviceCase):
    def setUp(self):
        fixture.host_calls = one_call_at_a_time
        try:
            self.device = fixture.signed_in_device(CLOUD, HOST, DESKTOP.env)
        finally:
            fixture.host_calls = host_calls
        self.app = None

    def database(self):
        return os.path.join(self.device.root, "data", "Vantory", "profiles", self.device.user_id, "data.db")

    def local(self, query, *params):
        with sqlite3.connect(f"file:{self.database()}?mode=ro", uri=True) as db:
            return db.execute(query, params).fetchall()

    def wait(self, what, probe, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            got = probe()
            if got:
                return got
            time.sleep(0.2)
        log = self.app.app_log()[-4000:] if self.app else ""
        raise AssertionError(f"{what} never happened\n--- log:\n{log}")

    def test_a_seeded_entry_reaches_the_cloud_after_the_tracker_shows_and_a_cloud_project_arrives(self):
        env = self.device.env(DESKTOP)
        project = one_call_at_a_time(HOST, env, [("create_project_local", {"name": "Seeded", "color": "#10B981"})])[0]
        entry = one_call_at_a_time(HOST, env, [("create_time_entry_local",
                                                {"projectId": project["id"], "startTime": "2026-12-01T09:00:00.000Z"})])[0]
        one_call_at_a_time(HOST, env, [("checkpoint_tracking_local",
                                        {"id": entry["id"], "duration": 1500, "productiveTime": 1500,
                                         "endTime": "2026-12-01T09:25:00.000Z", "isActive": False})])
        self.assertEqual(self.local("SELECT status FROM sync_outbox WHERE entity_id = ?", entry["id"]), [("pending",)])
        # Another device of the account put a project in the cloud.
        CLOUD.sql("INSERT INTO projects (id, user_id, name, color, created_at, updated_at) VALUES "
                  f"('from-laptop', '{self.device.user_id}', 'From the laptop', '#F59E0B', now(), now())")

        self.app = self.device.launch(DESKTOP, APP)
        self.wait("the tracking screen", lambda: "Not tracking" in (self.app.driver.execute(TEXT) or ""))
        shown = time.monotonic()

        rows = self.wait("the entry in the cloud", lambda: CLOUD.sql(
            f"SELECT project_id, duration, end_time, deleted FROM time_entries WHERE id = '{entry['id']}'"))
        arrived = time.monotonic() - shown
        print(f"\nthe seeded entry reached the cloud {arrived:.1f} s after the tracker showed", flush=True)
        self.assertEqual(rows, [[project["id"], "1500", "2026-12-01T09:25:00.000Z", "f"]])
        self.wait("the entry's outbox event marked synced", lambda: self.local(
            "SELECT 1 FROM sync_outbox WHERE entity_id = ? AND status = 'synced'", entry["id"]))
        self.assertEqual(self.local(
            "SELECT count(*) FROM sync_outbox WHERE entity_id = ? AND status <> 'synced'", entry["id"]), [(0,)])
        self.assertEqual(CLOUD.sql(f"SELECT name FROM projects WHERE id = '{project['id']}'"), [["Seeded"]])

        # The pull after the push brings the other device's project in.
        got = self.wait("the cloud project in the local store", lambda: self.local(
            "SELECT name, color, synced FROM projects WHERE id = 'from-laptop'"))
        self.assertEqual(got, [("From the laptop", "#F59E0B", 1)])


if __name__ == "__main__":
    sys.exit(main("sync end-to-end tests"))
