"""One app instance under test: its own data folders, started by
WebKitWebDriver through app_wrapper.sh, with its tray item; and the harness
every desktop road acts through, as a person does (an app's end, which processes are its own
and how it ended, is app_ending's).

The harness (methods of AppSession, on the window the driver is switched to):

  press(target, text=None, clicks=1, middle=False)  an X pointer click on a control. `target` is a CSS
                                selector (with `text`, the first such element whose text or
                                accessible label is `text`, else contains it) or a WebDriver
                                element. It waits for the control to be shown and enabled,
                                scrolls it into view, takes a visible point of it (its middle
                                when the page's hit test there, document.elementFromPoint, is
                                the control or inside it, else another point of it), and
                                fails naming what lies on top (tag, classes, text) when no
                                point is the control's (with middle, the middle or nothing).
                                It then moves the X pointer to that
                                point of the screen (the window's absolute corner from
                                xwininfo plus the point in device pixels), checks that the X
                                window under the pointer is the app's window and the hit test
                                there still finds the control (a hover can cover it), and
                                clicks with the X server. Answers the element. For an
                                override-redirect window (the widget), which xdotool names no
                                client for, the window under the pointer is the root's child
                                there (XQueryPointer, through the window's input shape).
  hover(target, text=None)      the X pointer moved onto the control as press does, no click.
  drag(target, dx, dy, text=None, started=None)  a primary press at a visible point of
                                `target` as press takes it, the pointer moved by (dx, dy)
                                device pixels in steps, released there; with `started`, the
                                pointer held at the press (nudged a pixel) until it is true.
  type_into(target, text, clear=True)  presses the field, checks that the X input focus
                                (XGetInputFocus) is on the app window that shows it and the
                                page's focus on the field, then (clear) selects what the field
                                holds and deletes it with Ctrl+A and BackSpace, and types
                                `text` with X key events; answers once the field holds it.
  keys(*combos)                 X key presses (xdotool names: "ctrl+k", "Escape", "Return")
                                into the focused window, after checking the X input focus is
                                on the driver's window.
  rows(sql, params=(), db="profile")  the stored rows (dicts) of a database of this app's data
                                folder, opened read-only: "profile" the one profile database
                                ("data.db"; `owner=` picks one when several), "root"
                                ("vantory.db"), or a path.
  fixture_click(target, text=None)  a script click (element.click()) with no hit test: only
                                where a road sets up its fixture, never for the act it checks.
  shoot(name)                   with $VANTORY_SHOTS set, the screen as NAME.png for a person to
                                look at, once the page's animations are over.
  painted()                     waits until the page the driver is on has ended its animations
                                and drawn two frames since (before a picture taken otherwise);
                                drawn() only for the two frames (a page whose animations go on).
  themes()                      puts the page in the light theme, then the dark one, yielding
                                each's name while it shows; the light theme after.
  shoot_light_and_dark(name, scroll_to=None)  with $VANTORY_SHOTS set, the screen as NAME-light.png
                                and NAME-dark.png (with `scroll_to`, that element scrolled into
                                view first); the light theme after.

and, module-level, wait_until(fn, timeout, what): polls fn until it answers something
true and answers that; else fails naming `what` and fn's last answer; rows(path, sql, params)
the same read-only look at any database file, and fixture_write(path, sql, params) the one
write a fixture makes to one.

Under openbox, `xdotool getwindowgeometry` counts a decorated window's frame twice;
xwininfo's "Absolute upper-left" is the client's corner on the screen. Device pixels per
CSS pixel are the X window's width over the page's innerWidth (display scale and zoom)."""
import contextlib
import glob
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import timing
from app_ending import ENDING, Ending, Known, ended_apps_gone, how_ended, remove_exit_files
from desktop import DBusMenu
from processes import child_processes
from webdriver import BrowserUnreachable, Driver, WebDriverError

# How long a field may take to hold what was typed into it (see type_into).
TYPED_TEXT_S = 45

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

# Records each text the element `arguments[0]` shows from now on, in order (page-side: it only
# watches): the tracker popup's session strip by default.
SEEN_STATES = """window.__states = [];
const shows = arguments[0] || '.tracker-popup__status';
const note = () => { const t = (document.querySelector(shows) || {}).textContent || '';
  if (t && window.__states[window.__states.length - 1] !== t) window.__states.push(t); };
note();
new MutationObserver(note).observe(document.body, {subtree: true, childList: true, characterData: true});"""

