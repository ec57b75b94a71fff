"""Tracker window figures, printed and never asserted, from the signed-in device
in the real app: launch to the sized popup; the CPU of the app and its WebKit
processes (and of each of their threads) with the popup hidden, first at rest (not tracking: the floor the same
processes cost doing nothing of their own), then over a minute of tracking, with the bridge messages
per second, the DOM updates of the hidden popup and the renders of its tracking provider per second; the memory
(PSS) of the process tree while it stays hidden and tracking.

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_tracker.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud [--track 60] [--hidden-minutes 30]

With --launches N only the launch is measured: N launches, each on a signed-in
device of its own, printed as "launch to the sized popup on a signed-in device"
min/median/max with the machine's load, and where it went: to the page's start
(the shell), the page's scripts run, its first paint and the sized popup. With
--baseline DIR (a folder holding another build's vantory, e.g. a copy of the
build before a change; given again for a third build) the launches of the
builds take turns, so all meet the same load, and are printed side by side.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_dashboard import set_widget, widget_on_x  # noqa: E402
from bench_desktop import cpu_by_thread, memory_kib, name_of, print_threads, process_tree  # noqa: E402
from runner import bench_arguments, bench_stage  # noqa: E402
from signed_in_device import host_calls, signed_in_device  # noqa: E402

# Counts what the page sends over the bridge and how often the popup's DOM changes.
COUNT = """
const h = window.webkit.messageHandlers.vantory;
const post = h.postMessage.bind(h);
window.__bridgeMessages = 0;
window.__bridgeByKind = {};
const kindOf = (m) => {
  try {
    const o = JSON.parse(m);
    const a = o.args || {};
    return o.cmd + (a.event ? ' ' + a.event : '') + (a.target ? ' to ' + a.target : '');
  } catch (e) { return 'unreadable'; }
};
try {
  h.postMessage = (m) => {
    window.__bridgeMessages++;
    const k = kindOf(m);
    window.__bridgeByKind[k] = (window.__bridgeByKind[k] || 0) + 1;
    return post(m);
  };
} catch (e) { window.__bridgeMessages = -1; }
window.__domUpdates = 0;
window.__rendersFrom = window.__vantoryRenders ? window.__vantoryRenders.provider : -1;
new MutationObserver(() => { window.__domUpdates++; })
  .observe(document.getElementById('root'), {subtree: true, childList: true, characterData: true, attributes: true});
"""
READ = ("return [window.__bridgeMessages, window.__domUpdates, window.__bridgeByKind, "
        "window.__rendersFrom < 0 ? -1 : window.__vantoryRenders.provider - window.__rendersFrom];")


def tree_pss_mib(pid):
    return sum(memory_kib(p)[0] for p in process_tree(pid)) / 1024


def print_cpu_over(pid, seconds, label):
    """Prints the CPU of the app's process tree over `seconds`, in all, by process and by thread."""
    used, each, threads = cpu_by_thread(pid, seconds)
    print(f"{label}, {seconds} s: CPU {used:.2f} s = {100 * used / seconds:.2f} % of one core "
          f"({len(each)} processes; load {load_average()})")
    for p in sorted(each):
        print(f"  {name_of(p)} ({p}): {100 * each[p] / seconds:.2f} %")
    print("  by thread:")
    print_threads(threads, seconds)


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def wait_sized_popup(desktop, since, timeout=60):
    """The ms from `since` (a monotonic time) until the tracker window (the "Vantory" window whose
    role is "main": the widget's window carries the same title) is 372 x 614; None at the timeout."""
    checked, popup = set(), None
    while time.monotonic() - since < timeout:
        if popup is None:
            for wid in desktop.windows_named("Vantory"):
                if wid not in checked:
                    checked.add(wid)
                    if '"main"' in desktop.run("xprop", "-id", str(wid), "WM_WINDOW_ROLE", check=False):
                        popup = wid
        if popup is not None and desktop.geometry(popup)[2:] == (372, 614):
            return (time.monotonic() - since) * 1000
        time.sleep(0.02)
    return None


