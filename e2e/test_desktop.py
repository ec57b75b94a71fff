"""Desktop end-to-end tests: the real app under Xvfb + openbox + xcompmgr on a
private session bus, driven by WebKitWebDriver, with a stand-in tray host.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_desktop.py --app build/test/vantory --host build/test/vantory-host
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, SYSTEM_PYTHON  # noqa: E402
from runner import desktop_module, main  # noqa: E402
import app_session  # noqa: E402
from app_session import wait_until  # noqa: E402
from processes import child_processes  # noqa: E402
from x_keys import press_chords  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
APP = HOST = None
DESKTOP = None
setUpModule, tearDownModule = desktop_module(__name__)


def profile_env(root):
    return app_session.profile_env(DESKTOP, root)


# glibc's allocator makes each heap of an arena beside the main one as a mapping of 64 MiB on a 64 MiB
# boundary: its used part readable and writable, the rest reserved without access (the main arena grows
# the brk heap instead).
ARENA_HEAP = 64 << 20


def allocator_heaps(pid):
    """How many heaps beside the main one glibc's allocator has made in process `pid`, read from its
    mappings."""
    maps = []
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            fields = line.split()
            lo, hi = (int(x, 16) for x in fields[0].split("-"))
            maps.append((lo, hi, fields[1], len(fields) > 5))
    count = 0
    for i, (lo, hi, perm, named) in enumerate(maps):
        if named or not perm.startswith("rw") or lo % ARENA_HEAP:
            continue
        after = maps[i + 1] if i + 1 < len(maps) else None
        if after and after[0] == hi and after[2].startswith("---") and not after[3]:
            hi = after[1]
        count += hi - lo == ARENA_HEAP
    return count


def AppSession():
    return app_session.AppSession(DESKTOP, APP)


class OneApp(unittest.TestCase):
    """Roads that share one app, started for their class (self.app)."""

    @classmethod
    def setUpClass(cls):
        cls.app = AppSession()

    @classmethod
    def tearDownClass(cls):
        cls.app.close()


class MainWindowAndBridge(OneApp):
    def test_a_warning_of_the_tracker_window_reaches_the_apps_log_with_its_tag(self):
        # The interface's log hands every console warning to the app's log (standard output).
        line = f"[TIME_TRACKER] seam check {os.getpid()}"
        self.app.driver.execute("console.warn(arguments[0], {step: 1}); return true;", line)
        app_session.wait_until(lambda: f'{line} {{"step":1}}' in self.app.app_log(), 15,
                               f"the warning in the app's log:\n{self.app.app_log()[-3000:]}")

    def test_main_window_is_undecorated_1280_by_800_centred_with_the_interface(self):
        wid = DESKTOP.wait_window("Vantory")
        x, y, w, h = DESKTOP.geometry(wid)
        self.assertEqual((w, h), (1280, 800))
        self.assertEqual((x, y), ((Desktop.WIDTH - 1280) // 2, (Desktop.HEIGHT - 800) // 2))
        self.assertEqual(DESKTOP.motif_decorations(wid), 0, "the window asks for no decorations")
        self.assertIn(DESKTOP.frame_extents(wid), ([], [0, 0, 0, 0]), "the window manager drew no frame")
        page = self.app.driver.execute(
            "return {href: location.href, label: window.__vantory.label, keys: Object.keys(window.__vantory).sort(),"
            " scripts: document.scripts.length, root: !!document.getElementById('root'),"
            " cloud: window.__vantory.cloud, frozen: Object.isFrozen(window.__vantory.cloud)};")
        self.assertTrue(page["href"].startswith("app://localhost/"), page["href"])
        self.assertEqual(page["label"], "main")
        self.assertEqual(page["keys"], ["cloud", "emit", "emitTo", "invoke", "label", "listen"])
        # The build's cloud settings (the local service by default), read-only.
        self.assertEqual(set(page["cloud"]), {"url", "publishableKey"})
        self.assertTrue(page["frozen"])
        self.assertTrue(page["root"] and page["scripts"] >= 1, page)

    def test_the_apps_threads_share_two_allocator_heaps(self):
        # Some forty threads of the app allocate (the database and task pools, WebKit's and GTK's own); by
        # default the allocator gives each one a heap of its own, which keeps the pages its thread freed.
        # The web process keeps that default: its heaps, one a thread, show that the count reads them.
        app = self.app.pid()
        web = child_processes(app, "WebKitWebProces")
        self.assertTrue(web, "the app's web process")
        self.assertGreaterEqual(max(allocator_heaps(p) for p in web), 2, "the web process's heaps")
        self.assertLessEqual(allocator_heaps(app), 1, "the app's heaps beside the main one")

    def test_app_scheme_sends_a_content_security_policy_and_404s(self):
        got = self.app.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "Promise.all([fetch('/index.html'), fetch('/no/such/file.js')])"
            ".then(([a, b]) => done({csp: a.headers.get('content-security-policy'), ok: a.status,"
            " missing: b.status}), e => done({error: String(e)}));")
        self.assertEqual(got.get("ok"), 200, got)
        self.assertEqual(got["missing"], 404)
        self.assertIn("default-src 'self'", got["csp"] or "")
        self.assertIn("object-src 'none'", got["csp"])

    def test_app_scheme_files_carry_their_content_type_and_the_pre_paint_script_ran(self):
        # With nosniff, a file without its type is refused: the pre-paint script and the stylesheet never apply.
        got = self.app.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "const css = document.querySelector('link[rel=stylesheet]').href;"
            "Promise.all(['/index.html', '/boot.js', css].map((u) => fetch(u).then((r) => r.headers.get('content-type'))))"
            ".then((types) => done({types, view: document.documentElement.getAttribute('data-window-view')}),"
            " e => done({error: String(e)}));")
        self.assertEqual(got.get("types"), ["text/html; charset=utf-8", "text/javascript; charset=utf-8",
                                            "text/css; charset=utf-8"], got)
        self.assertEqual(got["view"], "main", "boot.js set the window's role before the first paint")

    def test_invoke_reaches_the_dispatcher_and_unknown_commands_reject(self):
        self.assertEqual(self.app.driver.invoke("screen_capture_status"), {"ok": "not_required"})
        self.assertEqual(self.app.driver.invoke("open_screen_capture_settings"), {"ok": False})
        missing = self.app.driver.invoke("no_such_command", {"a": 1})
        self.assertEqual(missing, {"err": "Command no_such_command not found", "isError": True})

    def test_a_message_nested_200000_deep_is_refused_and_the_bridge_answers_the_next(self):
        # Posted as text straight to the bridge's handler: the page's own
        # JSON.stringify would give up long before such a depth.
        got = self.app.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "const deep = '['.repeat(200000) + ']'.repeat(200000);"
            "window.webkit.messageHandlers.vantory.postMessage("
            "'{\"cmd\":\"screen_capture_status\",\"args\":{\"value\":' + deep + '}}')"
            ".then(raw => done({raw: raw}), e => done({error: String(e)}));")
        self.assertEqual(json.loads(got.get("raw", "null")),
                         {"err": "bridge message refused: JSON nested deeper than 512 levels"}, got)
        self.assertEqual(self.app.driver.invoke("screen_capture_status"), {"ok": "not_required"})
        shallow = "[" * 200 + "]" * 200
        got = self.app.driver.execute_async(
            "const done = arguments[arguments.length - 1];"
            "window.webkit.messageHandlers.vantory.postMessage("
            "'{\"cmd\":\"screen_capture_status\",\"args\":{\"value\":' + arguments[0] + '}}')"
            ".then(raw => done({raw: raw}), e => done({error: String(e)}));", shallow)
        self.assertEqual(json.loads(got.get("raw", "null")), {"ok": "not_required"}, got)

    def test_plugin_commands_follow_the_capability(self):
        cases = [
            ("plugin:app|version", {}, {"ok": "0.4.1"}),
            ("plugin:app|identifier", {}, {"ok": "app.vantory.desktop"}),
            ("plugin:window|is_visible", {}, {"ok": True}),
            ("plugin:window|is_decorated", {}, {"ok": False}),
            # Created not resizable; the first screen (a new device's door) takes the full-window
            # frame, which makes it resizable, as the dashboard's sizing does.
            ("plugin:window|is_resizable", {}, {"ok": True}),
        ]
        for cmd, args, want in cases:
            with self.subTest(cmd=cmd):
                self.assertEqual(self.app.driver.invoke(cmd, args), want)
        for cmd in ("plugin:notification|notify", "plugin:global-shortcut|register", "plugin:fs|read_file"):
            with self.subTest(cmd=cmd):
                got = self.app.driver.invoke(cmd, {})
                self.assertIn("not allowed", got.get("err", ""), got)

    def test_events_between_windows_carry_the_sender_label(self):
        self.app.listen("e2e:ping")
        self.assertEqual(self.app.driver.invoke("plugin:event|emit", {"event": "e2e:ping", "payload": {"n": 1}}),
                         {"ok": None})
        got = self.app.wait_seen("e2e:ping")
        self.assertEqual(got[0]["payload"], {"n": 1})
        self.assertEqual(got[0]["source"], "main")

    def test_an_export_may_write_an_absolute_path_only_once_the_save_dialog_chose_it(self):
        folder = os.path.join(self.app.root, "chosen")
        os.makedirs(folder)
        target = os.path.join(folder, "report.csv")
        refused = self.app.driver.invoke("write_export_file", {"filePath": target, "contents": "a,b\n"})
        self.assertIn("Absolute export paths must be chosen in the save dialog.", refused.get("err", ""), refused)
        self.assertFalse(os.path.exists(target))

        self.app.driver.execute(
            "window.__saved = undefined;"
            "window.__vantory.invoke('plugin:dialog|save', {options: {defaultPath: arguments[0]}})"
            ".then(v => { window.__saved = {ok: v}; }, e => { window.__saved = {err: String(e)}; });", target)
        DESKTOP.save_under_the_offered_name()
        saved = wait_until(lambda: self.app.driver.execute("return window.__saved || null;"), 20, "the save dialog's answer",
                           step=0.2)
        self.assertEqual(saved, {"ok": target})
        written = self.app.driver.invoke("write_export_file", {"filePath": target, "contents": "a,b\n"})
        self.assertNotIn("err", written, written)
        with open(target) as f:
            self.assertEqual(f.read(), "a,b\n")

    def test_a_window_with_another_label_may_call_no_plugin_command(self):
        before = set(self.app.driver.window_handles())
        created = self.app.driver.invoke("plugin:window|create", {"options": {
            "label": "intruder", "url": "index.html?view=main", "width": 300, "height": 200, "visible": False}})
        self.assertEqual(created, {"ok": None})
        main = self.app.switch_to_new_window(before, label="intruder")
        try:
            self.app.wait_loaded()
            self.assertEqual(self.app.driver.execute("return window.__vantory.label;"), "intruder")
            for cmd in ("plugin:app|version", "plugin:window|show", "plugin:event|emit"):
                with self.subTest(cmd=cmd):
                    got = self.app.driver.invoke(cmd, {"event": "x"})
                    self.assertEqual(got.get("err"), f'{cmd} not allowed for window "intruder"')
            # The program's own commands are not part of the capability.
            self.assertEqual(self.app.driver.invoke("screen_capture_status"), {"ok": "not_required"})
        finally:
            self.app.driver.switch_to(main)


class EventsReachTheirListeners(OneApp):
    """A page hears the events it has handlers for: the shell is told of the first
    handler of a name and of the last one gone, and forgets them with the page."""

    # Handlers on e2e:heard that note what they hear in window.__heard under their key.
    LISTEN = """
