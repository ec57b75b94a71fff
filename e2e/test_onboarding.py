"""Onboarding in the real app under Xvfb, against the local cloud service on a
fresh PostgreSQL: a new account signs up through the door, walks the whole
journey (the timer lesson lights the candle and tracks 15 s, the recap frame
shows that session, "Open my day") and lands on the tracker with the rows
stored; the autostart entry is written; a relaunch goes straight to the
tracker and its cloud restore keeps the choices made in onboarding (the
launch at login chosen there); an older consent version shows the re-consent screen over the
tracker; signing out and in again lands on the tracker, not onboarding.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_onboarding.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import json
import os
import sqlite3
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import AppSession  # noqa: E402
from runner import desktop_module, main  # noqa: E402
from signed_in_device import CONSENT_VERSION, cloud_env, http  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)

PASSWORD = "a long enough passphrase"
PRACTICE_SECONDS = 15
OLDER_CONSENT = "2025-01-01-v3"
AUTOSTART = os.path.join("config", "autostart", "app.vantory.desktop")
SHOTS = os.environ.get("VANTORY_SHOTS")  # a folder: each screen is also kept as a picture
SHOTS_THEME = os.environ.get("VANTORY_SHOTS_THEME")  # "dark": the pictures are of the dark theme


class Page:
    """What the test does with the app's page: read it, click, type."""

    def __init__(self, app):
        self.app = app

    def text(self):
        return self.app.text()

    def wait(self, *needles, timeout=30):
        return self.app.wait_text(*needles, timeout=timeout)

    def heading(self):
        return self.app.driver.execute("return document.querySelector('h1')?.innerText ?? '';") or ""

    def wait_heading(self, text, timeout=30):
        deadline = time.monotonic() + timeout
        got = ""
        while time.monotonic() < deadline:
            got = self.heading()
            if got.strip().startswith(text):
                if SHOTS:
                    self.shoot_light_and_dark("onboarding-" + "".join(c if c.isalnum() else "-" for c in text.lower()).strip("-"))
                return
            time.sleep(0.1)
        raise AssertionError(f"the heading never read {text!r} (it reads {got!r}):\n{self.text()}\n"
                             f"--- log:\n{self.app.app_log()[-3000:]}")

    def shoot_light_and_dark(self, name):
        """The screen as a picture in each theme (for a person to look at), back in the light one after."""
        os.makedirs(SHOTS, exist_ok=True)
        for theme in ("light", "dark"):
            self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: arguments[0], origin: 'e2e'});", theme)
            self.wait_for(f"return document.documentElement.dataset.theme === '{theme}';", 10)
            time.sleep(0.6)  # the panel's entrance and the theme's repaint, for the picture only
            DESKTOP.run("import", "-window", "root", os.path.join(SHOTS, f"{name}-{theme}.png"))
        self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: 'light', origin: 'e2e'});")

    def click(self, label, timeout=10):
        """Clicks the enabled button whose text or accessible label starts with `label`."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.app.driver.execute(
                    "const [label] = arguments;"
                    "const el = [...document.querySelectorAll('button,[role=radio]')].find((b) => !b.disabled &&"
                    " ((b.getAttribute('aria-label') || '') === label || b.textContent.trim().startsWith(label)));"
                    "if (!el) return false; el.click(); return true;", label):
                return
            time.sleep(0.1)
        raise AssertionError(f"no enabled button {label!r}:\n{self.text()}")

    def fill(self, selector, value):
        """Types into the field with keys, as a person does (AppSession.type_into)."""
        self.app.type_into(selector, value)

    def wait_for(self, script, timeout=30):
        """Waits until `script` returns a true value in the page."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.app.driver.execute(script):
                return
            time.sleep(0.2)
        raise AssertionError(f"the page never met {script!r}:\n{self.text()}")

    def click_css(self, selector, timeout=10):
        """Clicks the first element matching `selector` once there is one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.app.driver.execute(
                    "const el = document.querySelector(arguments[0]); if (!el) return false; el.click(); return true;", selector):
                return
            time.sleep(0.1)
        raise AssertionError(f"nothing matches {selector}:\n{self.text()}")

    def tick(self, selector):
        ok = self.app.driver.execute(
            "const el = document.querySelector(arguments[0]); if (!el) return false; el.click(); return true;", selector)
        if not ok:
            raise AssertionError(f"no box {selector}")

    def focused_id(self):
        return self.app.driver.execute("return document.activeElement ? document.activeElement.id : '';")

    def is_tracker(self):
        # The timer lesson embeds the same panel; the tracker is the panel outside onboarding.
        return self.app.driver.execute("return !!document.querySelector('.tracker-popup:not(.onb .tracker-popup)');")

    def wait_tracker(self, timeout=45):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.is_tracker():
                return self.text()
            time.sleep(0.1)
        raise AssertionError(f"no tracker popup; the page shows:\n{self.text()}\n{self.app.app_log()[-3000:]}")

    def frame_text(self):
        """The recap frame's page (same origin, so its document is readable)."""
        return self.app.driver.execute(
            "const f = document.querySelector('iframe.onb-recap-frame');"
            "return f && f.contentDocument && f.contentDocument.body ? f.contentDocument.body.innerText : '';") or ""


