"""Dashboard window figures, printed and never asserted, in the real app from the
signed-in device: "Open dashboard" in the tray to a filled home page, first
(the window is made) and again (the window is reused), and to the week's
figures drawn, on a typical device (today's three sessions and a week of half
hours) and on a heavy month (about 1,430 application rows a day); where the first opening spends its time (the
tray call, the window's making, the page's code, the shell, the home page's
reads); the week's two big reads through the bridge, and the home page's reads
of usage as it made them before the store's active hours and as it makes them
now; the CPU of the app and its web processes with the dashboard shown, idle
and tracking, with the widget as the device has it (on, so lit while tracking) and switched
off, each process's share beside the sum. With --baseline another build's app runs the same
figures in turn (the order turns with each device), for a before and after in one run.

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_dashboard.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud [--heavy-days 30] [--cpu-seconds 30] \
         [--baseline other/build/release]
"""
import os
import sqlite3
import sys
import threading
import time
import uuid
from datetime import datetime, timedelta

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import WIDGET_PREFS, wait_until  # noqa: E402
from bench_desktop import cpu_over, memory_kib, name_of, private_kib, process_tree  # noqa: E402
from runner import afternoon_zone, bench_arguments, bench_builds, bench_stage  # noqa: E402
from signed_in_device import host_calls, signed_in_device  # noqa: E402
from test_dashboard import page_text, utc  # noqa: E402

# The home page is filled when its total and its allocation legend are drawn.
FILLED = """
const filled = (document.body.textContent || '').includes('Total tracked')
  && !!document.querySelector('.nl-home .nl-allocation .nl-legend .dot');
return [filled, performance.now(), performance.timeOrigin];
"""
# The week's figures are drawn when the peak hours name their hours (the filled home above
# may still show the frame's totals before the week's records have come).
WEEK_DRAWN = """
const strong = [...document.querySelectorAll('.nl-home .nl-insight strong')].map((s) => s.textContent || '');
return [strong.length > 1 && strong[1] !== 'Still taking shape', performance.now(), performance.timeOrigin];
"""
# What the window shows now, by the page's clock.
STAGE = """
const root = document.getElementById('root');
const text = (document.body.textContent || '').trim();
const stage = !root || !root.children.length ? 'an empty page'
  : document.querySelector('.nl-home .nl-allocation .nl-legend .dot') && text.includes('Total tracked') ? 'the filled home'
  : document.querySelector('.nl-home') ? 'the home page, filling'
  : document.querySelector('.nl-shell') ? 'the frame, its page loading'
  : 'the start-up canvas';
return [stage + (document.visibilityState === 'visible' ? ', window shown' : ', window hidden'), performance.now(),
        performance.timeOrigin, innerWidth + ' x ' + innerHeight];
"""
# What the page's own timings say about its first load.
TIMINGS = """
const nav = performance.getEntriesByType('navigation')[0] || {};
const paint = performance.getEntriesByType('paint').map((p) => [p.name, p.startTime]);
const marks = performance.getEntriesByType('mark').map((m) => [m.name, m.startTime]);
return {domContentLoaded: nav.domContentLoadedEventEnd || null, load: nav.loadEventEnd || null,
        paint, marks};
"""
# Reads through the bridge, each timed in the page: [command, arguments] pairs; a command the
# build does not have is noted with its error.
READS = """
const [reads, done] = arguments;
(async () => {
  const user = await window.__vantory.invoke('get_current_user', {});
  const out = [];
  for (const [cmd, args] of reads) {
    const t0 = performance.now();
    try {
      const rows = await window.__vantory.invoke(cmd, {userId: user.id, ...args});
      const count = Array.isArray(rows) ? rows.length : rows && Array.isArray(rows.rows) ? rows.rows.length : -1;
      out.push([cmd, args, performance.now() - t0, count, JSON.stringify(rows).length]);
    } catch (e) {
      out.push([cmd, args, performance.now() - t0, -1, 0, String(e)]);
    }
  }
  done(out);
})().catch((e) => done(String(e)));
"""
APPS = ["Code", "Terminal", "Firefox", "Slack", "Figma", "Notes", "Mail", "Calendar", "Docs", "Sheets", "Zoom", "Music"]