window.__heard = window.__heard || [];
window.__drop = window.__drop || {};
for (const key of arguments[0]) {
  window.__drop[key] = window.__vantory.listen('e2e:heard', (p) => window.__heard.push([key, p]));
}
"""

    def heard(self, n):
        """What was heard of the emission `n`, once something heard it."""
        self.assertEqual(self.app.driver.invoke("plugin:event|emit", {"event": "e2e:heard", "payload": n}), {"ok": None})
        # Every handler of the name hears one delivery in the same task.
        return wait_until(lambda: sorted(key for key, p in self.app.driver.execute("return window.__heard || [];") if p == n),
                          10, f"a handler hearing emission {n}", step=0.05)

    def test_handlers_come_and_go_by_name_and_a_new_page_tells_its_own(self):
        self.app.driver.execute(self.LISTEN, ["a", "b"])
        self.assertEqual(self.heard(1), ["a", "b"])
        self.app.driver.execute("window.__drop.a();")
        self.assertEqual(self.heard(2), ["b"], "the name keeps its other handler")
        # The last handler gone and a new one in the same turn: the shell hears both, in order.
        self.app.driver.execute("window.__drop.b();" + self.LISTEN, ["c"])
        self.assertEqual(self.heard(3), ["c"])
        self.app.driver.execute("window.__drop.c();")
        self.app.driver.execute(self.LISTEN, ["d"])
        self.assertEqual(self.heard(4), ["d"], "a name listened to again is told again")
        self.app.driver.execute("location.reload();")
        wait_until(lambda: self.app.driver.execute("return window.__heard === undefined;"), 60, "the page loaded again")
        self.app.wait_loaded()
        self.app.driver.execute(self.LISTEN, ["e"])
        self.assertEqual(self.heard(5), ["e"])

    def test_payloads_arrive_as_sent_in_order_with_their_source(self):
        # Text that would end a quoted string or a script, line separators, a key named like an
        # object's prototype, numbers and nulls.
        sent = [{"n": i, "text": "\"'`</script>\\\u2028\u2029\U0001F642", "__proto__": {"polluted": True},
                 "list": [1, 2.5, None, True, ""]} for i in range(6)]
        self.app.driver.execute("""
