"""Each dashboard page on a heavy year, printed and never asserted: the real app from the signed-in
device with a year of eight-hour days cut into 20-second application rows (about 525,600), the
dashboard shown; for each page an X pointer press on its rail item, and the time from the press
reaching the page (its pointerdown) to the page's figures shown: the page no longer busy (no
aria-busy, no "Loading" line) and its last change to the DOM before a second of quiet. Each page is
pressed --rounds times (the order kept, the dashboard's home between rounds); min / median / max.
With --baseline another build's app runs the same pages in turn, for a before and after in one run,
and each page's text as the last round shows it is compared between the builds (the figures on
screen). --texts FILE writes those texts (JSON, by page) for another run to compare.

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_pages.py --app build/release/vantory \
         --host build/release/vantory-host --cloud build/release/vantory-cloud [--days 365] [--rounds 3] \
         [--baseline other/build/release]
"""
import difflib
import json
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_dashboard import open_from_tray, seed_heavy  # noqa: E402
from runner import bench_arguments, bench_builds, bench_stage, load_average  # noqa: E402
from signed_in_device import signed_in_device  # noqa: E402
from app_session import wait_until  # noqa: E402
from test_dashboard import afternoon_zone, page_text  # noqa: E402

# (what the figure is called, the rail control's selector, its text)
PAGES = [("Calendar", ".nl-rail-item", "Calendar"), ("Time reports", ".nl-rail-item", "Analytics"),
         ("Focus & productivity", ".nl-rail-subitem", "Focus & productivity"),
         ("Your rhythm", ".nl-rail-subitem", "Your rhythm"), ("Projects", ".nl-rail-item", "Projects"),
         ("Widget", ".nl-rail-item", "Widget"), ("Leaderboard", ".nl-rail-item", "Leaderboard"),
         ("Dashboard", ".nl-rail-item", "Dashboard")]
# Notes the page's time of the next pointerdown and of every later change to the DOM.
WATCH = """
window.__pressAt = null; window.__lastChange = null;
addEventListener('pointerdown', () => { window.__pressAt = performance.now(); }, {capture: true, once: true});
if (!window.__changes) {
  window.__changes = new MutationObserver(() => { window.__lastChange = performance.now(); });
  window.__changes.observe(document.body, {subtree: true, childList: true, attributes: true, characterData: true});
}
"""
# [pressed at, last change at, now, busy]: busy while anything in the page says it is loading.
STATE = """
const content = document.querySelector('.nl-page-content') || document.body;
const busy = !!content.querySelector('[aria-busy="true"], .nl-pending, .cal-table-loading')
  || /Loading/.test(content.innerText || '');
return [window.__pressAt, window.__lastChange, performance.now(), busy];
"""


# What the page shows, its figures included.
PAGE_TEXT = "return (document.querySelector('.nl-page-content') || document.body).innerText;"


def time_page(app, selector, text):
    app.driver.execute(WATCH)
    app.press(selector, text)

    def shown():
        pressed, changed, now, busy = app.driver.execute(STATE)
        if pressed is None or busy:
            return None
        if changed is None or changed <= pressed:
            # Nothing changed since the press: the page was already there, once a second and a half
            # has passed without a change (not the moment before the new page's first change).
            return [0.0] if now - pressed >= 1500 else None
        if now - changed < 1000:
            return None
        return [changed - pressed]
    return wait_until(shown, 120, f"the page behind {text!r} shown", step=0.05)[0]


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


def run(build, app_bin, desktop, cloud, host, days, rounds, figures, texts):
    device = signed_in_device(cloud, host, desktop.env)
    app = None
    try:
        env = dict(device.env(desktop), TZ=os.environ["TZ"])
        db = os.path.join(device.root, "data", "Vantory", "profiles", device.user_id, "data.db")
        rows = seed_heavy(host, env, db, days)
        app = device.launch(desktop, app_bin, env={"TZ": os.environ["TZ"]})
        wait_until(lambda: "Total hours today" in page_text(app), 120, "the tracker window")
        open_from_tray(desktop, app, set(app.driver.window_handles()))
        print(f"== {build} ({app_bin}), {rows} application rows, load {os.getloadavg()[0]:.1f} ==", flush=True)
        for round_ in range(rounds):
            for name, selector, text in PAGES:
                if selector == ".nl-rail-subitem":
                    # A sub-page's link shows while its section is open.
                    wait_until(lambda: app.driver.execute(
                        "return [...document.querySelectorAll('.nl-rail-subitem')].length > 0;"), 30, "the sub-pages")
                ms = time_page(app, selector, text)
                figures.setdefault((build, name), []).append(ms)
                texts[(build, name)] = app.driver.execute(PAGE_TEXT)  # the last round's: every read done
                print(f"  {build}, round {round_ + 1}, load {os.getloadavg()[0]:.1f}: press on {text!r} to "
                      f"{name} shown: {ms:.0f} ms", flush=True)
    finally:
        if app:
            app.close()
        device.remove()


def main():
    parser = bench_arguments(__doc__, baseline=True)
    parser.add_argument("--days", type=int, default=365, help="days of the heavy history")
    parser.add_argument("--rounds", type=int, default=3, help="presses of each page per build")
    parser.add_argument("--texts", help="a file for each page's text as this build shows it (JSON)")
    args = parser.parse_args()
    stage = bench_stage("the dashboard pages' figures", __file__, args.cloud)
    if stage is None:
        return 0
    os.environ["TZ"] = afternoon_zone()
    time.tzset()
    builds = bench_builds(args)
    figures = {}
    texts = {}
    with stage:
        print(f"load average at the start: {load_average()}")
        for build, app_bin in builds:
            run(build, app_bin, stage.desktop, stage.cloud, os.path.abspath(args.host), args.days, args.rounds, figures,
                texts)
        print(f"load average at the end: {load_average()}")
    for (build, name), values in figures.items():
        print(f"{build}: press to {name} shown, {len(values)} presses: {min(values):.0f} / "
              f"{statistics.median(values):.0f} / {max(values):.0f} ms (min / median / max)")
    if args.texts:
        with open(args.texts, "w") as f:
            json.dump({name: text for (build, name), text in texts.items() if build == "this build"}, f)
    if args.baseline:
        compare_page_texts({name: t for (b, name), t in texts.items() if b == "this build"},
                           {name: t for (b, name), t in texts.items() if b == "baseline"})
    return 0


if __name__ == "__main__":
    sys.exit(main())
