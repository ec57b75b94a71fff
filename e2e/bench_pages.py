"""Each dashboard page on a heavy year, printed and never asserted: the real app from the
signed-in device with a year of eight-hour days cut into 20-second application rows (about 525,600), the
dashboard shown; for each page an X pointer press on its rail item, and the time from the press
reaching the page (its pointerdown) to two moments: the page's figures in (the page no longer busy,
no aria-busy and no "Loading" line, and its last change to the DOM other than a number counting up:
a text that reads as a number or a duration before and after, or the size held by the box the
numbers count in; nor the day timeline's now line and the untracked stretch ending at it, which move
on as the minute turns, a clock's step whenever the press came) and the page settled (its last change
of any kind, a count-up's last step included), each before a second of quiet. A number that counts up when its page opens takes 400 ms
to reach its value, on top of the figures in.
Before the measured launches, one launch of the last build named (the baseline when there is one) runs
until the seeded history is sent to the cloud, and is not measured: that first sync holds the store for
seconds, and would land on whichever build ran first.
Each launch of the app presses every page twice in order: the first time each page opens after the
launch ("first"), then again with its reads cached ("again"). --rounds launches per build; with
--baseline another build's app runs on the same device (the history seeded once), its launches
interleaved with this build's (the order turning each round), for a before and after under the same
load, and each page's text as the last pass shows it is compared between the builds (the figures on
screen), and between the launches of each build (the app started again on the same data). --texts FILE
writes those texts (JSON, by page) for another run to compare. --calls prints each press's calls to the
backend after it: the command, its arguments, when it was asked and answered after the press, and the
size of the answer's JSON. --unkept empties the store's kept session parts before each measured launch, so
each launch opens the pages as the first launch after an upgrade that added them does (every part made again).

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_pages.py --app build/release/vantory \
         --host build/release/vantory-host --cloud build/release/vantory-cloud [--days 365] [--rounds 3] \
         [--baseline other/build/release]
"""
import difflib
import json
import os
import sqlite3
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_dashboard import open_from_tray, seed_heavy  # noqa: E402
from runner import afternoon_zone, bench_arguments, bench_builds, bench_stage, load_average  # noqa: E402
from signed_in_device import signed_in_device  # noqa: E402
from app_session import wait_until  # noqa: E402
from test_dashboard import page_text  # noqa: E402

# (what the figure is called, the rail control's selector, its text)
PAGES = [("Calendar", ".nl-rail-item", "Calendar"), ("Time reports", ".nl-rail-item", "Analytics"),
         ("Focus & productivity", ".nl-rail-subitem", "Focus & productivity"),
         ("Your rhythm", ".nl-rail-subitem", "Your rhythm"), ("Projects", ".nl-rail-item", "Projects"),
         ("Widget", ".nl-rail-item", "Widget"), ("Leaderboard", ".nl-rail-item", "Leaderboard"),
         ("Dashboard", ".nl-rail-item", "Dashboard")]