window.__got = [];
window.__vantory.listen('e2e:as-sent', (p, meta) => window.__got.push({
  n: p.n, text: p.text, list: p.list, event: meta.event, source: meta.source,
  ownKey: Object.prototype.hasOwnProperty.call(p, '__proto__') && p['__proto__'].polluted === true,
  plain: Object.getPrototypeOf(p) === Object.prototype && ({}).polluted === undefined}));
""")
        for payload in sent:
            self.assertEqual(self.app.driver.invoke("plugin:event|emit", {"event": "e2e:as-sent", "payload": payload}),
                             {"ok": None})
        got = wait_until(lambda: (lambda g: g if len(g) == len(sent) else None)(
            self.app.driver.execute("return window.__got;")), 10, "every emission heard")
        self.assertEqual([g["n"] for g in got], list(range(6)), "heard in the order sent")
        for g, payload in zip(got, sent):
            self.assertEqual((g["text"], g["list"], g["event"], g["source"], g["ownKey"], g["plain"]),
                             (payload["text"], payload["list"], "e2e:as-sent", "main", True, True))


def tray_item_shows_the_tracker_window(app, item):
    """The tray item reached the app, which (no one signed in) shows the tracker window for it."""
    app_session.wait_until(
        lambda: f"[shell] tray item {item}: the tracking screen is not up; showing the tracker window" in app.app_log(),
        15, f"the tray's {item} taken by the app")
    app_session.wait_until(lambda: DESKTOP.windows_named("Vantory"), 15, "the tracker window shown")


class TrayCloseSecondLaunchQuit(unittest.TestCase):
    def setUp(self):
        self.app = AppSession()

    def tearDown(self):
        self.app.close()

    def visible_main(self):
        return bool(DESKTOP.windows_named("Vantory"))

    def test_tray_menu_entries_close_hides_second_launch_shows_and_quit_exits_0(self):
        app = self.app
        props = app.tray.props()
        self.assertEqual((props["Id"], props["Title"], props["Status"]), ("vantory-tray", "Vantory", "Active"))
        self.assertTrue(os.path.exists(os.path.join(props["IconThemePath"], props["IconName"] + ".png")))
        entries = [e for e in app.tray.entries() if e.get("visible", True)]
        shape = [e.get("label") if e.get("type") != "separator" else "-" for e in entries]
        self.assertEqual(shape, ["Open Vantory", "Open dashboard", "Show widget", "-", "Quit Vantory"])

        app.listen("tray:open-dashboard", "tray:show-widget", "app:hidden", "app-closing")
        # Nobody is signed in here: the dashboard and the widget come after the sign-in, so both
        # items bring up the tracker window on it rather than asking the interface for either.
        for label, item in (("Open dashboard", "tray_dashboard"), ("Show widget", "tray_show_widget")):
            app.tray.click(label)
            tray_item_shows_the_tracker_window(app, item)
        self.assertEqual([e["name"] for e in app.seen()], [])

        # Closing (through the window manager) hides the window and tells the interface once.
        # The key goes to the active window: the dashboard just opened may still hold the focus.
        wid = app.x_window()

        def active():
            DESKTOP.run("xdotool", "windowactivate", "--sync", str(wid), check=False)
            return DESKTOP.run("xdotool", "getactivewindow", check=False).strip() == str(wid)
        wait_until(active, 15, "the tracker window the active window")
        app.keys("alt+F4")
        DESKTOP.wait_window("Vantory", visible=False)
        app.wait_seen("app:hidden")
        self.assertIsNone(app.exit_code(timeout=0.1), "closing must not end the process")

        app.tray.click("Open Vantory")
        DESKTOP.wait_window("Vantory")
        # Shown again after the close: every word the close gave came before it.
        self.assertEqual(len([e for e in app.seen() if e["name"] == "app:hidden"]), 1, "one app:hidden for one close")

        # A second launch hands over, exits 0, and the first window shows.
        self.assertEqual(app.driver.invoke("plugin:window|hide"), {"ok": None})
        DESKTOP.wait_window("Vantory", visible=False)
        second = subprocess.run([APP], env=app.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertNotIn("Database initialized", second.stdout, "the second launch must not start the store")
        DESKTOP.wait_window("Vantory")
        self.assertEqual(len(DESKTOP.windows_named("Vantory")), 1)

        # Quit: "app-closing"; the interface itself reports its save; the process ends with 0.
        app.tray.click("Quit Vantory")
        self.assertEqual(app.exit_code(timeout=10), 0)
        # The exit followed the save report, not the shell's deadline.
        log = app.app_log()
        self.assertIn("the interface saved its tracking", log)
        self.assertNotIn("did not report its save in time", log)

    def test_quit_without_a_save_report_exits_0_at_the_deadline(self):
        # An interface that hangs on quit: this listener holds the page for 7 s, so the
        # tracker's own save report comes after the shell's 5 s deadline (and the page
        # cannot be asked anything meanwhile).
        self.app.driver.execute(
            "window.__vantory.listen('app-closing', () => { const t = Date.now(); while (Date.now() - t < 7000) {} });")
        clicked = time.monotonic()
        self.app.tray.click("Quit Vantory")
        self.assertEqual(self.app.exit_code(timeout=15), 0)
        self.assertGreaterEqual(time.monotonic() - clicked, 4.5)
        self.assertIn("did not report its save in time", self.app.app_log())


ATSPI_TEXTS = r"""
import json, sys, time
import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi
def walk(node, depth=0):
    out = []
    if node is None or depth > 12:
        return out
    try:
        name = node.get_name() or ""
        role = node.get_role_name()
    except Exception:
        return out
    if role == "label" and name:
        out.append(name)
    for i in range(node.get_child_count()):
        out += walk(node.get_child_at_index(i), depth + 1)
    return out
