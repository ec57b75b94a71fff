"""The tracker window as a person sees it, in the real app under Xvfb from the
signed-in device, on a desktop whose root is painted one solid colour
(#ff00ff): the popup at the s, m and l presets, not tracking, tracking and with
an update ready, on a break, in light and dark; the door after a sign-out; the re-consent
screen; every onboarding screen of a new account. Each class runs once with
xcompmgr and once without a compositor.

In every whole-screen screenshot: inside the card (the window less its margin
and rounded corners) no pixel is the root's colour; the page does not scroll
sideways; the screen's main button lies inside the window; the window has the
frame of what it shows (the undecorated popup at the preset's size, or the
1280 x 800 full window with its own Minimize and Close).

Screenshots are kept in $VANTORY_SHOTS (default: a folder under /tmp).

Run: dbus-run-session -- /usr/bin/python3 e2e/test_tracker_look.py --app build/release/vantory \
         --host build/release/vantory-host --cloud build/release/vantory-cloud
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_onboarding as onboarding  # noqa: E402
from desktop import SYSTEM_PYTHON  # noqa: E402
from app_session import fixture_write, wait_until  # noqa: E402
from runner import desktop_module, main  # noqa: E402
from test_tracker import TrackerRoads  # noqa: E402

APP = HOST = CLOUD_BIN = None
DESKTOP = KEYRING = CLOUD = None
setUpModule, tearDownModule = desktop_module(__name__, "test_tracker", "test_onboarding")

ROOT_COLOUR = (0xFF, 0x00, 0xFF)
POPUP = {"s": (335, 553), "m": (372, 614), "l": (417, 688)}
POPUP_MARGIN, POPUP_RADIUS = 4, 22
FULL_WINDOW = (1280, 800)
SHOTS = os.environ.get("VANTORY_SHOTS") or tempfile.mkdtemp(prefix="vantory-look-")
os.makedirs(SHOTS, exist_ok=True)


def compositor(on):
    """Starts or stops the desktop's xcompmgr."""
    running = [p for p in DESKTOP.procs if p.args and p.args[0] == "xcompmgr" and p.poll() is None]
    if on and not running:
        DESKTOP._start(["xcompmgr"])
        DESKTOP.wait_compositor(True)
    elif not on:
        for p in running:
            p.terminate()
            p.wait(5)
            DESKTOP.procs.remove(p)
        DESKTOP.wait_compositor(False)


BACKDROP = r"""
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk
css = Gtk.CssProvider()
css.load_from_data(b"window { background: #ff00ff; }")
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), css, Gtk.STYLE_PROVIDER_PRIORITY_USER)
w = Gtk.Window(title="vantory-look-backdrop")
w.set_type_hint(Gdk.WindowTypeHint.DESKTOP)
w.set_decorated(False)
w.set_keep_below(True)
w.set_accept_focus(False)
w.move(0, 0)
w.set_default_size(int(__import__("sys").argv[1]), int(__import__("sys").argv[2]))
def painted(clock):
    clock.disconnect_by_func(painted)
    print("painted", flush=True)
w.connect("realize", lambda *_: w.get_frame_clock().connect("after-paint", painted))
w.show_all()
GLib.timeout_add(1800000, Gtk.main_quit)
Gtk.main()
"""
_backdrop = []


def paint_root(composited):
    """The desktop with or without its compositor, the root painted #ff00ff. A compositor paints
    the root from a background pixmap that xsetroot does not leave, so a desktop window of the same
    colour lies under everything as well (as a desktop's own background window does)."""
    compositor(composited)
    DESKTOP.run("xsetroot", "-solid", "#ff00ff")
    if not _backdrop:
        proc = subprocess.Popen([SYSTEM_PYTHON, "-c", BACKDROP, str(DESKTOP.WIDTH), str(DESKTOP.HEIGHT)],
                                env=DESKTOP.env, stdout=subprocess.PIPE, text=True)
        proc.stdout.readline()
        DESKTOP.procs.append(proc)
        _backdrop.append(proc)
    DESKTOP.run("xdotool", "mousemove", "2", "2")