# The element a harness call means: arguments[0] a CSS selector or an element, arguments[1] a text
# (the first shown element whose text or accessible label is that text, else the first that contains
# it) or null; arguments[2] whether a disabled one will do. Shared by the scripts below as FIND(...).
FIND = r"""
const __find = (target, text, anyState, exact = false, hidden = false) => {
  const shown = (el) => {
    const r = el.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return false;
    const s = getComputedStyle(el);
    return s.visibility !== 'hidden' && s.display !== 'none';
  };
  const enabled = (el) => anyState || !(el.disabled || el.closest('fieldset[disabled]')
    || el.getAttribute('aria-disabled') === 'true');
  let all = typeof target === 'string' ? [...document.querySelectorAll(target)] : [target];
  all = all.filter((el) => el && el.isConnected && (hidden || shown(el)) && enabled(el));
  if (text === null || text === undefined) return all[0] || null;
  const said = (el) => [(el.textContent || '').trim(), el.getAttribute('aria-label') || '', el.value || ''];
  return all.find((el) => said(el).some((t) => t === text))
    || (!exact && all.find((el) => said(el).some((t) => t.includes(text)))) || null;
};
const __describe = (el) => {
  if (!el) return 'nothing (outside the page)';
  const cls = typeof el.className === 'string' ? el.className : (el.getAttribute('class') || '');
  const text = (el.textContent || '').trim().replace(/\s+/g, ' ').slice(0, 60);
  return `<${el.tagName.toLowerCase()}${el.id ? ' id="' + el.id + '"' : ''}${cls ? ' class="' + cls + '"' : ''}>`
    + (text ? ` "${text}"` : '');
};
"""
# Scrolls the element into view and answers a visible point of it whose hit test is the element or
# inside it: {x, y, rect, width and height (the page's innerWidth and innerHeight), element}; or {missing: true}; or
# {covered: what lies on top at its middle, at: [x, y]}.
PRESS_POINT = FIND + r"""
const [target, text, anyState, middleOnly] = arguments;
const el = __find(target, text, anyState);
if (!el) return {missing: true};
el.scrollIntoView({block: 'nearest', inline: 'nearest', behavior: 'instant'});
const inside = (x, y) => { const hit = document.elementFromPoint(x, y); return hit && (hit === el || el.contains(hit)); };
const W = innerWidth, H = innerHeight;
let middle = null;
for (const r of el.getClientRects()) {
  const left = Math.max(r.left, 0), right = Math.min(r.right, W), top = Math.max(r.top, 0), bottom = Math.min(r.bottom, H);
  if (right - left < 1 || bottom - top < 1) continue;
  const points = [[(left + right) / 2, (top + bottom) / 2]];
  for (const fy of [0.5, 0.3, 0.7, 0.15, 0.85]) for (const fx of [0.5, 0.3, 0.7, 0.15, 0.85]) {
    points.push([left + (right - left) * fx, top + (bottom - top) * fy]);
  }
  middle = middle || points[0];
  for (const [x, y] of middleOnly ? points.slice(0, 1) : points) {
    if (inside(x, y)) {
      return {x, y, width: W, height: H, outer: outerWidth, element: el, rect: [r.left, r.top, r.width, r.height].map(Math.round)};
    }
  }
}
if (!middle) return {covered: 'nothing: the control lies outside the window', at: null, element: el, what: __describe(el)};
return {covered: __describe(document.elementFromPoint(middle[0], middle[1])), at: middle.map(Math.round),
        element: el, what: __describe(el)};
"""
# What the hit test finds at (arguments[1], arguments[2]): null when it is the element arguments[0]
# or inside it, else a description of what lies there. With arguments[3], the window's height in
# the page's pixels, the point is the window's of a page drawn from its window's bottom (the
# widget's: its view may have left out more or fewer of the window's rows since).
HIT_AT = FIND + r"""
const [el, x, wy, windowHeight] = arguments;
const y = windowHeight ? wy - (windowHeight - innerHeight) : wy;
const hit = document.elementFromPoint(x, y);
return hit && (hit === el || el.contains(hit)) ? null : __describe(hit);
"""
# The element's description, whether it holds the page's focus, and the text it holds.
FIELD_STATE = FIND + r"""
const [el] = arguments;
const active = document.activeElement;
return {what: __describe(el), focused: active === el || el.contains(active),
        value: 'value' in el ? el.value : el.isContentEditable ? el.innerText.replace(/\n$/, '') : null,
        active: __describe(active)};
"""
# A script click (set-up only: AppSession.fixture_click), no hit test, on the element arguments[0]
# (with the text arguments[1]) means, shown or not; whether there was one.
FIXTURE_CLICK = FIND + r"""
const __fixtureClick = (target, text, exact) => {
  const el = __find(target, text, false, exact, true);
  if (!el) return false; el.click(); return true;
};
return __fixtureClick(arguments[0], arguments[1], arguments[2] || false);
"""
# The same for the enabled button whose text or accessible label is arguments[0]: the older
# suites' set-up click (AppSession.click_button), until they press their controls.
CLICK_BUTTON = FIXTURE_CLICK.replace("(arguments[0], arguments[1], arguments[2] || false)", "('button', arguments[0], true)")
# The primary releases the page hears from now on (press counts them between its clicks).
COUNT_RELEASES = """
window.__harnessReleases = 0;
if (!window.__harnessCountsReleases) {
  window.__harnessCountsReleases = true;
  window.addEventListener('pointerup', (e) => { if (e.button === 0) window.__harnessReleases += 1; }, true);
}"""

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
# The dashboard window on the page arguments[0] ("settings/account"), made as the tracker window makes
# it: a road's fixture (execute_async; answers true, or why not). The roads' acts go through the X pointer.
OPEN_DASHBOARD = """
const done = arguments[arguments.length - 1];
const url = new URL(window.location.href);
url.searchParams.set('view', 'dashboard');
url.searchParams.set('page', arguments[0]);
window.__vantory.invoke('plugin:window|create', {options: {label: 'dashboard', url: url.toString(),
  title: 'Vantory Dashboard', width: 1280, height: 820, resizable: true, center: true, visible: true,
  focus: true, decorations: false}}).then(() => done(true), (e) => done(String(e)));
"""
# Sends the dashboard's frame to the route arguments[0].
NAVIGATE = "window.dispatchEvent(new CustomEvent('newlook:navigate', {detail: arguments[0]}));"
# Tells the page the theme arguments[0] was chosen, as another window of the app does.
EMIT_THEME = "window.__vantory.emit('theme:changed', {preference: arguments[0], origin: 'e2e'});"
# True once no animation of the page runs but those that never end (a candle's glow).
ANIMATIONS_OVER = """return document.getAnimations().every((a) => a.playState !== 'running'
  || a.effect?.getTiming().iterations === Infinity);"""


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