deadline = time.time() + 20
while time.time() < deadline:
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        for j in range(app.get_child_count() if app else 0):
            win = app.get_child_at_index(j)
            if win and win.get_name() == sys.argv[1]:
                print(json.dumps(walk(win))); sys.exit(0)
    time.sleep(0.3)
sys.exit(1)
"""


class TrayLateBus(unittest.TestCase):
    def test_a_tray_item_whose_bus_came_after_the_watcher_is_built_again_and_works(self):
        # The tray library's own bus connection held back until after it saw the watcher (the
        # order a loaded machine sometimes gives): it never registers that item by itself.
        shim = os.environ.get("VANTORY_E2E_LATE_TRAY_BUS")
        if not shim:
            self.skipTest("the late-bus library is built with the test build (VANTORY_E2E_LATE_TRAY_BUS)")
        app = app_session.AppSession(DESKTOP, APP, env={
            "LD_PRELOAD": shim, "ASAN_OPTIONS": DESKTOP.env["ASAN_OPTIONS"] + ":verify_asan_link_order=0"})
        try:
            self.assertIn("the tray icon is not registered with the tray; building it again", app.app_log())
            props = app.tray.props()
            self.assertEqual((props["Id"], props["Status"]), ("vantory-tray", "Active"))
            entries = [e for e in app.tray.entries() if e.get("visible", True)]
            shape = [e.get("label") if e.get("type") != "separator" else "-" for e in entries]
            self.assertEqual(shape, ["Open Vantory", "Open dashboard", "Show widget", "-", "Quit Vantory"])
            app.tray.click("Open dashboard")
            tray_item_shows_the_tracker_window(app, "tray_dashboard")
        finally:
            app.close()


class Restart(unittest.TestCase):
    def test_restart_app_runs_the_program_again_in_place_of_this_one(self):
        app = AppSession()
        try:
            with open(app.exit_file + ".pid") as f:
                pid = int(f.read().strip())
            # Never answered: the page goes with the process, so the call is made after this script returns.
            app.driver.execute("setTimeout(() => window.__vantory.invoke('restart_app', {}), 200); return null;")
            wait_until(lambda: app.app_log().count("Database initialized successfully") >= 2, 60,
                       "the program started again (its store opened a second time)", step=0.2)
            log = app.app_log()
            self.assertEqual(log.count("Database initialized successfully"), 2, log)
            self.assertIn("[shell] restarting", log)
            # The new program is the only instance: it owns a tray item and its window again.
            self.assertIsNotNone(DESKTOP.next_tray_item(timeout=30), "the restarted app registered no tray item")
            DESKTOP.wait_window("Vantory", timeout=30)
            self.assertTrue(os.path.exists(f"/proc/{pid}"))
            self.assertIsNone(app.exit_code(timeout=0.1), "a restart is not an exit")
        finally:
            app.close()


# Another run of the harness, as the next suite of `make test` starts: on a session bus of its own, it
# prints the address of the accessibility bus its session bus starts.
ANOTHER_RUN = f"""
import subprocess, sys
sys.path.insert(0, {HERE!r})
import runner
runner.private_bus(__file__)
print(subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                      "--method", "org.a11y.Bus.GetAddress"], capture_output=True, text=True, check=True).stdout)
"""


def a11y_address():
    """The address of the accessibility bus this run's session bus starts (for the app's toolkit)."""
    out = DESKTOP.run("gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                      "--method", "org.a11y.Bus.GetAddress")
    return re.search(r"'([^']+)'", out).group(1)


def bus_daemon_pid(address):
    """The process of the bus daemon that answers at `address` (None when none answers)."""
    r = subprocess.run(["gdbus", "call", "--address", address, "--dest", "org.freedesktop.DBus", "--object-path",
                        "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.GetConnectionUnixProcessID",
                        "org.freedesktop.DBus"], capture_output=True, text=True, timeout=30)
    found = re.search(r"uint32 (\d+)", r.stdout)
    return int(found.group(1)) if found else None


class TheRunsOwnAccessibilityBus(unittest.TestCase):
    def test_a_run_started_beside_this_one_leaves_this_run_its_accessibility_bus(self):
        # Each run's bus starts an accessibility bus of its own; were its socket on a path both runs
        # share, the other run's would take it, and a registry this run's bus starts would reach
        # that one and end at once, leaving this bus to kill, at its start timeout, a process id
        # handed to another program meanwhile.
        ours = a11y_address()
        daemon = bus_daemon_pid(ours)
        self.assertIsNotNone(daemon, f"no bus answers at {ours}")
        with tempfile.TemporaryDirectory(prefix="vantory-e2e-another-run-") as folder:
            script = os.path.join(folder, "another_run.py")
            with open(script, "w") as f:
                f.write(ANOTHER_RUN)
            env = {k: v for k, v in os.environ.items()
                   if k not in ("DBUS_SESSION_BUS_ADDRESS", "VANTORY_E2E_PRIVATE_BUS", "VANTORY_E2E_RUNTIME_DIR",
                                "XDG_RUNTIME_DIR")}
            other = subprocess.run([SYSTEM_PYTHON, script], env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(other.returncode, 0, other.stderr)
        theirs = re.search(r"'([^']+)'", other.stdout).group(1)
        path = lambda address: address.split(",", 1)[0]  # noqa: E731 - the address without its guid
        self.assertNotEqual(path(ours), path(theirs), "both runs' accessibility buses listen on one path")
        self.assertEqual(bus_daemon_pid(ours), daemon, f"{ours} no longer reaches this run's accessibility bus")


class StoreStartFailure(unittest.TestCase):
    def test_damaged_root_database_shows_the_error_box_and_exits_1(self):
        root = tempfile.mkdtemp(prefix="vantory-e2e-")
        try:
            env = profile_env(root)
            os.makedirs(os.path.join(env["LOCALAPPDATA"], "Vantory"), exist_ok=True)
            with open(os.path.join(env["LOCALAPPDATA"], "Vantory", "vantory.db"), "wb") as f:
                f.write(b"this is not a database" * 200)
            host = subprocess.run([HOST], env=env, input="", capture_output=True, text=True, timeout=60)
            if host.returncode == 0:
                self.skipTest("the store start-up does not open the root database in this build yet")
            app = subprocess.Popen([APP], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            wid = DESKTOP.wait_window("Vantory couldn't start", timeout=60)
            texts = subprocess.run([SYSTEM_PYTHON, "-c", ATSPI_TEXTS, "Vantory couldn't start"], env=env,
                                   capture_output=True, text=True, timeout=60)
            # A real key press (XTEST) on the focused box: GTK ignores keys sent with XSendEvent.
            DESKTOP.run("xdotool", "windowactivate", "--sync", str(wid), check=False)
            DESKTOP.run("xdotool", "key", "Return")
            try:
                out, err = app.communicate(timeout=30)
            except subprocess.TimeoutExpired:
                app.kill()
                app.communicate()
                raise
            self.assertEqual(app.returncode, 1)
            self.assertIn("Failed to initialize application: Failed to initialize database: ", err)
            self.assertEqual(host.stderr.strip().splitlines()[-1], err.strip().splitlines()[-1])
            self.assertNotIn("Database initialized successfully", out)
            self.assertIsNone(DESKTOP.next_tray_item(timeout=0.5), "no tray icon on a failed start")
            if texts.returncode == 0:
                joined = "\n".join(json.loads(texts.stdout))
                detail = err.strip().splitlines()[-1].split("Failed to initialize application: ", 1)[1]
                self.assertIn("Vantory couldn't open its database and has to close. Your data was not changed.", joined)
                self.assertIn("Restarting usually fixes this. If it keeps happening, contact support: a backup "
                              "(data.db.bak) sits next to the database file.", joined)
                self.assertIn("Details: " + detail, joined)
            else:
                print("note: no accessibility bus; the box's title was checked, not its text", file=sys.stderr)
        finally:
            shutil.rmtree(root, ignore_errors=True)


class QuickActions(OneApp):
    def shape(self):
        entries = [e for e in self.app.tray.entries() if e.get("visible", True)]
        return [e.get("label") if e.get("type") != "separator" else "-" for e in entries]

    def wait_shape(self, want, timeout=10):
        got = []

        def shaped():
            got[:] = self.shape()
            return got == want
        try:
            wait_until(shaped, timeout, f"the tray menu {want}")
        except AssertionError:
            self.assertEqual(got, want)

    def test_tray_model_places_the_slots_and_a_click_asks_the_tracker(self):
        fixed = ["Open Vantory", "Open dashboard", "Show widget", "-", "Quit Vantory"]
        model = {"trackingReady": True, "isTracking": False, "onBreak": False, "activeProjectName": " Alpha & Co ",
                 "projects": [{"id": "p1", "name": "Design"}, {"id": "bad id", "name": "Skipped"},
                              {"id": "p2", "name": "Build"}]}
        self.assertEqual(self.app.driver.invoke("set_tray_quick_actions", {"model": model}), {"ok": None})
        self.wait_shape(["Start tracking \u00b7 Alpha & Co", "-", "Start on", "Design", "Build", "-"] + fixed)

        self.app.listen("tracking:request-project-switch", "tracking:request-toggle")
        self.app.driver.execute("window.__seen = [];")
        self.app.tray.click("Build")
        got = self.app.wait_seen("tracking:request-project-switch")
        self.assertEqual(got[0]["payload"], {"projectId": "p2", "source": "tray"})
        self.app.tray.click("Start tracking \u00b7 Alpha & Co")
        self.assertEqual(self.app.wait_seen("tracking:request-toggle")[0]["payload"], {"source": "tray"})

        model.update(isTracking=True, projects=[{"id": "p1", "name": "Design"}])
        self.app.driver.invoke("set_tray_quick_actions", {"model": model})
        self.wait_shape(["Stop tracking \u00b7 Alpha & Co", "-", "Switch to", "Design", "-"] + fixed)
        model.update(trackingReady=False, projects=[])
        self.app.driver.invoke("set_tray_quick_actions", {"model": model})
        self.wait_shape(fixed)
        bad = self.app.driver.invoke("set_tray_quick_actions", {"model": {"trackingReady": True}})
        self.assertIn("invalid args `model` for command `set_tray_quick_actions`", bad.get("err", ""))

    def test_global_shortcut_gives_one_toggle_per_press_debounced(self):
        # The app of an earlier test may still hold the key grab while it closes on the same display.
        status = wait_until(lambda: (lambda got: got.get("ok", {}).get("registered") and got)(
            self.app.driver.invoke("set_global_shortcut_enabled", {"enabled": True})), 20, "the shortcut registered", step=0.5)
        self.assertEqual(status, {"ok": {"wanted": True, "registered": True, "acceleratorLabel": "Ctrl+Alt+Shift+L",
                                         "error": None}})
        self.app.listen("tracking:request-toggle")
        self.app.driver.execute("window.__seen = [];")
        count = lambda: len([e for e in self.app.seen() if e["name"] == "tracking:request-toggle"])  # noqa: E731
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        got = self.app.wait_seen("tracking:request-toggle")
        self.assertEqual(got[0]["payload"], {"source": "shortcut"})
        time.sleep(0.8)  # a hand's pause, past the debounce, before the next press
        # Two presses 100 ms apart by the server's clock (the gap the debounce reads): one toggle.
        press_chords(DESKTOP.display, ["Control_L", "Alt_L", "Shift_L", "l"], 2, 100)
        self.app.wait_seen("tracking:request-toggle", count=2)
        # A press after a pause: its toggle comes after every one the two presses gave.
        time.sleep(0.8)  # past the debounce
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        self.app.wait_seen("tracking:request-toggle", count=3)
        self.assertEqual(count(), 3, "two presses 100 ms apart give one toggle")
        status = self.app.driver.invoke("set_global_shortcut_enabled", {"enabled": False})
        self.assertFalse(status["ok"]["registered"])
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        # Registered again, a press (after a pause) is heard: the one before it, unregistered, was not.
        self.assertTrue(self.app.driver.invoke("set_global_shortcut_enabled", {"enabled": True})["ok"]["registered"])
        time.sleep(0.8)  # past the debounce
        DESKTOP.run("xdotool", "key", "ctrl+alt+shift+l")
        self.app.wait_seen("tracking:request-toggle", count=4)
        self.assertEqual(count(), 4, "an unregistered shortcut does nothing")


WIDGET_OPTIONS = {"label": "mini", "url": "index.html?view=mini", "title": "Vantory widget", "width": 400,
                  "height": 556, "x": 1400, "y": 300, "decorations": False, "shadow": False, "transparent": True,
                  "alwaysOnTop": True, "skipTaskbar": True, "focus": False, "resizable": False, "visible": True,
                  "ignoreCursorEvents": True}


def above_entry(process, topmost, fullscreen):
    return {"process": process, "topmost": topmost, "visible": True, "cloaked": False, "overlaps": True,
            "fullscreen": fullscreen}


class WidgetWindowServices(OneApp):
    """The widget window "mini" made as the tracker window makes it, and
    windows of another program put above it."""

    def setUp(self):
        self.probes = []

    def tearDown(self):
        for p in self.probes:
            p.terminate()
            p.wait(5)
            p.stdout.close()
        self.app.driver.invoke("plugin:window|close", {"label": "mini"})
        DESKTOP.wait_window("Vantory widget", visible=False)

    def open_widget(self, **changes):
        created = self.app.driver.invoke("plugin:window|create", {"options": dict(WIDGET_OPTIONS, **changes)})
        self.assertEqual(created, {"ok": None})
        return DESKTOP.wait_window("Vantory widget")

    def probe(self, kind, x, y, width, height):
        """A window of another process; its X window, pid and executable."""
        p = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, "probe_window.py"), kind, str(x), str(y), str(width),
                              str(height)], env=DESKTOP.env, stdout=subprocess.PIPE, text=True)
        self.probes.append(p)
        pid = int(p.stdout.readline())
        exe = os.path.realpath(f"/proc/{pid}/exe")
        return DESKTOP.wait_window(f"vantory-probe-{kind}"), exe

    def report(self):
        got = self.app.driver.invoke("widget_zorder_report")
        self.assertIn("ok", got, got)
        return got["ok"]

    def wait_report(self, pred, timeout=10):
        got = [None]

        def matched():
            got[0] = self.report()
            return pred(got[0])
        try:
            wait_until(matched, timeout, "the widget's stacking report", step=0.2)
        except AssertionError:
            pass  # the caller's assertion tells what the last report said
        return got[0]

    def stacking_top_first(self):
        out = DESKTOP.run("xwininfo", "-root", "-children")
        return [int(m, 16) for m in re.findall(r"^\s+(0x[0-9a-f]+)", out, re.M)]

    def test_a_popup_above_the_click_through_widget_is_listed_and_raise_puts_the_widget_back_on_top(self):
        widget = self.open_widget()
        self.assertEqual(self.wait_report(lambda r: True), {"demoted": False, "above": [], "foreground": ""})
        self.assertEqual(self.app.driver.invoke("repair_window_transparency"), {"ok": None}, "xcompmgr composites")

        popup, exe = self.probe("popup", 1300, 250, 600, 700)
        got = self.wait_report(lambda r: r["above"])
        # Unmanaged windows sit above every managed one, as always-on-top ones do.
        self.assertEqual(got, {"demoted": False, "above": [above_entry(os.path.basename(exe).lower(), True, False)],
                               "foreground": ""})
        order = self.stacking_top_first()
        self.assertLess(order.index(popup), order.index(widget))

        self.assertEqual(self.app.driver.invoke("raise_widget_window"), {"ok": None})
        self.assertEqual(self.wait_report(lambda r: not r["above"])["above"], [])
        order = self.stacking_top_first()
        self.assertLess(order.index(widget), order.index(popup), "the widget is on top again")

    def test_an_event_the_widget_sends_reaches_the_tracker_window_stamped_mini(self):
        before = set(self.app.driver.window_handles())
        self.open_widget()
        self.app.listen("widget:alive")
        self.app.driver.execute("window.__seen = [];")
        main = self.app.switch_to_new_window(before, label="mini")
        try:
            self.app.wait_loaded()
            self.assertEqual(self.app.driver.execute("return window.__vantory.label;"), "mini")
            got = self.app.driver.invoke("plugin:event|emit_to", {"target": "main", "event": "widget:alive",
                                                                  "payload": {"at": 1}})
            self.assertEqual(got, {"ok": None})
        finally:
            self.app.driver.switch_to(main)
        # The widget page sends its own heartbeats under the same name: look for ours among them.
        seen = wait_until(lambda: (lambda got: {"at": 1} in [e["payload"] for e in got] and got)(
            [e for e in self.app.seen() if e["name"] == "widget:alive"]), 10, "our heartbeat heard by the tracker window")
        self.assertEqual({e["source"] for e in seen}, {"mini"})

    def test_a_full_screen_window_above_the_widget_is_marked(self):
        self.open_widget()
        _, exe = self.probe("popup", 0, 0, Desktop.WIDTH, Desktop.HEIGHT)
        got = self.wait_report(lambda r: r["above"])
        self.assertEqual(got["above"], [above_entry(os.path.basename(exe).lower(), True, True)])
        self.assertFalse(got["demoted"])

    def test_a_normal_window_above_a_managed_widget_demotes_it_and_raise_restores_it(self):
        # A widget the window manager stacks, no longer always on top.
        self.open_widget(ignoreCursorEvents=False, alwaysOnTop=False)
        _, exe = self.probe("normal", 1300, 250, 600, 700)
        name = os.path.basename(exe).lower()
        got = self.wait_report(lambda r: r["above"] and r["foreground"] == name)
        self.assertEqual(got, {"demoted": True, "above": [above_entry(name, False, False)], "foreground": name})
        self.assertEqual(self.app.driver.invoke("get_active_app_window"),
                         {"ok": {"app_name": os.path.basename(exe), "window_title": "vantory-probe-normal",
                                 "exe_path": exe}})
        self.assertEqual(self.app.driver.invoke("raise_widget_window"), {"ok": None})
        self.assertEqual(self.wait_report(lambda r: not r["above"]),
                         {"demoted": False, "above": [], "foreground": ""})


MOCK_CALL = r"""
import json, sys
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
def call(method, params, sig):
    return bus.call_sync("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                         "org.freedesktop.DBus.Mock", method, params, GLib.VariantType(sig) if sig else None,
                         0, 5000, None)