# Notes the page's time of the next pointerdown, of every later change to the DOM and of every later
# change that is not a number counting up: a text that is a number or a duration before and after
# ("38m" to "5h 18m"), or the size held by the box the numbers count in (width, height and contain
# in its style, and nothing else of it changed), or the day timeline's now line and the untracked
# stretch ending at it moving on with the minute.
WATCH = """
window.__pressAt = null; window.__lastChange = null; window.__lastFigure = null; window.__lastFigureWhat = null;
addEventListener('pointerdown', () => { window.__pressAt = performance.now(); }, {capture: true, once: true});
if (!window.__changes) {
  const number = (t) => /^[\\d\\s.,:%hms]*\\d[\\d\\s.,:%hms]*$/.test(t || '');
  const texts = (nodes) => [...nodes].every((n) => n.nodeType === Node.TEXT_NODE);
  const joined = (nodes) => [...nodes].map((n) => n.data).join('');
  const rest = (style) => (style || '').split(';').map((d) => d.trim())
    .filter((d) => d && !/^(width|height|contain|box-sizing)\\s*:/.test(d)).join(';');
  const clockwork = (n) => !!(n && n.closest && n.closest('.nl-timeline-now, .nl-timeline-gap.is-trailing'));
  const step = (m) => {
    if (m.type === 'attributes' && clockwork(m.target)) return true;
    if (m.type === 'characterData') return number(m.oldValue) && number(m.target.data);
    if (m.type === 'childList') return m.addedNodes.length > 0 && texts(m.addedNodes) && texts(m.removedNodes)
      && number(joined(m.removedNodes)) && number(joined(m.addedNodes));
    const now = m.target.getAttribute('style');
    return m.attributeName === 'style' && /contain/.test((m.oldValue || '') + (now || '')) && rest(m.oldValue) === rest(now);
  };
  const what = (m) => {
    const node = m.target.nodeType === Node.ELEMENT_NODE ? m.target : m.target.parentElement;
    const name = node ? node.tagName.toLowerCase() + (node.className && typeof node.className === 'string' ? '.' + node.className.split(' ')[0] : '') : '?';
    return `${m.type} ${m.attributeName || ''} in ${name}: ${(node && node.textContent || '').slice(0, 60)}`;
  };
  window.__changes = new MutationObserver((records) => {
    window.__lastChange = performance.now();
    const figures = records.filter((m) => !step(m));
    if (figures.length) {
      window.__lastFigure = window.__lastChange;
      window.__lastFigureWhat = what(figures[figures.length - 1]);
    }
  });
  window.__changes.observe(document.body, {subtree: true, childList: true, attributes: true, characterData: true,
                                          characterDataOldValue: true, attributeOldValue: true});
}
"""
# Notes each message the page posts to the shell: [command, arguments, asked at, answered at, JSON
# characters of the answer] (the prototype's method: the bridge itself is frozen).
CALLS = """
if (!window.__calls) {
  window.__calls = [];
  const handler = window.webkit.messageHandlers.vantory;
  const proto = Object.getPrototypeOf(handler);
  const post = proto.postMessage;
  proto.postMessage = function (text) {
    const asked = performance.now();
    const message = JSON.parse(text);
    const args = JSON.stringify(message.args || {}).slice(0, 120);
    const answer = post.call(this, text);
    answer.then((raw) => window.__calls.push([message.cmd, args, asked, performance.now(), String(raw).length]),
                () => window.__calls.push([message.cmd, args, asked, performance.now(), -1]));
    return answer;
  };
}
window.__calls.length = 0;
// The main thread's stalls: a timer asked for each 10 ms, and each time it came more than 50 ms late.
window.__stalls = [];
if (!window.__stallTimer) {
  let last = performance.now();
  window.__stallTimer = setInterval(() => {
    const now = performance.now();
    if (now - last > 60) window.__stalls.push([last, now]);
    last = now;
  }, 10);
}
"""
# [pressed at, last change at, last figure change at, now, busy]: busy while anything in the page says
# it is loading.
STATE = """
const content = document.querySelector('.nl-page-content') || document.body;
const busy = !!content.querySelector('[aria-busy="true"], .nl-pending, .cal-table-loading')
  || /Loading/.test(content.innerText || '');
return [window.__pressAt, window.__lastChange, window.__lastFigure, performance.now(), busy];
"""


# What the page shows, its figures included.
PAGE_TEXT = "return (document.querySelector('.nl-page-content') || document.body).innerText;"


def time_page(app, selector, text, calls=False):
    """(press to figures in, press to settled) in ms."""
    app.driver.execute(WATCH)
    if calls:
        app.driver.execute(CALLS)
    app.press(selector, text)

    def shown():
        pressed, changed, figure, now, busy = app.driver.execute(STATE)
        if pressed is None or busy:
            return None
        if changed is None or changed <= pressed:
            # Nothing changed since the press: the page was already there, once a second and a half
            # has passed without a change (not the moment before the new page's first change).
            return (0.0, 0.0) if now - pressed >= 1500 else None
        if now - changed < 1000:
            return None
        return (max(0.0, (figure or pressed) - pressed), changed - pressed)
    return wait_until(shown, 120, f"the page behind {text!r} shown", step=0.05)


