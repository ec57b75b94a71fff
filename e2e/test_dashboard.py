"""The dashboard window in the real app under Xvfb, from the signed-in device
with seeded days: the frame (route and rail, the check-in intent and its note,
the palette's start and stop, a new project in the palette, an app icon through
the icon scheme, the theme in both windows, a toast over the drawer, the home
total beside the rail's clock from Start to Stop) and the pages (home with
today's sessions, the live hero, the time report's export through the GTK save
dialog, the rhythm picture on the X clipboard). Every road reads the stored
rows or files back.

All roads share one device and one launch of the app: they run in the order of
their numbers, the ones that only read the seeded days first, and each starts
from the home page with no dialog or palette open.

The device runs in a fixed-offset zone where it is early afternoon, so the
seeded morning sessions are today's whatever the hour of the run.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_dashboard.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import csv
import io
import json
import os
import struct
import subprocess
import sys
import time
import unittest
import zlib
from datetime import datetime, timedelta, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import NAVIGATE, download_folder, fixture_write, wait_until  # noqa: E402
from desktop import SYSTEM_PYTHON  # noqa: E402
from runner import afternoon_zone, desktop_module, main  # noqa: E402
import signed_in_device as fixture  # noqa: E402
from signed_in_device import host_calls  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)
TEXT = "return document.body ? document.body.textContent : '';"
CLIPBOARD_PNG = """
import sys, gi
gi.require_version('Gtk', '3.0'); gi.require_version('Gdk', '3.0')
from gi.repository import Gtk, Gdk
data = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).wait_for_contents(Gdk.Atom.intern('image/png', False))
sys.stdout.buffer.write(data.get_data() if data else b'')
"""


# The colours of a rectangle of a window as the X server shows it: rows of [r, g, b].
WINDOW_PIXELS = """
import sys, json, gi
gi.require_version('Gdk', '3.0'); gi.require_version('GdkX11', '3.0')
from gi.repository import Gdk, GdkX11
xid, x, y, w, h = (int(a) for a in sys.argv[1:6])
win = GdkX11.X11Window.foreign_new_for_display(Gdk.Display.get_default(), xid)
_, ox, oy = win.get_origin()
pb = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), ox + x, oy + y, w, h)
data, stride, n = pb.get_pixels(), pb.get_rowstride(), pb.get_n_channels()
print(json.dumps([[list(data[r * stride + c * n:r * stride + c * n + 3]) for c in range(w)] for r in range(h)]))
"""
# The shown toast saying arguments[0]: its box, its face and text colours and the open modal dialogs.
TOAST = r"""
const t = document.querySelector('.nl-toast');
if (!t || t.hidden || t.classList.contains('is-leaving') || !t.textContent.includes(arguments[0])) return null;
const r = t.getBoundingClientRect(), s = getComputedStyle(t);
const rgb = (c) => c.match(/\d+/g).slice(0, 3).map(Number);
return {rect: [r.left, r.top, r.width, r.height], colours: [rgb(s.backgroundColor), rgb(s.color)],
        dialogs: [...document.querySelectorAll('dialog[open]')].filter((d) => d.matches(':modal')).length};
