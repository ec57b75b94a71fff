"""The tracker window's nudges in the real app under Xvfb, from the signed-in
device, with the desktop's notification service standing in (dbusmock): a
rule meant for the window in front shows in the tracker popup and counts as
delivered there, and nothing reaches the desktop; a stop of tracking takes the
focus start's notice away with it; with the window hidden the
focus session's nudges reach the desktop with their actions, and a coach line
is said on the widget.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_nudges.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import json
import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import SYSTEM_PYTHON  # noqa: E402
from app_session import TEXT, wait_until as wait_for  # noqa: E402
from runner import desktop_module, main  # noqa: E402
import signed_in_device as fixture  # noqa: E402
from signed_in_device import host_calls  # noqa: E402
from test_desktop import MOCK_CALL  # noqa: E402  (the notification service mock's calls)

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)
NOTICE = """const n = document.querySelector('.in-app-notice');
return n ? [n.dataset.moment, n.innerText] : null;"""
# The popup placed: its card size, centred on the screen (the window's set-up shows it again when it ends).
PLACED = """return innerWidth === 372 && Math.abs(screenX - (screen.width - outerWidth) / 2) <= 2
  && Math.abs(screenY - (screen.height - outerHeight) / 2) <= 2;"""
# How long a rule's notice stays in the popup when nothing takes it away (the page's own figure).
IN_APP_NOTICE_TTL_S = 20
DAYS = ("monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday")


def mock(*args):
    r = subprocess.run([SYSTEM_PYTHON, "-c", MOCK_CALL, *map(str, args)], env=DESKTOP.env, capture_output=True,
                       text=True, timeout=30)
    return json.loads(r.stdout) if r.returncode == 0 else None


class NudgeRoads(unittest.TestCase):
    """Helpers: the notification service and one signed-in device; each test launches the app on it."""

    def setUp(self):
        self.server = subprocess.Popen(
            [SYSTEM_PYTHON, "-m", "dbusmock", "--template", "notification_daemon", "-p",
             json.dumps({"capabilities": "actions body body-markup"})], env=DESKTOP.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: mock("calls") is not None, 15, "the notification service")
        self.device = fixture.signed_in_device(CLOUD, HOST, DESKTOP.env)
        self.app = None
        self.passed = False

    def tearDown(self):
        if self.app:
            if not self.passed:
                print("\n".join(line for line in self.app.app_log().splitlines() if "NOTIFICATION" in line or "[APP]" in line),
                      self.desktop_titles(), file=sys.stderr)
            self.app.close()
        self.device.remove()
        self.server.terminate()
        self.server.wait(10)

    def seed(self):
        """A project, ten minutes tracked earlier today, a workday that ended at 00:01, daily summaries off."""
        env = self.device.env(DESKTOP)
        project, user = host_calls(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"}),
                                               ("get_current_user", {})])
        start = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() - 720))
        entry = host_calls(HOST, env, [("create_time_entry_local", {"projectId": project["id"], "startTime": start})])[0]
        end = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(time.time() - 120))
        host_calls(HOST, env, [
            ("update_time_entry_local", {"id": entry["id"], "endTime": end, "duration": 600, "productiveTime": 600,
                                         "idleTime": 0, "breakTime": 0, "isActive": False, "status": "FINALIZED"}),
            ("update_user", {"id": user["id"], "request": {
                "daily_summary_enabled": False, "focus_notifications_enabled": True,
                "work_schedule": {d: {"enabled": True, "start": "00:00", "end": "00:01"} for d in DAYS}}})])

    def desktop_titles(self):
        return [n[3] for n in self.desktop_notifications()]

    def running_entries(self):
        return self.app.rows("SELECT COUNT(*) AS n FROM time_entries WHERE end_time IS NULL",
                             owner=self.device.user_id)[0]["n"]

    def notice(self):
        return self.app.driver.execute(NOTICE)

    def desktop_notifications(self):
        return [c[1] for c in (mock("calls") or []) if c[0] == "Notify"]

    def logged(self, line, timeout, what):
        wait_for(lambda: line in self.app.app_log(), timeout, what)


class InAppNotices(NudgeRoads):
    """One launch: the daily summary and a focus start, each shown in the popup in front."""

    def test_a_rule_for_the_window_in_front_shows_in_the_popup_and_not_on_the_desktop(self):
        self.seed()
        # Console lines reach the app's log with the developer switch.
        self.app = self.device.launch(DESKTOP, APP, env={"VANTORY_DEVTOOLS": "1"})
        driver = self.app.driver
        wait_for(lambda: "Not tracking" in (driver.execute(TEXT) or ""), 30, "the tracker popup")
        self.assertTrue(driver.execute("return document.visibilityState === 'visible' && document.hasFocus();"),
                        "the tracker window is in front")

        # Summaries switched on (as the settings do, from another window): the work window has ended,
        # so the next check sends the summary, which shows in the popup, and only there.
        user_id = host_calls(HOST, self.device.env(DESKTOP), [("get_current_user", {})])[0]["id"]
        self.assertIn("ok", driver.invoke("update_user", {"id": user_id, "request": {"daily_summary_enabled": True}}))
        driver.execute("window.__vantory.emit('vantory:data-changed', {kind: 'profile'});")
        try:
            moment, text = wait_for(self.notice, 90, "the daily summary in the popup")
        except AssertionError as e:
            raise AssertionError(f"{e}\non the desktop instead: {self.desktop_titles()}; the popup has the focus: "
                                 f"{driver.execute('return document.hasFocus();')}\n{self.app.app_log()[-4000:]}") from None
        self.assertEqual(moment, "daily-summary")
        self.assertRegex(text, r"Your day\s+10m tracked · 100% productive · 2% of your goal\.")
        self.assertEqual(driver.execute("return localStorage.getItem('candle:notifications:last-daily-summary');"),
                         time.strftime("%Y-%m-%d"))
        wait_for(lambda: "[NOTIFICATION_RULE] rule:daily-summary:in-app-visible" in self.app.app_log(), 10,
                 "the logged in-app delivery")
        self.assertNotIn("Your day", self.desktop_titles())
        self.app.press("button[aria-label='Dismiss notice']")
        wait_for(lambda: self.notice() is None, 5, "the notice dismissed")

        # Starting from the popup starts a focus session: its notice is shown in the popup too.
        self.app.press("button.tracker-popup__core", text="Start tracking", middle=True)
        moment, text = wait_for(self.notice, 15, "the focus start in the popup")
        shown_at = time.monotonic()
        self.assertEqual(moment, "focus-session-start")
        self.app.shoot_light_and_dark("popup-focus-notice")
        self.assertRegex(text, r"Focus session started\s+\d+ minutes?\. One thing at a time\.")
        wait_for(lambda: "rule:focus-session-start:in-app-visible" in self.app.app_log(), 10, "the logged in-app delivery")
        self.assertEqual(self.desktop_titles(), [])
        self.assertEqual(wait_for(self.running_entries, 10, "the running entry stored"), 1)

        # A click on the candle's middle, with the notice shown above the dial, stops it; the stop
        # takes the notice away with the session it spoke of, well before its own time is up.
        self.app.press("button.tracker-popup__core", text="Stop tracking", middle=True)
        wait_for(lambda: "Not tracking" in (driver.execute(TEXT) or ""), 10, "the popup stopped")
        self.assertEqual(wait_for(lambda: self.running_entries() == 0, 10, "the entry ended"), True)
        left = shown_at + IN_APP_NOTICE_TTL_S - time.monotonic()
        self.assertGreater(left, 3, "the stop came too late to tell the withdrawal from the notice's own end")
        wait_for(lambda: (self.notice() or [None])[0] != "focus-session-start", left - 1,
                 "the focus start's notice gone with the stop")
        self.passed = True


class HiddenWindow(NudgeRoads):
    """One launch with the tracker window hidden: the focus session's nudges go to the desktop with their
    answers, and once the coach is switched on its line for a break is said on the widget."""

    def profile_refreshes(self):
        return self.app.app_log().count("[USER_CONTEXT] Profile refreshed")

    def test_a_hidden_window_sends_the_focus_nudges_to_the_desktop_and_the_coach_speaks_on_the_widget(self):
        env = self.device.env(DESKTOP)
        user = host_calls(HOST, env, [("get_current_user", {})])[0]["id"]
        # The app's short focus cycle (30 s of work, a 10 s break), the coach off for the first one.
        host_calls(HOST, env, [("update_user", {"id": user, "request": {
            "default_template_id": "testing", "focus_notifications_enabled": True, "widget_coach_enabled": False}})])
        self.app = self.device.launch(DESKTOP, APP, env={"VANTORY_DEVTOOLS": "1"})
        driver = self.app.driver
        wait_for(lambda: "Not tracking" in (driver.execute(TEXT) or ""), 30, "the tracker popup")
        wait_for(lambda: driver.execute(PLACED), 30, "the popup placed")
        self.assertEqual(driver.invoke("plugin:window|close", {"label": "main"}), {"ok": None})
        wait_for(lambda: driver.execute("return document.visibilityState === 'hidden';"), 10, "the tracker window hidden")

        # Started from another window (as the widget and the tray do): the focus start reaches the desktop.
        # Asked for once the launch's background restore is over (one asked for while it runs was seen
        # to start nothing).
        self.logged("Startup restore: tracking data refresh completed", 60, "the launch's background restore over")
        driver.execute("window.__vantory.emitTo('main', 'tracking:request-toggle', {});")
        self.logged("rule:focus-session-start:delivered", 20, "the focus start sent to the desktop")
        _, _, _, summary, body, actions, _, _ = self.desktop_notifications()[0]
        self.assertEqual((summary, body, actions[0::2]), ("Focus session started", "1 minute. One thing at a time.", ["default"]))
        self.assertEqual(wait_for(self.running_entries, 10, "the running entry stored"), 1)

        # A break asked for and over: "Break's over" reaches the desktop with its two answers.
        driver.execute("window.__vantory.emitTo('main', 'tracking:request-break', {});")
        self.logged("rule:break-ending:delivered", 30, "the break's end sent to the desktop")
        _, _, _, summary, body, actions, hints, _ = self.desktop_notifications()[1]
        self.assertEqual((summary, body), ("Break's over", "Back to it when you're ready."))
        self.assertEqual(actions[1::2][1:], ["Extend 10 min", "Continue"])
        self.assertEqual([k.split("&")[0] for k in actions[0::2]], ["default", "action=break-extend", "action=break-continue"])
        self.assertFalse(hints.get("suppress-sound"), "the break's end sounds")
        self.assertNotIn("rule:coach-", self.app.app_log(), "no coach line while the coach is off")
        self.assertEqual(driver.invoke("plugin:window|is_visible", {"label": "main"}), {"ok": False})

        # The coach switched on (as the settings do, from another window): the next block's end starts the
        # break by itself, and the coach says so on the widget.
        seen = self.profile_refreshes()
        self.assertIn("ok", driver.invoke("update_user", {"id": user, "request": {"widget_coach_enabled": True}}))
        driver.execute("window.__vantory.emit('vantory:data-changed', {kind: 'profile'});")
        wait_for(lambda: self.profile_refreshes() > seen, 15, "the profile read again")
        self.logged("rule:focus-session-complete:delivered", 60, "the block's end sent to the desktop")
        self.logged("rule:coach-break-started:widget-delivered", 15, "the coach line shown on the widget")
        self.assertEqual(self.desktop_notifications()[2][3], "Focus session complete")
        said = wait_for(lambda: self.widget_text(), 10, "the widget's text")
        # The coach's first line for a break: the lines of a kind take turns through the window's run.
        self.assertIn("Break started. Breathe.", said)
        self.passed = True

    def widget_text(self):
        """The widget document's text (switching the driver to it presents the tracker window again)."""
        main = self.app.driver.cmd("GET", "/window")
        try:
            for h in self.app.driver.window_handles():
                self.app.driver.switch_to(h)
                if self.app.driver.execute("return window.__vantory && window.__vantory.label;") == "mini":
                    return self.app.driver.execute(TEXT)
        finally:
            self.app.driver.switch_to(main)
        return None


if __name__ == "__main__":
    sys.exit(main("nudge end-to-end tests"))