def compare_page_texts(mine, theirs):
    """Prints for each page whether this build shows the baseline's text (its figures), else the difference."""
    for name, text in mine.items():
        was = theirs.get(name)
        if was is None:
            continue
        if was == text:
            print(f"  {name}: the same text in both builds ({len(text)} characters)")
        else:
            diff = difflib.unified_diff(was.splitlines(), text.splitlines(), "baseline", "this build", lineterm="")
            print(f"  {name}: the text differs between the builds:\n    " + "\n    ".join(list(diff)[:40]))


def print_calls(app):
    """The calls to the backend since the press, by the page's clock from the press."""
    pressed, made, stalls, what = app.driver.execute(
        "return [window.__pressAt, window.__calls.slice(), window.__stalls.slice(), window.__lastFigureWhat];")
    print(f"      the last change to the figures: {what}")
    if stalls:
        print("      the main thread held: " + ", ".join(f"{a - pressed:.0f} → {b - pressed:.0f} ms" for a, b in stalls))
    for cmd, args, asked, answered, size in sorted(made, key=lambda c: c[2]):
        if cmd.startswith("plugin:"):
            continue
        print(f"      {asked - pressed:7.0f} → {answered - pressed:7.0f} ms  {answered - asked:5.0f} ms "
              f"{size:>9,} ch  {cmd} {args}")


def pass_pages(app, build, run, figures, texts, launches, load_at, calls=False, only=None):
    for name, selector, text in PAGES:
        if only and name not in only and text not in only:
            continue
        if selector == ".nl-rail-subitem":
            # A sub-page's link shows while its section is open.
            wait_until(lambda: app.driver.execute(
                "return [...document.querySelectorAll('.nl-rail-subitem')].length > 0;"), 30, "the sub-pages")
        figure, settled = time_page(app, selector, text, calls)
        figures.setdefault((build, run, name), []).append((figure, settled))
        texts[(build, name)] = app.driver.execute(PAGE_TEXT)  # the last pass's: every read done
        if run == "again":
            launches.setdefault((build, name), []).append(texts[(build, name)])
        print(f"  {build}, {run}, load {load_at():.1f}: press on {text!r} to {name}: figures in {figure:.0f} ms, "
              f"settled {settled:.0f} ms", flush=True)
        if calls:
            print_calls(app)


def unsent(db):
    """The sync outbox's events not yet sent to the cloud (the seeded sessions, on the first launch)."""
    with sqlite3.connect(db) as con:
        return con.execute("SELECT COUNT(*) FROM sync_outbox WHERE status IN ('pending', 'syncing')").fetchone()[0]


def settle_sync(device, desktop, app_bin, db):
    """A launch before the measured ones, ended once the seeded history is sent: its sync holds the
    store for seconds, so whichever build ran first would be measured with it."""
    app = device.launch(desktop, app_bin, env={"TZ": os.environ["TZ"]})
    try:
        wait_until(lambda: "Total hours today" in page_text(app), 120, "the tracker window")
        left = unsent(db)
        wait_until(lambda: unsent(db) == 0, 300, "the seeded history sent to the cloud")
        print(f"a first launch sent the seeded history ({left} events unsent at its start), load "
              f"{os.getloadavg()[0]:.1f}", flush=True)
    finally:
        app.close()


def compare_launches(launches):
    """Prints for each build and page whether every launch showed the same text (the app started again on the
    same data), else how the first launch's and a later one's differ."""
    for (build, name), seen in sorted(launches.items()):
        if len(seen) < 2:
            continue
        other = next((t for t in seen[1:] if t != seen[0]), None)
        if other is None:
            print(f"  {build}, {name}: the same text in all {len(seen)} launches")
        else:
            diff = difflib.unified_diff(seen[0].splitlines(), other.splitlines(), "first launch", "later launch", lineterm="")
            print(f"  {build}, {name}: the text differs between launches:\n    " + "\n    ".join(list(diff)[:20]))