# The page's own clock at the sized popup: when it started (ms since the epoch), when its
# scripts had run (DOMContentLoaded) and when it first painted, both from its start.
PAGE_TIMES = """const nav = performance.getEntriesByType('navigation')[0];
const paint = performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint');
return [performance.timeOrigin, nav ? nav.domContentLoadedEventEnd : -1, paint ? paint.startTime : -1];"""

# The phases of a launch, each from the driver's launch (ms); None where the page did not say.
PHASES = ("page started", "scripts run", "first paint", "sized")


def launch_to_sized_popup(desktop, cloud, host, app_path):
    """One launch on a new signed-in device with a project: the ms from the driver's launch to each
    of PHASES (the popup's 372 x 614 last), and the app's own "window main loaded" figure."""
    device = signed_in_device(cloud, host, desktop.env)
    app = None
    try:
        host_calls(host, device.env(desktop), [("create_project_local", {"name": "Alpha", "color": "#EF4444"})])
        spawned, spawned_wall = time.monotonic(), time.time() * 1000
        app = device.launch(desktop, app_path)
        sized = wait_sized_popup(desktop, spawned)
        if sized is None:
            raise AssertionError(f"the popup of {app_path} never took its size:\n{app.app_log()[-3000:]}")
        origin, scripts, painted = app.driver.execute(PAGE_TIMES)
        started = origin - spawned_wall
        phases = dict(zip(PHASES, (started, started + scripts if scripts >= 0 else None,
                                   started + painted if painted >= 0 else None, sized)))
        loaded = [line for line in app.app_log().splitlines() if "window main loaded" in line]
        return phases, loaded[0].split("loaded ")[1] if loaded else "no load line"
    finally:
        if app:
            app.close()
        device.remove()


def spread(values):
    """min / median / max of the values that are there."""
    v = [x for x in values if x is not None]
    return f"{min(v):.0f} / {statistics.median(v):.0f} / {max(v):.0f}" if v else "not given"


def launch_figures(desktop, cloud, host, builds, launches):
    """`launches` rounds; in each, every build launches once (the order turns each round)."""
    times = {name: [] for name in builds}
    names = list(builds)
    print(f"load before: {load_average()}")
    for n in range(launches):
        for name in names[n % len(names):] + names[:n % len(names)]:
            phases, loaded = launch_to_sized_popup(desktop, cloud, host, builds[name])
            times[name].append(phases)
            steps = ", ".join(f"{k} {v:.0f}" for k, v in phases.items() if v is not None and k != "sized")
            print(f"  launch {n + 1} {name}: {phases['sized']:.0f} ms ({steps}; {loaded}; load {load_average()})")
    print(f"load after: {load_average()}")
    for name in names:
        t = [p["sized"] for p in times[name]]
        print(f"launch to the sized popup on a signed-in device, {name} ({builds[name]}): min {min(t):.0f} / "
              f"median {statistics.median(t):.0f} / max {max(t):.0f} ms over {len(t)} launches")
    print("where the launch goes, min / median / max ms of each step (from the step before):")
    print(f"  {'step':34s}" + "".join(f"{name:>22s}" for name in names))
    steps = [("launch to the page's start", None, "page started"), ("page start to its scripts run", "page started", "scripts run"),
             ("scripts run to its first paint", "scripts run", "first paint"), ("first paint to the sized popup", "first paint", "sized")]
    for label, since, until in steps:
        cells = []
        for name in names:
            cells.append(spread([p[until] - (p[since] if since else 0) if p[until] is not None and (since is None or p[since] is not None)
                                 else None for p in times[name]]))
        print(f"  {label:34s}" + "".join(f"{c:>22s}" for c in cells))


