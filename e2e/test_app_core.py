"""The application core in the real app under Xvfb, against the local cloud
service, acted through the X pointer and keyboard (the harness of app_session):
the popup's "Manage projects" turning a dashboard already open on Home to
Projects; a break asked for from the widget taken by the running focus session,
and the widget's Resume ending it; a custom 35/1 focus template kept across a quit and a
launch (stored as "custom" on the profile and on the next entry, its break on the machine
apart from the break nudge interval); a dark desktop with
"auto" showing the door light and the tracker dark; signing out as A and up
as B: B's journey starts without A's answers and B's cloud profile holds none;
and the dashboard's "Sign out of Vantory?" asked while the popup lies over the
dashboard, coming above the popup and answered by the X pointer.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_app_core.py --app build/release/vantory \
         --host build/release/vantory-host --cloud build/release/vantory-cloud
"""
import json
import os
import re
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import OPEN_DASHBOARD, AppSession, wait_until  # noqa: E402
from runner import DeviceCase, desktop_module, main  # noqa: E402
from signed_in_device import cloud_env, http, one_call_at_a_time  # noqa: E402
import test_onboarding as onboarding  # noqa: E402
from x_shapes import input_rectangles  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__, "test_onboarding")

DARK_DESKTOP = {"GTK_THEME": "Adwaita:dark"}
TRACKER = ".tracker-popup:not(.onb .tracker-popup)"
# The page the dashboard's rail marks as current.
CURRENT_PAGE = """
const el = document.querySelector('.nl-rail [aria-current=page]');
return el ? (el.getAttribute('title') || el.getAttribute('aria-label') || el.textContent || '').trim() : null;
"""
THEME = """const d = document.documentElement.dataset;
return [d.themePreference, d.windowMode, d.theme, matchMedia('(prefers-color-scheme: dark)').matches];"""


class Pointer:
    """The X pointer brought over a control until the app's window there takes it: a window raised a
    moment later, a widget that lets the pointer through outside its shapes."""

    def pointer_over(self, selector, text=None, what="the window", ready=None):
        point, _ = self.app._point(selector, text, 10)
        wid = self.app.x_window()
        left, top, width, _ = self.app.desktop.origin(wid)
        ratio = width / point["width"] if point["width"] else 1.0
        self.app.desktop.run("xdotool", "mousemove", str(left + round(point["x"] * ratio)), str(top + round(point["y"] * ratio)))
        if ready:
            wait_until(lambda: ready(wid), 10, f"{what} ready for the pointer")

        seen = {}

        def taken():
            seen["at"] = self.app.desktop.pointer()
            under = seen["at"][2]
            return under == wid or wid in self.app.desktop.ancestors(under) or under in self.app.desktop.ancestors(wid)
        try:
            wait_until(taken, 15, f"{what} taking the pointer over {selector}")
        except AssertionError as e:
            under = seen.get("at", (0, 0, 0))[2]
            raise AssertionError(f"{e}: the pointer at {seen.get('at')} (the page's point {point['x']:.0f}, {point['y']:.0f}; "
                                 f"the window at {self.app.desktop.origin(wid)}, its input {input_rectangles(DESKTOP.display, wid)}) "
                                 f"is over {self.app.desktop.window_name(under)} "
                                 f"(its parents {self.app.desktop.ancestors(under)}), not {self.app.desktop.window_name(wid)} "
                                 f"(its parents {self.app.desktop.ancestors(wid)})") from None
        return wid