def stored_answer(text):
    """An answer as the app reads it back: JSON text parsed; a pulled string answer is kept as its bare text."""
    if not text:
        return None
    try:
        return json.loads(text)
    except ValueError:
        return text


def mailbox_code(email, timeout=15):
    return CLOUD.wait_code(email, timeout)


class Device:
    """The data folder of the account under test and what it stores."""

    def __init__(self, root):
        self.root = root
        self.user_id = None

    def env(self):
        env = dict(DESKTOP.env)
        for key, sub in (("LOCALAPPDATA", "data"), ("XDG_DATA_HOME", "share"), ("XDG_CONFIG_HOME", "config")):
            env[key] = os.path.join(self.root, sub)
        return env

    def launch(self):
        return AppSession(DESKTOP, APP, root=self.root, env=cloud_env(CLOUD))

    def linked_account(self):
        path = os.path.join(self.root, "data", "Vantory", "vantory.db")
        if not os.path.exists(path):
            return None
        with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
            row = db.execute("SELECT auth_user_id FROM canonical_identity LIMIT 1").fetchone()
        return row[0] if row else None

    def query(self, sql, *args):
        path = os.path.join(self.root, "data", "Vantory", "profiles", self.user_id, "data.db")
        with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
            db.row_factory = sqlite3.Row
            return [dict(r) for r in db.execute(sql, args)]


