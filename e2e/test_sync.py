"""Sync in the real app under Xvfb, from the signed-in device: a finished entry
seeded before launch reaches the local cloud service's time_entries a few
seconds after the tracker shows (the schedule starts 3 s after the tracking
screen), its outbox event is marked synced, and a project another device put
in the cloud arrives in the local store. Two devices of one account, each the
real app (the second on a session bus and keyring of its own, since the app is
one instance per bus): a project made on one shows in the other's open popup
and its tray once that one's schedule pulled it. Rows are read with sqlite3
and psql.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_sync.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import os
import sqlite3
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import TEXT  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
import signed_in_device as fixture  # noqa: E402
from keyring import Keyring  # noqa: E402
from signed_in_device import host_calls, one_call_at_a_time  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)


class Sync(DeviceCase):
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
        self.cleanups.append(lambda: os.kill(pid, 15))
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
        """The popup's project picker, opened: the names it offers."""
        app.driver.execute("document.querySelector('.tracker-popup__pill').click();")
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            names = app.driver.execute(PICKER_NAMES)
            if names:
                return names
            time.sleep(0.1)
        raise AssertionError(f"the picker never opened:\n{app.text()}")

    def test_a_project_made_on_one_device_shows_in_the_other_devices_open_popup_and_tray(self):
        host_calls(HOST, self.b.env(DESKTOP), [("create_project_local", {"name": "On the desk", "color": "#3B82F6"})])
        b_app = self.launch(self.b)
        deadline = time.monotonic() + 30
        while b_app.driver.execute("return document.querySelector('.tracker-popup__project-name')?.textContent;") \
                != "On the desk":
            self.assertLess(time.monotonic(), deadline, f"B's popup never showed its project:\n{b_app.text()}")
            time.sleep(0.1)
        before = self.picker(b_app)  # each item reads its name, then today's time on it
        self.assertTrue(any(n.startswith("On the desk") for n in before), before)
        self.assertFalse(any(n.startswith("Made on the laptop") for n in before), before)
        self.assertNotIn("Made on the laptop", self.tray_labels(b_app))
        DESKTOP.shoot("two-devices-before")

        # On A: a project, uploaded by A's own schedule once its tracker shows.
        env = self.a.env(DESKTOP, {"DBUS_SESSION_BUS_ADDRESS": self.bus_env["DBUS_SESSION_BUS_ADDRESS"]})
        project = one_call_at_a_time(HOST, env, [("create_project_local", {"name": "Made on the laptop",
                                                                           "color": "#F59E0B"})])[0]
        self.launch(self.a, env={"DBUS_SESSION_BUS_ADDRESS": self.bus_env["DBUS_SESSION_BUS_ADDRESS"]}, tray=False)
        deadline = time.monotonic() + 60
        while not CLOUD.sql(f"SELECT 1 FROM projects WHERE id = '{project['id']}'"):
            self.assertLess(time.monotonic(), deadline, "A's project never reached the cloud")
            time.sleep(0.2)

        # B's schedule pulls it (every 45 s); the open popup and the tray show it without a restart.
        database = os.path.join(self.b.root, "data", "Vantory", "profiles", self.b.user_id, "data.db")
        deadline = time.monotonic() + 120
        while True:
            labels = self.tray_labels(b_app)
            names = b_app.driver.execute(PICKER_NAMES) or self.picker(b_app)  # opened again if it closed
            if "Made on the laptop" in labels and any(n.startswith("Made on the laptop") for n in names):
                break
            self.assertLess(time.monotonic(), deadline,
                            f"B's popup offers {names} and its tray {labels}\n{b_app.app_log()[-3000:]}")
            time.sleep(0.3)
        with sqlite3.connect(f"file:{database}?mode=ro", uri=True) as db:
            stored = db.execute("SELECT name, color, synced FROM projects WHERE id = ?", (project["id"],)).fetchall()
        self.assertEqual(stored, [("Made on the laptop", "#F59E0B", 1)])
        added = [n for n in names if n not in before]
        self.assertEqual(len(added), 1, names)
        self.assertTrue(added[0].startswith("Made on the laptop"), added)
        DESKTOP.shoot("two-devices-after")


if __name__ == "__main__":
    sys.exit(main("sync end-to-end tests"))