"""


def page_text(app):
    return app.driver.execute(TEXT) or ""


def utc(t):
    return t.astimezone(timezone.utc).isoformat().replace("+00:00", "Z")


def tiny_png(width, height, rgb=(220, 60, 60)):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", data[16:24])


class Dashboard(unittest.TestCase):
    """A signed-in device with two projects, today's three sessions (one of 40 s) with
    a check-in note, and a 30-minute session on each of the seven days before; one
    launch of the app with its dashboard opened from the tray."""

    @classmethod
    def setUpClass(cls):
        cls.zone = afternoon_zone()
        os.environ["TZ"] = cls.zone
        time.tzset()
        cls.app = cls.device = None
        try:
            cls.prepare()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def prepare(cls):
        cls.device = fixture.signed_in_device(CLOUD, HOST, DESKTOP.env, one_host_per_call=True)
        cls.env = dict(cls.device.env(DESKTOP), TZ=cls.zone)
        cls.downloads = download_folder(cls.device.root, "Downloads")
        alpha, ops = host_calls(HOST, cls.env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"}),
                                                 ("create_project_local", {"name": "+Ops", "color": "#3B82F6"})])
        cls.alpha, cls.ops = alpha["id"], ops["id"]
        cls.seed()
        cls.launch_dashboard()

    @classmethod
    def tearDownClass(cls):
        if cls.app:
            cls.app.close()
        if cls.device:
            cls.device.remove()
        os.environ.pop("TZ", None)
        time.tzset()

    def setUp(self):
        self.home()

    # --- seeding ----------------------------------------------------------------------
    @classmethod
    def db_path(cls):
        return cls.device.profile_database

    @classmethod
    def entry(cls, project, start, seconds, note=None):
        """A finished entry made by the product's commands; its day and note set on the row."""
        end = start + timedelta(seconds=seconds)
        row = host_calls(HOST, cls.env, [("create_time_entry_local", {"projectId": project, "startTime": utc(start)})])[0]
        host_calls(HOST, cls.env, [("update_time_entry_local", {
            "id": row["id"], "endTime": utc(end), "duration": seconds, "productiveTime": seconds, "idleTime": 0,
            "breakTime": 0, "status": "FINALIZED", "isActive": False})])
        fixture_write(cls.db_path(), "UPDATE time_entries SET date_local = ?, note = ? WHERE id = ?",
                      (start.strftime("%Y-%m-%d"), note, row["id"]))
        return row["id"]

    @classmethod
    def seed(cls):
        now = datetime.now().astimezone()
        day = now.replace(hour=0, minute=0, second=0, microsecond=0)
        cls.today = day.strftime("%Y-%m-%d")
        cls.first = cls.entry(cls.alpha, day.replace(hour=9), 3600, note="=SUM(A1:A9)")
        cls.second = cls.entry(cls.ops, day.replace(hour=10, minute=30), 2700)
        cls.short = cls.entry(cls.alpha, day.replace(hour=11, minute=30), 40)
        for back in range(1, 8):
            cls.entry(cls.alpha, (day - timedelta(days=back)).replace(hour=10), 1800)
        icons = host_calls(HOST, cls.env, [("get_app_icons_dir_local", {})])[0]
        os.makedirs(icons, exist_ok=True)
        with open(os.path.join(icons, "code-e2e.png"), "wb") as f:
            f.write(tiny_png(16, 16))
        host_calls(HOST, cls.env, [("insert_app_entry_local", {
            "timeEntryId": cls.first, "appName": "Code", "startTime": utc(day.replace(hour=9)),
            "endTime": utc(day.replace(hour=10)), "duration": 3600, "productiveTime": 3600, "idleTime": 0,
            "breakTime": 0, "iconKey": "code-e2e", "projectId": cls.alpha})])
        host_calls(HOST, cls.env, [("create_workbook_note_local", {
            "body": "Drafted the plan", "noteTime": utc(day.replace(hour=9, minute=45)), "source": "check_in",
            "timeEntryId": cls.first, "projectId": cls.alpha})])

    # --- helpers ----------------------------------------------------------------------
    @classmethod
    def launch_dashboard(cls):
        cls.app = cls.device.launch(DESKTOP, APP, env={"TZ": cls.zone})
        cls.main = cls.app.driver.cmd("GET", "/window")
        wait_until(lambda: "Total hours today" in page_text(cls.app), 90, "the tracker window's total")
        before = set(cls.app.driver.window_handles())
        cls.app.tray.click("Open dashboard")
        cls.app.switch_to_new_window(before, timeout=60, label="dashboard")
        cls.dash = cls.app.driver.cmd("GET", "/window")
        # A loaded machine takes its time over the first home page.
        wait_until(lambda: "Total tracked" in page_text(cls.app), 120, "the home page's total")

    def home(self):
        """The dashboard window on its home page, with no dialog or palette open."""
        self.on(self.dash)
        self.app.driver.execute("""
          const field = document.querySelector('.nl-palette input[role=combobox]');
          if (field) field.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', bubbles: true}));
          for (const d of document.querySelectorAll('dialog[open]')) d.dispatchEvent(new Event('cancel', {cancelable: true}));""")
        self.wait_js("return !document.querySelector('dialog[open], .nl-palette');")
        self.app.driver.execute("window.dispatchEvent(new CustomEvent('newlook:navigate', {detail: 'dashboard'}));")
        self.wait_text("Total tracked", timeout=60)

    def on(self, handle):
        self.app.driver.switch_to(handle)

    def wait_text(self, *needles, timeout=30):
        text = ""

        def shown():
            nonlocal text
            text = page_text(self.app)
            return all(n in text for n in needles)
        try:
            wait_until(shown, timeout, f"the page showing {needles}")
        except AssertionError:
            raise AssertionError(f"the page never showed {needles}; it shows:\n{text}\n--- log:\n{self.app.app_log()[-3000:]}")
        return text

    def wait_js(self, script, *args, timeout=20):
        return wait_until(lambda: self.app.driver.execute(script, *args), timeout, script)

    def click(self, label):
        """An X pointer click on the button showing or labelled `label`."""
        self.app.press("button", label)

    def rows(self, sql, *params):
        return self.app.rows(sql, params, db=self.db_path())

    def wait_rows(self, sql, pred, timeout=15):
        got = []

        def matched():
            nonlocal got
            got = self.rows(sql)
            return pred(got)
        try:
            wait_until(matched, timeout, "the stored rows", step=0.2)
        except AssertionError:
            raise AssertionError(f"stored rows never matched: {got}\n--- log:\n{self.app.app_log()[-3000:]}")
        return got

    def palette(self, query):
        """Ctrl+K by X keys, then the query typed into the palette's search field."""
        self.app.keys("ctrl+k")
        self.app.type_into(".nl-palette input[role=combobox]", query)

    def palette_run(self, label_start):
        """Enter on the palette once its selected command begins with `label_start`."""
        self.wait_js("""return (document.querySelector('.nl-palette [role=option][aria-selected=true]')?.textContent || '')
                          .startsWith(arguments[0]);""", label_start)
        self.app.keys("Return")
        self.wait_js("return !document.querySelector('.nl-palette');")

    def send_check_in(self, entry, project, intent_id, ahead=timedelta(0)):
        self.on(self.main)
        noted = (datetime.now(timezone.utc) + ahead).replace(microsecond=0).isoformat().replace("+00:00", "Z")
        intent = {"id": intent_id, "kind": "checkin-note", "page": "workbook",
                  "expiresAt": int(time.time() * 1000) + 120_000,
                  "note": {"source": "check_in", "notedAt": noted, "dateLocal": self.today, "projectId": project,
                           "timeEntryId": entry}}
        self.app.driver.execute("window.__vantory.emitTo('dashboard', 'dashboard:intent', arguments[0]);", intent)
        self.on(self.dash)
        self.wait_js("return !!document.querySelector('dialog[open] textarea');")
        return noted

    def type_note(self, text):
        self.app.type_into("dialog[open] textarea", text)

    def toast_face(self, text, again):
        """The toast saying `text` as the X server draws it: its state and the colours of a strip
        of its face left of the icon. A toast that ends while it is read is brought back by `again`."""
        window = DESKTOP.windows_named("Vantory Dashboard")[0]
        for _ in range(6):
            before = self.app.driver.execute(TOAST, text)
            if before:
                x, y, w, h = before["rect"]
                out = subprocess.run([SYSTEM_PYTHON, "-c", WINDOW_PIXELS, *map(str, (window, int(x) + 3, int(y + h / 2) - 2, 6, 4))],
                                     env=DESKTOP.env, capture_output=True, text=True, timeout=30)
                after = self.app.driver.execute(TOAST, text)
                if out.returncode == 0 and after and after["rect"] == before["rect"]:
                    return before, [tuple(p) for row in json.loads(out.stdout) for p in row]
            again()
            self.wait_js(TOAST, text, timeout=10)
        raise AssertionError(f"the toast {text!r} never stayed long enough to be read")

    def assert_toast_on_top(self, text, again, dialogs):
        """The toast's face is on screen in its own colour: under a modal dialog's backdrop it
        would be darkened by about a third."""
        state, pixels = self.toast_face(text, again)
        self.assertEqual(state["dialogs"], dialogs, state)
        face = state["colours"][0]
        mostly = max(set(pixels), key=pixels.count)
        self.assertTrue(all(abs(a - b) <= 1 for a, b in zip(mostly, face)),
                        f"the toast's face shows {mostly}, not its colour {face}: {state}")

    # --- the frame: roads that only read the seeded days ----------------------------------
    def test_01_opens_on_the_home_route_with_its_rail_item_active(self):
        current_items = "[...document.querySelectorAll('.nl-rail [aria-current=page]')].map((e) => e.textContent.trim())"
        # The rail writes its labels once its width has settled (no cut words while it opens).
        try:
            self.wait_js(f"return {current_items}.some((t) => t !== '');")
        except AssertionError:
            pass  # the check below says what the rail shows
        current = self.app.driver.execute(f"return {current_items};")
        self.assertTrue(current and "Dashboard" in current[0], current)

    def test_02_an_app_icon_loads_through_the_icon_scheme(self):
        src = self.wait_js("""
          const img = [...document.querySelectorAll('img.app-icon')].find((i) => i.src.startsWith('vantory-icon://localhost/'));
          return img && img.complete && img.naturalWidth > 0 ? img.src : null;""")
        self.assertEqual(src, "vantory-icon://localhost/code-e2e.png")

    # --- the pages --------------------------------------------------------------------
    def test_03_home_shows_todays_sessions_the_short_one_counted_the_donut_and_the_check_in_note(self):
        text = self.wait_text("Recent sessions", "1 under a minute not shown", "Drafted the plan")
        self.assertIn("2 sessions", text)
        donut = self.wait_js("return document.querySelector('.nl-donut-card svg[role=img]')?.getAttribute('aria-label');")
        self.assertIn("Alpha 1 hour", donut)
        self.assertIn("+Ops 45 minutes", donut)
        slot = self.wait_js("return [...document.querySelectorAll('.nl-timeline-slot.has-note')].map((s) => s.getAttribute('aria-label'));")
        self.assertTrue(any(label.startswith("Drafted the plan, ") for label in slot), slot)

    def test_04_export_time_report_through_the_save_dialog_writes_the_guarded_csv(self):
        self.navigate("reports")
        self.wait_text("Time reports", "Session log")
        self.wait_js("return document.querySelector('.nl-reports')?.getAttribute('aria-busy') === 'false';")
        self.app.press('button[aria-label="Export time report"]')
        DESKTOP.save_under_the_offered_name()
        start = (datetime.strptime(self.today, "%Y-%m-%d") - timedelta(days=6)).strftime("%Y-%m-%d")
        path = os.path.join(self.downloads, f"vantory-{start}-{self.today}.csv")
        # The toast lasts a few seconds: watched from the moment the dialog closes.
        self.wait_text("Exported 9 sessions", timeout=15)
        self.assertTrue(os.path.exists(path), os.listdir(self.downloads))
        data = open(path, "rb").read()
        self.assertTrue(data.startswith("\ufeff".encode()))
        self.assertIn(b"\r\n", data)
        rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))
        self.assertEqual(len(rows), 1 + 9)
        self.assertEqual(rows[0][0], "Date")
        cells = [c for r in rows[1:] for c in r]
        self.assertIn("'+Ops", cells)
        self.assertIn("'=SUM(A1:A9)", cells)
        self.assertNotIn("+Ops", cells)

    def test_05_copy_image_puts_a_1200_by_630_png_on_the_x_clipboard(self):
        self.navigate("rhythm")
        self.wait_text("Your rhythm", "days tracked")
        self.wait_js("return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Share' && !b.disabled);")
        self.click("Share")
        # Drawn once its background is painted (the fonts load first).
        self.wait_js("""const c = document.querySelector('.nl-share canvas');
          return !!c && c.width === 1200 && c.getContext('2d').getImageData(2, 2, 1, 1).data[3] > 0;""")
        # The popover's first button is now its facts switch: the copy button is found by its class.
        self.app.press(".nl-share button.nl-button")
        self.wait_text("Copied. Paste it wherever you like.")
        data = subprocess.run([SYSTEM_PYTHON, "-c", CLIPBOARD_PNG], env=DESKTOP.env, capture_output=True, timeout=30).stdout
        self.assertEqual(png_size(data), (1200, 630))

    # --- the frame: roads that write ---------------------------------------------------
    def test_06_a_toast_shows_above_the_open_drawer_and_above_a_dialog_opened_while_it_shows(self):
        # The settings dialog is loaded once, so that it opens at once below.
        self.app.driver.execute("window.dispatchEvent(new CustomEvent('newlook:open-settings', {detail: 'general'}));")
        self.wait_js("return !!document.querySelector('dialog.st-modal[open]');", timeout=30)
        self.click("Close settings")
        self.wait_js("return !document.querySelector('dialog[open]');")
        # A check-in an hour ahead of the clock: the store refuses the note and the drawer stays.
        self.send_check_in(self.second, self.ops, "checkin-refused", ahead=timedelta(hours=1))
        self.type_note("Kept in the drawer")
        save_again = lambda: self.click("Save note")  # noqa: E731
        save_again()
        text = "could not be saved"
        self.wait_js(TOAST, text)
        # Announced inside the drawer: the page outside a modal dialog is inert.
        self.wait_js("return document.querySelector('dialog[open] [role=status]')?.textContent === 'The note could not be saved';")
        self.assert_toast_on_top(text, save_again, dialogs=1)

        # The toast showing, the settings open over the drawer: the toast is shown again above them.
        def settings_over_toast():
            self.app.driver.execute("""
              for (const d of document.querySelectorAll('dialog.st-modal[open]')) d.dispatchEvent(new Event('cancel', {cancelable: true}));""")
            self.wait_js("return document.querySelectorAll('dialog[open]').length === 1;")
            save_again()
            self.app.driver.execute_async("""
              const [text, done] = arguments;
              const tick = () => {
                const t = document.querySelector('.nl-toast');
                if (t && !t.hidden && t.textContent.includes(text)) {
                  window.dispatchEvent(new CustomEvent('newlook:open-settings', {detail: 'general'}));
                  done(true);
                } else setTimeout(tick, 10);
              };
              tick();""", text)
            self.wait_js("return document.querySelectorAll('dialog[open]').length === 2;")
        settings_over_toast()
        self.assert_toast_on_top(text, settings_over_toast, dialogs=2)
        self.assertEqual(self.rows("SELECT id FROM workbook_notes WHERE body = 'Kept in the drawer'"), [])

    def test_07_a_check_in_intent_opens_the_note_composer_once_and_the_note_keeps_its_time_entry_and_project(self):
        self.on(self.main)
        self.app.listen("dashboard:intent-ack")
        noted = self.send_check_in(self.second, self.ops, "checkin-e2e")
        self.on(self.main)
        self.app.wait_seen("dashboard:intent-ack")
        # The same intent once more: a handled id is neither shown again nor acknowledged.
        self.app.driver.execute("""window.__vantory.emitTo('dashboard', 'dashboard:intent', {id: 'checkin-e2e',
          kind: 'checkin-note', page: 'workbook', expiresAt: Date.now() + 60000, note: {}});""")
        self.on(self.dash)
        self.type_note("Reviewed the ops board")
        self.click("Save note")
        rows = self.wait_rows("SELECT body, note_time, source, time_entry_id, project_id FROM workbook_notes "
                              "WHERE body = 'Reviewed the ops board'", lambda r: len(r) == 1)
        self.assertEqual(rows[0]["source"], "check_in")
        self.assertEqual(rows[0]["time_entry_id"], self.second)
        self.assertEqual(rows[0]["project_id"], self.ops)
        self.assertEqual(rows[0]["note_time"].replace(".000", ""), noted)
        self.wait_js("return !document.querySelector('dialog[open]');")
        # Counted after the save: the repeated intent had the whole save to be (wrongly) answered.
        self.on(self.main)
        acks = [e for e in self.app.seen() if e["name"] == "dashboard:intent-ack"]
        self.assertEqual([e["payload"] for e in acks], [{"id": "checkin-e2e"}], acks)

    def test_08_a_project_made_in_the_tracker_window_shows_in_the_palette_without_a_reload(self):
        self.on(self.main)
        # What the tracker window's project form does: the write, then its change announcement to every window.
        self.assertIn("ok", self.app.driver.invoke("create_project_local", {"name": "Gamma", "color": "#10B981"}))
        self.app.driver.execute("window.__vantory.emit('vantory:data-changed', {kind: 'projects'});")
        self.on(self.dash)
        self.palette("Gamma")
        self.wait_js("return [...document.querySelectorAll('.nl-palette [role=option]')].some((o) => o.textContent.includes('Gamma'));")

    def test_09_the_theme_button_changes_both_windows_and_the_stored_theme(self):
        dark = self.app.driver.execute("return document.querySelector('button[aria-label=\"Dark theme\"]').getAttribute('aria-pressed') !== 'true';")
        want = "dark" if dark else "light"
        self.app.press(f'button[aria-label="{"Dark theme" if dark else "Light theme"}"]')
        shown = "return document.documentElement.getAttribute('data-theme') === arguments[0];"
        self.wait_js(shown, want)
        self.wait_js("return document.querySelector(`button[aria-label=\"${arguments[0]}\"]`).getAttribute('aria-pressed') === 'true';",
                     "Dark theme" if dark else "Light theme")
        self.on(self.main)
        self.wait_js(shown, want)
        self.wait_rows("SELECT theme FROM user_profile", lambda r: [x["theme"] for x in r] == [want])

    def test_10_the_palette_starts_and_stops_tracking_in_the_tracker(self):
        running = "SELECT status FROM time_entries WHERE end_time IS NULL OR status = 'RUNNING'"
        self.palette("start")
        self.palette_run("Start tracking")
        self.wait_rows(running, lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")
        # "stop" matches only once the dashboard has heard that the tracker runs.
        self.palette("stop")
        self.palette_run("Stop tracking")
        self.wait_rows(running, lambda r: not r)

    # --- figures read against the stored rows ------------------------------------------
    def navigate(self, route):
        self.app.driver.execute(NAVIGATE, route)

    def write(self, cmd, args, kind):
        """A write through the tracker window's command channel, then its change announcement."""
        self.on(self.main)
        got = self.app.driver.invoke(cmd, args)
        self.assertIn("ok", got, got)
        self.app.driver.execute("window.__vantory.emit('vantory:data-changed', {kind: arguments[0]});", kind)
        self.on(self.dash)
        return got["ok"]

    def day_key(self, back):
        return (datetime.strptime(self.today, "%Y-%m-%d") - timedelta(days=back)).strftime("%Y-%m-%d")

    def test_11_home_applications_are_todays_only(self):
        # An hour of Firefox yesterday: in the week, not in today's applications.
        (yesterday,) = self.rows("SELECT id, start_time FROM time_entries WHERE date_local = ?", self.day_key(1))
        start = datetime.fromisoformat(yesterday["start_time"].replace("Z", "+00:00"))
        self.write("insert_app_entry_local", {
            "timeEntryId": yesterday["id"], "appName": "Firefox", "startTime": utc(start),
            "endTime": utc(start + timedelta(minutes=25)), "duration": 1500, "productiveTime": 1500, "idleTime": 0,
            "breakTime": 0, "projectId": self.alpha}, "time-entries")
        self.home()
        today_apps = {r["app_name"] for r in self.rows(
            "SELECT app_name FROM app_entries WHERE date(start_time, 'localtime') = ? AND productive_time >= 60", self.today)}
        self.assertEqual(today_apps, {"Code"})
        shown = self.wait_js("""const card = document.querySelector('.nl-apps');
          const names = [...(card?.querySelectorAll('.nl-row-name') || [])].map((n) => n.textContent.trim());
          return names.length ? {names, foot: card.querySelector('.nl-card-foot')?.textContent || ''} : null;""")
        self.assertEqual(shown["names"], ["Code"], shown)
        self.assertIn("1 application today", shown["foot"])
        # Each row keeps its name, figure and caption apart.
        rows = self.app.driver.execute("""return [...document.querySelectorAll('.nl-apps .nl-app-rows button')].map((b) => {
          const box = (c) => b.querySelector(c).getBoundingClientRect();
          const n = box('.nl-row-name'), v = box('.nl-row-value');
          return {gap: v.left - n.right, sameLine: Math.abs(n.top - v.top) < 4};});""")
        self.assertTrue(rows and all(r["gap"] >= 4 and r["sameLine"] for r in rows), rows)

    def test_12_the_widget_page_speaks_of_the_weeks_hours(self):
        monday = datetime.strptime(self.today, "%Y-%m-%d") - timedelta(days=datetime.strptime(self.today, "%Y-%m-%d").weekday())
        rows = self.rows("SELECT date_local, duration FROM time_entries WHERE date_local BETWEEN ? AND ? AND duration > 0",
                         monday.strftime("%Y-%m-%d"), self.today)
        seconds = sum(r["duration"] for r in rows)
        days = len({r["date_local"] for r in rows})
        self.navigate("widget")
        text = self.wait_text("this week across")
        import re
        found = re.search(r"(?:(\d+)h )?(\d+)m this week across (\d+) days?", text)
        self.assertIsNotNone(found, text)
        shown = int(found.group(1) or 0) * 60 + int(found.group(2))
        # Within a minute of the stored seconds (records are whole minutes apart by rounding).
        self.assertLessEqual(abs(shown - seconds / 60), 1.01, (found.group(0), seconds))
        self.assertEqual(int(found.group(3)), days)

    def test_13_a_task_title_click_opens_the_task_and_leaves_it_to_do(self):
        task = self.write("create_task_local", {"title": "Read the brief", "projectId": self.alpha}, "plan")
        self.navigate("board")
        self.wait_js("return !!document.querySelector(`[data-task-id=\"${arguments[0]}\"] .task-title span`);", task["id"])
        self.app.press(f"[data-task-id='{task['id']}'] .task-title span")
        self.wait_js("return !!document.querySelector('[role=dialog][aria-label=\"Edit Read the brief\"]');")
        # A moment for a wrong tick to be stored, then the row read back.
        self.wait_js("return new Promise((r) => setTimeout(() => r(true), 800));")
        (row,) = self.rows("SELECT status, done_at FROM tasks WHERE id = ?", task["id"])
        self.assertEqual((row["status"], row["done_at"]), ("todo", None))
        self.app.keys("Escape")
        self.wait_js("return !document.querySelector('[role=dialog][aria-label=\"Edit Read the brief\"]');")

    def test_14_a_note_moved_out_of_its_session_leaves_it_on_the_calendar(self):
        self.navigate("calendar")
        # The blocks may be drawn before the notes arrive: waited for with its note.
        self.wait_js("""return (document.querySelector(`.cal-block[data-session-id="${arguments[0]}"]`)?.getAttribute('aria-label') || '')
          .startsWith('Drafted the plan, ');""", self.first)
        self.home()
        # Moved to 10:40, inside the second session, with no entry: what the workbook page stores.
        (note,) = self.rows("SELECT id, body FROM workbook_notes WHERE body = 'Drafted the plan'")
        at = datetime.strptime(self.today, "%Y-%m-%d").replace(hour=10, minute=40).astimezone()
        self.on(self.main)
        got = self.app.driver.invoke("update_workbook_note_local", {"id": note["id"], "body": note["body"], "noteTime": utc(at)})
        self.assertIn("ok", got, got)
        self.on(self.dash)
        (row,) = self.rows("SELECT time_entry_id FROM workbook_notes WHERE id = ?", note["id"])
        self.assertIsNone(row["time_entry_id"])
        # No change announcement reached the dashboard: the calendar reads its notes when it opens.
        self.navigate("calendar")
        self.wait_js("""const b = document.querySelector(`.cal-block[data-session-id="${arguments[0]}"]`);
          return !!b && !b.getAttribute('aria-label').startsWith('Drafted the plan');""", self.first, timeout=15)

    def test_15_a_note_longer_than_the_store_keeps_is_refused_with_its_length(self):
        self.navigate("calendar/edit")
        self.wait_text("Edit entries")
        self.click("Note")
        self.wait_js("return !!document.querySelector('.wb-composer textarea');")
        # One character past what the store keeps, typed: the field keeps it all and says why it cannot save.
        # The page takes a key at a time into a long field: the typing is given its while.
        self.app.type_into(".wb-composer textarea", "x" * 2001, timeout=120)
        self.wait_text("This note has 2,001 characters; a note keeps at most 2,000. Shorten it to save.")
        self.assertTrue(self.app.driver.execute(
            "return [...document.querySelectorAll('.wb-composer button')].find((b) => b.textContent.trim() === 'Save').disabled;"))
        self.assertEqual(self.app.driver.execute("return document.querySelector('.wb-composer textarea').value.length;"), 2001)
        self.assertEqual(self.rows("SELECT id FROM workbook_notes WHERE length(body) >= 2000"), [])
        self.click("Cancel")

    def calendar_rows(self):
        return self.app.driver.execute("""return [...document.querySelectorAll('.cal-table tbody tr')].map((r) => r.textContent);""")

    def test_16_the_calendar_list_its_filters_empty_days_and_export(self):
        self.navigate("calendar")
        self.wait_text("Calendar", "Today’s sessions")
        self.click("List")
        stored = self.rows("SELECT id, project_id, duration FROM time_entries WHERE date_local = ? AND duration >= 60", self.today)
        self.wait_js("return document.querySelectorAll('.cal-table tbody tr').length === arguments[0];", len(stored))
        # The search and the project filter: only +Ops rows, then only Alpha rows.
        self.click("Filter calendar")
        self.app.type_into('input[aria-label="Search calendar sessions"]', "ops")
        ops = [r for r in stored if r["project_id"] == self.ops]
        self.wait_js("return document.querySelectorAll('.cal-table tbody tr').length === arguments[0];", len(ops))
        self.assertTrue(all("+Ops" in t for t in self.calendar_rows()), self.calendar_rows())
        self.click("Clear")
        self.wait_js("""return [...document.querySelectorAll('[aria-label="Calendar project filter"] button')].some((b) => b.textContent.trim() === 'Alpha');""")
        self.app.press('[aria-label="Calendar project filter"] button', "Alpha")
        alpha = [r for r in stored if r["project_id"] == self.alpha]
        self.wait_js("return document.querySelectorAll('.cal-table tbody tr').length === arguments[0];", len(alpha))
        self.app.type_into('input[aria-label="Search calendar sessions"]', "no such session")
        self.wait_text("No matching sessions", "Try another app, session name or project.")
        self.click("Clear filters")
        self.wait_js("return document.querySelectorAll('.cal-table tbody tr').length === arguments[0];", len(stored))
        # Eight days back nothing is stored: the empty state of a past day, and back to today.
        self.assertEqual(self.rows("SELECT id FROM time_entries WHERE date_local = ?", self.day_key(8)), [])
        for _ in range(8):
            self.click("Previous day")
        self.wait_text("Nothing tracked on this day", "Pick another date, or go back to today.")
        self.click("Back to today")
        self.wait_js("return document.querySelectorAll('.cal-table tbody tr').length === arguments[0];", len(stored))
        # The export writes every filtered session of the day, short ones too.
        day = self.rows("SELECT id FROM time_entries WHERE date_local = ?", self.today)
        self.click("Export calendar")
        DESKTOP.save_under_the_offered_name()
        path = os.path.join(self.downloads, f"vantory-sessions-{self.today}.csv")
        self.wait_text(f"Exported {len(day)} sessions", timeout=15)
        rows = list(csv.reader(io.StringIO(open(path, "rb").read().decode("utf-8-sig"), newline="")))
        self.assertEqual(rows[0][:3], ["Date", "Project", "Session"])
        self.assertEqual(len(rows) - 1, len(day))
        self.assertTrue(all(r[0] == self.today for r in rows[1:]), rows)
        self.click("Day")

    def test_17_the_client_page_shows_its_projects_and_time(self):
        client = self.write("create_client_local", {"name": "Northwind Traders", "email": "accounts.payable.department@northwind-traders.example",
                                                    "contactName": "Ana Trujillo", "notes": None, "defaultRate": None}, "clients")
        self.write("set_project_client_local", {"projectId": self.alpha, "clientId": client["id"]}, "projects")
        start = self.day_key(6)
        minutes = sum(r["duration"] for r in self.rows(
            "SELECT duration FROM time_entries WHERE project_id = ? AND date_local BETWEEN ? AND ?", self.alpha, start, self.today)) / 60
        self.navigate(f"projects/client-{client['id']}")
        h, m = divmod(round(minutes), 60)
        # The client's figures come after its names (their own read): waited for, not read once.
        self.wait_text("Northwind Traders", "accounts.payable.department@northwind-traders.example", "Alpha",
                       f"{h}h {m}m" if m else f"{h}h")
        # The e-mail stays inside its card.
        over = self.app.driver.execute("""return [...document.querySelectorAll('#page-content *')].filter((e) =>
          e.children.length === 0 && e.textContent.includes('northwind-traders.example')).map((e) => {
            const box = e.getBoundingClientRect(), card = (e.closest('.pr-card, section, aside') || e.parentElement).getBoundingClientRect();
            return box.right - card.right; });""")
        self.assertTrue(over and all(o <= 1 for o in over), over)
        self.app.press("[role=tab]", "Time entries")
        self.wait_js("return [...document.querySelectorAll('[role=tab][aria-selected=true]')].some((t) => t.textContent.trim().startsWith('Time entries'));")

    def test_18_every_page_fits_its_window_light_and_dark(self):
        (client,) = self.rows("SELECT id FROM clients LIMIT 1") or [{"id": "none"}]
        routes = ["dashboard", "calendar", "board", "reports", "analytics", "rhythm", "projects", "projects/clients",
                  f"projects/{self.alpha}", f"projects/client-{client['id']}", "leaderboard", "widget"]
        DESKTOP.wait_window("Vantory Dashboard", timeout=30)
        problems = []
        # Every page is as wide as the next at one size: a short page keeps the scroll bar's room, so
        # the header's buttons stay where they are from page to page.
        widths = {}
        for size in ("1280x820", "maximised"):
            if size == "maximised":
                self.app.driver.cmd("POST", "/window/maximize", {})
                wait_until(lambda: self.app.driver.execute("return innerWidth;") > 1280, 15, "the maximised window")
            else:
                self.app.driver.cmd("POST", "/window/rect", {"width": 1280, "height": 820})
                wait_until(lambda: self.app.driver.execute("return outerWidth;") == 1280, 15, "the window at 1280 × 820")
            for theme in ("light", "dark"):
                button = f'button[aria-label="{"Light theme" if theme == "light" else "Dark theme"}"]'
                if self.app.driver.execute("return document.querySelector(arguments[0]).getAttribute('aria-pressed') !== 'true';", button):
                    self.app.press(button)
                self.wait_js("return document.documentElement.getAttribute('data-theme') === arguments[0];", theme)
                for route in routes:
                    self.navigate(route)
                    # The page is drawn once its heading shows and nothing on it is still loading.
                    self.wait_js("return !!document.querySelector('#page-content :is(h1, h2)') && !document.querySelector('[aria-busy=true]');",
                                 timeout=30)
                    # Two frames for the layout to settle, and the page's entrance animations ended (the
                    # shot is of the page as it stays; endless ones, like a candle's flicker, aside).
                    self.app.driver.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));")
                    self.wait_js("""return document.getAnimations().every((a) => a.playState !== 'running'
                      || a.effect?.getTiming().iterations === Infinity);""", timeout=15)
                    # The document never scrolls, not even by a pixel: the page content is the one
                    # scroller (a scrollable document also gets a scroll bar of its own).
                    fit = self.app.driver.execute("""const p = document.getElementById('page-content'), d = document.documentElement;
                      return {page: [p.scrollWidth, p.clientWidth], doc: [d.scrollWidth, d.clientWidth],
                              docHeight: [d.scrollHeight, d.clientHeight]};""")
                    if fit["page"][0] > fit["page"][1] or fit["doc"][0] > fit["doc"][1] or fit["docHeight"][0] > fit["docHeight"][1]:
                        problems.append((route, size, theme, fit))
                    widths.setdefault(size, {})[route] = fit["page"][1]
                    DESKTOP.shoot(f"{route.replace('/', '_')}-{size}-{theme}", "Vantory Dashboard")
        self.app.driver.cmd("POST", "/window/rect", {"width": 1280, "height": 820})
        self.assertEqual(problems, [])
        self.assertEqual({size: len(set(w.values())) for size, w in widths.items()}, {"1280x820": 1, "maximised": 1}, widths)

    def test_19_home_peak_hours_count_every_day_of_the_week(self):
        # The morning sessions of the week (the seven days before at 10:00, today's at 9:00,
        # 10:30 and 11:30) in active minutes per hour, from the rows; whatever else a road
        # tracks falls in the afternoon, after them.
        profile = [0.0] * 24
        for row in self.rows("SELECT start_time, productive_time FROM time_entries WHERE date_local BETWEEN ? AND ?",
                             self.day_key(6), self.today):
            start = datetime.fromisoformat(row["start_time"].replace("Z", "+00:00")).astimezone()
            at, left = start.hour * 60 + start.minute + start.second / 60, row["productive_time"] / 60
            while start.hour < 12 and left > 1e-9:
                take = min(left, (int(at // 60) + 1) * 60 - at)
                profile[int(at // 60)] += take
                at, left = at + take, left - take
        self.assertEqual(max(range(24), key=lambda h: profile[h]), 10, profile)
        bars = self.wait_js("""const card = [...document.querySelectorAll('.nl-home .nl-insight')][1];
          const bars = [...(card?.querySelectorAll('.nl-hour-bars span') || [])];
          return bars.length === 24 && card.querySelector('strong').textContent !== 'Still taking shape'
            ? {heights: bars.map((b) => parseFloat(b.style.height)), peak: bars.flatMap((b, h) => b.classList.contains('is-peak') ? [h] : []),
               text: card.querySelector('strong').textContent} : null;""", timeout=30)
        self.assertEqual(bars["peak"], [9, 10], bars)
        for hour in (9, 10, 11):
            self.assertAlmostEqual(bars["heights"][hour], max(4, profile[hour] / profile[10] * 100), places=6, msg=bars)
        self.assertRegex(bars["text"], r"^0?9\D.*11\D", bars)

    def test_20_the_home_total_moves_with_the_rail_clock_and_stands_at_stop(self):
        # Each change of the hero's total is noted with the rail's clock beside it (the rail's, drawn
        # a frame before, already shows the same snapshot's second).
        self.app.driver.execute("""
          const secs = (t) => { const m = /^(?:(\\d+)h )?(\\d+)m (\\d+)s$/.exec((t || '').trim());
            return m ? Number(m[1] || 0) * 3600 + Number(m[2]) * 60 + Number(m[3]) : null; };
          const hero = document.querySelector('[data-testid="hero-total"]');
          window.__heroTicks = [];
          const note = () => window.__heroTicks.push([secs(hero.textContent),
            secs(document.querySelector('.nl-rail-clock')?.textContent)]);
          window.__heroWatch = new MutationObserver(note);
          window.__heroWatch.observe(hero, {subtree: true, childList: true, characterData: true});""")
        running = "SELECT status FROM time_entries WHERE end_time IS NULL OR status = 'RUNNING'"
        self.palette("start")
        self.palette_run("Start tracking")
        self.wait_rows(running, lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")
        self.wait_js("return window.__heroTicks.filter(([h, r]) => r !== null).length >= 6;", timeout=60)
        self.palette("stop")
        self.palette_run("Stop tracking")
        self.wait_rows(running, lambda r: not r)
        self.wait_js("""return document.querySelector('.nl-rail-clock')?.textContent === 'Start tracking'
          && document.querySelector('.nl-hero .nl-status')?.textContent === 'Not tracking';""")
        ticks = self.app.driver.execute("window.__heroWatch.disconnect(); return window.__heroTicks;")
        shown = [h for h, _ in ticks]
        # While it runs the total is the earlier time and the session's own, second for second: each
        # plain second (both one on from the last change; a late snapshot's two-second step glides)
        # keeps the same difference.
        seconds = [(h, r) for (h0, r0), (h, r) in zip(ticks, ticks[1:])
                   if r is not None and r0 is not None and h - h0 == 1 and r - r0 == 1]
        self.assertGreaterEqual(len(seconds), 3, ticks)
        self.assertEqual(len({h - r for h, r in seconds}), 1, ticks)
        # And it never steps back, at Stop either.
        self.assertEqual(shown, sorted(shown), ticks)

    def start_label(self):
        found = []

        def listed():
            found[:] = [e.get("label") or "" for e in self.app.tray.entries()]
            return any(label.startswith("Start tracking") for label in found)
        wait_until(listed, 15, "a Start tracking item in the tray", step=0.2)
        return next(label for label in found if label.startswith("Start tracking"))


if __name__ == "__main__":
    sys.exit(main("dashboard end-to-end tests"))
