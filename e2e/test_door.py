"""The door and the account's reach in the real app under Xvfb, against the local
cloud service: the code screen names the service's mailbox page (derived from
the address the app was given), and a linked device whose service is stopped
says so in Settings → Account and in its diagnostics while it keeps tracking.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_door.py --app build/test/vantory \
         --host build/test/vantory-host --cloud build/test/vantory-cloud
Screenshots go to $VANTORY_SHOTS when it is set.
"""
import os
import socket
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import OPEN_DASHBOARD, TEXT, AppSession, wait_until  # noqa: E402
from runner import desktop_module, main  # noqa: E402
from signed_in_device import cloud_env, signed_in_device  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__)

UNREACHABLE = "Can’t reach your account right now."
ACTIVE = "const a = document.activeElement; return a ? a.tagName + (a.id ? '#' + a.id : '') : null;"
# Which element holds the focus, told apart from its neighbours (a window button has only its label).
WHO = ("const a = document.activeElement; if (!a) return null;"
       " return [a.tagName, a.id, a.className, a.getAttribute('aria-label') || a.textContent.trim().slice(0, 60)].join('|');")
FOCUSED = "const a = document.activeElement; return a ? a.getAttribute('aria-label') || a.textContent.trim() : null;"


def dead_address():
    with socket.socket() as s:  # a port where nothing listens: the service is gone
        s.bind(("127.0.0.1", 0))
        return f"http://127.0.0.1:{s.getsockname()[1]}"


class TheCodeScreen(unittest.TestCase):
    def test_1_sign_up_names_the_mailbox_page_of_the_configured_service(self):
        email = f"door-{os.getpid()}-{int(time.time())}@example.com"
        app = AppSession(DESKTOP, APP, root=tempfile.mkdtemp(prefix="vantory-door-"), env=cloud_env(CLOUD))
        try:
            app.wait_text("Continue with email")
            app.press("button", "Continue with email")
            app.wait_text("Create an account")
            app.press("button", "Create an account")
            app.wait_text("Create your", "account.")
            app.type_into("#signin-email", email)
            app.type_into("#signup-password", "a long enough passphrase")
            app.type_into("#signup-confirmation", "a long enough passphrase")
            app.press("button", "Create account")
            page = CLOUD.url.rstrip("/") + "/mailbox"
            text = app.wait_text("Enter the six-digit code for", page)
            self.assertIn("sends no mail", text)
            self.assertTrue(CLOUD.wait_code(email, 15), "the code is in the service's mailbox")
            # The page's address is a control that reads as that address.
            link = app.driver.execute(
                "return [...document.querySelectorAll('.signin-mailbox button')].map(b => b.textContent.trim());")
            self.assertEqual(link, [page])
            app.shoot_light_and_dark("door-verify-mailbox")
        finally:
            app.close()


    def test_3_by_keys_each_step_of_the_form_takes_the_focus_and_tab_reaches_its_first_field(self):
        app = AppSession(DESKTOP, APP, root=tempfile.mkdtemp(prefix="vantory-door-"), env=cloud_env(CLOUD))
        try:
            app.wait_text("Continue with email")
            app.x_window()

            def tab_to(label):
                # Tab by Tab, each one waited for, until the focus is on the control named `label`.
                for _ in range(20):
                    if app.driver.execute(FOCUSED) == label:
                        return
                    was = app.driver.execute(WHO)
                    app.keys("Tab")
                    wait_until(lambda: app.driver.execute(WHO) != was, 10, f"the focus moved on from {was!r}")
                self.fail(f"Tab never reached {label!r}")

            tab_to("Continue with email")
            app.keys("Return")
            wait_until(lambda: app.driver.execute(ACTIVE) == "INPUT#signin-email", 15, "the e-mail field focused")
            tab_to("Create an account")
            app.keys("Return")
            # The new step's heading holds the focus, never the page's body.
            wait_until(lambda: app.driver.execute(ACTIVE) == "H1", 15, "the account creation's heading focused")
            self.assertEqual(app.driver.execute("return document.activeElement.textContent;"), "Create your account.")
            app.keys("Tab")
            wait_until(lambda: app.driver.execute(ACTIVE) == "INPUT#signin-email", 15, "one Tab on to the e-mail field")
            app.desktop.run("xdotool", "type", "--delay", "8", "--", "keys@example.com")
            wait_until(lambda: app.driver.execute("return document.querySelector('#signin-email').value;") == "keys@example.com",
                       45, "the typed address in the e-mail field")
            app.shoot_light_and_dark("door-signup-by-keys")
        finally:
            app.close()


class AStoppedService(unittest.TestCase):
    def test_2_a_linked_device_keeps_tracking_and_says_its_account_cannot_be_reached(self):
        device = signed_in_device(CLOUD, HOST, DESKTOP.env)
        app = None
        try:
            app = device.launch(DESKTOP, APP, env={"VANTORY_CLOUD_URL": dead_address()})
            app.wait_text("Not tracking", timeout=45)
            self.assertNotIn("offline.", app.driver.execute(TEXT))
            before = set(app.driver.window_handles())
            self.assertIs(app.driver.execute_async(OPEN_DASHBOARD, "settings/account"), True)
            app.switch_to_new_window(before)
            text = app.wait_text(UNREACHABLE, "Sign out", timeout=45)
            self.assertIn("syncs once the connection is back", text)
            app.shoot_light_and_dark("settings-account-unreachable")
            # The diagnostics show the sync queue that waits for it.
            app.press(".st-modal [role=tab]", "Help")
            app.wait_text("Diagnostics")
            app.press(".st-modal button", "Show")
            text = app.wait_text("Sync queue", "pending")
            # The list claims no connection it never checked.
            self.assertNotIn("Connected", text)
            # For the picture: the tab's own scroller brought to the list (scrollIntoView also moves the dialog).
            app.driver.execute(
                "const el = document.querySelector('.st-diagnostics'); let p = el.parentElement;"
                "while (p && p.scrollHeight <= p.clientHeight) p = p.parentElement;"
                "if (p) p.scrollTop += el.getBoundingClientRect().top - p.getBoundingClientRect().top - 120;")
            app.shoot_light_and_dark("settings-help-diagnostics-unreachable")
        finally:
            if app:
                app.close()
            device.remove()


if __name__ == "__main__":
    sys.exit(main("the door roads"))