class AppCore(Pointer, DeviceCase):
    """Each road launches the app on a fresh signed-in device."""

    @property
    def driver(self):
        return self.app.driver

    def launch(self, env=None):
        if self.app:
            self.app.close()
        self.app = self.device.launch(DESKTOP, APP, env=env)
        wait_until(lambda: self.driver.execute("return !!document.querySelector(arguments[0]);", TRACKER), 60,
                   "the tracker popup")
        return self.driver.cmd("GET", "/window")

    def entries(self):
        return self.app.rows("SELECT id, entry_type, status, template_id FROM time_entries ORDER BY start_time, rowid",
                             owner=self.device.user_id)

    def profile(self):
        [row] = self.app.rows("SELECT default_template_id, focus_duration_minutes, break_interval_minutes FROM user_profile",
                              owner=self.device.user_id)
        return row

    def capsules(self):
        return self.driver.execute(
            "return [...document.querySelectorAll('.tracker-popup__capsule-value')].map((e) => e.textContent.trim());")

    def test_1_manage_projects_turns_an_open_dashboard_to_projects(self):
        main_window = self.launch()
        before = set(self.driver.window_handles())
        self.app.press('button[aria-label="Open dashboard"]')
        self.app.switch_to_new_window(before, label="dashboard")
        dashboard = self.driver.cmd("GET", "/window")
        wait_until(lambda: self.driver.execute(CURRENT_PAGE) == "Dashboard", 60, "the dashboard on its home page")
        # Shown once it is ready (it is made hidden): only then is it the window in front.
        wait_until(lambda: self.driver.execute("return document.visibilityState;") == "visible", 30, "the dashboard shown")

        # Back in the popup, brought over the dashboard from the tray: the project menu's
        # "Manage projects" reuses the open window.
        self.driver.switch_to(main_window)
        self.app.tray.click("Open Vantory")
        self.pointer_over(".tracker-popup__pill", what="the popup, raised over the dashboard")
        self.app.press(".tracker-popup__pill")
        self.app.press("[role=menuitem]", "Manage projects")
        self.driver.switch_to(dashboard)
        wait_until(lambda: self.driver.execute(CURRENT_PAGE) == "Projects", 20,
                   "the open dashboard turned to Projects")

    def test_2_a_break_from_the_widget_runs_in_the_focus_session_and_resume_ends_it(self):
        """Every template has its break, so a running entry always has a focus session that takes the
        widget's break (the break entry of a request outside one is the Vitest table's)."""
        main_window = self.launch()
        before = set(self.driver.window_handles())
        self.app.press(".tracker-popup__core")
        [work] = wait_until(lambda: [e for e in self.entries() if e["status"] == "RUNNING"], 20, "a running entry")
        self.assertEqual(work["entry_type"], "work")

        # The popup put away, the widget: its pill opens the menu and the controls under it.
        self.app.press('button[aria-label="Close popup"]')
        self.app.switch_to_new_window(before, label="mini")
        wait_until(lambda: self.driver.execute("return !!document.querySelector('.mini-pill');"), 30, "the widget's pill")
        self.app.press(".mini-pill")
        self.app.press('button[aria-label="Take a break"]')
        wait_until(lambda: self.driver.execute("return !!document.querySelector('button[aria-label=\"Back to work\"]');"), 20,
                   "the widget on its break")
        self.assertIn("Break", self.driver.execute("return document.querySelector('.mini-pill').textContent;"))
        # The break is the session's: the entry runs on, no entry of its own.
        self.assertEqual([(e["id"], e["status"]) for e in self.entries()], [(work["id"], "RUNNING")])

        self.app.press('button[aria-label="Back to work"]')
        wait_until(lambda: self.driver.execute("return !!document.querySelector('button[aria-label=\"Take a break\"]');"), 20,
                   "the widget back at work")
        self.assertEqual([(e["id"], e["status"]) for e in self.entries()], [(work["id"], "RUNNING")])
        self.driver.switch_to(main_window)

    def set_minutes(self, part, minutes):
        self.app.press(f'button[aria-label="Edit {part} minutes"]')
        name = "Focus" if part == "focus" else "Break"
        self.app.press(f'.tracker-popup__editor button[aria-label="{name} minutes"]')
        self.app.type_into(f'.tracker-popup__editor input[aria-label="{name} minutes"]', str(minutes))
        self.app.keys("Return")

    def test_3_a_custom_35_1_template_survives_a_quit_and_a_launch(self):
        self.launch()
        nudge = self.profile()["break_interval_minutes"]
        self.set_minutes("focus", 35)
        wait_until(lambda: self.capsules() == ["35m", "5m"], 10, "the focus capsule at 35m")
        # The break by keys: its editor opens with the keyboard on its value, a digit turns it into
        # a field holding that digit, Enter applies it.
        self.app.press('button[aria-label="Edit break minutes"]')
        field = "const el = document.activeElement; return el?.tagName === 'INPUT' && el.getAttribute('aria-label') === 'Break minutes' ? el.value : null;"
        wait_until(lambda: self.driver.execute("return document.activeElement?.getAttribute('aria-label');") == "Break minutes", 10,
                   "the break minutes holding the keyboard")
        self.app.keys("1")
        wait_until(lambda: self.driver.execute(field) == "1", 10, "the break field holding 1")
        self.app.keys("Return")
        wait_until(lambda: self.capsules() == ["35m", "1m"], 10, "the capsules at 35m and 1m")
        # The break typed in the popup is the session's: the break nudge interval stays as set.
        want = {"default_template_id": "custom", "focus_duration_minutes": 35, "break_interval_minutes": nudge}
        wait_until(lambda: self.profile() == want, 15, f"the profile holding {want}")

        # Quit from the tray and launched again on the same data folder: the custom focus length and
        # break as applied, the nudge interval as it was, and the next entry a custom one.
        self.app.tray.click("Quit Vantory")
        self.assertEqual(self.app.exit_code(timeout=10), 0)
        self.launch()
        wait_until(lambda: self.capsules() == ["35m", "1m"], 20, "the capsules at 35m and 1m after the relaunch")
        self.assertEqual(self.profile(), want)
        DESKTOP.shoot("app-core-popup-custom-35-1")
        self.app.press(".tracker-popup__core")
        [entry] = wait_until(lambda: [e for e in self.entries() if e["status"] == "RUNNING"], 20, "a running entry")
        self.assertEqual(entry["template_id"], "custom", entry)
        self.assertEqual(self.profile()["default_template_id"], "custom")

    def test_4_a_dark_desktop_shows_the_tracker_dark_with_auto(self):
        self.launch(env=DARK_DESKTOP)
        self.driver.execute("localStorage.setItem('vantory-theme', 'auto'); location.reload();")
        wait_until(lambda: self.driver.execute("return !!document.querySelector(arguments[0]);", TRACKER), 60,
                   "the tracker popup again")
        wait_until(lambda: self.driver.execute(THEME) == ["auto", "popup", "dark", True], 20,
                   "the tracker in its popup, dark, with auto on a dark desktop")
        DESKTOP.shoot("app-core-tracker-auto-dark-desktop")

    def test_7_a_project_switch_restarts_on_the_template_chosen_since_the_start(self):
        env = self.device.env(DESKTOP)
        alpha, beta = one_call_at_a_time(HOST, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"}),
                                                     ("create_project_local", {"name": "Beta", "color": "#3B82F6"})])
        ids = {"Alpha": alpha["id"], "Beta": beta["id"]}
        self.launch()
        name = "return document.querySelector('.tracker-popup__project-name')?.textContent ?? '';"
        shown = wait_until(lambda: (lambda n: n if n in ids else None)(self.driver.execute(name)), 20, "a project in the pill")
        self.app.press(".tracker-popup__core")
        [first] = wait_until(lambda: [e for e in self.entries() if e["status"] == "RUNNING"], 20, "a running entry")
        self.assertEqual(first["template_id"], "pomodoro", first)
        # The popup shows the running block (its capsule counting down) before the next press.
        wait_until(lambda: (lambda c: len(c) == 2 and c[0][:3] in ("24:", "25:"))(self.capsules()), 15,
                   "the focus capsule counting down from 25 minutes")
        # While it runs, the focus block goes to 35 minutes: the custom template is in force from now.
        self.set_minutes("focus", 35)
        # While the block runs its capsule counts down from the new length.
        wait_until(lambda: (lambda c: len(c) == 2 and c[0][:3] in ("34:", "35:") and c[1] == "5m")(self.capsules()), 10,
                   "the focus capsule counting down from 35 minutes")
        wait_until(lambda: self.profile()["default_template_id"] == "custom", 15, "the profile on the custom template")
        self.assertEqual([(e["id"], e["template_id"]) for e in self.entries()], [(first["id"], "pomodoro")], "the entry runs on")

        # The picker switches the project: the old entry ends, the new one starts on the custom template.
        other = "Beta" if shown == "Alpha" else "Alpha"
        self.app.press(".tracker-popup__pill")
        self.app.press("[role=menuitemradio]", text=other)
        rows = wait_until(lambda: (lambda r: r if len(r) == 2 and r[1]["status"] == "RUNNING" else None)(self.app.rows(
            "SELECT id, project_id, status, template_id FROM time_entries ORDER BY start_time, rowid", owner=self.device.user_id)),
            20, "the entry of the other project running")
        self.assertEqual((rows[0]["id"], rows[0]["status"], rows[0]["template_id"]), (first["id"], "FINALIZED", "pomodoro"))
        self.assertEqual((rows[1]["project_id"], rows[1]["template_id"]), (ids[other], "custom"))


