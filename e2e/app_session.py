"""One app instance under test: its own data folders, started by
WebKitWebDriver through app_wrapper.sh, with its tray item."""
import os
import shutil
import signal
import sys
import tempfile
import time

from desktop import DBusMenu
from webdriver import Driver, WebDriverError

HERE = os.path.dirname(os.path.abspath(__file__))

LISTEN = """
window.__seen = window.__seen || [];
window.__listening = window.__listening || new Set();
for (const name of arguments[0]) {
  if (window.__listening.has(name)) continue;
  window.__listening.add(name);
  window.__vantory.listen(name, (payload, meta) => window.__seen.push({name, payload, source: meta && meta.source}));
}
"""
# The page's visible text.
TEXT = "return document.body ? document.body.innerText : '';"
# Clicks the enabled button whose accessible label or text is arguments[0]; whether there was one.
CLICK_BUTTON = """
const [label] = arguments;
const el = [...document.querySelectorAll('button')].find(
  (b) => !b.disabled && (b.getAttribute('aria-label') === label || b.textContent.trim() === label));
if (!el) return false; el.click(); return true;
"""
# Starts counting the page's bridge calls afresh: each call's command is kept in window.__calls.
# The bridge object is frozen, so the count sits one step below it, on the message handler
# every bridge call posts through (hooked once per page).
COUNT_BRIDGE_CALLS = """
if (!window.__calls) {
  window.__calls = [];
  const proto = Object.getPrototypeOf(window.webkit.messageHandlers.vantory);
  const post = proto.postMessage;
  proto.postMessage = function (text) {
    try { window.__calls.push(JSON.parse(text).cmd); } catch (e) { window.__calls.push('?'); }
    return post.call(this, text);
  };
}
window.__calls.length = 0;
"""
# The commands of the bridge calls since COUNT_BRIDGE_CALLS, in order.
BRIDGE_CALLS = "return window.__calls.slice();"
# Switches the widget on or off (arguments[0]) in the preference every window shares, from
# the window it runs in.
WIDGET_PREFS = """
const prefs = {...JSON.parse(localStorage.getItem('vantory:widget-prefs') || '{}'), enabled: arguments[0]};
localStorage.setItem('vantory:widget-prefs', JSON.stringify(prefs));
return window.__vantory.emit('widget:prefs-changed', prefs);
"""
# Holds the page's timers of arguments[0] ms until the test lets them go: a timing rule of the
# page is then checked by a clock the test controls, not by how fast a loaded machine runs.
# window.__held.size counts the ones held now, .taken all it has held; .release() restores the
# page's own timers and runs the held ones at once.
HOLD_TIMERS = """
const [ms] = arguments;
const setT = window.setTimeout, clearT = window.clearTimeout, held = new Map();
let next = 1e9, taken = 0;
window.setTimeout = (fn, delay, ...a) => {
  if (delay !== ms) return setT(fn, delay, ...a);
  const id = next++; taken++; held.set(id, () => fn(...a)); return id;
};
window.clearTimeout = (id) => (held.has(id) ? held.delete(id) : clearT(id));
window.__held = {get size() { return held.size; }, get taken() { return taken; }, release() {
  window.setTimeout = setT; window.clearTimeout = clearT;
  for (const f of held.values()) setT(f, 0);
  held.clear();
}};
"""
# Sends the dashboard's frame to the route arguments[0].
NAVIGATE = "window.dispatchEvent(new CustomEvent('newlook:navigate', {detail: arguments[0]}));"


def profile_env(desktop, root):
    env = dict(desktop.env)
    for key, sub in (("LOCALAPPDATA", "data"), ("XDG_CONFIG_HOME", "config"), ("XDG_CACHE_HOME", "cache"),
                     ("XDG_DATA_HOME", "share"), ("XDG_RUNTIME_DIR", "runtime")):
        env[key] = os.path.join(root, sub)
        os.makedirs(env[key], mode=0o700, exist_ok=True)
    return env


