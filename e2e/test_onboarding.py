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
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import AppSession, fixture_write, rows, wait_until  # noqa: E402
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
# What the journey presses by its text or label: its buttons and its choice chips.
CONTROLS = "button,[role=radio]"
# The name step's showcase: each scene and a part that is shown only once it reached its last moment.
SHOWCASE_LAST_MOMENT = {
    "start": ".onb-art-candle--lit",
    "follow": ".onb-art-sheet__row:last-child",
    "away": ".onb-art-card--back",
    "adds": ".onb-art-total__last",
}


class Page:
    """What the test reads of the app's page and does to it, through the harness (AppSession)."""

    def __init__(self, app):
        self.app = app

    def text(self):
        return self.app.text()

    def wait(self, *needles, timeout=30):
        return self.app.wait_text(*needles, timeout=timeout)

    def heading(self):
        return self.app.driver.execute("return document.querySelector('h1')?.innerText ?? '';") or ""

    def wait_heading(self, text, timeout=30):
        try:
            wait_until(lambda: self.heading().strip().startswith(text), timeout, f"the heading {text!r}")
        except AssertionError:
            raise AssertionError(f"the heading never read {text!r} (it reads {self.heading()!r}):\n{self.text()}\n"
                                 f"--- log:\n{self.app.app_log()[-3000:]}") from None
        self.app.shoot_light_and_dark("onboarding-" + "".join(c if c.isalnum() else "-" for c in text.lower()).strip("-"))

    def press(self, label, timeout=10):
        """An X pointer click on the enabled button (or radio) whose text or accessible label is `label`."""
        return self.app.press(CONTROLS, label, timeout=timeout)

    def fill(self, selector, value):
        """Types into the field with keys, as a person does (AppSession.type_into)."""
        self.app.type_into(selector, value)

    def wait_for(self, script, timeout=30):
        """Waits until `script` returns a true value in the page."""
        try:
            wait_until(lambda: self.app.driver.execute(script), timeout, script)
        except AssertionError:
            raise AssertionError(f"the page never met {script!r}:\n{self.text()}") from None

    def focused_id(self):
        return self.app.driver.execute("return document.activeElement ? document.activeElement.id : '';")

    def is_tracker(self):
        # The timer lesson embeds the same panel; the tracker is the panel outside onboarding.
        return self.app.driver.execute("return !!document.querySelector('.tracker-popup:not(.onb .tracker-popup)');")

    def wait_tracker(self, timeout=45):
        try:
            wait_until(self.is_tracker, timeout, "the tracker popup")
        except AssertionError:
            raise AssertionError(f"no tracker popup; the page shows:\n{self.text()}\n{self.app.app_log()[-3000:]}") from None
        return self.text()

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
        found = rows(path, "SELECT auth_user_id FROM canonical_identity LIMIT 1")
        return found[0]["auth_user_id"] if found else None

    def profile_db(self):
        return os.path.join(self.root, "data", "Vantory", "profiles", self.user_id, "data.db")

    def query(self, sql, *args):
        return rows(self.profile_db(), sql, args)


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
        page.press("Continue with email")
        page.wait("Sign in with", "email.")
        page.press("Create an account")
        page.wait("Create your", "account.")
        page.fill("#signin-email", self.email)
        page.fill("#signup-password", PASSWORD)
        page.fill("#signup-confirmation", PASSWORD)
        page.press("Create account")
        # On the local service the screen names its mailbox page, where the code is, instead of an e-mail sent.
        page.wait("Check your", "Verification code")
        page.fill("#signin-code", mailbox_code(self.email))
        page.press("Verify email")
        page.wait_heading("What should we call you?", timeout=60)
        self.showcase_scenes(page)
        self.device.user_id = wait_until(self.device.linked_account, 20, "the data folder linked to the new account")

    def showcase_scenes(self, page):
        """Beside the name field the showcase plays its four scenes in turn, one at a time; the X pointer
        over it holds the scene where it is, and leaving lets it go on."""
        scene_now = "return document.querySelector('.onb-showcase').dataset.scene;"
        for scene, part in SHOWCASE_LAST_MOMENT.items():
            # A busy machine may bring the next scene between the look and the pointer's arrival: the
            # pointer then holds that one, and the road lets it go and waits for this scene's next turn.
            for _ in range(3):
                page.wait_for("const s = document.querySelector('.onb-showcase'); const p = s?.querySelector("
                              f"'.onb-showcase__scene {part}'); return s?.dataset.scene === '{scene}' && "
                              "s.querySelectorAll('.onb-showcase__scene').length === 1 && !!p && getComputedStyle(p).opacity === '1';",
                              60)
                self.app.hover(".onb-showcase")
                page.wait_for("return document.querySelector('.onb-showcase').dataset.paused === 'true';", 10)
                held = self.app.driver.execute(scene_now)
                if held == scene:
                    break
                self.app.hover("h1")
                page.wait_for("return document.querySelector('.onb-showcase').dataset.paused === 'false';", 10)
            self.assertEqual(held, scene, "the pointer came to the showcase while its scene was shown")
            self.app.shoot_light_and_dark(f"onboarding-name-{scene}")
            self.assertEqual(self.app.driver.execute(scene_now), scene, "the scene held under the pointer")
            self.app.hover("h1")
            page.wait_for("return document.querySelector('.onb-showcase').dataset.paused === 'false';", 10)

    def walk_the_journey(self, page):
        page.fill("#onb-first-name", "Robin")
        page.press("Continue")
        page.wait_heading("Welcome, Robin")
        page.press("A friend")
        page.press("Continue")
        page.wait_heading("How can I help?")
        page.press("See where time goes")
        page.press("Continue")
        page.wait_heading("Made for your work.")
        page.press("Design")
        page.press("Freelancer")
        page.press("Continue")
        page.wait_heading("What feels familiar?")
        # A tool picked brings its reasons under their question, shown as text; "Nothing yet" takes them away.
        page.press("Clockify")
        page.wait_for("return document.querySelector('.onb-grid__label')?.textContent === 'What made you look elsewhere?'"
                      " && document.querySelector('.onb-grid__label').getBoundingClientRect().height > 0;", 10)
        self.app.shoot_light_and_dark("onboarding-tracker-reasons")
        page.press("Nothing yet")
        page.press("Continue")
        # With no tracker today the planner question is left out.
        page.wait_heading("Make a little space.")
        page.press("Skip for now")
        page.wait_heading("Your work. Your boundaries.")
        page.press("Keep it to myself")
        self.app.press("#onb-consent")
        page.press("Agree and continue")
        page.wait_heading("A day that fits.")
        page.press("Continue")
        page.wait_heading("Your workspace.")
        page.press("Continue")
        page.wait_heading("Your first project.")
        # A blank name is refused with its message, and so is one past the shared limit; nothing is stored.
        # The field is marked, so a failure can tell a screen built again (losing what was typed) from one kept.
        self.app.driver.execute("document.querySelector('#onb-project').dataset.e2eFirst = '1';")
        page.fill("#onb-project", "  ")
        page.press("Continue")
        try:
            page.wait("Give your project a name.")
        except AssertionError as e:
            kept = self.app.driver.execute("return document.querySelector('#onb-project')?.dataset.e2eFirst === '1';")
            raise AssertionError(f"{e}\nthe project field is the one typed into: {kept}") from None
        page.fill("#onb-project", "x" * 49)
        page.press("Continue")
        page.wait("Keep the project name to 48 characters.")
        self.assertEqual(page.heading().strip(), "Your first project.")
        self.assertEqual(self.device.query("SELECT name FROM projects WHERE status = 'active' AND name != ''"), [])
        # The colours are swatches named by their colour; the preview names the project.
        self.assertEqual(self.app.driver.execute(
            "return [...document.querySelectorAll('[role=radiogroup][aria-label=Colour] [role=radio]')].map((b) => [b.getAttribute('aria-label'), b.innerText.trim()]);"),
            [[f"Use {c}", ""] for c in self.app.driver.execute(
                "return [...document.querySelectorAll('[role=radiogroup][aria-label=Colour] [role=radio]')].map((b) => b.getAttribute('aria-label').slice(4));")])
        page.fill("#onb-project", "Personal Projects")
        page.press("Non-billable")
        page.press("Continue")
        # The timer lesson, on the tracker's own panel: each part in turn, then the candle.
        page.wait_heading("Light your candle.")
        page.wait("Pick your project")
        page.press("Start tracking")  # not revealed yet: nothing starts
        self.app.press(".onb-timer .tracker-popup__pill")
        self.app.press(".onb-timer [role=menuitemradio]")
        page.wait("Every minute you track adds up here.")
        self.app.shoot_light_and_dark("onboarding-timer-coach-total")
        page.press("Got it")
        page.wait("Choose how you like to work")
        self.app.shoot_light_and_dark("onboarding-timer-coach-rhythm")
        page.press("Deep Work")
        page.wait("Your focus and break timers.")
        self.assertEqual(self.device.query("SELECT id FROM time_entries"), [])
        page.press("Got it")
        page.wait("Click the candle to light it")
        self.the_candle_pointer_covers_nothing(page)
        if SHOTS:
            self.app.shoot_light_and_dark("onboarding-timer-coach-candle")
            # The lighting is too short for both themes: the picture after it is of the run's theme.
            self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: arguments[0], origin: 'e2e'});", SHOTS_THEME or "light")
        page.press("Start tracking")
        # Lit, the panel folds into the small widget at the stage's bottom left, which shows the practice running.
        page.wait_for("return document.querySelector('.onb-timer')?.dataset.lighting === 'landed';", 10)
        self.assertRegex(self.app.driver.execute("return document.querySelector('.onb-timer__widget .mini-pill')?.innerText ?? '';"),
                         r"Personal Projects")
        if SHOTS:
            DESKTOP.run("import", "-window", "root", os.path.join(SHOTS, f"onboarding-timer-landed-{SHOTS_THEME or 'light'}.png"))
        entry = self.wait_rows("SELECT id, status FROM time_entries", lambda r: len(r) == 1 and r[0]["status"] == "RUNNING")[0]
        # Lit, the lesson moves on by itself; the practice keeps running.
        page.wait_heading("Go on. I’ll follow.")
        page.wait("Your candle is running.", f"Go work anywhere for {PRACTICE_SECONDS} seconds.")
        # A sample app picked here is followed as a visit.
        page.press("or try it here")
        page.press("Slack")
        page.wait("Tracking your time in Slack", "Here’s what I caught so far.")
        # The visit grows while the sample app stays picked: Slack's line reaches two seconds. (Its text
        # shows each second for one second only, so the test reads the line, not one exact figure.)
        page.wait_for("const row = [...document.querySelectorAll('.onb-caught li')].find((li) => li.textContent.includes('Slack'));"
                      "const t = row?.querySelector('.onb-caught__time')?.textContent ?? '';"
                      "const m = /^(\\d+):(\\d{2})$/.exec(t); return !!m && Number(m[1]) * 60 + Number(m[2]) >= 2;")
        page.press("Next lesson")
        # The widget lesson: open its menu, switch, and watch the tour end.
        page.wait_heading("Meet your widget.")
        page.wait("Hover your widget")
        self.app.hover(".onb-widget .mini-pill")
        self.app.press(".onb-widget .mini-pill")
        page.wait("Switch to another project")
        # The widget's own menu, with its check-in switch (which changes only the view here).
        page.wait_for("return !!document.querySelector('.onb-widget .mini-menu[data-region=menu] [role=menuitemcheckbox][aria-checked=true]');")
        page.wait("Ask me every 30 minutes")
        # Its switch is on in the widget's accent, not a platform blue.
        self.assertEqual(self.app.driver.execute("return getComputedStyle(document.querySelector('.onb-widget .mini-toggle--on')).backgroundColor;"),
                         "rgb(224, 145, 90)")
        self.app.shoot_light_and_dark("onboarding-widget-lesson-menu")
        page.press("Admin & email")
        page.wait("Now on Admin & email")
        page.wait("That’s me. I stay above every app.", timeout=15)
        # The widget's pill counts the practice; past 15 s the recap has a practice run to show. Its
        # time reads "42s", "1m 05s" or "1h 02m" (a busy machine may take more than a minute to get
        # here): the whole text is read, not its first number.
        page.wait_for("const t = (document.querySelector('.onb-widget .mini-pill__time')?.textContent ?? '').trim();"
                      "const m = /^(?:(\\d+)h )?(?:(\\d+)m ?)?(?:(\\d+)s)?$/.exec(t);"
                      f"return !!t && !!m && (+(m[1] || 0) * 3600 + +(m[2] || 0) * 60 + +(m[3] || 0)) > {PRACTICE_SECONDS};",
                      timeout=PRACTICE_SECONDS + 15)
        return entry

    def the_candle_pointer_covers_nothing(self, page):
        """The candle's pointer lies in the window, level with the candle, its arrow towards it, and
        the page's own hit test at its corners and middle finds no control of the panel under it."""
        got = self.app.driver.execute("""
          const coach = document.querySelector('.onb-coach');
          const core = document.querySelector('.onb-timer .tracker-popup__core');
          if (!coach || !core) return null;
          const c = coach.getBoundingClientRect(), k = core.getBoundingClientRect();
          const panel = document.querySelector('.onb-timer__panel').getBoundingClientRect();
          coach.style.visibility = 'hidden';
          const points = [[c.left + 1, c.top + 1], [c.right - 1, c.top + 1], [c.left + 1, c.bottom - 1],
                          [c.right - 1, c.bottom - 1], [(c.left + c.right) / 2, (c.top + c.bottom) / 2]];
          const under = points.map(([x, y]) => document.elementFromPoint(x, y))
            .filter((el) => el && el.closest('.onb-timer__panel button, .onb-timer__panel [role], .onb-footer button'))
            .map((el) => el.outerHTML.slice(0, 80));
          coach.style.visibility = '';
          return {coach: [c.left, c.top, c.right, c.bottom], core: [k.left, k.top, k.right, k.bottom],
                  panel: [panel.left, panel.right], width: innerWidth, flip: coach.classList.contains('onb-coach--flip'), under};
        """)
        self.assertIsNotNone(got, "no candle pointer")
        left, top, right, bottom = got["coach"]
        self.assertEqual(got["under"], [], got)
        self.assertTrue(left >= 0 and right <= got["width"], got)
        mid = (got["core"][1] + got["core"][3]) / 2
        self.assertTrue(top <= mid <= bottom, got)
        # The arrow faces the candle: a flipped label ends left of the panel, an unflipped one starts right of it.
        self.assertTrue(right <= got["panel"][0] if got["flip"] else left >= got["panel"][1], got)

    def wait_rows(self, sql, pred, timeout=20):
        """The stored rows of `sql` once `pred` holds of them."""
        got = []

        def matched():
            got[:] = self.device.query(sql)
            return pred(got) and got
        try:
            return wait_until(matched, timeout, sql)
        except AssertionError:
            raise AssertionError(f"stored rows never matched: {got}\n--- log:\n{self.app.app_log()[-3000:]}") from None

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
        page.press("Open my day")
        page.wait_tracker()
        self.the_popup_takes_keys_and_presses(page)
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
        page.press("Next lesson")
        page.wait_heading("One small shortcut.")
        self.assertEqual(self.app.driver.execute(
            "const g = document.querySelector('.onb-keys'); return [g.getAttribute('aria-label'), g.textContent];"),
            ["Shortcut keys: Ctrl+Alt+Shift+L", "Ctrl+Alt+Shift+L"])
        page.press("Skip for now")

    def recap_shows_the_practice(self, page, entry):
        page.wait_heading("Look at your day.")
        # Reaching the recap stops the practice: one finalized row of at least 15 s.
        row = self.wait_rows("SELECT id, status, duration FROM time_entries",
                             lambda r: len(r) == 1 and r[0]["status"] == "FINALIZED")[0]
        self.assertEqual(row["id"], entry["id"])
        self.assertGreaterEqual(row["duration"], PRACTICE_SECONDS)
        text = page.wait("The last slot is your practice run:")
        # Its length reads "42s", or "1m 05s" where a busy machine took over a minute to get here.
        self.assertRegex(text, r"The last slot is your practice run:\s*(\d+s|\d+m \d{2}s)\b")
        wait_until(lambda: "Personal Projects" in page.frame_text(), 20, "the recap frame naming Personal Projects")
        # The dashboard's own day timeline draws the practice as a slot of its project, with its times.
        slots = self.app.driver.execute(
            "const f = document.querySelector('iframe.onb-recap-frame');"
            "return [...f.contentDocument.querySelectorAll('.nl-timeline-slot')].map((s) => s.getAttribute('aria-label'));")
        self.assertTrue(any(s.startswith("Personal Projects, ") for s in slots), slots)
        self.app.shoot_light_and_dark("onboarding-recap-with-timeline")
        page.press("Continue")
        page.wait_heading("More time for you.")
        # The yearly figure is written with the language's grouping, beside the amber bars, at the
        # worth of the one chip shown chosen.
        self.assertRegex(page.text(), r"\$\d{1,3}(,\d{3})+ a year")
        chosen = self.app.driver.execute(
            "return [...document.querySelectorAll('[aria-labelledby=\"onb-worth-label\"] [aria-pressed=\"true\"]')].map((b) => b.textContent);")
        self.assertEqual(len(chosen), 1, chosen)
        if chosen[0] != "Other":
            self.assertIn(f"at {chosen[0]} an hour", page.text())
        if SHOTS:
            self.app.shoot_light_and_dark("onboarding-savings")
        self.assertEqual(self.app.driver.execute("return document.querySelectorAll('.onb-bars__slip').length;"), 5)

    def popup_focus(self):
        """Where the page's keys go: whether the document has the focus and the focused element."""
        return self.app.driver.execute(
            "const a = document.activeElement;"
            "return {page: document.hasFocus(), inPopup: !!a?.closest('.tracker-popup:not(.onb .tracker-popup)') && a.matches('button, [role]'),"
            " active: a ? (a.getAttribute('aria-label') || a.innerText || a.tagName).trim().slice(0, 40) : null};")

    def tab_reaches_a_popup_control(self, what):
        """One Tab by X keys moves the page's focus onto a control of the popup other than the one it was on."""
        before = self.popup_focus()
        self.app.driver.execute("document.activeElement.dataset.e2eBeforeTab = '1';")
        self.app.keys("Tab")
        got = {}

        def moved():
            got.update(self.popup_focus())
            left = self.app.driver.execute("return document.activeElement?.dataset.e2eBeforeTab !== '1';")
            return got["page"] and got["inPopup"] and left
        try:
            wait_until(moved, 10, f"the focus on a control of the popup after {what}")
        except AssertionError:
            wid = self.app.x_window()
            raise AssertionError(f"after {what} a Tab left the page's focus at {got} (it was at {before}); the X input "
                                 f"focus is on {DESKTOP.window_name(DESKTOP.input_focus())}, the popup at "
                                 f"{DESKTOP.origin(wid)}") from None
        finally:
            self.app.driver.execute("document.querySelectorAll('[data-e2e-before-tab]').forEach((e) => delete e.dataset.e2eBeforeTab);")

    def the_popup_takes_keys_and_presses(self, page):
        """The popup "Open my day" leaves takes keys at once; a press on its plain card (a person making
        sure the window is theirs) leaves it where it is and ready: Tab still reaches its controls
        and the next press on the project picker opens it."""
        page.wait_for("return document.documentElement.dataset.windowMode === 'popup';")
        self.app.shoot_light_and_dark("tracker-after-onboarding")
        window = self.app.x_window()
        placed = DESKTOP.origin(window)
        self.tab_reaches_a_popup_control("the popup came")
        self.app.press(".tracker-popup__label", "Total hours today")
        self.tab_reaches_a_popup_control("a press on the card")
        self.app.press(".tracker-popup__pill")
        page.wait_for("return !!document.querySelector('.tracker-popup [role=menu][aria-label=\"Switch project\"]');", 10)
        self.assertEqual(DESKTOP.origin(window), placed, "the popup moved under the presses")
        self.app.shoot_light_and_dark("tracker-after-onboarding-picker")
        self.app.keys("Escape")
        page.wait_for("return !document.querySelector('.tracker-popup [role=menu]');", 10)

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
        wait_until(lambda: os.path.exists(autostart), 10, "the autostart entry written")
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
        # The account's agreement is to an older notice, as an earlier release stored and uploaded it: on
        # the device and in the cloud, whose newer agreement the launch's background restore would
        # otherwise bring back (and the screen go by itself).
        user = self.device.user_id.replace("'", "''")
        CLOUD.sql(f"UPDATE privacy_consents SET policy_version = '{OLDER_CONSENT}' WHERE user_id = '{user}'")
        CLOUD.sql(f"UPDATE profiles SET privacy_consent_data = jsonb_set(privacy_consent_data, '{{policy_version}}', "
                  f"'\"{OLDER_CONSENT}\"') WHERE privacy_consent_data ? 'policy_version' AND auth_user_id = '{user}'")
        path = self.device.profile_db()
        fixture_write(path, "UPDATE privacy_consents_local SET policy_version = ?", (OLDER_CONSENT,))
        fixture_write(path, "UPDATE user_profile SET privacy_consent_data = json_set(privacy_consent_data, '$.policy_version', ?)",
                      (OLDER_CONSENT,))
        page = self.launch()
        page.wait("We’ve updated our privacy notice.", "Agree and continue", "Sign out", timeout=45)
        self.assertTrue(page.is_tracker(), "the re-consent screen shows over the tracker")
        # Unticked: the message, and the box takes the focus.
        page.press("Agree and continue")
        page.wait("Tick the box to agree, or sign out.")
        self.assertEqual(page.focused_id(), "reconsent-agree")
        self.assertEqual(self.consent_versions(), [OLDER_CONSENT])
        self.app.press("#reconsent-agree")
        page.press("Agree and continue")
        wait_until(lambda: "We’ve updated our privacy notice." not in page.text(), 20, "the re-consent screen gone")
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
        page.press("Continue with email")
        page.wait("Sign in with", "email.")
        page.fill("#signin-email", self.email)
        page.fill("#signin-password", PASSWORD)
        page.press("Sign in")
        page.wait_tracker(timeout=60)
        self.assertNotIn("What should we", page.text())
        [progress] = self.device.query("SELECT completed FROM onboarding_progress")
        self.assertEqual(progress["completed"], 1)
        [user] = self.device.query("SELECT onboarding_completed, launch_on_startup FROM user_profile")
        self.assertEqual((user["onboarding_completed"], user["launch_on_startup"]), (1, 1), user)


if __name__ == "__main__":
    sys.exit(main("onboarding end-to-end tests"))
