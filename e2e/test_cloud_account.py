"""The cloud account in the real app under Xvfb, against the local cloud
service on a fresh PostgreSQL: sign-up through the door, the stored session
across restarts, a revoked session, a stopped service, Google through the
sign-in listener, and a build without its cloud settings. Also the figure
"launch to first screen on a signed-in device".

Run: dbus-run-session -- /usr/bin/python3 e2e/test_cloud_account.py --app build/test/vantory \
         --host build/test/vantory-host --cloud build/test/vantory-cloud
"""
import os
import re
import socket
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import TEXT, AppSession, rows, wait_until  # noqa: E402
from runner import desktop_module, main  # noqa: E402
from signed_in_device import TOKEN_FILE, cloud_env, http, signed_in_device  # noqa: E402
import stand_in_browser  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)


def wait_text(app, *needles, timeout=30):
    return app.wait_text(*needles, timeout=timeout)


def session_token(app):
    got = app.driver.invoke("session_load")
    if "err" in got:
        raise AssertionError(got["err"])
    return got["ok"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def mailbox_code(email, timeout=15):
    return CLOUD.wait_code(email, timeout)


TRACKER = ".tracker-popup"
ACCOUNT_SCREENS = ("hook-0-0", "authentication-0-0", "cloud-account-0-1")


def wait_tracker(app, timeout=45):
    """Waits for the tracker popup, the tracking screen; answers the page's text."""
    wait_until(lambda: app.driver.execute("return !!document.querySelector(arguments[0]);", TRACKER), timeout,
               "the tracker popup")
    return app.driver.execute(TEXT)


def wait_onboarding(app, timeout=45):
    """Waits until the window left the launch and setup screens for onboarding
    (neither the door nor the tracker); answers the saved onboarding screen and the page's text."""
    def onboarding():
        text = app.driver.execute(TEXT) or ""
        busy = not text.strip() or "Opening Vantory" in text or "Setting up" in text or "Welcome back" in text
        if busy or app.driver.execute("return !!document.querySelector(arguments[0]);", TRACKER):
            return None
        screen = (app.driver.invoke("load_onboarding_progress").get("ok") or {}).get("current_screen")
        return (screen, text) if screen and screen not in ACCOUNT_SCREENS and screen != "tracking" else None
    return wait_until(onboarding, timeout, "an onboarding screen")


class SignUpThroughTheDoor(unittest.TestCase):
    """A new user signs up with e-mail, restarts twice, then is revoked."""

    def test_sign_up_link_store_sealed_restore_twice_then_revoked(self):
        email = f"new-{os.getpid()}-{int(time.time())}@example.com"
        root = tempfile.mkdtemp(prefix="vantory-signup-")
        app = AppSession(DESKTOP, APP, root=root, env=cloud_env(CLOUD))
        try:
            wait_text(app, "Let’s get you", "started.", "Continue with Google", "Continue with email")
            app.press("button", "Continue with email")
            wait_text(app, "Sign in with", "email.")
            app.press("button", "Create an account")
            wait_text(app, "Create your", "account.")
            app.type_into("#signin-email", email)
            app.type_into("#signup-password", "a long enough passphrase")
            app.type_into("#signup-confirmation", "a long enough passphrase")
            app.press("button", "Create account")
            wait_text(app, "Check your", "Enter the six-digit code")
            app.type_into("#signin-code", mailbox_code(email))
            app.press("button", "Verify email")
            wait_text(app, "Setting up", "Vantory.", timeout=30)
            wait_onboarding(app)
            # Linked, and the token stored sealed: neither the file nor the keyring holds it.
            linked = wait_until(lambda: linked_account(root), 20, "the data folder linked")
            status, session = http(CLOUD, "POST", "/auth/v1/token?grant_type=password",
                                   {"email": email, "password": "a long enough passphrase"})
            self.assertEqual(status, 200, session)
            self.assertEqual(linked, session["user"]["id"])
            token = session_token(app)
            self.assertTrue(token)
            sealed = read(os.path.join(root, TOKEN_FILE))
            self.assertNotIn(token.encode(), sealed)
            self.assertFalse(any(token.encode()[i:i + 8] in sealed for i in range(0, len(token) - 8)),
                             "the file holds a piece of the token")
            self.assertFalse(KEYRING.files_hold(token))
        finally:
            app.close()

        # Restart twice: restored without the sign-in screen, the rotated token stored each time.
        seen = [token]
        for _ in range(2):
            app = AppSession(DESKTOP, APP, root=root, env=cloud_env(CLOUD))
            try:
                # Restored and linked, onboarding not done yet: its first screen, not the door.
                _, text = wait_onboarding(app)
                self.assertNotIn("Continue with email", text)
                now = wait_new_token(app, seen[-1])
                self.assertNotIn(now, seen)
                seen.append(now)
            finally:
                app.close()

        # Revoked on the service: the door again, with the method used last, and no token file.
        CLOUD.revoke_sessions(email=email)
        app = AppSession(DESKTOP, APP, root=root, env=cloud_env(CLOUD))
        try:
            text = wait_text(app, "Let’s get you", "Continue with email")
            self.assertIn("Last used", text)
            wait_gone(os.path.join(root, TOKEN_FILE))
        finally:
            app.close()


def linked_account(root):
    path = os.path.join(root, "data", "Vantory", "vantory.db")
    if not os.path.exists(path):
        return None
    found = rows(path, "SELECT auth_user_id FROM canonical_identity LIMIT 1")
    return found[0]["auth_user_id"] if found else None


def wait_gone(path, timeout=15):
    wait_until(lambda: not os.path.exists(path), timeout, f"{path} gone")


def wait_new_token(app, old, timeout=15):
    return wait_until(lambda: (lambda t: t if t and t != old else None)(session_token(app)), timeout,
                      "the rotated token stored")


class SignedInDeviceFixture(unittest.TestCase):
    """The shared fixture: launch goes straight to tracking, twice; a stopped
    service keeps the device working and its stored session."""

    def test_launch_reaches_tracking_twice_and_prints_the_figure(self):
        device = signed_in_device(CLOUD, HOST, DESKTOP.env)
        try:
            self.assertEqual(device.linked_account(), device.user_id)
            figures = []
            for _ in range(2):
                started = time.monotonic()
                app = device.launch(DESKTOP, APP)
                try:
                    wait_tracker(app)
                    figures.append((time.monotonic() - started) * 1000)
                    loaded = re.search(r"window main loaded (\d+) ms after start", app.app_log())
                    self.assertNotIn("Continue with email", app.driver.execute(TEXT))
                    self.assertTrue(os.path.exists(device.token_file))
                finally:
                    app.close()
            print(f"\nFIGURE launch to first screen on a signed-in device (driver session start to the tracking "
                  f"screen): {', '.join(f'{f:.0f} ms' for f in figures)}"
                  + (f"; page loaded {loaded.group(1)} ms after start" if loaded else ""), file=sys.stderr)
        finally:
            device.remove()

    def test_a_stopped_service_leaves_the_linked_device_working_and_its_session_stored(self):
        device = signed_in_device(CLOUD, HOST, DESKTOP.env)
        try:
            before = read(device.token_file)
            with socket.socket() as s:  # a port where nothing listens: the service is gone
                s.bind(("127.0.0.1", 0))
                dead = s.getsockname()[1]
            app = device.launch(DESKTOP, APP, env={"VANTORY_CLOUD_URL": f"http://127.0.0.1:{dead}"})
            try:
                # Offline on a device linked before: its tracking screen, not the offline screen or the door.
                text = wait_tracker(app)
                self.assertNotIn("offline.", text)
                self.assertEqual(read(device.token_file), before)
            finally:
                app.close()
            self.assertEqual(read(device.token_file), before)
        finally:
            device.remove()


class GoogleThroughTheListener(unittest.TestCase):
    def test_google_sign_in_with_a_stand_in_browser_and_a_wrong_nonce_probe(self):
        root = tempfile.mkdtemp(prefix="vantory-google-")
        browser = os.path.join(root, "browser")
        env = cloud_env(CLOUD)
        probe_env = {"XDG_DATA_HOME": os.path.join(root, "share"), "XDG_CONFIG_HOME": os.path.join(root, "config")}
        stand_in_browser.install(probe_env, browser)
        env["VANTORY_E2E_BROWSER_DIR"] = browser
        email = f"google-{os.getpid()}@example.com"
        CLOUD.next_google(email=email, full_name="Gale Google")
        app = AppSession(DESKTOP, APP, root=root, env=env)
        try:
            wait_text(app, "Continue with Google")
            app.press("button", "Continue with Google")
            opened = os.path.join(browser, "opened.txt")
            wait_until(lambda: os.path.exists(opened), 20, "the browser opened")
            with open(opened) as f:
                authorize = f.read()
            redirect = urllib.parse.parse_qs(urllib.parse.urlparse(authorize).query)["redirect_to"][0]
            self.assertRegex(redirect, r"^http://localhost:1786[5-7]/auth/[0-9a-f]{32}$")
            port = urllib.parse.urlparse(redirect).port
            # Another nonce: ignored; the sign-in neither finishes nor fails.
            for host in ("127.0.0.1", "[::1]"):
                try:
                    urllib.request.urlopen(f"http://{host}:{port}/auth/{'0' * 32}?code=forged", timeout=5)
                    self.fail("a wrong nonce was answered")
                except urllib.error.HTTPError as e:
                    self.assertEqual(e.code, 404)
            text = wait_text(app, "Opening your browser…")
            self.assertNotIn("Something went wrong", text)
            # The browser goes on: the listener's page says "You’re in." only after the exchange.
            open(os.path.join(browser, "go"), "w").close()
            wait_text(app, "Setting up", "Vantory.", timeout=30)
            page_file = os.path.join(browser, "page.html")
            wait_until(lambda: os.path.exists(page_file), 30, "the listener's page")
            with open(page_file) as f:
                page = f.read()
            self.assertIn("You’re <em>in.</em>", page)
            self.assertIn("All yours, you can close this tab.", page)
            self.assertTrue(wait_until(lambda: linked_account(root), 15, "the data folder linked"))
            # The listener is gone once the sign-in ended.
            with self.assertRaises(OSError):
                urllib.request.urlopen(redirect + "?code=late", timeout=5)
        finally:
            app.close()


class MisconfiguredBuild(unittest.TestCase):
    def test_a_run_without_a_key_shows_the_misconfigured_screen(self):
        app = AppSession(DESKTOP, APP, env={"VANTORY_CLOUD_URL": CLOUD.url, "VANTORY_CLOUD_PUBLISHABLE_KEY": ""})
        try:
            text = wait_text(app, "This build can’t", "start.", "CFG-MISSING")
            self.assertNotIn("Continue with email", text)
        finally:
            app.close()


if __name__ == "__main__":
    sys.exit(main("cloud account end-to-end tests"))
