"""The calendar, the board and the workbook in the real app under Xvfb, from the
signed-in device: drawing, naming and moving a task on the Day view with
WebDriver pointer actions, dragging a board card with the real X pointer
(WebKitGTK finishes an HTML drag only with one), a workbook note and the
timesheet export through the GTK save dialog. Every road reads the stored
rows back with sqlite3.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_calendar.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import os
import sqlite3
import sys
import time
from datetime import date, datetime, timedelta, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import NAVIGATE, download_folder  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
from webdriver import WebDriverError  # noqa: E402
from signed_in_device import host_calls  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)
# Where a clock minute of the day lies on the plan layer, in viewport pixels.
LAYER_POINT = """
const [day, minute] = arguments;
const layer = document.querySelector(`.plan-layer[data-date="${day}"]`);
if (!layer) return null;
const r = layer.getBoundingClientRect();
const y = r.top + (minute - Number(layer.dataset.frameStart)) * Number(layer.dataset.pxPerMinute);
return [Math.round(r.left + r.width / 2), y, Number(layer.dataset.pxPerMinute)];
"""
ITEM_CENTRE = """
const el = document.querySelector(`[data-plan-id="${arguments[0]}"]`);
if (!el) return null;
const r = el.getBoundingClientRect();
return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];
"""

def utc_text(day, hh, mm):
    """The stored form of a local clock time on a local day."""
    local = datetime(day.year, day.month, day.day, hh, mm).astimezone()
    return local.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.000Z")


class Calendar(DeviceCase):
    def setUp(self):
        super().setUp()
        env = self.device.env(DESKTOP)
        (project,) = host_calls(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#e9a45a"})])
        self.alpha = project["id"]
        self.downloads = download_folder(self.device.root)

    # --- helpers ---------------------------------------------------------------------
    def open_dashboard(self, route):
        self.app = self.device.launch(DESKTOP, APP)
        self.wait_text("Not tracking")
        before = set(self.app.driver.window_handles())
        self.app.tray.click("Open dashboard")
        self.app.switch_to_new_window(before, timeout=30)
        self.app.wait_loaded()
        deadline = time.monotonic() + 30
        # The frame starts listening a moment after it first paints: ask again until its page is the route's.
        shown = "return (document.querySelector('.nl-page-card')?.dataset.route || '').split('/')[0] === arguments[0];"
        while True:
            self.app.driver.execute(NAVIGATE, route)
            if self.app.driver.execute(shown, route.split("/")[0]):
                return
            if time.monotonic() > deadline:
                raise AssertionError(f"the dashboard never showed {route}")
            time.sleep(0.3)

    def click(self, label):
        self.app.click_button(label)

    def db(self):
        path = os.path.join(self.device.root, "data", "Vantory", "profiles", self.device.user_id, "data.db")
        db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        db.row_factory = sqlite3.Row
        return db

    def rows(self, sql):
        with self.db() as db:
            return [dict(r) for r in db.execute(sql)]

    def wait_rows(self, sql, pred, timeout=15):
        deadline = time.monotonic() + timeout
        got = []
        while time.monotonic() < deadline:
            got = self.rows(sql)
            if pred(got):
                return got
            time.sleep(0.2)
        raise AssertionError(f"stored rows never matched: {got}\n--- log:\n{self.app.app_log()[-3000:]}")

    def tasks(self):
        return self.rows("SELECT id, title, project_id, planned_date, start_time, end_time, status, done_at, updated_at FROM tasks")

    def wait_tasks(self, pred, timeout=15):
        return self.wait_rows("SELECT id, title, project_id, planned_date, start_time, end_time, status, done_at, updated_at FROM tasks",
                              pred, timeout)

    def pointer_drag(self, x, y1, y2, steps=6):
        moves = [{"type": "pointerMove", "x": x, "y": round(y1 + (y2 - y1) * i / steps), "origin": "viewport", "duration": 30}
                 for i in range(1, steps + 1)] if y2 != y1 else []
        self.app.driver.cmd("POST", "/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": x, "y": round(y1), "origin": "viewport", "duration": 0},
                        {"type": "pointerDown", "button": 0}, *moves, {"type": "pointerUp", "button": 0}]}]})
        self.app.driver.cmd("DELETE", "/actions")

    def element(self, css):
        found = self.app.driver.cmd("POST", "/element", {"using": "css selector", "value": css})
        return next(iter(found.values()))

    def type_into(self, css, text):
        self.app.driver.cmd("POST", f"/element/{self.element(css)}/value", {"text": text})

    # --- roads --------------------------------------------------------------------------
    def test_1_day_view_draw_name_move_and_a_press_that_only_opens(self):
        today = date.today()
        key = today.isoformat()
        self.open_dashboard("calendar")
        self.wait_text("Drag down on the day to plan a block")
        self.app.driver.execute(f"document.querySelector('.plan-layer[data-date=\"{key}\"]').scrollIntoView({{block: 'center'}});")
        # The page settles (the week's data, the heading's fonts) before the press.
        point, deadline = None, time.monotonic() + 10
        while time.monotonic() < deadline:
            time.sleep(0.4)
            again = self.app.driver.execute(LAYER_POINT, key, 10 * 60 + 20)
            if again == point:
                break
            point = again
        x, y_from, ppm = point
        _, y_to, _ = self.app.driver.execute(LAYER_POINT, key, 10 * 60 + 25)
        self.pointer_drag(x, y_from, y_to)
        rows = self.wait_tasks(lambda r: len(r) == 1 and r[0]["start_time"])
        task = rows[0]
        self.assertEqual((task["title"], task["planned_date"], task["status"], task["project_id"]), ("New task", key, "todo", self.alpha))
        self.assertEqual((task["start_time"], task["end_time"]), (utc_text(today, 10, 15), utc_text(today, 10, 30)))
        # The editor opens on the new task with its name field focused.
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and self.app.driver.execute(
                "return document.activeElement && document.activeElement.getAttribute('aria-label');") != "Task":
            time.sleep(0.1)
        self.assertTrue(self.app.driver.execute("return !!document.querySelector('[role=dialog][aria-label=\"Edit New task\"]');"))
        self.type_into(".plan-editor-name", "\ue009a\ue009Write the brief\ue007")
        self.wait_tasks(lambda r: r[0]["title"] == "Write the brief")
        self.app.driver.execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));")

        # Dragging the body an hour later stores 11:15-11:30.
        time.sleep(0.5)
        cx, cy = self.app.driver.execute(ITEM_CENTRE, task["id"])
        self.pointer_drag(cx, cy, cy + 60 * ppm, steps=10)
        moved = self.wait_tasks(lambda r: r[0]["start_time"] == utc_text(today, 11, 15))[0]
        self.assertEqual(moved["end_time"], utc_text(today, 11, 30))
        self.assertEqual(moved["title"], "Write the brief")

        # A press without a move opens the editor and writes nothing.
        time.sleep(0.5)
        self.app.driver.execute("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));")
        cx, cy = self.app.driver.execute(ITEM_CENTRE, task["id"])
        self.pointer_drag(cx, cy, cy)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not self.app.driver.execute("return !!document.querySelector('.plan-editor');"):
            time.sleep(0.1)
        self.assertTrue(self.app.driver.execute("return !!document.querySelector('[role=dialog][aria-label=\"Edit Write the brief\"]');"))
        time.sleep(1.5)
        self.assertEqual(self.tasks(), [moved])

    def test_2_the_board_drags_a_card_with_the_x_pointer_and_ticks_it(self):
        self.open_dashboard("board")
        self.wait_text("To do", "In progress", "Done")
        self.click("Add a task")
        self.type_into("input[aria-label='New task']", "Ship the release\ue007")
        task = self.wait_tasks(lambda r: len(r) == 1)[0]
        self.assertEqual((task["title"], task["status"], task["project_id"], task["planned_date"]), ("Ship the release", "todo", self.alpha, None))
        self.app.driver.execute("document.querySelector(\"input[aria-label='New task']\").blur();")
        # The card to the "In progress" column with the real X pointer. The row is stored before the
        # board has drawn its card: the card is measured once it is there and stays put.
        measure = """
          const card = document.querySelector(`[data-task-id="${arguments[0]}"]`);
          if (!card) return null;
          const r = card.getBoundingClientRect();
          const c = document.querySelector('.tasks-column[data-status="doing"]').getBoundingClientRect();
          return [r.left + r.width / 2, r.top + r.height / 2, c.left + c.width / 2, c.top + Math.min(c.height / 2, 120)];"""
        deadline = time.monotonic() + 10
        card, last = None, self.app.driver.execute(measure, task["id"])
        while card is None:
            time.sleep(0.1)
            now = self.app.driver.execute(measure, task["id"])
            if now is not None and now == last:
                card = now
            self.assertLess(time.monotonic(), deadline, "the board never drew the new task's card in one place")
            last = now
        wid = DESKTOP.wait_window("Vantory Dashboard", timeout=30)
        DESKTOP.run("xdotool", "windowactivate", "--sync", str(wid), check=False)
        wx, wy, _, _ = DESKTOP.geometry(wid)
        sx, sy, tx, ty = [round(v) for v in (wx + card[0], wy + card[1], wx + card[2], wy + card[3])]
        DESKTOP.run("xdotool", "mousemove", str(sx), str(sy))
        DESKTOP.run("xdotool", "mousedown", "1")
        for i in range(1, 16):
            DESKTOP.run("xdotool", "mousemove", str(sx + (tx - sx) * i // 15), str(sy + (ty - sy) * i // 15))
            time.sleep(0.05)
        time.sleep(0.3)
        DESKTOP.run("xdotool", "mouseup", "1")
        self.wait_tasks(lambda r: r[0]["status"] == "doing")

        # Tick: done with done_at; untick: back to do.
        checkbox = f"[data-task-id='{task['id']}'] input[type=checkbox]"

        def tick():
            # The card is drawn again when it changes column: a reference found
            # just before that goes stale, so it is found again.
            deadline = time.monotonic() + 10
            while True:
                try:
                    self.app.driver.cmd("POST", f"/element/{self.element(checkbox)}/click", {})
                    return
                except WebDriverError as err:
                    if "stale element" not in str(err) or time.monotonic() > deadline:
                        raise
                    time.sleep(0.1)
        tick()
        done = self.wait_tasks(lambda r: r[0]["status"] == "done")[0]
        self.assertIsNotNone(done["done_at"])
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not self.app.driver.execute(
                f"return document.querySelector('[data-task-id=\"{task['id']}\"]')?.closest('[data-status]')?.dataset.status === 'done';"):
            time.sleep(0.1)
        tick()
        undone = self.wait_tasks(lambda r: r[0]["status"] == "todo")[0]
        self.assertIsNone(undone["done_at"])

    def test_3_a_workbook_note_and_the_timesheet_export(self):
        yesterday = date.today() - timedelta(days=1)
        env = self.device.env(DESKTOP)
        (budget,) = host_calls(HOST, env, [("create_project_local", {"name": "=SUM(A1)", "color": "#60bb98"})])
        host_calls(HOST, env, [("create_workbook_note_local", {"body": "Budget, first pass", "noteTime": utc_text(yesterday, 11, 0),
                                                               "source": "manual", "projectId": budget["id"]})])
        self.open_dashboard("calendar/edit")
        self.wait_text("Workbook")
        self.click("Previous day")
        self.wait_text("Budget, first pass")
        self.click("Note")
        self.app.driver.execute("""
          const input = document.querySelector('input[aria-label="Note time"]');
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '10:15');
          input.dispatchEvent(new Event('input', {bubbles: true}));""")
        self.type_into("textarea[aria-label='Note']", "Wrote the plan\ue007")
        notes = self.wait_rows("SELECT body, note_time, source, date_local, project_id FROM workbook_notes ORDER BY note_time",
                               lambda r: len(r) == 2)
        self.assertEqual(notes[0], {"body": "Wrote the plan", "note_time": utc_text(yesterday, 10, 15), "source": "manual",
                                    "date_local": yesterday.isoformat(), "project_id": None})

        self.click("Timesheet")
        self.click("Export CSV")
        wid = DESKTOP.wait_window("Save", timeout=30)
        DESKTOP.run("xdotool", "windowactivate", "--sync", str(wid), check=False)
        DESKTOP.run("xdotool", "key", "Return")
        self.wait_text("Exported 2 notes.")
        path = os.path.join(self.downloads, f"vantory-timesheet-{yesterday.isoformat()}.csv")
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        day = yesterday.isoformat()
        self.assertEqual(text, "\ufeffdate,time,period_start,period_end,period_minutes_in_session,project,source,note,note_time_utc\n"
                               f"{day},10:15,,,,,manual,Wrote the plan,{notes[0]['note_time']}\n"
                               f"{day},11:00,,,,'=SUM(A1),manual,\"Budget, first pass\",{notes[1]['note_time']}\n")


if __name__ == "__main__":
    sys.exit(main("calendar end-to-end tests"))
