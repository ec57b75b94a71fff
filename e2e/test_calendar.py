"""The calendar, the board and the workbook in the real app under Xvfb, from the
signed-in device, acted through the X pointer and keyboard (app_session's
harness): drawing, naming and moving a task on the Day view; dragging a board
card and ticking it; a workbook note and the timesheet export through the GTK
save dialog; and the session cards over a seeded day: a block named by the note
written in it, a Week block's hover card with its split legend, application
chips and notes, and a List row's hover card; the Week view with a long task
name, a block dragged sideways and the date picker's month before. Every road
reads the stored rows back.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_calendar.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import os
import sys
from datetime import date, datetime, timedelta, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import COUNT_RELEASES, NAVIGATE, download_folder, wait_until  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
from signed_in_device import host_calls  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)
# Where a clock minute of the day lies on the plan layer, in viewport pixels, and the layer's scale.
LAYER_POINT = """
const [day, minute] = arguments;
const layer = document.querySelector(`.plan-layer[data-date="${day}"]`);
if (!layer) return null;
const r = layer.getBoundingClientRect();
const y = r.top + (minute - Number(layer.dataset.frameStart)) * Number(layer.dataset.pxPerMinute);
return [Math.round(r.left + r.width / 2), y, Number(layer.dataset.pxPerMinute), Number(layer.dataset.frameStart), r.top];
"""
CENTRE = """
const el = document.querySelector(arguments[0]);
if (!el) return null;
const r = el.getBoundingClientRect();
return [r.left + r.width / 2, r.top + r.height / 2];
"""
# The group blocks whose label is cut short by its block.
CUT_LABELS = "return [...document.querySelectorAll('.cal-group .cal-block-label')].filter(l => l.scrollWidth > l.clientWidth).map(l => l.textContent);"
# What the page heard of the pointer from here on (read when a drag is not stored as it should be).
POINTER_LOG = """
if (window.__pointerLog) return;
window.__pointerLog = [];
for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'lostpointercapture'])
  document.addEventListener(type, (e) => window.__pointerLog.push(`${type} ${Math.round(e.clientX)},${Math.round(e.clientY)} ${e.buttons}`), true);