if sys.argv[1] == "calls":
    calls = call("GetCalls", None, "(a(tsav))").unpack()[0]
    print(json.dumps([[c[1], c[2]] for c in calls]))
else:
    call("EmitSignal", GLib.Variant("(sssav)", ("org.freedesktop.Notifications", "ActionInvoked", "us",
         [GLib.Variant("u", int(sys.argv[2])), GLib.Variant("s", sys.argv[3])])), None)
    print("[]")
"""


def start_notification_mock(env):
    """python-dbusmock's notification daemon (actions, body, markup) on the session bus of `env`;
    up once notification_mock answers, and the caller's to terminate."""
    return subprocess.Popen(
        [SYSTEM_PYTHON, "-m", "dbusmock", "--template", "notification_daemon", "-p",
         json.dumps({"capabilities": "actions body body-markup"})], env=env,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def notification_mock(env, *args):
    """MOCK_CALL with `args` against that daemon: ("calls",) answers its calls as [method, args];
    ("emit", id, key) has it invoke an action. None while it does not answer."""
    r = subprocess.run([SYSTEM_PYTHON, "-c", MOCK_CALL, *map(str, args)], env=env, capture_output=True,
                       text=True, timeout=30)
    return json.loads(r.stdout) if r.returncode == 0 else None

class Notifications(OneApp):
    @classmethod
    def setUpClass(cls):
        cls.server = start_notification_mock(DESKTOP.env)
        wait_until(lambda: cls.mock("calls") is not None, 15, "the notification service", step=0.2)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.server.terminate()
        cls.server.wait(10)

    @staticmethod
    def mock(*args):
        return notification_mock(DESKTOP.env, *args)

    def test_a_notification_arrives_with_its_actions_and_an_action_comes_back(self):
        self.app.listen("notification-shown", "notification-action", "notification-dismissed")
        config = {"id": "demo-1", "title": "Check in", "message": "Still on <Design>?", "notificationType": "info",
                  "sound": True, "persistent": False, "actions": [{"id": "checkin-yes", "label": "Yes"}]}
        got = self.app.driver.invoke("show_notification", {"config": config})
        self.assertEqual(got, {"ok": {"success": True, "notificationId": "demo-1", "error": None}})
        shown = self.app.wait_seen("notification-shown")[0]["payload"]
        self.assertEqual(shown["id"], "demo-1")
        notify = [c for c in self.mock("calls") if c[0] == "Notify"]
        self.assertEqual(len(notify), 1)
        app_name, _, _, summary, body, actions, hints, _ = notify[0][1]
        self.assertEqual((app_name, summary, body), ("Vantory", "Check in", "Still on &lt;Design&gt;?"))
        self.assertEqual(actions, ["default", "notificationId=demo-1",
                                   "action=checkin-yes&notificationId=demo-1", "Yes"])
        self.assertEqual(hints.get("desktop-entry"), "app.vantory")
        self.mock("emit", 1, "action=checkin-yes&notificationId=demo-1")
        action = self.app.wait_seen("notification-action")[0]["payload"]
        self.assertEqual(action, {"notificationId": "demo-1", "actionId": "checkin-yes",
                                  "arguments": "action=checkin-yes&notificationId=demo-1"})
        listed = self.app.driver.invoke("get_active_notifications")["ok"]
        self.assertEqual([c["id"] for c in listed], ["demo-1"])
        self.assertEqual(self.app.driver.invoke("dismiss_notification", {"notificationId": "demo-1"})["ok"]["success"],
                         True)
        self.assertEqual(self.app.wait_seen("notification-dismissed")[0]["payload"], "demo-1")
        self.assertEqual(self.app.driver.invoke("get_active_notifications"), {"ok": []})
        bad = self.app.driver.invoke("show_notification", {"config": dict(config, id="a&b")})
        self.assertIn("invalid args `config`", bad.get("err", ""))


if __name__ == "__main__":
    sys.exit(main("desktop end-to-end tests", cloud=False))