class TheDoor(DeviceCase):
    """Roads that begin signed out, at the door."""

    def test_5_a_dark_desktop_shows_the_door_light(self):
        root = tempfile.mkdtemp(prefix="vantory-door-")
        self.app = AppSession(DESKTOP, APP, root=root, env={**cloud_env(CLOUD), **DARK_DESKTOP})
        self.app.wait_text("Continue with email", timeout=60)
        self.app.driver.execute("localStorage.setItem('vantory-theme', 'auto'); location.reload();")
        # The reloaded door, in its full window: light, though the desktop reads as dark.
        wait_until(lambda: self.app.driver.execute(THEME) == ["auto", "full", "light", True], 60,
                   "the door full-window and light, with auto on a dark desktop")
        self.assertIn("Continue with email", self.app.wait_text("Continue with email"))
        DESKTOP.shoot("app-core-door-auto-dark-desktop")


A_ANSWERS = {
    "profile-2-1": {"name": "Avery", "occupation": "Astronomer", "dateOfBirth": "", "experience": "", "location": "Aberdeen",
                    "referral": ""},
    "struggle-4-2": ["Avery's own struggle"],
    "motivators-5-1": ["Avery's own motivator"],
}


class AnotherAccount(Pointer, DeviceCase):
    """Signed in as A, signed out, signed up as B on the same device."""

    def test_6_sign_out_as_a_and_up_as_b_leaves_none_of_a_s_answers(self):
        # A's device holds answers of its own; the launch takes them into the journey's form.
        env = self.device.env(DESKTOP)
        one_call_at_a_time(HOST, env, [("save_onboarding_response", {"questionKey": k, "value": v}) for k, v in A_ANSWERS.items()])
        self.app = self.device.launch(DESKTOP, APP)
        wait_until(lambda: self.app.driver.execute("return !!document.querySelector(arguments[0]);", TRACKER), 60,
                   "A's tracker")
        main_window = self.app.driver.cmd("GET", "/window")

        # Sign out from the settings' Account tab.
        before = set(self.app.driver.window_handles())
        self.assertIs(self.app.driver.execute_async(OPEN_DASHBOARD, "settings/account"), True)
        self.app.switch_to_new_window(before, label="dashboard")
        wait_until(lambda: self.app.driver.execute(
            "const f = document.querySelector('.st-inert'); return !!f && f.getAttribute('aria-busy') === 'false';"),
            60, "the settings dialog, loaded")
        self.app.press("button", "Sign out")
        self.app.press(".st-confirm button.is-primary", "Sign out")
        self.app.driver.switch_to(main_window)
        self.app.wait_text("Continue with email", timeout=60)
        # The door takes the full window: pressed once the window has its frame and stays put.
        wait_until(lambda: self.app.driver.execute("return document.documentElement.dataset.windowMode;") == "full", 20,
                   "the door's full window")
        self.pointer_over("button", "Continue with email", "the door")

        # B signs up through the door; the journey opens on B's name, not A's.
        road = onboarding.OnboardingRoad("test_sign_up_journey_relaunch_reconsent_and_second_sign_in")
        road.app = self.app
        road.device = onboarding.Device(self.device.root)
        road.email = f"b-{os.getpid()}-{int(time.time())}@example.com"
        page = onboarding.Page(self.app)
        self.app.press("button", "Continue with email")
        self.app.wait_text("Sign in with", "email.")
        self.app.press("button", "Create an account")
        self.app.wait_text("Create your", "account.")
        self.app.type_into("#signin-email", road.email)
        self.app.type_into("#signup-password", onboarding.PASSWORD)
        self.app.type_into("#signup-confirmation", onboarding.PASSWORD)
        self.app.press("button", "Create account")
        self.app.wait_text("Check your", "Enter the six-digit code")
        self.app.type_into("#signin-code", CLOUD.wait_code(road.email, 15))
        self.app.press("button", "Verify email")
        page.wait_heading("What should we call you?", timeout=60)
        status, session = http(CLOUD, "POST", "/auth/v1/token?grant_type=password",
                               {"email": road.email, "password": onboarding.PASSWORD})
        self.assertEqual(status, 200, session)
        road.device.user_id = session["user"]["id"]
        self.assertNotEqual(road.device.user_id, self.device.user_id)
        b_data = os.path.join(self.device.root, "data", "Vantory", "profiles", road.device.user_id, "data.db")
        wait_until(lambda: os.path.exists(b_data), 20, "B's own profile database")
        name = wait_until(lambda: self.app.driver.execute(
            "const f = document.querySelector('#onb-first-name'); return f ? [f.value] : null;"), 10, "the name field")
        self.assertNotEqual(name[0], "Avery")
        self.assertEqual(road.device.query("SELECT question_key FROM onboarding_responses_local"
                                           " WHERE question_key IN ('struggle-4-2', 'motivators-5-1')"), [])

        # B walks the journey to the tracker; B's cloud profile then holds B's answers and none of A's.
        entry = road.walk_the_journey(page)
        road.finish_the_lessons(page)
        road.recap_shows_the_practice(page, entry)
        page.press("Open my day")
        page.wait_tracker()

        def cloud_profile():
            status, got = http(CLOUD, "GET", "/rest/v1/profiles?select=onboarding_completed,onboarding_data",
                               token=session["access_token"])
            return got[0] if status == 200 and got and got[0].get("onboarding_completed") else None
        profile = wait_until(cloud_profile, 30, "B's cloud profile, onboarded")
        data = json.dumps(profile["onboarding_data"])
        self.assertIn("Robin", data)
        for mark in ("Avery", "Astronomer", "Aberdeen"):
            self.assertNotIn(mark, data)