def root_colour_pixels(png, box, margin, radius):
    """How many pixels of the card inside `box` (x, y, w, h) in the screenshot are the root's colour."""
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
    pb = GdkPixbuf.Pixbuf.new_from_file(png)
    n, stride, data = pb.get_n_channels(), pb.get_rowstride(), pb.get_pixels()
    x0, y0, w, h = box[0] + margin, box[1] + margin, box[2] - 2 * margin, box[3] - 2 * margin
    found = 0
    for y in range(max(0, y0), min(pb.get_height(), y0 + h)):
        row = data[y * stride + x0 * n: y * stride + (x0 + w) * n]
        for i, (r, g, b) in enumerate(zip(row[0::n], row[1::n], row[2::n])):
            if (r, g, b) != ROOT_COLOUR:
                continue
            # The rounded corners lie outside the card.
            dx = max(radius - i, i - (w - 1 - radius), 0)
            dy = max(radius - (y - y0), (y - y0) - (h - 1 - radius), 0)
            if dx and dy and dx * dx + dy * dy > radius * radius:
                continue
            found += 1
    return found


class LookRoads(TrackerRoads):
    """The checks every screenshot passes; `composited` picks the desktop."""

    composited = True

    def setUp(self):
        paint_root(self.composited)
        super().setUp()

    def main_window(self):
        return wait_until(lambda: self.role_windows("main"), 15, "the tracker window shown")[0]

    def window_mode(self, mode, size, timeout=20):
        """Waits until the window took the frame `mode` at `size`; its X id and geometry."""
        got = [None]

        def framed():
            if self.app.driver.execute("return document.documentElement.dataset.windowMode;") != mode:
                return None
            wid = self.main_window()
            got[0] = DESKTOP.geometry(wid)
            return got[0][2:] == size and (wid, got[0])
        try:
            return wait_until(framed, timeout, f"the {mode} frame")
        except AssertionError:
            raise AssertionError(f"the window never took the {mode} frame at {size}: {got[0]}") from None

    def pointer_off_the_window(self):
        """Moves the pointer to the root's corner and waits for the page's hover to go. A window framed
        anew while the pointer left it can miss the leave; a motion into the window and out again, as a
        hand would make, gives WebKit one to see."""
        gone = "return document.querySelector(':hover') === null;"
        for attempt in range(3):
            DESKTOP.run("xdotool", "mousemove", "2", "2")
            try:
                return wait_until(lambda: self.app.driver.execute(gone), 5, "the page's hover gone with the pointer")
            except AssertionError:
                if attempt == 2:
                    raise
            DESKTOP.run("xdotool", "mousemove", "--window", str(self.main_window()), "20", "20")
            wait_until(lambda: self.app.driver.execute("return document.querySelector(':hover') !== null;"), 5,
                       "the page's hover with the pointer over the window")

    def shoot(self, name, box, margin, radius, main_button, pointer_away=True):
        """The whole-screen screenshot and the checks on it; the pointer is moved off the window first
        (unless `pointer_away` is false: a hover the picture shows)."""
        suffix = "composited" if self.composited else "opaque"
        path = os.path.join(SHOTS, f"{name}-{suffix}.png")
        if pointer_away:
            self.pointer_off_the_window()
        # The frame after next has the change painted.
        self.app.driver.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(1)));")
        # The compositor's pass over that frame, which it tells no one of.
        time.sleep(0.3)
        DESKTOP.run("import", "-window", "root", path)
        # The root shows its colour beside the window: the check below can see it.
        self.assertEqual(root_colour_pixels(path, (0, 0, 4, 4), 0, 0), 16, f"{path}: the root is not painted")
        self.assertEqual(root_colour_pixels(path, box, margin, radius), 0, f"{path}: the root shows through the card")
        page = self.app.driver.execute("""
          const el = document.documentElement;
          const button = document.querySelector(arguments[0]);
          const r = button && button.getBoundingClientRect();
          return {scroll: el.scrollWidth, client: el.clientWidth, width: innerWidth, height: innerHeight,
                  button: r && {left: r.left, top: r.top, right: r.right, bottom: r.bottom}};""", main_button)
        self.assertLessEqual(page["scroll"], page["client"], f"{name}: the page scrolls sideways")
        b = page["button"]
        self.assertIsNotNone(b, f"{name}: no main button {main_button}")
        self.assertTrue(b["left"] >= 0 and b["top"] >= 0 and b["right"] <= page["width"] and b["bottom"] <= page["height"],
                        f"{name}: the main button lies outside the window: {page}")
        return path

    def set_theme(self, theme):
        # As a change made in another window (Settings in the dashboard) arrives.
        self.app.driver.execute("window.__vantory.emit('theme:changed', {preference: arguments[0], origin: 'look-test'});", theme)
        self.wait_for(f"return document.documentElement.dataset.theme === '{theme}';")

    def full_window_strip(self):
        """The window's own controls in the full-window frame, which the page draws a moment after the
        window has taken the full size."""
        def drawn():
            got = self.app.driver.execute(
                "return [...document.querySelectorAll('.app-shell__frame button')].map((b) => b.getAttribute('aria-label'));")
            return got if "Minimize" in got else None
        labels = wait_until(drawn, 10, "the full window's frame")
        self.assertIn("Minimize", labels)
        self.assertIn("Close", labels)