def drop_kept_parts(db):
    """Empties the kept session parts, as a store has none before the upgrade that adds them."""
    with sqlite3.connect(db) as con:
        return con.execute("DELETE FROM session_summaries").rowcount


def run(builds, desktop, cloud, host, days, rounds, figures, texts, launches, calls=False, only=None, unkept=False):
    device = signed_in_device(cloud, host, desktop.env)
    try:
        env = dict(device.env(desktop), TZ=os.environ["TZ"])
        db = os.path.join(device.root, "data", "Vantory", "profiles", device.user_id, "data.db")
        rows = seed_heavy(host, env, db, days)
        print(f"{rows} application rows seeded, load {os.getloadavg()[0]:.1f}", flush=True)
        settle_sync(device, desktop, builds[-1][1], db)
        for round_ in range(rounds):
            # The order of the builds turns each round, so neither always runs on a warmer machine.
            for build, app_bin in builds[round_ % len(builds):] + builds[:round_ % len(builds)]:
                if unkept:
                    print(f"{drop_kept_parts(db)} kept session parts dropped before the launch", flush=True)
                app = device.launch(desktop, app_bin, env={"TZ": os.environ["TZ"]})
                try:
                    wait_until(lambda: "Total hours today" in page_text(app), 120, "the tracker window")
                    open_from_tray(desktop, app, set(app.driver.window_handles()))
                    print(f"== round {round_ + 1}, {build} ({app_bin}), load {os.getloadavg()[0]:.1f} ==", flush=True)
                    for pass_ in ("first", "again"):
                        pass_pages(app, build, pass_, figures, texts, launches, lambda: os.getloadavg()[0], calls, only)
                finally:
                    app.close()
    finally:
        device.remove()


def spread(values):
    return f"{min(values):.0f} / {statistics.median(values):.0f} / {max(values):.0f}"


def main():
    parser = bench_arguments(__doc__, baseline=True)
    parser.add_argument("--days", type=int, default=365, help="days of the heavy history")
    parser.add_argument("--rounds", type=int, default=3, help="launches of each build, each pressing every page twice")
    parser.add_argument("--texts", help="a file for each page's text as this build shows it (JSON)")
    parser.add_argument("--calls", action="store_true", help="print each press's calls to the backend")
    parser.add_argument("--unkept", action="store_true",
                        help="empty the kept session parts before each measured launch (the first launch after the upgrade)")
    parser.add_argument("--pages", help="only these pages, by figure or rail name, comma-separated (the sub-pages' "
                        "section opened by its page before them)")
    args = parser.parse_args()
    stage = bench_stage("the dashboard pages' figures", __file__, args.cloud)
    if stage is None:
        return 0
    os.environ["TZ"] = afternoon_zone()
    time.tzset()
    builds = bench_builds(args)
    figures = {}
    texts = {}
    launches = {}
    with stage:
        print(f"load average at the start: {load_average()}")
        run(builds, stage.desktop, stage.cloud, os.path.abspath(args.host), args.days, args.rounds, figures, texts, launches, args.calls,
            set(args.pages.split(",")) if args.pages else None, args.unkept)
        print(f"load average at the end: {load_average()}")
    print("press to figures in | press to settled, ms (min / median / max):")
    order = [name for name, _, _ in PAGES]
    for (build, pass_, name), values in sorted(figures.items(), key=lambda kv: (order.index(kv[0][2]), kv[0][1] != "first", kv[0][0])):
        print(f"{build}: {name}, {pass_} open, {len(values)} presses: figures in {spread([v[0] for v in values])}"
              f" | settled {spread([v[1] for v in values])}")
    compare_launches(launches)
    if args.texts:
        with open(args.texts, "w") as f:
            json.dump({name: text for (build, name), text in texts.items() if build == "this build"}, f)
    if args.baseline:
        compare_page_texts({name: t for (b, name), t in texts.items() if b == "this build"},
                           {name: t for (b, name), t in texts.items() if b == "baseline"})
    return 0


if __name__ == "__main__":
    sys.exit(main())