def main():
    parser = bench_arguments(__doc__)
    parser.add_argument("--track", type=int, default=60, help="seconds of hidden tracking for CPU and bridge figures")
    parser.add_argument("--hidden-minutes", type=float, default=30, help="how long the memory is followed")
    parser.add_argument("--settle", type=int, default=30, help="seconds hidden at rest before the figures")
    parser.add_argument("--widget", choices=("off", "on"), default="off",
                        help="the widget's preference while the figures are taken (the budget is for off)")
    parser.add_argument("--launches", type=int, default=0,
                        help="measure only the launch, this many times (min/median/max)")
    parser.add_argument("--baseline", action="append",
                        help="with --launches: a folder with another build's vantory, launched in turn (may be given again)")
    args = parser.parse_args()
    stage = bench_stage("tracker figures", __file__, args.cloud)
    if stage is None:
        return 0
    desktop, cloud = stage.desktop, stage.cloud
    host = os.path.abspath(args.host)
    if args.launches > 0:
        builds = {"this build": os.path.abspath(args.app)}
        for i, folder in enumerate(args.baseline or []):
            builds["baseline" if len(args.baseline) == 1 else f"baseline {i + 1}"] = os.path.join(os.path.abspath(folder), "vantory")
        try:
            launch_figures(desktop, cloud, host, builds, args.launches)
        finally:
            stage.close()
        return 0
    device = app = None
    try:
        device = signed_in_device(cloud, host, desktop.env)
        host_calls(host, device.env(desktop), [("create_project_local", {"name": "Alpha", "color": "#EF4444"})])
        spawned = time.monotonic()
        app = device.launch(desktop, os.path.abspath(args.app))
        sized = (wait_sized_popup(desktop, spawned) or float("nan")) / 1000
        loaded = [line for line in app.app_log().splitlines() if "window main loaded" in line]
        print(f"launch to the sized popup: {sized * 1000:.0f} ms (wall, from the driver's launch; "
              f"{loaded[0].split('loaded ')[1] if loaded else 'no load line'})")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not app.driver.execute(
                "return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Start tracking');"):
            time.sleep(0.2)
        set_widget(app, desktop, args.widget == "on")  # waits until X shows the widget so
        print(f"widget {args.widget} (widget window {'shown' if widget_on_x(desktop) else 'not shown'} on X)")
        pid = app.pid()
        app.driver.invoke("plugin:window|hide", {"label": "main"})
        time.sleep(args.settle)  # the launch's own work (the first sync, the backup, compiling the page's code) ends
        print_cpu_over(pid, args.track, "at rest (not tracking) with the popup hidden")
        app.driver.invoke("plugin:window|show", {"label": "main"})
        time.sleep(1)
        app.fixture_click("button", "Start tracking")  # the set-up of the figure below, not a road
        time.sleep(3)
        app.driver.invoke("plugin:window|hide", {"label": "main"})
        set_widget(app, desktop, args.widget == "on")  # checked again: the start must not have changed it
        app.driver.execute(COUNT)
        print_cpu_over(pid, args.track, "tracking with the popup hidden")
        messages, updates, by_kind, renders = app.driver.execute(READ)
        print("  bridge messages from the tracker window: "
              + (f"{messages / args.track:.2f} per second" if messages >= 0 else "not countable here"))
        for kind, count in sorted((by_kind or {}).items(), key=lambda kv: -kv[1]):
            print(f"    {kind}: {count / args.track:.2f} per second")
        print(f"  DOM updates of the hidden popup: {updates / args.track:.2f} per second")
        print("  renders of the hidden tracker window's tracking provider: "
              + (f"{renders / args.track:.2f} per second" if renders >= 0 else "not counted by this build"))
        start_pss = tree_pss_mib(pid)
        print(f"memory hidden and tracking: PSS {start_pss:.1f} MiB at the start")
        followed = time.monotonic()
        end = followed + args.hidden_minutes * 60
        while time.monotonic() < end:
            time.sleep(min(60, max(0, end - time.monotonic())))
            print(f"  after {(time.monotonic() - followed) / 60:4.1f} min: PSS {tree_pss_mib(pid):.1f} MiB")
        print(f"PSS growth over {args.hidden_minutes:g} min hidden: {tree_pss_mib(pid) - start_pss:+.1f} MiB")
    finally:
        if app:
            app.close()
        if device:
            device.remove()
        stage.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