class PopupLook(LookRoads):
    def set_preset(self, preset):
        self.app.driver.execute("window.__vantory.emit('popup:size-changed', {size: arguments[0]});", preset)
        return self.window_mode("popup", POPUP[preset])

    def test_the_popup_at_each_preset_idle_tracking_and_with_an_update_ready_in_both_themes(self):
        self.launch()
        for theme in ("light", "dark"):
            self.set_theme(theme)
            for preset in ("m", "l", "s"):
                wid, box = self.set_preset(preset)
                # The content is zoomed with the preset: it lays out at the design width.
                self.wait_for("return Math.round(innerWidth) === 372 && Math.round(innerHeight) === 614;")
                self.assertEqual(DESKTOP.motif_decorations(wid), 0, "the popup asks for no decorations")
                self.app.driver.execute(
                    "window.dispatchEvent(new CustomEvent('vantory:update-status', {detail: {phase: 'idle'}}));")
                self.wait_text("Not tracking")
                self.shoot(f"popup-{theme}-{preset}-idle", box, POPUP_MARGIN, POPUP_RADIUS, ".tracker-popup__core")
                self.press("Start tracking")
                self.wait_text("Live session")
                self.shoot(f"popup-{theme}-{preset}-tracking", box, POPUP_MARGIN, POPUP_RADIUS, ".tracker-popup__core")
                # The updater's own event, as a finished download sends it (no release server here).
                self.app.driver.execute(
                    "window.dispatchEvent(new CustomEvent('vantory:update-status', {detail: {phase: 'ready', version: '9.9.9'}}));")
                self.wait_text("Update ready", "Restart")
                self.shoot(f"popup-{theme}-{preset}-update", box, POPUP_MARGIN, POPUP_RADIUS, ".tracker-popup__core")
                self.press("Stop tracking")
                self.wait_text("Not tracking")
        rows = self.wait_rows(lambda r: len(r) == 6 and all(x["status"] == "FINALIZED" for x in r))
        self.assertEqual(len(rows), 6)

    def test_the_popup_on_a_break_in_both_themes(self):
        self.launch()
        wid, box = self.window_mode("popup", POPUP["m"])
        # With focus notices on, the start says so in the popup (it is in front); the break ends what it said.
        profile = self.app.driver.invoke("get_current_user")["ok"]
        self.assertIn("ok", self.app.driver.invoke("update_user", {"id": profile["id"], "request": {"focus_notifications_enabled": True}}))
        self.app.driver.execute("window.location.reload();")
        self.wait_text("Not tracking", "Total hours today")
        notice = "return [...document.querySelectorAll('.in-app-notice')].map((n) => n.textContent).join(' | ');"
        self.press("Start tracking")
        self.wait_text("Live session")
        wait_until(lambda: "Focus session started" in self.app.driver.execute(notice), 15, "the focus session's notice")
        self.press("Take a break")
        self.wait_text("On a break")
        wait_until(lambda: "Focus session started" not in self.app.driver.execute(notice), 10, "the focus notice gone on the break")
        for theme in ("light", "dark"):
            self.set_theme(theme)
            self.shoot(f"popup-{theme}-m-break", box, POPUP_MARGIN, POPUP_RADIUS, ".tracker-popup__core")

    def test_the_dial_hint_is_readable_and_the_picker_answers_its_keys(self):
        self.launch()
        wid, box = self.window_mode("popup", POPUP["m"])
        for theme in ("light", "dark"):
            self.set_theme(theme)
            # The X pointer over the candle: its hint shows.
            DESKTOP.run("xdotool", "mousemove", "2", "2")
            self.app.hover("button.tracker-popup__core")
            colours = wait_until(lambda: self.app.driver.execute("""
                const hint = document.querySelector('.tracker-dial__hint');
                const s = hint && getComputedStyle(hint);
                return s && {bg: s.backgroundColor, fg: s.color, text: hint.innerText};"""), 10, "the hint over the core")
            self.assertIn("Active", colours["text"])
            self.assertNotEqual(colours["bg"], colours["fg"])
            lum = [sum(int(v) for v in c[c.index("(") + 1:c.index(")")].split(",")[:3]) for c in (colours["bg"], colours["fg"])]
            self.assertGreater(abs(lum[0] - lum[1]), 300, f"{theme}: the hint's text does not stand off its box: {colours}")
            self.shoot(f"popup-{theme}-m-hint", box, POPUP_MARGIN, POPUP_RADIUS, ".tracker-popup__core", pointer_away=False)
        self.app.press(".tracker-popup__pill")
        self.wait_for("return document.activeElement?.getAttribute('role') === 'menuitemradio';")
        self.shoot("popup-dark-m-picker", box, POPUP_MARGIN, POPUP_RADIUS, ".tracker-popup__core")
        # The keys reach the page after xdotool is done: the focus is read until it has moved.
        self.app.keys("End")
        self.wait_for("return document.activeElement?.textContent === 'Manage projects';")
        self.app.keys("Home")
        self.wait_for("return ['Alpha', 'Beta0'].includes(document.activeElement?.textContent.slice(0, 5));")
        self.app.keys("Escape")
        self.wait_for("return !document.querySelector('[role=menu]') && document.activeElement?.classList.contains('tracker-popup__pill');")