def wait_until(fn, timeout, what, step=0.1):
    """Polls fn until it answers something true and answers that; a page navigating away or a
    database being written meanwhile is asked again. Fails naming `what` and the last answer."""
    deadline = time.monotonic() + timeout
    while True:
        error = None
        try:
            got = fn()
        except (WebDriverError, sqlite3.OperationalError) as e:
            got, error = None, e
        if got:
            return got
        if time.monotonic() >= deadline:
            raise AssertionError(f"waited {timeout} s for {what}; the last answer: {got!r}"
                                 + (f" ({error})" if error else ""))
        time.sleep(step)


def rows(path, sql, params=()):
    """The rows (dicts) `sql` reads from the SQLite database at `path`, opened read-only."""
    with contextlib.closing(sqlite3.connect(f"file:{path}?mode=ro", uri=True)) as db:
        db.row_factory = sqlite3.Row
        return [dict(r) for r in db.execute(sql, params)]


def fixture_write(path, sql, params=()):
    """A change the road's fixture makes to the SQLite database at `path` (one statement, committed):
    only while no app has it open, or for what no command can write; what a road checks is read
    with rows()."""
    with contextlib.closing(sqlite3.connect(path)) as db, db:
        db.execute(sql, params)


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
        self._known = None
        # A launch that fails half-way ends the app it started: left running, it
        # would take every later launch of the suite as its second instance.
        try:
            ended_apps_gone()
            with timing.step("app launch: driver, session"):
                self.driver = self._driver()
            with timing.step("app launch: page loaded"):
                self.wait_loaded()
            self.known()
            if tray:
                with timing.step("app launch: tray item"):
                    item = desktop.next_tray_item(pid=self.pid())
                if item is None:
                    raise AssertionError(f"the app registered no tray item\n--- log:\n{self.app_log()[-3000:]}")
                self.tray = DBusMenu(desktop, item)
        except BaseException:
            self.close()
            raise

    # WebKitWebDriver hands the app a port it found free for the app's inspector server and then
    # waits to connect there, without end. On a busy machine another process (another suite's
    # driver, an outgoing connection) can take that port first: the app then logs that its server
    # could not start and the driver waits on. Such a launch is ended and made again.
    LAUNCHES = 3
    INSPECTOR_FAILED = "Failed to start remote inspector server"

    def _driver(self):
        """The driver with its session on a launched app."""
        for attempt in range(1, self.LAUNCHES + 1):
            seen, log_start = [], self._log_size()
            try:
                return Driver(os.path.join(HERE, "app_wrapper.sh"), self.env, args=["--automation"],
                              no_session=lambda: seen.append(self._without_session()),
                              unreachable=lambda: self._inspector_failed(log_start))
            except BrowserUnreachable as e:
                if attempt == self.LAUNCHES:
                    raise AssertionError(f"the app could not be reached in {self.LAUNCHES} launches: {e}") from e
                print(f"app launch {attempt}: {e}; launching again", file=sys.stderr)
                with timing.step("app launch: again, the first one ended"):
                    self._end_app(wait=True)
            except (WebDriverError, OSError) as e:
                if not seen:
                    raise
                raise AssertionError(f"the app gave the driver no session ({e!r}); {seen[0]}") from e

    def _log_size(self):
        try:
            return os.path.getsize(self.log)
        except OSError:
            return 0

    def _inspector_failed(self, log_start):
        """The app's line telling that its inspector server did not start, logged since `log_start`."""
        try:
            with open(self.log, errors="replace") as f:
                f.seek(log_start)
                text = f.read()
        except OSError:
            return None
        return next((line.strip() for line in text.splitlines() if self.INSPECTOR_FAILED in line), None)

    def known(self):
        """The app as launched (Known), read once the page has loaded: a pid read later may name
        another process."""
        if self._known is None:
            self._known = Known(self.pid(), self.env["VANTORY_E2E_APP"])
        return self._known

    def _launched_pid(self):
        """The pid the wrapper wrote for this launch (None when it wrote none), to look up what the
        kernel told of it: not to signal, as it may name another process by now."""
        try:
            return self.pid()
        except (OSError, ValueError):
            return None

    def pid(self):
        """The app's process (the wrapper records it as it starts the app)."""
        with open(self.exit_file + ".pid") as f:
            return int(f.read().strip())

    def wait_loaded(self, timeout=60):
        # While the first page is still being set up, WebKit can answer a script with an "unknown
        # error" and no message (seen on a loaded two-core machine): that is the page on its way,
        # so ask again. Any other error, and a page that never loads, fail with the app's log.
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            try:
                state = self.driver.execute("return [document.readyState, typeof window.__vantory];")
            except WebDriverError as e:
                if '"unknown error"' not in str(e):
                    raise AssertionError(self._not_loaded(e)) from e
                last, state = e, None
            except TimeoutError as e:  # the page gave no answer at all: told with where the app stood
                raise AssertionError(f"{self._not_loaded(e)}\n--- its threads:\n{self._stacks()}") from e
            if state == ["complete", "object"]:
                return
            time.sleep(0.2)
        raise AssertionError(self._not_loaded(last or state))

    def _not_loaded(self, last):
        # The driver answers "invalid session id" ("page crash or hang") once the app's process or its
        # connection to the driver is gone, whatever ended it; the exit code tells how.
        return (f"the interface did not load (last: {last}; the app's exit code: "
                f"{how_ended(self.exit_code(timeout=0), self._launched_pid())})\n--- log:\n{self.app_log()[-3000:]}")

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

    # --- the harness: acting as a person does ------------------------------------------------
    def x_window(self, timeout=20):
        """The X window showing the page the driver is on: the app's window whose role is the page's
        window label."""
        label = self.driver.execute("return window.__vantory ? window.__vantory.label : null;")
        if not label:
            raise AssertionError("the driver's page has no window label (window.__vantory.label)")
        return wait_until(lambda: self.desktop.windows_of(self.pid(), label), timeout,
                          f"the app's {label!r} window shown on the screen")[0]

    def _point(self, target, text, timeout, middle=False):
        """A visible point of the control whose hit test is the control, the same on two reads in a
        row (a control still sliding in has moved in between)."""
        what = f"{target!r}" + (f" with the text {text!r}" if text is not None else "")
        deadline = time.monotonic() + timeout
        last = {}
        while True:
            got = self.driver.execute(PRESS_POINT, target, text, False, middle)
            if "x" in got and [got["x"], got["y"], got["rect"]] == [last.get("x"), last.get("y"), last.get("rect")]:
                return got, what
            last = got
            if time.monotonic() >= deadline:
                if got.get("missing"):
                    raise AssertionError(f"no shown, enabled {what} in the page:\n{self.text()[:3000]}")
                if "covered" in got:
                    raise AssertionError(f"{got['what']} ({what}) cannot be pressed: at its middle {got['at']} the "
                                         f"page's hit test finds {got['covered']}"
                                         + ("" if middle else ", and no other point of it is its own"))
                raise AssertionError(f"{what} kept moving: {got}")
            time.sleep(0.05)

    def _pointer_to(self, target, text, timeout, middle=False):
        """Moves the X pointer to a visible point of the control, checked as press says; answers the
        page's point and the screen's."""
        # A window being moved or resized (the popup turning into a full window) can give a page
        # point of the new layout against the X geometry of the old one: the screen point is taken
        # only once it lies inside the window and the window's geometry reads the same twice.
        deadline = time.monotonic() + timeout
        while True:
            point, screen, covered = self._pointer_on(target, text, deadline, middle)
            if not covered:
                return point, screen
            # The page's layout can still move under a pointer just placed (the popup taking its
            # size, a page still coming in): the hit test is asked again until the time is up, and
            # only a control still covered then is told.
            if time.monotonic() >= deadline:
                raise AssertionError(f"with the pointer on {point['what']} at {point['x']:.0f}, {point['y']:.0f} the "
                                     f"page's hit test finds {covered} on top of it")
            time.sleep(0.1)

    def _pointer_on(self, target, text, deadline, middle):
        """One try of _pointer_to: the page's point, the screen's, and what the page's hit test finds
        on top of the control there (None when the control itself)."""
        while True:
            point, what = self._point(target, text, max(0.5, deadline - time.monotonic()), middle)
            wid = self.x_window()
            geometry = self.desktop.origin(wid)
            left, top, width, height = geometry
            # The widget's page is drawn from the bottom of its window, and its view may leave out
            # the window's rows above what it draws (its client points lie that much lower) and the
            # columns after it: its scale is its window's width over the window's in the page's pixels.
            unmanaged = self.desktop.override_redirect(wid)
            across = point.get("outer") if unmanaged else point["width"]
            ratio = width / across if across else 1.0
            below = height - round(point["height"] * ratio) if unmanaged else 0
            sx, sy = left + round(point["x"] * ratio), top + below + round(point["y"] * ratio)
            inside = left <= sx < left + width and top <= sy < top + height
            if inside and self.desktop.origin(wid) == geometry:
                break
            if time.monotonic() >= deadline:
                raise AssertionError(f"{what} at the page's {point['x']:.0f}, {point['y']:.0f} comes to ({sx}, {sy}) on "
                                     f"the screen, outside its window {geometry} (corner, size), or the window kept moving")
            time.sleep(0.1)
        self.desktop.run("xdotool", "mousemove", str(sx), str(sy))
        seen = {}

        # An override-redirect window (the widget, `unmanaged`) has no client for xdotool to name under
        # the pointer: for it, the root's child there (XQueryPointer, through its input shape) is read instead.
        def on_top():
            # A window being raised or put away is on top for a moment: the check waits for it.
            seen["at"] = self.desktop.pointer()
            under = seen["at"][2]
            if unmanaged:
                under = self.desktop.root_child_under_pointer()
                seen["at"] = seen["at"][:2] + (under,)
                return under == wid
            return under == wid or wid in self.desktop.ancestors(under) or under in self.desktop.ancestors(wid)
        try:
            wait_until(on_top, min(max(deadline - time.monotonic(), 0.5), 5), "the app's window under the pointer")
        except AssertionError:
            px, py, under = seen["at"]
            if (px, py) != (sx, sy):
                raise AssertionError(f"the X pointer went to ({px}, {py}), not to ({sx}, {sy}) for {what}") from None
            raise AssertionError(f"at ({sx}, {sy}), where {what} is shown, the X window on top is "
                                 f"{self.desktop.window_name(under)}, not the app's {self.desktop.window_name(wid)}") from None
        args = (point["x"], point["y"] + below / ratio, height / ratio) if unmanaged else (point["x"], point["y"])
        try:
            covered = self.driver.execute(HIT_AT, point["element"], *args)
        except WebDriverError as e:
            # The page drew the control anew (a re-render) after it was found: a control named by its
            # selector is found again, as a person's eye finds it again; an element given is gone.
            if "stale element reference" not in str(e) or not isinstance(target, str):
                raise
            covered = "a new copy of it (the page drew it anew since it was found)"
        return dict(point, what=what), (sx, sy), covered

    def press(self, target, text=None, timeout=10, clicks=1, middle=False, gap_ms=0):
        """An X pointer click (primary button; `clicks` in a row, `gap_ms` apart) on the control
        `target` (a CSS selector, with `text` the one showing or labelled that text; or a WebDriver
        element), once it is shown and enabled: see the module's notes. `middle`: at its middle or not
        at all (where a person aims at a round control). Answers the element.
        On the widget (override-redirect) the clicks come from one xdotool, so the X server stamps
        them `gap_ms` apart even when the machine is busy. On a window the window manager frames,
        each further click goes once the page has had the last one's release: openbox takes every
        press on a client window first (click to focus and raise) and hands it back, and a press
        sent while it still holds the one before can be lost on a busy machine (GTK then hears one
        press and release of two); a click the app never hears proves nothing about it."""
        point, _ = self._pointer_to(target, text, timeout, middle)
        if clicks == 1 or self.desktop.override_redirect(self.x_window()):
            self.desktop.run("xdotool", "click", "--repeat", str(clicks), "--delay", str(gap_ms), "1")
            return point["element"]
        if gap_ms:
            raise AssertionError("gap_ms spaces the clicks on the widget only (one xdotool's time stamps)")
        self.driver.execute(COUNT_RELEASES)
        for n in range(clicks):
            self.desktop.run("xdotool", "click", "1")
            if n + 1 < clicks:
                wait_until(lambda: self.driver.execute("return window.__harnessReleases;") > n, max(timeout, 30),
                           f"the page hearing the release of click {n + 1} of {clicks}", step=0.02)
        return point["element"]

    def hover(self, target, text=None, timeout=10):
        """The X pointer moved onto a visible point of `target` (checked as press checks it), no
        button pressed; answers the element."""
        point, _ = self._pointer_to(target, text, timeout)
        return point["element"]

    def drag(self, target, dx, dy, text=None, steps=12, timeout=10, started=None):
        """A primary press at a visible point of `target` (checked as press checks it), the pointer
        moved (dx, dy) device pixels in `steps` steps, and released; answers the start on the screen.
        `started`: what shows the drag has been taken up (a window following the pointer, say): the
        pointer stays within a pixel of the press, nudged, until it answers true, as a hand waits
        for the window manager to take the window before it moves it."""
        _, (sx, sy) = self._pointer_to(target, text, timeout)
        self.desktop.run("xdotool", "mousedown", "1")
        try:
            if started:
                nudge = [0]

                def taken():
                    nudge[0] ^= 1
                    self.desktop.run("xdotool", "mousemove", str(sx + nudge[0]), str(sy))
                    return started()
                wait_until(taken, timeout, f"the drag of {target!r} taken up")
            for i in range(1, steps + 1):
                self.desktop.run("xdotool", "mousemove", str(sx + dx * i // steps), str(sy + dy * i // steps))
        finally:
            self.desktop.run("xdotool", "mouseup", "1")
        return sx, sy

    def _wait_focus(self, wid, what, timeout=10):
        """Until the X input focus is on the window `wid` (or inside it); else fails naming who holds it."""
        held = [0]

        def focused():
            held[0] = self.desktop.input_focus()
            return held[0] and wid in self.desktop.ancestors(held[0])
        try:
            wait_until(focused, timeout, "the X input focus")
        except AssertionError:
            raise AssertionError(f"the X input focus is on {self.desktop.window_name(held[0])}, not on the app's "
                                 f"window {self.desktop.window_name(wid)} that shows {what}") from None

    def type_into(self, target, text, clear=True, timeout=10):
        """Presses the field `target`, checks the X input focus is on its window and the page's on the
        field, then (clear) selects all it holds and deletes it (Ctrl+A, BackSpace) and types `text`
        with X key events. Answers the element once the field holds `text` (contains it: not clear).

        The keys reach the window the X server gives them to, as a person's do; a script that sets
        the value and sends an input event, or WebDriver's keys, reach the page whichever window
        holds the keyboard and whether the page lets the field take it or not."""
        el = self.press(target, timeout=timeout)
        what = f"the field {target!r}"
        self._wait_focus(self.x_window(), what)
        state = {}

        def page_focus():
            state.update(self.driver.execute(FIELD_STATE, el))
            return state["focused"]
        try:
            wait_until(page_focus, 5, "the field focused")
        except AssertionError:
            raise AssertionError(f"a click on {state.get('what')} left the page's focus on {state.get('active')}") from None
        if clear and state["value"]:
            self.desktop.run("xdotool", "key", "ctrl+a", "BackSpace")
            self._wait_value(el, what, lambda v: v == "", "empty", timeout)
        if text:
            self.desktop.run("xdotool", "type", "--delay", "8", "--", text)
        # A loaded machine's page takes in typed keys many seconds after xdotool sent them (what
        # it holds meanwhile is a clean start of the text): the wait ends as soon as it is whole.
        typed = max(timeout, TYPED_TEXT_S)
        if clear:
            self._wait_value(el, what, lambda v: v == text, repr(text), typed)
        else:
            self._wait_value(el, what, lambda v: text in v, f"holding {text!r}", typed)
        return el

    def _wait_value(self, el, what, ok, want, timeout):
        got = {}

        def holds():
            got.update(self.driver.execute(FIELD_STATE, el))
            return got["value"] is None or ok(got["value"])
        try:
            wait_until(holds, timeout, want)
        except AssertionError:
            raise AssertionError(f"{what} holds {got.get('value')!r}, not {want} (the page's focus is on "
                                 f"{got.get('active')}):\n{self.text()[:2000]}") from None

    def keys(self, *combos, timeout=10):
        """X key presses (xdotool names: "ctrl+k", "Escape", "Return"), one after the other, into the
        focused window, after checking the X input focus is on the driver's window."""
        self._wait_focus(self.x_window(), "the page the keys are for", timeout)
        self.desktop.run("xdotool", "key", *combos)

    def fixture_click(self, target, text=None, timeout=10):
        """A script click (element.click(), no hit test, no pointer, no focus) on the element `target`
        (and `text`) means, once there is one, shown or not. Only where a road sets up its fixture;
        the act a road checks goes through press()."""
        wait_until(lambda: self.driver.execute(FIXTURE_CLICK, target, text, False), timeout,
                   f"an enabled {target!r}" + (f" with the text {text!r}" if text is not None else "") + " to click")

    def shoot(self, name):
        """The screen as NAME.png into $VANTORY_SHOTS (when set), for a person to look at: once the
        page's animations are over (a theme's colours glide in, a panel slides in), two frames after."""
        if not os.environ.get("VANTORY_SHOTS"):
            return
        self.painted()
        self.desktop.shoot(name)

    def painted(self):
        """Once the page the driver is on has ended its animations and drawn two frames since."""
        wait_until(lambda: self.driver.execute(ANIMATIONS_OVER), 15, "the page's animations over")
        self.drawn()

    def drawn(self):
        """Once the page the driver is on has drawn two frames (what it changed before is on them)."""
        self.driver.execute_async("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));")

    def themes(self):
        """Puts the page in the light theme, then the dark one, yielding each's name while it shows;
        back in the light one after."""
        for theme in ("light", "dark"):
            self.driver.execute(EMIT_THEME, theme)
            wait_until(lambda: self.driver.execute("return document.documentElement.dataset.theme;") == theme, 10,
                       f"the {theme} theme")
            yield theme
        self.driver.execute(EMIT_THEME, "light")

    def shoot_light_and_dark(self, name, scroll_to=None):
        """The screen in each theme into $VANTORY_SHOTS (when set), for a person to look at; with
        `scroll_to`, that element scrolled into view first. The theme goes back to light after."""
        if not os.environ.get("VANTORY_SHOTS"):
            return
        if scroll_to:
            self.driver.execute("document.querySelector(arguments[0]).scrollIntoView({block: 'center'});", scroll_to)
        for theme in self.themes():
            self.shoot(f"{name}-{theme}")

    def click_button(self, label, timeout=10):
        """The older suites' set-up click on the enabled button with this label or text (a script
        click, as fixture_click); their roads press their controls instead."""
        wait_until(lambda: self.driver.execute(CLICK_BUTTON, label), timeout, f"an enabled button {label!r}")

    def database(self, db="profile", owner=None):
        """The path of one of this app's databases: "profile" (the profile database of `owner`, or the
        only one there is), "root", or a path."""
        base = os.path.join(self.root, "data", "Vantory")
        if db == "root":
            return os.path.join(base, "vantory.db")
        if db != "profile":
            return db
        if owner:
            return os.path.join(base, "profiles", owner, "data.db")
        found = sorted(glob.glob(os.path.join(base, "profiles", "*", "data.db")))
        if len(found) != 1:
            raise AssertionError(f"not one profile database but {found}: name its owner")
        return found[0]

    def rows(self, sql, params=(), db="profile", owner=None):
        """The rows (dicts) `sql` reads from one of this app's databases, opened read-only."""
        return rows(self.database(db, owner), sql, params)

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
        """The app's exit code once it has ended, looked at until `timeout` s have passed (at least
        once); None while it runs."""
        deadline = time.monotonic() + timeout
        while True:
            if os.path.exists(self.exit_file):
                with open(self.exit_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            if time.monotonic() >= deadline:
                return None
            time.sleep(0.05)

    def _without_session(self):
        """What the app was doing when the driver's session never came: its exit code, its log and,
        while it still runs, where each of its threads stood (a hang at start is told by them)."""
        pid = self._launched_pid()
        code = self.exit_code(timeout=0)
        told = f"the app's exit code: {how_ended(code, pid)}\n--- log:\n{self.app_log()[-3000:]}"
        if code is None and pid is not None:
            told += f"\n--- its threads:\n{self._stacks()}"
        return told

    def _stacks(self):
        """Where each thread of the app and of its web processes stood (gdb), while they still run."""
        pid = self._launched_pid()
        if pid is None or self.exit_code(timeout=0) is not None:
            return "(the app no longer runs)"
        try:
            web = child_processes(pid, "WebKitWebProces")
        except OSError:  # the app went meanwhile
            web = []
        told = []
        for p in [pid, *web]:
            try:
                stacks = subprocess.run(["gdb", "-q", "-batch", "-p", str(p), "-ex", "thread apply all bt 20"],
                                        capture_output=True, text=True, timeout=90).stdout
            except (OSError, subprocess.TimeoutExpired) as e:
                stacks = f"(no stacks: {e})"
            told.append(f"[pid {p}]\n{stacks[-8000:]}")
        return "\n".join(told)

    def app_log(self):
        try:
            with open(self.log) as f:
                return f.read()
        except OSError:
            return ""

    def close(self, wait=True):
        """Ends the app. With `wait` False (a road's tear-down, whose data folder goes next) the
        process is asked to end and left to finish going while the next road makes its device: the
        next launch waits for it (ended_apps_gone), as the session bus's instance name is free only
        once it is gone."""
        with timing.step("app close"):
            self._close(wait)

    def _end_app(self, wait):
        """The app outlives a closed session (closing only hides its window): it is ended by its pid
        so the next launch is not a second instance. An app that quit by itself is waited for too:
        the session bus may still name it. The app is known as it was launched: one that quit long
        ago may have left its pid to another process since."""
        ended = self.exit_code(timeout=0) is not None
        try:
            ending = Ending(self.known(), self.env, self.exit_file, self.env["VANTORY_E2E_APP"])
            if not ended:
                ending.signal(signal.SIGTERM)
            ENDING.append(ending)
        except (OSError, ValueError):
            ending = None
        self._known = None  # a launch made again is another process
        if ending is None:
            remove_exit_files(self.exit_file)
        elif wait:
            ended_apps_gone()

    def _close(self, wait):
        # An app that failed before it was closed (a crash, a kill) is told with its code and log:
        # the driver's commands then only answer "invalid session id".
        code = self.exit_code(timeout=0)
        if code not in (None, 0) and self.driver:
            print(f"the app had ended with exit code {how_ended(code, self._launched_pid())} before it was closed; its log:\n"
                  f"{self.app_log()[-4000:]}", file=sys.stderr)
        if self.driver:
            with timing.step("app close: driver"):
                self.driver.close()
        self._end_app(wait)
        if os.environ.get("VANTORY_E2E_SHOW_LOG"):
            print(self.app_log(), file=sys.stderr)
        if not self.keep_root:
            shutil.rmtree(self.root, ignore_errors=True)