def download_folder(root, name="downloads"):
    """A downloads folder in the data folder `root`, named in its user-dirs.dirs for the app's save dialog."""
    folder = os.path.join(root, name)
    os.makedirs(folder, exist_ok=True)
    config = os.path.join(root, "config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "user-dirs.dirs"), "w") as f:
        f.write(f'XDG_DOWNLOAD_DIR="{folder}"\n')
    return folder


class AppSession:
    """One app instance started by WebKitWebDriver, with its tray item."""

    def __init__(self, desktop, app, root=None, env=None, tray=True):
        """`root`: an existing folder to run in (a device made earlier), kept on
        close; else a new temporary one, removed on close. `env`: more
        variables for the app."""
        self.desktop = desktop
        self.keep_root = root is not None
        self.root = root or tempfile.mkdtemp(prefix="vantory-e2e-")
        self.env = profile_env(desktop, self.root)
        self.env.update(env or {})
        self.exit_file = os.path.join(self.root, "exit-code")
        self.log = os.path.join(self.root, "app.log")
        self.env.update(VANTORY_E2E_APP=app, VANTORY_E2E_EXIT_FILE=self.exit_file, VANTORY_E2E_LOG=self.log)
        self.started = time.monotonic()
        self.driver = None
        self.tray = None
        # A launch that fails half-way ends the app it started: left running, it
        # would take every later launch of the suite as its second instance.
        try:
            self.driver = Driver(os.path.join(HERE, "app_wrapper.sh"), self.env, args=["--automation"])
            self.wait_loaded()
            if tray:
                item = desktop.next_tray_item(pid=self.pid())
                if item is None:
                    raise AssertionError(f"the app registered no tray item\n--- log:\n{self.app_log()[-3000:]}")
                self.tray = DBusMenu(desktop, item)
        except BaseException:
            self.close()
            raise

    def pid(self):
        """The app's process (the wrapper records it as it starts the app)."""
        with open(self.exit_file + ".pid") as f:
            return int(f.read().strip())

    def wait_loaded(self, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            state = self.driver.execute("return [document.readyState, typeof window.__vantory];")
            if state == ["complete", "object"]:
                return
            time.sleep(0.2)
        raise AssertionError("the interface did not load")

    def listen(self, *names):
        self.driver.execute(LISTEN, list(names))

    def seen(self):
        return self.driver.execute("return window.__seen || [];")

    def wait_seen(self, name, count=1, timeout=10):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            got = [e for e in self.seen() if e["name"] == name]
            if len(got) >= count:
                return got
            time.sleep(0.1)
        raise AssertionError(f"event {name} did not arrive")

    def text(self):
        return self.driver.execute(TEXT) or ""

    def wait_text(self, *needles, timeout=30):
        """Waits until the page shows every needle; answers the page's text."""
        deadline = time.monotonic() + timeout
        text = ""
        while time.monotonic() < deadline:
            text = self.text()
            if all(n in text for n in needles):
                return text
            time.sleep(0.1)
        try:
            href = self.driver.execute("return location.href;")
        except Exception:  # a crashed page still gets its text and log told
            href = "?"
        raise AssertionError(f"the page at {href} never showed {needles}; it shows:\n{text}\n--- log:\n{self.app_log()[-4000:]}")

    def click_button(self, label, timeout=10):
        """Clicks the enabled button with this label or text, once there is one."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.driver.execute(CLICK_BUTTON, label):
                return
            time.sleep(0.1)
        raise AssertionError(f"no enabled button {label!r}:\n{self.text()}")

    def type_into(self, css, text, timeout=10):
        """Types `text` into the field `css` (once there is one) as a person does, with keys: what
        it held selected and deleted, then the text typed. Answers once the field holds `text`.

        A script that sets the value and sends an input event is no person typing: WebKit runs
        the page's queued microtasks after each listener of an event a WebDriver script sends,
        so a render of the field queued before it (the rest of a sign-out, say) runs after
        React's capture listener on the root and puts the field's old value back before React's
        change listener reads the new one; the text is then gone unheard. A key's text is put in
        by the browser and heard by React in the same event, whatever the page does around it."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                found = self.driver.cmd("POST", "/element", {"using": "css selector", "value": css})
                break
            except WebDriverError:
                if time.monotonic() >= deadline:
                    raise AssertionError(f"no field {css}:\n{self.text()}") from None
                time.sleep(0.1)
        element = next(iter(found.values()))
        held = "return document.querySelector(arguments[0])?.value ?? null;"
        # Ctrl+A (the control key held until the null key), then Backspace.
        self.driver.cmd("POST", f"/element/{element}/value", {"text": "\ue009a\ue000\ue003"})
        self._wait_value(css, held, "", time.monotonic() + timeout)
        self.driver.cmd("POST", f"/element/{element}/value", {"text": text})
        self._wait_value(css, held, text, time.monotonic() + timeout)

    def _wait_value(self, css, held, want, deadline):
        got = self.driver.execute(held, css)
        while got != want and time.monotonic() < deadline:
            time.sleep(0.05)
            got = self.driver.execute(held, css)
        if got != want:
            raise AssertionError(f"the field {css} holds {got!r}, not {want!r}:\n{self.text()}")

    def switch_to_new_window(self, before, timeout=60, label=None):
        """Points the driver at a window not among the handles `before`; returns
        the handle of the window it was on. With `label`, the new window of that
        label; without, any new window but the widget ("mini"), which the
        tracking screen opens on its own. `timeout` only bounds a window that never comes:
        on a loaded machine a new window and its page can take half a minute."""
        current = self.driver.cmd("GET", "/window")
        deadline = time.monotonic() + timeout
        passed = set(before)
        seen = {}
        while time.monotonic() < deadline:
            for handle in set(self.driver.window_handles()) - passed:
                self.driver.switch_to(handle)
                try:
                    got = self.driver.execute("return window.__vantory ? window.__vantory.label : null;")
                except Exception as e:  # noqa: BLE001 - a page still loading answers later
                    got, seen[handle] = None, str(e)[:200]
                else:
                    seen[handle] = got
                if got is None:
                    self.driver.switch_to(current)
                    continue
                if got == label or (label is None and got != "mini"):
                    return current
                passed.add(handle)
                self.driver.switch_to(current)
            time.sleep(0.2)
        raise AssertionError(f"the new window is not reachable by the driver (new handles and what they answered: "
                             f"{seen}; the app's log:\n{self.app_log()[-3000:]})")

    def exit_code(self, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.exit_file):
                with open(self.exit_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            time.sleep(0.05)
        return None

    def app_log(self):
        try:
            with open(self.log) as f:
                return f.read()
        except OSError:
            return ""

    def close(self):
        if self.driver:
            self.driver.close()
        # The app outlives a closed session (closing only hides its window):
        # end it by its pid so the next test's launch is not a second instance.
        if self.exit_code(timeout=3) is None:
            try:
                with open(self.exit_file + ".pid") as f:
                    pid = int(f.read().strip())
                os.kill(pid, signal.SIGTERM)
                deadline = time.monotonic() + 10
                while time.monotonic() < deadline and os.path.exists(f"/proc/{pid}"):
                    time.sleep(0.1)
                if os.path.exists(f"/proc/{pid}"):
                    os.kill(pid, signal.SIGKILL)
            except (OSError, ValueError):
                pass
        if os.environ.get("VANTORY_E2E_SHOW_LOG"):
            print(self.app_log(), file=sys.stderr)
        for name in (self.exit_file, self.exit_file + ".pid"):
            try:
                os.remove(name)
            except OSError:
                pass
        if not self.keep_root:
            shutil.rmtree(self.root, ignore_errors=True)