def seed_typical(host, env, db):
    alpha, ops = host_calls(host, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"}),
                                        ("create_project_local", {"name": "+Ops", "color": "#3B82F6"})])
    day = datetime.now().astimezone().replace(hour=0, minute=0, second=0, microsecond=0)
    spans = [(alpha["id"], day.replace(hour=9), 3600), (ops["id"], day.replace(hour=10, minute=30), 2700),
             (alpha["id"], day.replace(hour=11, minute=30), 40)]
    spans += [(alpha["id"], (day - timedelta(days=b)).replace(hour=10), 1800) for b in range(1, 8)]
    entries(host, env, db, spans)
    return 0


def seed_heavy(host, env, db, days):
    """Eight hours a day in two entries, cut into 20-second application rows (about 1,430 a day)."""
    project = host_calls(host, env, [("create_project_local", {"name": "Alpha", "color": "#EF4444"})])[0]["id"]
    today = datetime.now().astimezone().replace(hour=0, minute=0, second=0, microsecond=0)
    spans = []
    for back in range(days):
        day = today - timedelta(days=back)
        spans += [(project, day.replace(hour=4), 4 * 3600), (project, day.replace(hour=8, minute=30), 4 * 3600)]
    ids = entries(host, env, db, spans)
    host_calls(host, env, [("insert_app_entry_local", {
        "timeEntryId": ids[0], "appName": "Code", "startTime": utc(spans[0][1]),
        "endTime": utc(spans[0][1] + timedelta(seconds=20)), "duration": 20, "productiveTime": 20, "idleTime": 0,
        "breakTime": 0, "projectId": project})])
    with sqlite3.connect(db) as con:
        con.row_factory = sqlite3.Row
        template = dict(con.execute("SELECT * FROM app_entries WHERE time_entry_id = ?", (ids[0],)).fetchone())
        cols = list(template)
        rows = []
        for entry_id, start, seconds in zip(ids, (s[1] for s in spans), (s[2] for s in spans)):
            for n in range(seconds // 20):
                at = start + timedelta(seconds=20 * n)
                row = dict(template, id=str(uuid.uuid4()), time_entry_id=entry_id, app_name=APPS[(n // 7) % len(APPS)],
                           start_time=utc(at), end_time=utc(at + timedelta(seconds=20)))
                rows.append([row[c] for c in cols])
        con.execute("DELETE FROM app_entries WHERE id = ?", (template["id"],))
        con.executemany(f"INSERT INTO app_entries ({', '.join(cols)}) VALUES ({', '.join('?' * len(cols))})", rows)
        # A history this long has been synced long ago.
        con.execute("UPDATE sync_outbox SET status = 'synced' WHERE entity_type = 'app_entry'")
    return len(rows)


def entries(host, env, db, spans):
    made = host_calls(host, env, [("create_time_entry_local", {"projectId": p, "startTime": utc(s)}) for p, s, _ in spans])
    host_calls(host, env, [("update_time_entry_local", {
        "id": row["id"], "endTime": utc(s + timedelta(seconds=secs)), "duration": secs, "productiveTime": secs,
        "idleTime": 0, "breakTime": 0, "status": "FINALIZED", "isActive": False}) for row, (_, s, secs) in zip(made, spans)])
    with sqlite3.connect(db) as con:
        con.executemany("UPDATE time_entries SET date_local = ? WHERE id = ?",
                        [(s.strftime("%Y-%m-%d"), row["id"]) for row, (_, s, _) in zip(made, spans)])
    return [row["id"] for row in made]


def watch_visible(desktop, seen):
    """Notes the wall time at which the dashboard's X window first shows."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline and "visible" not in seen:
        if desktop.windows_named("Vantory Dashboard"):
            seen["visible"] = time.time()
        time.sleep(0.02)


def open_from_tray(desktop, app, before, dash=None):
    """Clicks "Open dashboard"; the wall times of the click, of the window showing and of the filled home."""
    seen = {}
    watcher = threading.Thread(target=watch_visible, args=(desktop, seen))
    clicked = time.time()
    watcher.start()
    app.tray.click("Open dashboard")
    seen["tray_call"] = time.time() - clicked
    if before is not None:
        app.switch_to_new_window(before, timeout=60, label="dashboard")
    else:
        app.driver.switch_to(dash)
    stages = []

    def filled():
        stage, now, origin, size = app.driver.execute(STAGE)
        if not stages or stages[-1][:2] != (stage, size):
            stages.append((stage, size, now))
            if stage == "the filled home, window shown":
                seen.setdefault("filled_shown", (origin + now) / 1000)
                seen["filled_full"] = (origin + now) / 1000
        return stage.startswith('the filled home') and (True, now, origin)
    got = wait_until(filled, 180, "a filled home", step=0.02)
    week = wait_until(lambda: (lambda r: r if r[0] else None)(app.driver.execute(WEEK_DRAWN)), 180,
                      "the week's figures", step=0.02)
    seen["week"] = (week[2] + week[1]) / 1000
    # Followed on until the window shows.
    wait_until(lambda: filled() and stages[-1][0].endswith('shown'), 30, "the window shown", step=0.02)
    # The window manager may size a window it maps maximized a moment later: followed until
    # its size has held for a second.
    held = time.monotonic()
    while time.monotonic() - held < 1.0:
        count = len(stages)
        filled()
        if len(stages) != count:
            held = time.monotonic()
        time.sleep(0.01)
    seen["stages"] = stages
    watcher.join()
    seen["filled"] = (got[2] + got[1]) / 1000
    seen["origin"] = got[2] / 1000
    seen["since_origin"] = got[1]
    return clicked, seen


def home_reads(app):
    """The home page mounted again with its entries announced changed; then its big reads one by one."""
    app.driver.execute("window.dispatchEvent(new CustomEvent('newlook:navigate', {detail: 'widget'}));")
    for kind in ("time-entries", "workbook-notes", "projects"):
        app.driver.execute("window.__vantory.emit('vantory:data-changed', {kind: arguments[0]});", kind)
    started = app.driver.execute("return performance.now();")
    app.driver.execute("window.dispatchEvent(new CustomEvent('newlook:navigate', {detail: 'dashboard'}));")
    got = wait_until(lambda: (lambda r: r if r[0] else None)(app.driver.execute(FILLED)), 120, "a filled home",
                     step=0.02)
    day = lambda n: str(datetime.now().date() + timedelta(days=n))  # noqa: E731
    week = [("get_time_entries_range_local", {"startDate": day(-7), "endDate": day(1)}),
            ("get_app_entries_range_local", {"projectId": None, "startDate": day(-7), "endDate": day(1)})]
    # The home page's reads of usage: before, the week's records read every segment of the days
    # before yesterday (and the day either side), of yesterday and today (and the day either
    # side) and today's rows for the timeline; now the days before yesterday are the store's
    # active hours, and the rows of yesterday and today (and the day either side), today's
    # among them, come in the lean read; beside them, the full rows of those days.
    before = [("get_app_entries_range_local", {"startDate": day(-7), "endDate": day(-1)}),
              ("get_app_entries_range_local", {"startDate": day(-2), "endDate": day(1)}),
              ("get_app_entries_range_local", {"startDate": day(0), "endDate": day(0)})]
    now = [("get_active_hours_local", {"startDate": day(-6), "endDate": day(-2), "nowMs": time.time() * 1000}),
           ("get_usage_rows_local", {"startDate": day(-2), "endDate": day(1)})]
    full = [("get_app_entries_range_local", {"startDate": day(-2), "endDate": day(1)})]
    reads = {}
    for name, batch in (("week", week), ("before", before), ("now", now), ("full", full)):
        reads[name] = app.driver.execute_async(READS, [list(r) for r in batch], timeout=120)
    return got[1] - started, reads


def process_label(pid, app_root):
    return "app" if pid == app_root else name_of(pid).replace("WebKitWebProces", "web").replace("WebKitNetworkPr", "network")


def print_memory(app, label):
    """The PSS of the app's processes, in all and by process, and their private pages
    (what PSS comes to less the shares of libraries that other programs map too)."""
    pid = app.pid()
    each, own = {}, {}
    for p in process_tree(pid):
        name = process_label(p, pid)
        each[name] = each.get(name, 0) + memory_kib(p)[0] / 1024
        own[name] = own.get(name, 0) + private_kib(p) / 1024
    print(f"memory with {label}: PSS {sum(each.values()):.1f} MiB over all processes "
          f"({', '.join(f'{name} {mib:.1f}' for name, mib in sorted(each.items()))}); "
          f"private {sum(own.values()):.1f} MiB ({', '.join(f'{name} {mib:.1f}' for name, mib in sorted(own.items()))})")


def cpu_share(app, seconds):
    """The app's and its web processes' CPU over `seconds`, as a percentage of one core: the sum
    and each process's, by name."""
    pid = app.pid()
    used, by_pid = cpu_over(pid, seconds)
    each = {}
    for p, spent in by_pid.items():
        name = process_label(p, pid)
        each[name] = each.get(name, 0) + 100 * spent / seconds
    return 100 * used / seconds, each


def widget_on_x(desktop):
    """Whether a widget window (WM_WINDOW_ROLE "mini") is mapped on X."""
    return any('"mini"' in desktop.run("xprop", "-id", str(w), "WM_WINDOW_ROLE", check=False)
               for w in desktop.windows_named("Vantory"))


def set_widget(app, desktop, enabled):
    """Switches the widget and waits until X shows it so (the window mapped, or gone): a figure
    "widget off" is never taken with the widget still painting. The shell's own answer
    (`is_visible`) is not waited for: it still says "visible" for a widget put away."""
    app.driver.execute(WIDGET_PREFS, enabled)
    wait_until(lambda: widget_on_x(desktop) == enabled, 90, f"the widget {'shown' if enabled else 'gone'} on X", step=0.2)
    time.sleep(2)  # the widget's window settles (drawn, or its web process idle)


RENDERS = "return (window.__vantoryRenders || {provider: 0}).provider;"


def provider_renders(app, windows):
    """How many times each window's tracking provider has rendered so far, by name; the driver
    is left on the last window named."""
    counts = {}
    for name, handle in windows.items():
        app.driver.switch_to(handle)
        counts[name] = app.driver.execute(RENDERS)
    return counts


def print_cpu(label, seconds, share, each):
    parts = ", ".join(f"{name} {pct:.1f}" for name, pct in sorted(each.items()))
    print(f"CPU with the dashboard shown, {label}, {seconds} s: {share:.1f} % of one core ({parts})")


def run(label, desktop, cloud, host, build, app_bin, seed, cpu_seconds):
    device = app = None
    try:
        device = signed_in_device(cloud, host, desktop.env)
        zone = afternoon_zone()
        os.environ["TZ"] = zone
        time.tzset()
        env = dict(device.env(desktop), TZ=zone)
        db = os.path.join(device.root, "data", "Vantory", "profiles", device.user_id, "data.db")
        rows = seed(host, env, db)
        app = device.launch(desktop, app_bin, env={"TZ": zone})
        wait_until(lambda: "Total hours today" in page_text(app), 120, "the tracker window")
        main = app.driver.cmd("GET", "/window")
        time.sleep(5)  # the tracker window's own start-up settles before the figure
        clicked, seen = open_from_tray(desktop, app, set(app.driver.window_handles()))
        dash = app.driver.cmd("GET", "/window")
        t = app.driver.execute(TIMINGS)
        ms = lambda a, b: f"{(a - b) * 1000:.0f} ms"  # noqa: E731
        print(f"\n== {label} ({rows} application rows), {build} ({app_bin}), load {os.getloadavg()[0]:.1f} ==")
        print(f"first \"Open dashboard\" to a filled home: {ms(seen['filled'], clicked)}")
        print(f"first \"Open dashboard\" to the week's figures (the peak hours named): {ms(seen['week'], clicked)}")
        print(f"  the tray's D-Bus call returned after {seen['tray_call'] * 1000:.0f} ms")
        print(f"  the click to the dashboard page's start (window made, navigation): {ms(seen['origin'], clicked)}")
        print(f"  page start to DOMContentLoaded {t['domContentLoaded'] or 0:.0f} ms, to load {t['load'] or 0:.0f} ms")
        for name, at in t["paint"] + t["marks"]:
            print(f"  page start to {name}: {at:.0f} ms")
        for stage, size, at in seen["stages"]:
            print(f"  page start to {stage}, {size} (first seen by the driver): {at:.0f} ms")
        if "visible" in seen:
            print(f"  the click to the window showing on X: {ms(seen['visible'], clicked)}")
        if "filled_shown" in seen:
            print(f"first \"Open dashboard\" to the filled home seen in the shown window: "
                  f"{ms(seen['filled_shown'], clicked)}; at its full size: {ms(seen['filled_full'], clicked)}")
        loaded = [line for line in app.app_log().splitlines() if "window dashboard loaded" in line]
        if loaded:
            print(f"  shell: {loaded[0].strip()}")
        print_memory(app, "the windows shown, after the first opening")
        took, reads = home_reads(app)
        print(f"home mounted again after a change announcement: filled after {took:.0f} ms")
        def show(batch, label):
            if not isinstance(batch, list):
                print(f"  {label}: {batch}")
                return
            rows = size = 0
            for cmd, args, dur, count, got, *error in batch:
                days = f"{args.get('startDate')}..{args.get('endDate')}"
                if error:
                    print(f"  {label}: {cmd} {days}: not in this build ({error[0][:80]})")
                    continue
                print(f"  {label}: {cmd} {days}: {dur:.0f} ms, {count} rows, {got / 1e6:.2f} MB of JSON")
                rows, size = rows + max(count, 0), size + got
            print(f"  {label}, in all: {rows} rows, {size / 1e6:.2f} MB of JSON")
        show(reads["week"], "the week and a day either side")
        show(reads["before"], "the home page's usage reads before")
        show(reads["now"], "the home page's usage reads now")
        show(reads["full"], "the same days' full rows")
        # Hidden and shown again: the window is reused.
        app.driver.invoke("plugin:window|hide", {"label": "dashboard"})
        wait_until(lambda: not desktop.windows_named("Vantory Dashboard"), 20, "the dashboard hidden")
        app.driver.switch_to(main)
        clicked, seen = open_from_tray(desktop, app, None, dash)
        if "visible" in seen:
            print(f"again (window reused): the click to the window showing on X: {ms(seen['visible'], clicked)}")
        # At rest, then tracking; the widget as the device has it, and switched off.
        widget = "widget on" if widget_on_x(desktop) else "widget off"
        popup = app.driver.invoke("plugin:window|is_visible", {"label": "main"})
        print(f"(the tracker popup is {'shown' if popup else 'hidden'} beside the dashboard in the figures below)")
        print_cpu(f"not tracking, {widget}", cpu_seconds, *cpu_share(app, cpu_seconds))
        print_memory(app, f"the popup, the dashboard{' and the widget' if widget == 'widget on' else ''} shown, "
                     "after the week's reads above")
        if widget == "widget on":
            set_widget(app, desktop, False)
            print_cpu("not tracking, widget off", cpu_seconds, *cpu_share(app, cpu_seconds))
        app.driver.execute("window.__vantory.emitTo('main', 'tracking:request-toggle', {source: 'dashboard'});")
        wait_until(lambda: app.driver.execute(
            "return (document.body.textContent || '').includes('Active session');"), 30, "tracking in the rail")
        time.sleep(3)  # the start's own reads and redraws settle
        set_widget(app, desktop, False)  # checked again: the start must not have brought it back
        windows = {"the tracker window": main, "the dashboard": dash}
        before = provider_renders(app, windows)
        print_cpu("tracking, widget off", cpu_seconds, *cpu_share(app, cpu_seconds))
        after = provider_renders(app, windows)
        print("  tracking providers' renders a second over that figure: " +
              ", ".join(f"{name} {(after[name] - before[name]) / cpu_seconds:.2f}" for name in windows))
        set_widget(app, desktop, True)
        print_cpu("tracking, widget on (lit)", cpu_seconds, *cpu_share(app, cpu_seconds))
    finally:
        if app:
            app.close()
        if device:
            device.remove()
        os.environ.pop("TZ", None)
        time.tzset()


def main():
    parser = bench_arguments(__doc__, baseline=True)
    parser.add_argument("--heavy-days", type=int, default=30, help="days of the heavy month")
    parser.add_argument("--cpu-seconds", type=int, default=30, help="how long the CPU is followed, idle and tracking")
    parser.add_argument("--heavy-only", action="store_true", help="only the heavy history, not the typical device")
    args = parser.parse_args()
    stage = bench_stage("dashboard figures", __file__, args.cloud)
    if stage is None:
        return 0
    with stage:
        desktop, cloud = stage.desktop, stage.cloud
        host = os.path.abspath(args.host)
        builds = bench_builds(args)
        print(f"load average at the start: {os.getloadavg()[0]:.1f}")
        for build, app_bin in builds if not args.heavy_only else []:
            run("typical device", desktop, cloud, host, build, app_bin, seed_typical, args.cpu_seconds)
        for build, app_bin in reversed(builds):
            run(f"heavy month, {args.heavy_days} days", desktop, cloud, host, build, app_bin,
                lambda h, e, d: seed_heavy(h, e, d, args.heavy_days), args.cpu_seconds)
        print(f"load average at the end: {os.getloadavg()[0]:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