class ScreensLook(LookRoads):
    def test_the_door_after_a_sign_out_takes_the_full_window_and_opens_its_legal_links(self):
        self.launch()
        self.window_mode("popup", POPUP["m"])
        for theme in ("light", "dark"):
            if theme == "dark":
                self.set_theme("dark")
            self.app.driver.execute("window.__vantory.emit('auth:request-signout', null);")
            self.wait_text("Continue with Google", "Terms of Service")
            wid, box = self.window_mode("full", FULL_WINDOW)
            self.assertEqual(box[:2], ((DESKTOP.WIDTH - 1280) // 2, (DESKTOP.HEIGHT - 800) // 2), "the door is centred")
            self.full_window_strip()
            # The showcase's code loads when the door first shows: its place holds until it comes.
            try:
                self.wait_for("return (document.querySelector('.feature-showcase')?.innerText ?? '').trim() !== '';")
            except AssertionError:
                self.fail("the door's right half is empty")
            self.shoot(f"door-{theme}", box, 0, 0, ".signin-door .button")
            self.app.press("button", text="Terms of Service")
            self.wait_for("return !!document.querySelector('dialog.onb-legal[open]');")
            self.shoot(f"door-{theme}-terms", box, 0, 0, ".signin-door .button")
            self.app.press("dialog.onb-legal footer button:last-child")
            self.wait_for("return !document.querySelector('dialog.onb-legal');")
            if theme == "light":
                # Back in: the popup's frame again.
                self.press("Continue with email")
                self.app.type_into("#signin-email", self.device.email)
                self.app.type_into("#signin-password", self.device.password)
                self.press("Sign in")
                self.wait_text("Not tracking", "Total hours today", timeout=60)
                self.window_mode("popup", POPUP["m"])

    def test_the_reconsent_screen_takes_the_full_window_and_agreeing_gives_back_the_popup(self):
        path = self.device.profile_database
        fixture_write(path, "UPDATE privacy_consents_local SET policy_version = '2025-01-01-v3'")
        fixture_write(path, "UPDATE user_profile SET privacy_consent_data = json_set(privacy_consent_data, '$.policy_version', "
                            "'2025-01-01-v3')")
        self.app = self.device.launch(DESKTOP, APP)
        self.wait_text("Agree and continue", timeout=45)
        wid, box = self.window_mode("full", FULL_WINDOW)
        self.full_window_strip()
        self.shoot("reconsent-light", box, 0, 0, ".onb-next")
        self.set_theme("dark")
        self.shoot("reconsent-dark", box, 0, 0, ".onb-next")
        self.app.press("#reconsent-agree")
        self.press("Agree and continue")
        self.wait_text("Not tracking", "Total hours today")
        self.window_mode("popup", POPUP["m"])


class LookingPage(onboarding.Page):
    """Each onboarding screen, checked and kept as a screenshot once its heading shows."""

    def __init__(self, app, road):
        super().__init__(app)
        self.road = road
        self.seen = []

    # Every act of the journey as a person's: X clicks (typing is the harness's already).
    def click(self, label, timeout=10):
        """An X click on the enabled button or radio whose text or accessible label is `label` (else
        the first whose text holds it); the candle is aimed at its middle."""
        if label in ("Start tracking", "Stop tracking"):
            self.app.press(".onb-timer button.tracker-popup__core", text=label, timeout=timeout, middle=True)
        else:
            self.app.press("button, [role=radio]", text=label, timeout=timeout)

    def click_css(self, selector, timeout=10):
        self.app.press(selector, timeout=timeout)

    def tick(self, selector):
        self.app.press(selector)

    def wait_heading(self, text, timeout=30):
        super().wait_heading(text, timeout)
        if text in self.seen:
            return
        self.seen.append(text)
        road = self.road
        road.app = self.app
        wid, box = road.window_mode("full", FULL_WINDOW)
        road.full_window_strip()
        name = "onboarding-%02d-%s" % (len(self.seen), "".join(c if c.isalnum() else "-" for c in text).strip("-").lower())
        road.shoot(name, box, 0, 0, ".onb-next")


class OnboardingLook(onboarding.OnboardingRoad, LookRoads):
    """A new account from the door through the journey: every screen in the full window."""

    test_sign_up_journey_relaunch_reconsent_and_second_sign_in = None

    def setUp(self):
        paint_root(self.composited)
        onboarding.OnboardingRoad.setUp(self)

    def tearDown(self):
        onboarding.OnboardingRoad.tearDown(self)

    def launch(self):
        if self.app:
            self.app.close()
        self.app = self.device.launch()
        return LookingPage(self.app, self)

    def test_every_onboarding_screen_fits_the_full_window(self):
        page = self.launch()
        page.wait("Let’s get you", "Continue with email")
        wid, box = self.window_mode("full", FULL_WINDOW)
        self.full_window_strip()
        self.shoot("onboarding-00-door", box, 0, 0, ".signin-door .button")
        self.sign_up(page)
        self.walk_the_journey(page)
        self.assertGreaterEqual(len(page.seen), 10, page.seen)


class PopupLookOpaque(PopupLook):
    composited = False


class ScreensLookOpaque(ScreensLook):
    composited = False


class OnboardingLookOpaque(OnboardingLook):
    composited = False


if __name__ == "__main__":
    sys.exit(main("the tracker window's look roads"))