def stacked_above(upper, lower):
    """Whether the X window `upper` lies above `lower` in the window manager's stacking order."""
    order = [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", DESKTOP.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING"))]
    return upper in order and lower in order and order.index(upper) > order.index(lower)


class SignOutUnderThePopup(DeviceCase):
    """The dashboard's "Sign out of Vantory?" asked while the tracker popup lies over the dashboard:
    the popup, centred, covers the centred dialog, and a click on the dimmed page around it is
    the dialog's "Cancel"."""

    def test_8_the_sign_out_dialog_comes_above_the_popup_and_its_buttons_take_the_pointer(self):
        self.app = self.device.launch(DESKTOP, APP)
        driver = self.app.driver
        wait_until(lambda: driver.execute("return !!document.querySelector(arguments[0]);", TRACKER), 60, "the tracker")
        main_window = driver.cmd("GET", "/window")
        popup = self.app.x_window()
        before = set(driver.window_handles())
        self.app.press('button[aria-label="Open dashboard"]')
        self.app.switch_to_new_window(before, label="dashboard")
        wait_until(lambda: driver.execute(CURRENT_PAGE) == "Dashboard", 60, "the dashboard on its home page")
        wait_until(lambda: driver.execute("return document.visibilityState;") == "visible", 30, "the dashboard shown")
        dashboard_window = self.app.x_window()
        self.app.press("button.nl-rail-item", "Settings")
        self.app.press("[role=tab]", "Account")

        # Asked once and answered "Cancel": the keyboard's focus is back on the account's Sign out.
        self.app.press(".st-row button.st-button", "Sign out")
        self.app.press(".st-confirm button", "Cancel")
        wait_until(lambda: driver.execute(
            "return !document.querySelector('dialog.st-confirm[open]') && !!document.activeElement"
            " && document.activeElement.closest('.st-row') && document.activeElement.textContent.includes('Sign out');"),
            10, "the dialog gone, the focus on Sign out")

        # The popup comes over the dashboard without taking its keyboard, as a window the app raises
        # does; the dialog asked for again by the keyboard comes above it, and takes the pointer.
        DESKTOP.run("xdotool", "windowraise", str(popup))
        wait_until(lambda: stacked_above(popup, dashboard_window), 10, "the popup over the dashboard")
        self.app.keys("Return")
        wait_until(lambda: driver.execute("return !!document.querySelector('dialog.st-confirm[open]');"), 10,
                   "the sign-out dialog asked again")
        self.app.hover(".st-confirm button.is-primary", "Sign out")
        DESKTOP.shoot("app-core-sign-out-dialog-over-the-popup")
        self.app.press(".st-confirm button.is-primary", "Sign out")
        self.assertTrue(stacked_above(dashboard_window, popup), "the dashboard, with its dialog, over the popup")
        driver.switch_to(main_window)
        self.app.wait_text("Continue with email", timeout=60)


if __name__ == "__main__":
    sys.exit(main("application core end-to-end tests"))