class OnboardingRoad(unittest.TestCase):
    """One account from sign-up to its second sign-in; the steps run in order."""

    def setUp(self):
        self.device = Device(tempfile.mkdtemp(prefix="vantory-onboarding-"))
        self.email = f"onboard-{os.getpid()}-{int(time.time())}@example.com"
        self.app = None

    def tearDown(self):
        if self.app:
            self.app.close()

    def launch(self):
        if self.app:
            self.app.close()
        self.app = self.device.launch()
        return Page(self.app)

    # --- the journey --------------------------------------------------------------------
    def sign_up(self, page):
        page.wait("Let’s get you", "Continue with email")
        if SHOTS_THEME:
            self.app.driver.execute("localStorage.setItem('vantory-theme', arguments[0]); location.reload();", SHOTS_THEME)
            page.wait("Let’s get you", "Continue with email")
        page.click("Continue with email")
        page.wait("Sign in with", "email.")
        page.click("Create an account")
        page.wait("Create your", "account.")
        page.fill("#signin-email", self.email)
        page.fill("#signup-password", PASSWORD)
        page.fill("#signup-confirmation", PASSWORD)
        page.click("Create account")
        page.wait("Check your", "Enter the six-digit code sent to")
        page.fill("#signin-code", mailbox_code(self.email))
        page.click("Verify email")
        page.wait_heading("What should we call you?", timeout=60)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not self.device.user_id:
            self.device.user_id = self.device.linked_account()
            time.sleep(0.2)
        self.assertTrue(self.device.user_id, "the data folder was not linked to the new account")

    def walk_the_journey(self, page):
        page.fill("#onb-first-name", "Robin")
        page.click("Continue")
        page.wait_heading("Welcome, Robin")
        page.click("A friend")
        page.click("Continue")
        page.wait_heading("How can I help?")
        page.click("See where time goes")
        page.click("Continue")
        page.wait_heading("Made for your work.")
        page.click("Design")
        page.click("Freelancer")
        page.click("Continue")
        page.wait_heading("What feels familiar?")
        page.click("Nothing yet")
        page.click("Continue")
        # With no tracker today the planner question is left out.
        page.wait_heading("Make a little space.")
        page.click("Skip for now")
        page.wait_heading("Your work. Your boundaries.")
        page.click("Keep it to myself")
        page.tick("#onb-consent")
        page.click("Agree and continue")
        page.wait_heading("A day that fits.")
        page.click("Continue")
        page.wait_heading("Your workspace.")
        page.click("Continue")
        page.wait_heading("Your first project.")
        # A blank name is refused with its message, and so is one past the shared limit; nothing is stored.
        # The field is marked, so a failure can tell a screen built again (losing what was typed) from one kept.
        self.app.driver.execute("document.querySelector('#onb-project').dataset.e2eFirst = '1';")
        page.fill("#onb-project", "  ")
        page.click("Continue")
        try:
            page.wait("Give your project a name.")
        except AssertionError as e:
            kept = self.app.driver.execute("return document.querySelector('#onb-project')?.dataset.e2eFirst === '1';")
            raise AssertionError(f"{e}\nthe project field is the one typed into: {kept}") from None
        page.fill("#onb-project", "x" * 49)
        page.click("Continue")
        page.wait("Keep the project name to 48 characters.")
        self.assertEqual(page.heading().strip(), "Your first project.")
        self.assertEqual(self.device.query("SELECT name FROM projects WHERE status = 'active' AND name != ''"), [])
        # The colours are swatches named by their colour; the preview names the project.
        self.assertEqual(self.app.driver.execute(
            "return [...document.querySelectorAll('[role=radiogroup][aria-label=Colour] [role=radio]')].map((b) => [b.getAttribute('aria-label'), b.innerText.trim()]);"),
            [[f"Use {c}", ""] for c in self.app.driver.execute(
                "return [...document.querySelectorAll('[role=radiogroup][aria-label=Colour] [role=radio]')].map((b) => b.getAttribute('aria-label').slice(4));")])
        page.fill("#onb-project", "Personal Projects")
        page.click("Non-billable")
        page.click("Continue")
        # The timer lesson, on the tracker's own panel: each part in turn, then the candle.
        page.wait_heading("Light your candle.")
        page.wait("Pick your project")
        page.click("Start tracking")  # not revealed yet: nothing starts
        page.click_css(".onb-timer .tracker-popup__pill")
        page.click_css(".onb-timer [role=menuitemradio]")
        page.wait("Every minute you track adds up here.")
        page.click("Got it")
        page.wait("Choose how you like to work")
        page.click("Deep Work")
        page.wait("Your focus and break timers.")
        self.assertEqual(self.device.query("SELECT id FROM time_entries"), [])
        page.click("Got it")
        page.wait("Click the candle to light it")
        page.click("Start tracking")
        entry = self.wait_rows("SELECT id, status FROM time_entries", lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")[0]
        # Lit, the lesson moves on by itself; the practice keeps running.
        page.wait_heading("Go on. I’ll follow.")
        page.wait("Your candle is running.", f"Go work anywhere for {PRACTICE_SECONDS} seconds.")
        # A sample app picked here is followed as a visit.
        page.click("or try it here")
        page.click("Slack")
        page.wait("Tracking your time in Slack", "Here’s what I caught so far.")
        # The visit grows while the sample app stays picked: Slack's line reaches two seconds. (Its text
        # shows each second for one second only, so the test reads the line, not one exact figure.)
        page.wait_for("const row = [...document.querySelectorAll('.onb-caught li')].find((li) => li.textContent.includes('Slack'));"
                      "const t = row?.querySelector('.onb-caught__time')?.textContent ?? '';"
                      "const m = /^(\\d+):(\\d{2})$/.exec(t); return !!m && Number(m[1]) * 60 + Number(m[2]) >= 2;")
        page.click("Next lesson")
        # The widget lesson: open its menu, switch, and watch the tour end.
        page.wait_heading("Meet your widget.")
        page.wait("Hover your widget")
        page.click_css(".onb-widget .mini-pill")
        page.wait("Switch to another project")
        # The widget's own menu, with its check-in switch (which changes only the view here).
        page.wait_for("return !!document.querySelector('.onb-widget .mini-menu[data-region=menu] [role=menuitemcheckbox][aria-checked=true]');")
        page.wait("Ask me every 30 minutes")
        if SHOTS:
            page.shoot_light_and_dark("onboarding-widget-lesson-menu")
        page.click("Admin & email")
        page.wait("Now on Admin & email")
        page.wait("That’s me. I stay above every app.", timeout=15)
        # The widget's pill counts the practice; past 15 s the recap has a practice run to show.
        page.wait_for(f"return parseInt(document.querySelector('.onb-widget .mini-pill__time')?.textContent ?? '0') > {PRACTICE_SECONDS};",
                      timeout=PRACTICE_SECONDS + 15)
        return entry

    def wait_rows(self, sql, pred, timeout=20):
        deadline = time.monotonic() + timeout
        got = []
        while time.monotonic() < deadline:
            got = self.device.query(sql)
            if pred(got):
                return got
            time.sleep(0.2)
        raise AssertionError(f"stored rows never matched: {got}\n--- log:\n{self.app.app_log()[-3000:]}")

    def answers(self):
        return {r["question_key"]: stored_answer(r["response_value"])
                for r in self.device.query("SELECT question_key, response_value FROM onboarding_responses_local")}

    # --- the road -----------------------------------------------------------------------
    def test_sign_up_journey_relaunch_reconsent_and_second_sign_in(self):
        page = self.launch()
        self.sign_up(page)
        entry = self.walk_the_journey(page)
        self.finish_the_lessons(page)
        self.recap_shows_the_practice(page, entry)
        page.click("Open my day")
        page.wait_tracker()
        self.check_the_stored_journey(entry)

        # Relaunch: straight to the tracker; the background restore pulls the account's newest
        # profile and the choices made in onboarding are still the stored ones.
        page = self.launch()
        page.wait_tracker()
        self.assertNotIn("What should we", page.text())
        self.restore_keeps_the_onboarding_choices()

        self.reconsent_over_the_tracker()
        self.sign_out_and_in_again()

    def finish_the_lessons(self, page):
        # The widget lesson is over; the shortcut is optional.
        page.click("Next lesson")
        page.wait_heading("One small shortcut.")
        self.assertEqual(self.app.driver.execute(
            "const g = document.querySelector('.onb-keys'); return [g.getAttribute('aria-label'), g.textContent];"),
            ["Shortcut keys: Ctrl+Alt+Shift+L", "Ctrl+Alt+Shift+L"])
        page.click("Skip for now")

    def recap_shows_the_practice(self, page, entry):
        page.wait_heading("Look at your day.")
        # Reaching the recap stops the practice: one finalized row of at least 15 s.
        row = self.wait_rows("SELECT id, status, duration FROM time_entries",
                             lambda r: len(r) == 1 and r[0]["status"] == "FINALIZED")[0]
        self.assertEqual(row["id"], entry["id"])
        self.assertGreaterEqual(row["duration"], PRACTICE_SECONDS)
        text = page.wait("The last slot is your practice run:")
        self.assertRegex(text, r"The last slot is your practice run:\s*\d+s")
        deadline = time.monotonic() + 20
        framed = ""
        while time.monotonic() < deadline and "Personal Projects" not in framed:
            framed = page.frame_text()
            time.sleep(0.2)
        self.assertIn("Personal Projects", framed, f"the recap frame shows:\n{framed}")
        # The dashboard's own day timeline draws the practice as a slot of its project, with its times.
        slots = self.app.driver.execute(
            "const f = document.querySelector('iframe.onb-recap-frame');"
            "return [...f.contentDocument.querySelectorAll('.nl-timeline-slot')].map((s) => s.getAttribute('aria-label'));")
        self.assertTrue(any(s.startswith("Personal Projects, ") for s in slots), slots)
        if SHOTS:
            DESKTOP.run("import", "-window", "root", os.path.join(SHOTS, "onboarding-recap-with-timeline.png"))
        page.click("Continue")
        page.wait_heading("More time for you.")
        # The yearly figure is written with the language's grouping, beside the amber bars.
        self.assertRegex(page.text(), r"\$\d{1,3}(,\d{3})+ a year")
        self.assertEqual(self.app.driver.execute("return document.querySelectorAll('.onb-bars__slip').length;"), 5)

    def check_the_stored_journey(self, entry):
        [consent] = self.device.query("SELECT policy_version, consent_text_hash FROM privacy_consents_local")
        self.assertEqual(consent["policy_version"], CONSENT_VERSION)
        self.assertRegex(consent["consent_text_hash"], r"^sha256:[0-9a-f]{64}$")
        projects = self.device.query("SELECT id, name FROM projects WHERE name = 'Personal Projects'")
        self.assertEqual(len(projects), 1, projects)
        [row] = self.device.query("SELECT project_id FROM time_entries WHERE id = ?", entry["id"])
        self.assertEqual(row["project_id"], projects[0]["id"])
        answers = self.answers()
        self.assertEqual(answers["onboarding-v3"]["answers"]["firstName"], "Robin")
        # Every part of the panel was revealed and the widget tour ended.
        lesson = answers["onboarding-v3"]["answers"]["lesson"]
        self.assertEqual((lesson["reveal"], lesson["widget"], lesson["lit"]), (4, 3, True), lesson)
        [progress] = self.device.query("SELECT current_screen, completed FROM onboarding_progress")
        self.assertEqual(progress["completed"], 1, progress)
        [user] = self.device.query("SELECT display_name, onboarding_completed, launch_on_startup, updated_at, synced FROM user_profile")
        self.assertEqual((user["onboarding_completed"], user["launch_on_startup"]), (1, 1), user)
        self.assertEqual(user["display_name"], "Robin")
        autostart = os.path.join(self.device.root, AUTOSTART)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and not os.path.exists(autostart):
            time.sleep(0.2)
        with open(autostart) as f:
            text = f.read()
        self.assertIn("Exec=", text)
        self.assertIn("X-GNOME-Autostart-enabled=true", text)

    def cloud_profile(self):
        status, session = http(CLOUD, "POST", "/auth/v1/token?grant_type=password",
                               {"email": self.email, "password": PASSWORD})
        self.assertEqual(status, 200, session)
        status, rows = http(CLOUD, "GET", "/rest/v1/profiles?select=updated_at,onboarding_completed,settings_data",
                            token=session["access_token"])
        self.assertEqual(status, 200, rows)
        [row] = rows
        return row

    def restore_keeps_the_onboarding_choices(self):
        # The cloud's newest profile row (written after onboarding's upload) carries the choice...
        cloud = self.cloud_profile()
        self.assertTrue(cloud["onboarding_completed"], cloud)
        self.assertIn(cloud["settings_data"].get("launch_on_startup"), (1, True), cloud["settings_data"])
        # ...and once this launch's restore has pulled up to that row, the stored one still holds it.
        self.wait_rows("SELECT last_pulled_at FROM sync_state WHERE entity_type = 'profile'",
                       lambda r: r and (r[0]["last_pulled_at"] or "") >= cloud["updated_at"], timeout=30)
        [user] = self.device.query("SELECT onboarding_completed, launch_on_startup FROM user_profile")
        self.assertEqual((user["onboarding_completed"], user["launch_on_startup"]), (1, 1), user)

    def reconsent_over_the_tracker(self):
        self.app.close()
        self.app = None
        # The device's agreement is to an older notice, as an earlier release stored it.
        path = os.path.join(self.device.root, "data", "Vantory", "profiles", self.device.user_id, "data.db")
        with sqlite3.connect(path) as db:
            db.execute("UPDATE privacy_consents_local SET policy_version = ?", (OLDER_CONSENT,))
            db.execute("UPDATE user_profile SET privacy_consent_data = json_set(privacy_consent_data, '$.policy_version', ?)",
                       (OLDER_CONSENT,))
        page = self.launch()
        page.wait("We’ve updated our privacy notice.", "Agree and continue", "Sign out", timeout=45)
        self.assertTrue(page.is_tracker(), "the re-consent screen shows over the tracker")
        # Unticked: the message, and the box takes the focus.
        page.click("Agree and continue")
        page.wait("Tick the box to agree, or sign out.")
        self.assertEqual(page.focused_id(), "reconsent-agree")
        self.assertEqual(self.consent_versions(), [OLDER_CONSENT])
        page.tick("#reconsent-agree")
        page.click("Agree and continue")
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and "We’ve updated our privacy notice." in page.text():
            time.sleep(0.1)
        self.assertNotIn("We’ve updated our privacy notice.", page.text())
        self.assertTrue(page.is_tracker())
        self.assertEqual(sorted(self.consent_versions()), sorted([OLDER_CONSENT, CONSENT_VERSION]))

    def consent_versions(self):
        return [r["policy_version"] for r in self.device.query("SELECT policy_version FROM privacy_consents_local")]

    def sign_out_and_in_again(self):
        page = Page(self.app)
        # The sign-out the dashboard's account page asks the tracker window for.
        self.app.driver.execute("window.__vantory.emitTo('main', 'auth:request-signout', null);")
        page.wait("Let’s get you", "Continue with email", timeout=45)
        page.click("Continue with email")
        page.wait("Sign in with", "email.")
        page.fill("#signin-email", self.email)
        page.fill("#signin-password", PASSWORD)
        page.click("Sign in")
        page.wait_tracker(timeout=60)
        self.assertNotIn("What should we", page.text())
        [progress] = self.device.query("SELECT completed FROM onboarding_progress")
        self.assertEqual(progress["completed"], 1)
        [user] = self.device.query("SELECT onboarding_completed, launch_on_startup FROM user_profile")
        self.assertEqual((user["onboarding_completed"], user["launch_on_startup"]), (1, 1), user)


if __name__ == "__main__":
    sys.exit(main("onboarding end-to-end tests"))