"""
TASKS = "SELECT id, title, project_id, planned_date, start_time, end_time, status, done_at, updated_at FROM tasks"


def utc_text(day, hh, mm):
    """The stored form of a local clock time on a local day."""
    local = datetime(day.year, day.month, day.day, hh, mm).astimezone()
    return local.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.000Z")


def utc(moment):
    return moment.astimezone(timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.000Z")


class Calendar(DeviceCase):
    """The seeded morning sessions are today's and behind now whatever the hour of the run: the
    run's zone is one where it is early afternoon (the harness's)."""

    def setUp(self):
        super().setUp()
        env = self.device.env(DESKTOP)
        (project,) = host_calls(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#e9a45a"})])
        self.alpha = project["id"]
        self.downloads = download_folder(self.device.root)

    # --- helpers ---------------------------------------------------------------------
    def open_dashboard(self, route, tracking=False):
        self.app = self.device.launch(DESKTOP, APP)
        self.wait_text("Not tracking")
        if tracking:
            self.app.press("button.tracker-popup__core", text="Start tracking")
            self.wait_text("Live session")
        before = set(self.app.driver.window_handles())
        self.app.tray.click("Open dashboard")
        self.app.switch_to_new_window(before, timeout=30, label="dashboard")
        self.app.wait_loaded()
        # The frame starts listening a moment after it first paints: the route is asked for again
        # until the page is the route's (set-up, as the tracker window's navigation would).
        shown = "return (document.querySelector('.nl-page-card')?.dataset.route || '').split('/')[0] === arguments[0];"

        def on_route():
            self.app.driver.execute(NAVIGATE, route)
            return self.app.driver.execute(shown, route.split("/")[0])
        wait_until(on_route, 30, f"the dashboard on {route}")

    def stored(self, sql, params=()):
        """Rows of the signed-in profile's database."""
        return self.app.rows(sql, params, owner=self.device.user_id)

    def tasks(self):
        return self.stored(TASKS)

    def wait_tasks(self, pred, what, timeout=15):
        try:
            return wait_until(lambda: (lambda r: r if pred(r) else None)(self.tasks()), timeout, what)
        except AssertionError as e:
            # The rows as they stand tell a move stored elsewhere from one never stored; the pointer's
            # events, a drop the page never heard from one it heard and lost.
            heard = self.app.driver.execute("return window.__pointerLog || null;")
            raise AssertionError(f"{e}\nthe stored tasks: {self.tasks()!r}\nthe page heard: {heard!r}") from None

    def ratio(self):
        """Device pixels per CSS pixel of the dashboard window."""
        _, _, width, _ = DESKTOP.origin(self.app.x_window())
        return width / self.app.driver.execute("return window.innerWidth;")

    def drag_card(self, target, dx, dy, column, steps=15):
        """An HTML drag with the X pointer: pressed on `target` (checked as press checks it), moved
        (dx, dy) device pixels, released once `column` shows it takes the card."""
        self.app.hover(target)
        sx, sy, _ = DESKTOP.pointer()
        DESKTOP.run("xdotool", "mousedown", "1")
        try:
            for i in range(1, steps + 1):
                DESKTOP.run("xdotool", "mousemove", str(sx + dx * i // steps), str(sy + dy * i // steps))
            # The engine sends the drag's events as the pointer moves; one more small move at the
            # target until the column says the card is over it.
            nudge = [0]

            def taken():
                nudge[0] ^= 1
                DESKTOP.run("xdotool", "mousemove", str(sx + dx + nudge[0]), str(sy + dy))
                return self.app.driver.execute(f"return !!document.querySelector('{column}.is-drop-target');")
            wait_until(taken, 10, f"{column} taking the dragged card")
        finally:
            DESKTOP.run("xdotool", "mouseup", "1")

    def settled(self, script, *args):
        """What `script` answers once it answers the same twice in a row (fonts and data in)."""
        last = [None]

        def same():
            now = self.app.driver.execute(script, *args)
            same_ = now is not None and now == last[0]
            last[0] = now
            return now if same_ else None
        return wait_until(same, 10, f"a settled answer of {script.strip()[:60]}", step=0.3)

    # --- roads --------------------------------------------------------------------------
    def test_1_day_view_draw_name_move_and_a_press_that_only_opens(self):
        today = date.today()
        key = today.isoformat()
        self.open_dashboard("calendar")
        self.wait_text("Drag down on the day to plan a block")
        layer = f'.plan-layer[data-date="{key}"]'
        self.settled(LAYER_POINT, key, 12 * 60)
        self.app.driver.execute(POINTER_LOG)
        ratio = self.ratio()
        _, _, ppm, frame_start, layer_top = self.app.driver.execute(LAYER_POINT, key, 12 * 60)
        # Drawn down five minutes from where the pointer presses the day.
        sx, sy = self.app.drag(layer, 0, round(5 * ppm * ratio), steps=6)
        _, top, _, _ = DESKTOP.origin(self.app.x_window())
        pressed = frame_start + ((sy - top) / ratio - layer_top) / ppm
        task = self.wait_tasks(lambda r: len(r) == 1 and r[0]["start_time"], "the drawn task")[0]
        self.assertEqual((task["title"], task["planned_date"], task["status"], task["project_id"]), ("New task", key, "todo", self.alpha))
        start = datetime.fromisoformat(task["start_time"].replace("Z", "+00:00")).astimezone()
        end = datetime.fromisoformat(task["end_time"].replace("Z", "+00:00")).astimezone()
        start_min, end_min = start.hour * 60 + start.minute, end.hour * 60 + end.minute
        self.assertEqual((start_min % 15, end_min % 15), (0, 0), "the drawn times fall on quarter hours")
        self.assertTrue(pressed - 15 <= start_min <= pressed, f"{task['start_time']} starts within the quarter pressed ({pressed:.1f})")
        self.assertTrue(pressed + 5 <= end_min <= pressed + 20, f"{task['end_time']} ends within the quarter released")

        # The editor opens on the new task.
        wait_until(lambda: self.app.driver.execute("return !!document.querySelector('[role=dialog][aria-label=\"Edit New task\"] .plan-editor-name');"),
                   10, "the new task's editor")
        # Escape puts it away, out of the way of the drag.
        self.app.keys("Escape")
        wait_until(lambda: self.app.driver.execute("return !document.querySelector('[role=dialog][aria-label=\"Edit New task\"]');"),
                   10, "the editor put away by Escape")

        # Dragging the body an hour later stores it an hour later.
        item = f'[data-plan-id="{task["id"]}"]'
        self.settled(CENTRE, item)
        self.app.drag(item, 0, round(60 * ppm * ratio), steps=10)
        later = lambda t: (datetime.fromisoformat(t.replace("Z", "+00:00")) + timedelta(hours=1)).strftime("%Y-%m-%dT%H:%M:%S.000Z")
        moved = self.wait_tasks(lambda r: r[0]["start_time"] == later(task["start_time"]), "the task an hour later")[0]
        self.assertEqual((moved["end_time"], moved["title"]), (later(task["end_time"]), "New task"))

        # A press without a move opens the editor and writes nothing.
        self.settled(CENTRE, item)
        self.app.press(item)
        wait_until(lambda: self.app.driver.execute("return !!document.querySelector('[role=dialog][aria-label=\"Edit New task\"]');"),
                   10, "the editor of the pressed task")
        self.assertEqual(self.tasks(), [moved])

        # Named in the editor with X keys.
        self.app.type_into(".plan-editor-name", "Write the brief")
        self.app.keys("Return")
        self.wait_tasks(lambda r: r[0]["title"] == "Write the brief", "the task's new name")
        # Return left the name, not the editor: the keyboard stays in it, and Escape still closes it.
        focus = "const a = document.activeElement; return !!a && a !== document.body && (a.getAttribute('aria-label') || a.textContent.trim());"
        wait_until(lambda: self.app.driver.execute("return !!document.querySelector('[role=dialog][aria-label=\"Edit Write the brief\"]')"
                                                   " && !!document.activeElement?.matches('.plan-editor-body:focus-visible');"),
                   10, "the keyboard in the open editor")
        self.app.shoot_light_and_dark("plan-editor-after-return")
        self.app.keys("Escape")
        wait_until(lambda: self.app.driver.execute("return !document.querySelector('.plan-editor');"), 10, "the editor put away")

        # "Edit entries" takes the keyboard to "Back to calendar"; Return there comes back to "Edit entries".
        self.app.press("button", "Edit entries")
        wait_until(lambda: self.app.driver.execute(focus) == "Back to calendar", 15, "the keyboard on Back to calendar")
        self.app.shoot_light_and_dark("edit-entries-landing")
        self.app.keys("Return")
        wait_until(lambda: self.app.driver.execute(focus) == "Edit entries", 15, "the keyboard back on Edit entries")
        self.assertTrue(self.app.driver.execute("return document.activeElement.matches(':focus-visible');"), "drawn as keyboard focus")

    def test_2_the_board_drags_a_card_with_the_x_pointer_ticks_it_and_adds_one(self):
        (task,) = host_calls(HOST, self.device.env(DESKTOP), [("create_task_local", {"title": "Ship the release", "projectId": self.alpha})])
        self.open_dashboard("board")
        self.wait_text("To do", "In progress", "Done")
        self.assertEqual((task["title"], task["status"], task["project_id"], task["planned_date"]), ("Ship the release", "todo", self.alpha, None))
        # The card to the "In progress" column. The row is stored before the board has drawn its
        # card: it is measured once it is there and stays put.
        card = f'[data-task-id="{task["id"]}"]'
        cx, cy = self.settled(CENTRE, card)
        tx, ty = self.app.driver.execute("""
          const c = document.querySelector('.tasks-column[data-status="doing"]').getBoundingClientRect();
          return [c.left + c.width / 2, c.top + Math.min(c.height / 2, 120)];""")
        ratio = self.ratio()
        self.drag_card(card, round((tx - cx) * ratio), round((ty - cy) * ratio), '.tasks-column[data-status="doing"]')
        self.wait_tasks(lambda r: r[0]["status"] == "doing", "the card in progress")

        # Tick: done with done_at; untick: back to do.
        checkbox = f"{card} input[type=checkbox]"
        wait_until(lambda: self.app.driver.execute(f"return document.querySelector('{card}')?.closest('[data-status]')?.dataset.status === 'doing';"),
                   10, "the card drawn in its new column")
        self.app.press(checkbox)
        done = self.wait_tasks(lambda r: r[0]["status"] == "done", "the ticked task")[0]
        self.assertIsNotNone(done["done_at"])
        wait_until(lambda: self.app.driver.execute(f"return document.querySelector('{card}')?.closest('[data-status]')?.dataset.status === 'done';"),
                   10, "the card drawn under Done")
        self.app.press(checkbox)
        undone = self.wait_tasks(lambda r: r[0]["status"] == "todo", "the unticked task")[0]
        self.assertIsNone(undone["done_at"])

        # A task added on the board, typed with X keys.
        self.app.press("button", "Add a task")
        self.app.type_into("input[aria-label='New task']", "Write the notes")
        self.app.keys("Return")
        added = self.wait_tasks(lambda r: len(r) == 2, "the added task")
        if os.environ.get("VANTORY_SHOTS"):
            # One card ticked for the picture, after the roads' own checks.
            self.app.press(checkbox)
            self.wait_tasks(lambda r: any(t["status"] == "done" for t in r), "a ticked card for the picture")
            self.app.shoot_light_and_dark("board")
        self.assertEqual({(t["title"], t["status"], t["project_id"]) for t in added}, {("Ship the release", "todo", self.alpha), ("Write the notes", "todo", self.alpha)})

        # A name as long as the field takes, with no space in it: the field says where it stops, and
        # the card wraps it inside its column, the three columns staying in the window.
        long = ("Unbrokenword" * 20)[:200]
        if not self.app.driver.execute("return !!document.querySelector(\"input[aria-label='New task']\");"):
            self.app.press("button", "Add a task")
        self.app.type_into("input[aria-label='New task']", long)
        self.wait_text("Keep the task to 200 characters.")
        self.app.keys("Return")
        self.wait_tasks(lambda r: any(t["title"] == long for t in r), "the long task")
        wait_until(lambda: self.app.driver.execute(
            "return [...document.querySelectorAll('.task-card span')].some((s) => s.textContent === arguments[0]);", long), 10, "the long card drawn")
        fits = self.app.driver.execute("""
          const cols = [...document.querySelectorAll('.tasks-column')].map((c) => c.getBoundingClientRect());
          const card = [...document.querySelectorAll('.task-card')].find((c) => c.textContent.includes(arguments[0])).getBoundingClientRect();
          const todo = cols[0];
          return {overflow: document.documentElement.scrollWidth > document.documentElement.clientWidth,
                  inWindow: cols.every((c) => c.right <= innerWidth), cardInColumn: card.left >= todo.left && card.right <= todo.right + 0.5,
                  evenColumns: Math.abs(cols[0].width - cols[2].width) < 1};""", long)
        self.assertEqual(fits, {"overflow": False, "inWindow": True, "cardInColumn": True, "evenColumns": True})
        # Return on the emptied field closes it and leaves the keyboard on the button in its place.
        self.app.keys("Return")
        wait_until(lambda: self.app.driver.execute("return document.activeElement?.textContent?.trim() === 'Add a task';"), 10,
                   "the focus on \"Add a task\" once the empty field closes")
        self.app.shoot_light_and_dark("board-long")

        # By keys back to a card: Return opens its editor with the keyboard in the name, and Escape
        # closes it with the keyboard back on the card, nothing stored.
        on_card = "return document.activeElement?.matches('.task-card') ? document.activeElement.dataset.taskId : null;"
        before = self.tasks()
        for _ in range(12):
            if self.app.driver.execute(on_card):
                break
            was = self.app.driver.execute("return document.activeElement?.outerHTML.slice(0, 200) ?? null;")
            self.app.keys("shift+Tab")
            wait_until(lambda: self.app.driver.execute("return document.activeElement?.outerHTML.slice(0, 200) ?? null;") != was,
                       10, "Shift+Tab moved the focus")
        card_id = self.app.driver.execute(on_card)
        self.assertTrue(card_id, "Shift+Tab reached a card")
        title = next(t["title"] for t in before if t["id"] == card_id)
        self.app.keys("Return")
        wait_until(lambda: self.app.driver.execute(
            "const a = document.activeElement; return a?.matches('.task-editor input[aria-label=\"Task\"]') ? a.value : null;") == title,
            10, "the keyboard in the opened card's name")
        self.app.keys("Escape")
        wait_until(lambda: self.app.driver.execute(on_card) == card_id, 10, "the keyboard back on the card")
        self.assertFalse(self.app.driver.execute("return !!document.querySelector('.task-editor');"), "the editor closed")
        self.assertEqual(self.tasks(), before)

    def test_3_a_workbook_note_and_the_timesheet_export(self):
        yesterday = date.today() - timedelta(days=1)
        env = self.device.env(DESKTOP)
        (budget,) = host_calls(HOST, env, [("create_project_local", {"name": "=SUM(A1)", "color": "#60bb98"})])
        host_calls(HOST, env, [("create_workbook_note_local", {"body": "Budget, first pass", "noteTime": utc_text(yesterday, 11, 0),
                                                               "source": "manual", "projectId": budget["id"]})])
        self.open_dashboard("calendar/edit")
        self.wait_text("Workbook")
        self.app.press("button", "Previous day")
        self.wait_text("Budget, first pass")
        self.app.shoot_light_and_dark("edit-entries")
        self.app.press("button", "Note")
        wait_until(lambda: self.app.driver.execute("return !!document.querySelector('input[aria-label=\"Note time\"]');"), 10, "the note composer")
        # The note's clock time typed as a person does: a press on the field, its hour segment by the
        # arrow keys, the hour, the next segment, the minutes.
        field = self.app.press('input[aria-label="Note time"]')
        self.app.keys("Left", "Left", "1", "0", "Right", "1", "5")
        wait_until(lambda: self.app.driver.execute("return arguments[0].value === '10:15';", field), 15,
                   "the composer's note time at 10:15")
        self.app.type_into("textarea[aria-label='Note']", "Wrote the plan")
        self.app.keys("Return")
        sql = "SELECT body, note_time, source, date_local, project_id FROM workbook_notes ORDER BY note_time"
        notes = wait_until(lambda: (lambda r: r if len(r) == 2 else None)(self.stored(sql)), 15, "the new note stored")
        self.assertEqual(notes[0], {"body": "Wrote the plan", "note_time": utc_text(yesterday, 10, 15), "source": "manual",
                                    "date_local": yesterday.isoformat(), "project_id": None})

        self.app.press("button", "Timesheet")
        self.app.press("button", "Export CSV")
        DESKTOP.save_under_the_offered_name()
        self.wait_text("Exported 2 notes.")
        path = os.path.join(self.downloads, f"vantory-timesheet-{yesterday.isoformat()}.csv")
        with open(path, encoding="utf-8", newline="") as f:
            text = f.read()
        day = yesterday.isoformat()
        self.assertEqual(text, "\ufeffdate,time,period_start,period_end,period_minutes_in_session,project,source,note,note_time_utc\n"
                               f"{day},10:15,,,,,manual,Wrote the plan,{notes[0]['note_time']}\n"
                               f"{day},11:00,,,,'=SUM(A1),manual,\"Budget, first pass\",{notes[1]['note_time']}\n")

    def seed_session(self):
        """Today's finished session of 95 minutes in four applications, with a check-in and a
        manual note linked to it, and a quiet session after it; made by the product's commands."""
        env = self.device.env(DESKTOP)
        now = datetime.now().astimezone().replace(second=0, microsecond=0)
        midnight = now.replace(hour=0, minute=0)
        start = max(midnight + timedelta(minutes=5), now - timedelta(minutes=170))
        ids = []
        for begin, minutes in ((start, 95), (start + timedelta(minutes=100), 30)):
            row = host_calls(HOST, env, [("create_time_entry_local", {"projectId": self.alpha, "startTime": utc(begin)})])[0]
            seconds = minutes * 60
            host_calls(HOST, env, [("update_time_entry_local", {
                "id": row["id"], "endTime": utc(begin + timedelta(seconds=seconds)), "duration": seconds, "productiveTime": seconds - 300,
                "idleTime": 300, "breakTime": 0, "status": "FINALIZED", "isActive": False})])
            ids.append(row["id"])
        at = start
        for name, minutes in (("Code", 40), ("Firefox", 30), ("Slack", 15), ("Terminal", 10)):
            host_calls(HOST, env, [("insert_app_entry_local", {
                "timeEntryId": ids[0], "appName": name, "startTime": utc(at), "endTime": utc(at + timedelta(minutes=minutes)),
                "duration": minutes * 60, "productiveTime": minutes * 60, "idleTime": 0, "breakTime": 0, "projectId": self.alpha})])
            at += timedelta(minutes=minutes)
        host_calls(HOST, env, [
            ("create_workbook_note_local", {"body": "Drafted the pricing header", "noteTime": utc(start + timedelta(minutes=30)),
                                            "source": "check_in", "timeEntryId": ids[0], "projectId": self.alpha}),
            ("create_workbook_note_local", {"body": "Called Sam about the copy", "noteTime": utc(start + timedelta(minutes=70)),
                                            "source": "manual", "timeEntryId": ids[0], "projectId": self.alpha})])
        return ids

    def card_texts(self):
        return self.app.driver.execute("""
          const card = document.querySelector('.cal-facts');
          if (!card) return null;
          const all = (sel) => [...card.querySelectorAll(sel)].map((e) => (e.getAttribute('aria-label') || e.textContent).replace(/\\s+/g, ' ').trim());
          return {title: all('.nl-facts-title')[0], legend: all('.nl-splitlegend > span'), apps: all('.nl-facts-apps > li'),
                  notes: all('.nl-notelog > li:is([data-kind="check_in"], [data-kind="manual"]) .nl-notelog-text')};""")

    def test_4_session_cards_show_the_notes_split_and_apps_stored(self):
        first, quiet = self.seed_session()
        self.open_dashboard("calendar")
        block = f'.cal-block[data-session-id="{first}"]'
        # A Day block of a session with a note is named by it. The blocks are drawn from the sessions
        # and the notes are read beside them, so a block says 'No note' until its notes come: the
        # label is waited for, and the one last read is what a failure shows.
        notes = self.stored("SELECT body, source FROM workbook_notes WHERE time_entry_id = ? ORDER BY note_time", (first,))
        seen = {}

        def labelled():
            seen["label"] = self.app.driver.execute(f"return document.querySelector('{block} .cal-block-label')?.textContent ?? null;")
            return seen["label"] == notes[0]["body"]
        try:
            wait_until(labelled, 30, "the seeded session's block named by its note")
        except AssertionError:
            self.assertEqual(seen.get("label"), notes[0]["body"], "the seeded session's block")
        self.assertEqual(self.app.driver.execute(f"return document.querySelector('.cal-block[data-session-id=\"{quiet}\"] .cal-block-label')?.textContent;"),
                         "No note")

        # Week: hovering the block with the X pointer shows its split legend, app chips and notes.
        self.app.press(".cal-views button", "Week")
        wait_until(lambda: self.app.driver.execute("return document.querySelector('.cal-grid.is-week') !== null;"), 10, "the Week view")
        self.settled(CENTRE, block)
        self.app.hover(block)
        card = wait_until(self.card_texts, 10, "the block's hover card")
        apps = self.stored("SELECT app_name, SUM(productive_time) AS s FROM app_entries WHERE time_entry_id = ? GROUP BY app_name ORDER BY s DESC", (first,))
        entry = self.stored("SELECT productive_time, idle_time FROM time_entries WHERE id = ?", (first,))[0]
        self.assertEqual(card["title"], notes[0]["body"])
        minutes = lambda s: f"{s // 3600}h {s % 3600 // 60}m" if s >= 3600 else f"{s // 60}m"
        self.assertEqual(card["legend"], [f"{minutes(entry['productive_time'])} active", f"{minutes(entry['idle_time'])} idle"])
        self.assertEqual(card["apps"], [f"{a['app_name']}, {minutes(a['s'])}" for a in apps[:3]] + [f"{len(apps) - 3} more app"])
        self.assertEqual(card["notes"], [n["body"] for n in notes])

        # List: a row's hover card, over the same session.
        self.app.hover("body")
        self.app.press(".cal-views button", "List")
        row = ".cal-table button.cal-link"
        wait_until(lambda: self.app.driver.execute("return document.querySelector('.cal-table') !== null;"), 10, "the List view")
        self.app.hover(row, notes[0]["body"])
        card = wait_until(lambda: (lambda c: c if c and c["title"] == notes[0]["body"] else None)(self.card_texts()), 10, "the row's hover card")
        self.assertEqual(card["notes"], [n["body"] for n in notes])
        self.assertEqual(len(card["apps"]), 4)

        # The same day on the home page's timeline: the slot of the check-in carries the pen mark.
        if os.environ.get("VANTORY_SHOTS"):
            self.app.driver.execute(NAVIGATE, "dashboard")
            wait_until(lambda: self.app.driver.execute("return !!document.querySelector('.nl-timeline-band .nl-pen');"), 30, "the described slot")
            for theme in self.app.themes():
                self.app.hover(".nl-timeline-slot.has-note")
                wait_until(lambda: self.app.driver.execute("return !!document.querySelector('#nl-timeline-card[data-measured=\"true\"]');"), 10, "the slot's card")
                self.app.shoot(f"home-timeline-{theme}")

    def seed_five_weeks(self):
        """Thirty-five days before today through the product's commands, in two projects: each day a
        95-minute session in four applications with a check-in and a manual note linked to it, a quiet
        session with none, and on weekdays an afternoon of fourteen four-minute sessions nine minutes
        apart (one group block tall enough for its member log). Answers the entries by day."""
        env = self.device.env(DESKTOP)
        (beta,) = host_calls(HOST, env, [("create_project_local", {"name": "Beta", "color": "#809de0"})])
        today = date.today()
        plan = []  # (day, start, minutes, project, kind)
        for back in range(1, 36):
            day = today - timedelta(days=back)
            at = lambda hh, mm: datetime(day.year, day.month, day.day, hh, mm).astimezone()
            plan.append((day, at(9, 0), 95, self.alpha, "noted"))
            plan.append((day, at(13, 0), 50, beta["id"], "quiet"))
            if day.weekday() < 5:
                plan += [(day, at(15, 0) + timedelta(minutes=9 * i), 4, (self.alpha, beta["id"])[i % 2], "short") for i in range(14)]
        made = host_calls(HOST, env, [("create_time_entry_local", {"projectId": p, "startTime": utc(b)}) for _, b, _, p, _ in plan])
        calls = []
        for (day, begin, minutes, project, kind), row in zip(plan, made):
            seconds = minutes * 60
            idle = 300 if kind == "noted" else 0
            calls.append(("update_time_entry_local", {
                "id": row["id"], "endTime": utc(begin + timedelta(seconds=seconds)), "duration": seconds, "productiveTime": seconds - idle,
                "idleTime": idle, "breakTime": 0, "status": "FINALIZED", "isActive": False}))
            apps = (("Code", 40), ("Firefox", 30), ("Slack", 15), ("Terminal", 10)) if kind == "noted" else (("Figma", minutes),)
            at = begin
            for name, length in apps:
                calls.append(("insert_app_entry_local", {
                    "timeEntryId": row["id"], "appName": name, "startTime": utc(at), "endTime": utc(at + timedelta(minutes=length)),
                    "duration": length * 60, "productiveTime": length * 60, "idleTime": 0, "breakTime": 0, "projectId": project}))
                at += timedelta(minutes=length)
            if kind == "noted":
                calls += [
                    ("create_workbook_note_local", {"body": f"Pricing page, {day.strftime('%d %b')}", "noteTime": utc(begin + timedelta(minutes=30)),
                                                    "source": "check_in", "timeEntryId": row["id"], "projectId": project}),
                    ("create_workbook_note_local", {"body": "Called Sam about the copy", "noteTime": utc(begin + timedelta(minutes=70)),
                                                    "source": "manual", "timeEntryId": row["id"], "projectId": project})]
        host_calls(HOST, env, calls)
        by_day = {}
        for (day, _, _, _, kind), row in zip(plan, made):
            by_day.setdefault(day, []).append((kind, row["id"]))
        return by_day

    def test_5_five_weeks_group_blocks_panels_and_the_notes_stored(self):
        by_day = self.seed_five_weeks()
        today = date.today()
        # The weekday with the group furthest back in the current week's neighbourhood: four weeks ago.
        far = next(d for d in sorted(by_day) if d.weekday() == 2 and (today - d).days >= 22)
        self.open_dashboard("calendar")
        self.app.press(".cal-views button", "Week")
        wait_until(lambda: self.app.driver.execute("return document.querySelector('.cal-grid.is-week') !== null;"), 10, "the Week view")
        monday = lambda d: d - timedelta(days=d.weekday())
        for _ in range((monday(today) - monday(far)).days // 7):
            shown = self.app.driver.execute("return document.querySelector('.cal-lane')?.dataset.date;")
            self.app.press('button[aria-label="Previous week"]')
            wait_until(lambda: self.app.driver.execute("return document.querySelector('.cal-lane')?.dataset.date;") != shown, 10, "the week before")
        lane = f'.cal-lane[data-date="{far.isoformat()}"]'
        # The toolbar's icon buttons say what they do in the kit's tooltip, under the X pointer.
        self.app.hover('button[aria-label="Export calendar"]')
        wait_until(lambda: self.app.driver.execute("return [...document.querySelectorAll('[role=tooltip]')].some(t => t.textContent === 'Export as CSV');"),
                   10, "the export button's tooltip")
        wait_until(lambda: self.app.driver.execute(f"return !!document.querySelector('{lane} .cal-group');"), 30, f"the group block of {far}")

        # Every session of that week is drawn: the long ones as blocks, the fourteen short ones as one group a weekday.
        week = [monday(far) + timedelta(days=i) for i in range(7)]
        drawn = self.app.driver.execute("return [...document.querySelectorAll('.cal-block[data-session-id]')].map(b => b.dataset.sessionId);")
        expected = {i for d in week for k, i in by_day.get(d, []) if k != "short"}
        self.assertEqual(set(drawn), expected)
        groups = self.app.driver.execute("return [...document.querySelectorAll('.cal-group')].map(b => b.getAttribute('aria-label'));")
        self.assertEqual(len(groups), sum(1 for d in week if d.weekday() < 5 and d in by_day))
        self.assertTrue(all(g.startswith("14 short sessions, ") and g.endswith("Alpha, Beta. Show them.") for g in groups), groups)
        # Each label takes its short form once its block is measured, after the blocks are drawn.
        wait_until(lambda: self.app.driver.execute(CUT_LABELS) == [], 10, "group labels that fit their blocks")

        # The group's member log: the first member's clock and headline, then "+13 more".
        group = f"{lane} .cal-group"
        log = self.app.driver.execute(f"return [...document.querySelectorAll('{group} .cal-block-notes > span')].map(s => s.textContent);")
        members = [i for k, i in by_day[far] if k == "short"]
        first = self.stored("SELECT start_time FROM time_entries WHERE id = ?", (members[0],))[0]["start_time"]
        start = datetime.fromisoformat(first.replace("Z", "+00:00")).astimezone()
        clocks = {start.strftime("%H:%M"), start.strftime("%I:%M %p").lstrip("0")}  # in the user's 24- or 12-hour form
        self.assertEqual(len(log), 2, log)
        self.assertIn(log[0].removesuffix(" Figma"), clocks, log)
        self.assertEqual(log[1], "+13 more")

        # Pressed with the X pointer, its panel lists the fourteen stored sessions, and one opens in the drawer.
        self.settled(CENTRE, group)
        self.app.press(group)
        panel = '[role=dialog][aria-label="14 short sessions"]'
        wait_until(lambda: self.app.driver.execute(f"return document.querySelectorAll('{panel} .cal-group-member').length === 14;"), 10, "the group's panel")
        self.assertEqual(self.app.driver.execute(f"return document.querySelector('{group}').getAttribute('aria-expanded');"), "true")
        self.app.shoot("calendar-week-group-panel")
        self.app.press(f"{panel} .cal-group-member")
        wait_until(lambda: self.app.driver.execute(f"return !document.querySelector('{panel}');"), 10, "the panel closed by its member")
        wait_until(lambda: self.app.driver.execute("return !!document.querySelector('dialog.nl-drawer[open] section[aria-label=\"Time breakdown\"]');"),
                   10, "the session in the drawer")
        self.app.keys("Escape")
        wait_until(lambda: self.app.driver.execute("return !document.querySelector('dialog.nl-drawer[open]');"), 10, "the drawer put away")

        # The noted session of that day, four weeks back: its block reads as its check-in, its card lists both stored notes.
        noted = next(i for k, i in by_day[far] if k == "noted")
        quiet = next(i for k, i in by_day[far] if k == "quiet")
        notes = self.stored("SELECT body FROM workbook_notes WHERE time_entry_id = ? ORDER BY note_time", (noted,))
        block = f'.cal-block[data-session-id="{noted}"]'
        wait_until(lambda: self.app.driver.execute(f"return document.querySelector('{block} .cal-block-label')?.textContent;") == notes[0]["body"],
                   10, "the noted block read as its check-in")
        self.assertEqual(self.app.driver.execute(f"return document.querySelector('.cal-block[data-session-id=\"{quiet}\"] .cal-block-label')?.textContent;"), "No note")
        self.settled(CENTRE, block)
        self.app.hover(block)
        card = wait_until(lambda: (lambda c: c if c and c["title"] == notes[0]["body"] else None)(self.card_texts()), 10, "the noted block's hover card")
        self.assertEqual(card["notes"], [n["body"] for n in notes])
        self.assertEqual(card["apps"], ["Code, 40m", "Firefox, 30m", "Slack, 15m", "1 more app"])
        self.app.shoot("calendar-week-hover")
        for theme in self.app.themes():
            self.app.hover(block)
            wait_until(self.card_texts, 10, "the hover card again")
            self.app.shoot(f"calendar-week-hover-{theme}")
            self.app.hover("h1")
            self.app.press(group)
            wait_until(lambda: self.app.driver.execute(f"return !!document.querySelector('{panel}');"), 10, "the group's panel again")
            self.app.shoot(f"calendar-week-group-{theme}")
            self.app.keys("Escape")
            wait_until(lambda: self.app.driver.execute(f"return !document.querySelector('{panel}');"), 10, "the panel put away by Escape")
            # With "Your plan" beside the week, the blocks still read as their notes.
            self.app.press("button", "Your plan")
            wait_until(lambda: self.app.driver.execute("return !!document.querySelector('aside[aria-label=\"Today plan\"]');"), 10, "the plan preview")
            self.assertEqual(self.app.driver.execute(f"return document.querySelector('{block} .cal-block-label')?.textContent;"), notes[0]["body"])
            # The narrower groups take their short form rather than a cut one.
            wait_until(lambda: self.app.driver.execute(CUT_LABELS) == [], 10, "group labels that fit their blocks")
            self.app.shoot(f"calendar-week-plan-{theme}")
            self.app.press("button", "Your plan")
            for view in ("Day", "List"):
                if view == "Day":
                    self.app.press(f'.cal-day-head[aria-label="Show {far.day} {far.strftime("%b")}"]')
                else:
                    self.app.press(".cal-views button", view)
                wait_until(lambda: self.app.driver.execute("return !!document.querySelector(arguments[0]);", ".cal-grid.is-day" if view == "Day" else ".cal-table"),
                           10, f"the {view} view")
                self.app.shoot(f"calendar-{view.lower()}-{theme}")
            self.app.press(".cal-views button", "Week")
            wait_until(lambda: self.app.driver.execute(f"return !!document.querySelector('{group}');"), 10, "the Week view again")
            # The filter row, a project chosen: the week shows that project's sessions alone.
            self.app.press('button[aria-label="Filter calendar"]')
            self.app.press('[aria-label="Calendar project filter"] button', "Beta")
            wait_until(lambda: self.app.driver.execute(f"return !document.querySelector('{block}');"), 10, "Alpha's sessions filtered out")
            self.app.shoot(f"calendar-week-filtered-{theme}")
            self.app.press(".cal-filters button", "Clear")
            self.app.press('button[aria-label="Filter calendar"]')
            wait_until(lambda: self.app.driver.execute(f"return !!document.querySelector('{block}') && !document.querySelector('.cal-filters');"), 10, "the week unfiltered")

    def test_6_a_note_added_to_now_from_the_palette_names_the_running_block(self):
        self.open_dashboard("calendar", tracking=True)
        (running,) = wait_until(lambda: self.stored("SELECT id FROM time_entries WHERE status = 'RUNNING'") or None, 15,
                                "the running entry")
        blocks = "return [...document.querySelectorAll('.cal-block')].map((b) => b.getAttribute('aria-label'));"
        wait_until(lambda: any(label.startswith("No note, Alpha") for label in self.app.driver.execute(blocks)), 30,
                   "the running session's block")
        self.app.keys("ctrl+k")
        self.app.type_into("input[aria-label='Search commands']", "Add a note to now")
        self.app.keys("Return")
        self.app.type_into("#note-body", "Outlined the launch post")
        self.app.press("button", "Save note")
        notes = wait_until(lambda: self.stored("SELECT body, time_entry_id, source FROM workbook_notes") or None, 15, "the note stored")
        self.assertEqual(notes, [{"body": "Outlined the launch post", "time_entry_id": running["id"], "source": "manual"}])
        # The running session's block is named by it, without leaving the page.
        try:
            wait_until(lambda: any(label.startswith("Outlined the launch post, Alpha") for label in self.app.driver.execute(blocks)),
                       15, "the block named by the note")
        except AssertionError:
            raise AssertionError(f"the blocks read {self.app.driver.execute(blocks)}") from None
        self.app.shoot_light_and_dark("calendar-note-to-now")
        if os.environ.get("VANTORY_SHOTS"):
            # The home's breakdown beside it, for the picture: its captions are shares of the seconds.
            self.app.driver.execute(NAVIGATE, "dashboard")
            self.wait_text("of tracked time")
            self.app.shoot_light_and_dark("home-breakdown-running")

    def test_7_week_view_a_long_name_a_sideways_drag_and_the_month_before(self):
        today = date.today()
        key = today.isoformat()
        # Another day of the same week (weeks run Monday to Sunday).
        other = (today - timedelta(days=1) if today.weekday() > 0 else today + timedelta(days=1)).isoformat()
        self.open_dashboard("calendar")
        self.app.press(".cal-views button", "Week")
        layer = f'.plan-layer[data-date="{key}"]'
        wait_until(lambda: self.app.driver.execute(f"return !!document.querySelector('.plan-layer[data-date=\"{other}\"]');"), 15, "the week's lanes")
        self.settled(LAYER_POINT, key, 12 * 60)
        ratio = self.ratio()
        _, _, ppm, _, _ = self.app.driver.execute(LAYER_POINT, key, 12 * 60)
        self.app.drag(layer, 0, round(50 * ppm * ratio), steps=6)
        task = self.wait_tasks(lambda r: len(r) == 1 and r[0]["start_time"], "the drawn task")[0]

        # The drawn task's editor holds its name; a long name typed by X keys and Return keep the
        # keyboard in the editor.
        name = "Draft the spring catalogue copy for the glazed tiles, the mugs and the big serving bowls, then send it to Sam"
        self.app.type_into(".plan-editor-name", name)
        self.app.keys("Return")
        self.wait_tasks(lambda r: r[0]["title"] == name, "the long name stored")
        wait_until(lambda: self.app.driver.execute("return !!document.activeElement?.matches('.plan-editor-body:focus-visible');"),
                   10, "the keyboard in the editor after Return")
        self.app.keys("Escape")
        wait_until(lambda: self.app.driver.execute("return !document.querySelector('.plan-editor');"), 10, "the editor put away")

        # The name is cut inside its narrow Week block, whole in its tooltip.
        item = f'[data-plan-id="{task["id"]}"]'
        fits = f"""const b = document.querySelector('{item}'); const n = b?.querySelector('.plan-title > span');
                   if (!n) return null; const r = b.getBoundingClientRect(), m = n.getBoundingClientRect();
                   return [m.right <= r.right + 0.5 && m.bottom <= r.bottom + 0.5, n.title];"""
        self.assertEqual(self.settled(fits), [True, name])
        self.app.shoot_light_and_dark("calendar-week-long-name")

        # Dragged sideways by the X pointer onto another day at the same height: no editor, no write.
        stored = self.tasks()
        self.settled(CENTRE, item)
        here = self.app.driver.execute(CENTRE, item)
        there = self.app.driver.execute(CENTRE, f'.plan-layer[data-date="{other}"]')
        self.app.driver.execute(COUNT_RELEASES)
        self.app.drag(item, round((there[0] - here[0]) * ratio), 0, steps=12)
        wait_until(lambda: self.app.driver.execute("return window.__harnessReleases;") > 0, 10, "the page hearing the release")
        self.app.driver.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));")
        self.assertFalse(self.app.driver.execute("return !!document.querySelector('.plan-editor');"), "no editor after a drag")
        self.assertEqual(self.tasks(), stored)

        # The date picker's month lies inside the page: "Previous month" is pressed where it shows.
        self.app.press(".cal-toolbar .date-trigger")
        month = "return document.querySelector('[role=dialog][aria-label=\"Calendar date\"] .date-month')?.textContent || null;"
        shown = wait_until(lambda: self.app.driver.execute(month), 10, "the month shown")
        self.app.shoot_light_and_dark("calendar-date-picker")
        self.app.press('[role=dialog][aria-label="Calendar date"] button[aria-label="Previous month"]')
        wait_until(lambda: self.app.driver.execute(month) not in (None, shown), 10, "the month before")
        first = self.app.driver.execute("return document.querySelector('[role=dialog] .date-day:not(.date-outside)').getAttribute('aria-label');")
        self.app.press(f'[role=dialog] .date-day[aria-label="{first}"]')
        # The Week now holds that day: its button reads the week's Monday and Sunday.
        begun = date(today.year, today.month, 1) - timedelta(days=1)
        begun = date(begun.year, begun.month, 1)
        monday = begun - timedelta(days=begun.weekday())
        trigger = "return document.querySelector('.cal-toolbar .date-trigger')?.textContent.trim();"
        wait_until(lambda: (self.app.driver.execute(trigger) or "").startswith(f"{monday.day} "), 15,
                   f"the week from Monday {monday.isoformat()}")
        sunday = monday + timedelta(days=6)
        self.assertIn(f"\u2013 {sunday.day} ", self.app.driver.execute(trigger))


    def test_8_tab_from_a_typed_block_name_saves_it_and_walks_on_through_the_editor(self):
        self.open_dashboard("calendar")
        self.wait_text("Drag down on the day to plan a block")
        self.app.press('button[aria-label="Add a block"]')
        self.wait_tasks(lambda r: len(r) == 1 and r[0]["start_time"], "the added block")
        wait_until(lambda: self.app.driver.execute("return !!document.activeElement?.matches('.plan-editor-name');"), 10,
                   "the keyboard in the new block's name")
        self.app.type_into(".plan-editor-name", "Glaze test")
        # Tab leaves the name, which saves it, and the keyboard goes on through the editor's controls.
        focus = "const a = document.activeElement; return a && a !== document.body ? (a.getAttribute('aria-label') || a.textContent.trim()) : 'the page body';"
        for stop in ("Project: ", "Starts", "Ends", "To do", "Doing", "Done", "Delete task"):
            self.app.keys("Tab")
            try:
                wait_until(lambda: self.app.driver.execute(focus).startswith(stop), 10, f"Tab on to {stop}")
            except AssertionError as e:
                raise AssertionError(f"{e}: the focus is on {self.app.driver.execute(focus)}") from None
        self.wait_tasks(lambda r: r[0]["title"] == "Glaze test", "the name saved on leaving it")
        self.assertEqual(self.tasks()[0]["status"], "todo", "walking past the status buttons changed nothing")
        self.app.shoot_light_and_dark("plan-editor-tab-walk")

        # A press on the start handle gives it the keyboard; each arrow step is stored, and the
        # handle keeps the keyboard through the save for the next one.
        def start_of(row):
            return datetime.fromisoformat(row["start_time"].replace("Z", "+00:00"))
        first = start_of(self.tasks()[0])
        self.app.press('[role=slider][aria-label="Starts"]')
        wait_until(lambda: self.app.driver.execute(focus) == "Starts", 10, "the pressed handle focused")
        for keys, minutes in (("Left", -15), ("shift+Left", -75), ("Right", -60)):
            self.app.keys(keys)
            self.wait_tasks(lambda r: start_of(r[0]) == first + timedelta(minutes=minutes), f"the start stored {minutes} min away")
            wait_until(lambda: self.app.driver.execute(
                "return document.querySelector('[role=slider][aria-label=\"Starts\"]')?.getAttribute('aria-disabled') ?? 'held-no-more';")
                == "held-no-more", 10, "the save over")
            self.assertEqual(self.app.driver.execute(focus), "Starts", f"the handle keeps the keyboard after {keys}")

    def test_9_a_run_of_short_sessions_one_after_another_each_seen_none_over_another_nor_under_the_hint(self):
        # Four sessions of six or seven minutes one after another, each named by its check-in, an
        # hour before now: each too short for a block's least height.
        env = self.device.env(DESKTOP)
        now = datetime.now().astimezone().replace(second=0, microsecond=0)
        first = max(now.replace(hour=0, minute=5), now - timedelta(minutes=60))
        run = ((0, 7, "Trimmed the bowls"), (8, 7, "Toast note: Loaded kiln Cone 6 glaze"), (15, 6, "Waxed the feet"), (22, 21, "kiln check"))
        ids = []
        for offset, minutes, note in run:
            begin = first + timedelta(minutes=offset)
            row = host_calls(HOST, env, [("create_time_entry_local", {"projectId": self.alpha, "startTime": utc(begin)})])[0]
            seconds = minutes * 60
            host_calls(HOST, env, [
                ("update_time_entry_local", {"id": row["id"], "endTime": utc(begin + timedelta(seconds=seconds)), "duration": seconds,
                                             "productiveTime": seconds, "idleTime": 0, "breakTime": 0, "status": "FINALIZED", "isActive": False}),
                ("create_workbook_note_local", {"body": note, "noteTime": utc(begin + timedelta(minutes=minutes - 1)), "source": "check_in",
                                                "timeEntryId": row["id"], "projectId": self.alpha})])
            ids.append(row["id"])
        # And one at the top of the day's hours, where the empty plan's hint would go.
        morning = now.replace(hour=9, minute=2)
        if morning + timedelta(minutes=18) < first:
            row = host_calls(HOST, env, [("create_time_entry_local", {"projectId": self.alpha, "startTime": utc(morning)})])[0]
            host_calls(HOST, env, [("update_time_entry_local", {"id": row["id"], "endTime": utc(morning + timedelta(minutes=18)), "duration": 1080,
                                                                "productiveTime": 1080, "idleTime": 0, "breakTime": 0, "status": "FINALIZED", "isActive": False})])
        self.open_dashboard("calendar")
        drawn = """
          const els = arguments[0].map((id) => document.querySelector(`.cal-block[data-session-id="${id}"]`));
          if (!els.every(Boolean)) return null;
          els[1].scrollIntoView({block: 'center'});
          return els.map((el) => {
            const r = el.getBoundingClientRect();
            const shown = [...el.querySelectorAll('.cal-block-label, .cal-block-time, .cal-block-tab')].filter((t) => t.getClientRects().length);
            const cut = shown.filter((t) => { const q = t.getBoundingClientRect(); return q.top < r.top - 0.5 || q.bottom > r.bottom + 0.5; });
            return {top: Math.round(r.top), bottom: Math.round(r.bottom), texts: shown.map((t) => t.textContent), cut: cut.map((t) => t.textContent)};
          });"""
        # The labels come with the notes, read beside the sessions: the blocks as drawn once settled.
        blocks = wait_until(lambda: (lambda b: b if b and b[3]["texts"] and "kiln check" in b[3]["texts"] else None)(
            self.settled(drawn, ids)), 30, "the four blocks drawn with their labels")
        for i, b in enumerate(blocks):
            self.assertEqual(b["cut"], [], f"block {i} shows text cut by its edges: {blocks}")
            if i:
                self.assertGreaterEqual(b["top"], blocks[i - 1]["bottom"], f"block {i} is drawn over block {i - 1}: {blocks}")
        # The empty plan's hint is drawn over no session.
        over = self.app.driver.execute("""
          const h = document.querySelector('.cal-plan-hint')?.getBoundingClientRect();
          if (!h) return [];
          return [...document.querySelectorAll('.cal-block')].map((b) => [b.getAttribute('aria-label'), b.getBoundingClientRect()])
            .filter(([, r]) => r.top < h.bottom && r.bottom > h.top && r.left < h.right && r.right > h.left).map(([label]) => label);""")
        self.assertEqual(over, [], "the plan's hint over a session")
        # Each block is where the X pointer finds it (the harness's hit test), and shows its card.
        for (offset, minutes, note), sid in zip(run, ids):
            self.app.hover(f'.cal-block[data-session-id="{sid}"]')
            wait_until(lambda: (self.card_texts() or {}).get("title") == note, 10, f"the card of {note!r} under the pointer")
        self.app.hover(".cal-legend")
        wait_until(lambda: self.card_texts() is None, 10, "the hover card gone with the pointer")
        self.app.shoot_light_and_dark("calendar-day-short-run", scroll_to=f'.cal-block[data-session-id="{ids[1]}"]')

if __name__ == "__main__":
    sys.exit(main("calendar end-to-end tests"))
