"""Widget figures, printed and never asserted: on the signed-in device with the
tracker window hidden and the widget shown, the CPU of the app's processes
over a minute unlit, a minute lit (tracking) and a minute lit with the widget
switched off (the difference is the widget's own share), the bridge calls per
second of each window, the CPU of each thread, the memory of each process, and the bridge
calls of one upkeep tick of the tracker window.

With --breakdown, more lit minutes tell the lit widget's share apart. First one with the shell's
drawing of the candle's flame and wick stopped (where the shell draws them: the page keeps its
own hidden, so no step is drawn at all; the difference to the lit minute is what the shell's
steps cost; a build whose page draws its own flame answers that it has no such command, and
the minute is lit as before). Then, where the page draws its own flame, one with the
widget's whole repaints left out (the shell's beat of fresh copies stopped, the flame stepped by
a timer of the page's: WebKit then draws only the flame's box, and the picture keeps the flame's
earlier poses: the figure is what the fresh copies cost), and one with the
flame held still as well (its steps still run and draw nothing: the rest is what the flame's
drawing costs). Both are set up by the page's bridge and styles, so they come after the lit
figure and before the widget is switched off.

Each thread's wake-ups a second stand beside its CPU: a beat the page never asked for (a
display link ticking at the screen's rate) shows there before it shows in the CPU.

With --baseline another build's app runs the same minutes in turn with this one, --rounds times
(each on a device of its own): the closing table gives each row's min / median / max for each build,
with the load average at the start and the end, and --floor adds the floor program's figures.

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_widget.py --app build/release/vantory \
         --host build/release/vantory-host --cloud build/release/vantory-cloud [--seconds 60] [--breakdown] \
         [--baseline other/build/release] [--rounds 3] [--floor build/release/vantory_webkit_floor]
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import BRIDGE_CALLS, COUNT_BRIDGE_CALLS, wait_until  # noqa: E402
from bench_dashboard import set_widget, widget_on_x  # noqa: E402
from bench_desktop import cpu_by_thread, memory_kib, name_of, process_tree  # noqa: E402
from bench_floor import print_floor  # noqa: E402
from runner import bench_arguments, bench_builds, bench_stage, load_average  # noqa: E402
from signed_in_device import host_calls, signed_in_device  # noqa: E402

UPKEEP = ("plugin:window|", "get_foreground_window_anchor", "widget_zorder_report", "raise_widget_window")

# In the widget's page: the shell's beat of fresh copies stopped (the view keeping the rows and
# columns it leaves out), and the page's asks for a whole repaint go no further than the page;
# the candle's steps, which came with the beat's copies, come from a timer of the page's (as a
# candle's own timer would step them).
NO_WHOLE_REPAINTS = """
const handler = window.webkit.messageHandlers.vantory;
const proto = Object.getPrototypeOf(handler);
const post = proto.postMessage;
post.call(handler, JSON.stringify({cmd: 'plugin:window|repaint_whole', args: {top: 556 - innerHeight, end: 400 - innerWidth, every: 0}}));
proto.postMessage = function (text) {
  if (String(text).includes('"cmd":"plugin:window|repaint_whole"')) return undefined;
  return post.call(this, text);
};
setInterval(() => window.dispatchEvent(new Event('resize')), 400);
"""
# In the widget's page: the flame and the wick keep their pose whatever their steps set.
FLAME_STILL = """
const style = document.createElement('style');
style.textContent = '.candle__flame, .candle__wick { transform: none !important; }';
document.head.appendChild(style);
"""


def print_calls(calls, seconds, in_main):
    for label, names in calls.items():
        counts = {}
        for n in names:
            counts[n] = counts.get(n, 0) + 1
        top = ", ".join(f"{n} {c}" for n, c in sorted(counts.items(), key=lambda x: -x[1])[:6])
        print(f"    bridge calls of {label:<4}: {len(names) / seconds:.1f} per second ({top})")
    if in_main:
        upkeep = [n for n in calls["main"] if n.startswith(UPKEEP)]
        # The tracker window runs its widget upkeep once a second.
        print(f"    one upkeep tick of the tracker window: {len(upkeep) / seconds:.1f} bridge calls")


def thread_wakes(pids):
    """Each thread's context switches so far (voluntary and not), by (pid, tid)."""
    out = {}
    for pid in pids:
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/status") as f:
                    out[(pid, int(tid))] = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
            except OSError:
                pass
    return out


def print_threads_and_wakes(threads, wakes, seconds):
    """The threads' share of a core and their wake-ups a second, the largest CPU first."""
    for (p, tid), (name, used) in sorted(threads.items(), key=lambda x: -x[1][1]):
        which = "main thread" if tid == p else f"thread {tid}"
        print(f"      {name_of(p):<16} {which:<14} {name:<16} {100 * used / seconds:5.2f} %"
              f"  {wakes.get((p, tid), 0) / seconds:5.1f} wake-ups a second")


def widget_minutes(stage, app_path, host, args, figures):
    """One build's minutes on a device of its own; each row's share of a core appended to `figures`."""
    desktop, cloud = stage.desktop, stage.cloud
    device = app = None
    try:
        device = signed_in_device(cloud, host, desktop.env, one_host_per_call=True)
        host_calls(host, device.env(desktop), [("create_project_local", {"name": "Alpha", "color": "#EF4444"})])
        app = device.launch(desktop, app_path)
        d = app.driver
        main_handle = d.cmd("GET", "/window")
        deadline = time.monotonic() + 30
        while "Not tracking" not in (d.execute("return document.body.innerText;") or "") and time.monotonic() < deadline:
            time.sleep(0.2)
        d.invoke("plugin:window|close", {"label": "main"})
        while not [w for w in desktop.windows_named("Vantory")] and time.monotonic() < deadline + 30:
            time.sleep(0.2)
        time.sleep(5)
        handles = {}
        for h in d.window_handles():
            d.switch_to(h)
            handles[d.execute("return window.__vantory.label;")] = h
        d.switch_to(main_handle)
        pid = app.pid()

        def counting():
            for label in ("main", "mini"):
                d.switch_to(handles[label])
                d.execute(COUNT_BRIDGE_CALLS)
            d.switch_to(main_handle)

        def counted():
            out = {}
            for label in ("main", "mini"):
                d.switch_to(handles[label])
                out[label] = d.execute(BRIDGE_CALLS)
            d.switch_to(main_handle)
            return out

        def period(name):
            counting()
            before = thread_wakes(process_tree(pid))
            used, each, threads = cpu_by_thread(pid, args.seconds)
            after = thread_wakes(process_tree(pid))
            calls = counted()
            share = 100 * used / args.seconds
            figures.setdefault(name, []).append(share)
            print(f"  {name}: {used:.2f} s of CPU = {share:.2f} % of one core (load {os.getloadavg()[0]:.1f})")
            for p, s_used in sorted(each.items(), key=lambda x: -x[1]):
                if s_used > 0:
                    print(f"    {name_of(p):<22} {100 * s_used / args.seconds:5.2f} %")
            print("    by thread:")
            print_threads_and_wakes(threads, {k: n - before.get(k, 0) for k, n in after.items()}, args.seconds)
            print_calls(calls, args.seconds, True)

        def in_widget_page(script):
            d.switch_to(handles["mini"])
            d.execute(script)
            d.switch_to(main_handle)

        wait_until(lambda: widget_on_x(desktop), 30, "the widget shown on X")
        print(f"widget figures over {args.seconds} s, tracker window hidden, widget shown")
        period("unlit (not tracking)")
        d.switch_to(main_handle)
        app.fixture_click("button", "Start tracking")  # the set-up of the lit figure, not a road
        d.invoke("plugin:window|close", {"label": "main"})
        time.sleep(3)
        period("lit (tracking)")
        d.switch_to(handles["mini"])
        view = d.execute("return [innerWidth, innerHeight];")
        d.switch_to(main_handle)
        # Each fresh copy of the widget paints its view: the window's rows above the candle left out or not.
        print(f"  the widget's view while lit: {view[0]} x {view[1]} of its window's 400 x 556")
        total = 0
        for p in process_tree(pid):
            pss, rss = memory_kib(p)
            total += pss
            print(f"  {name_of(p):<22} pid {p:<7} PSS {pss / 1024:7.1f} MiB  RSS {rss / 1024:7.1f} MiB")
        print(f"  memory, popup hidden and widget shown: PSS {total / 1024:.1f} MiB over all processes")
        if args.breakdown:
            stopped = d.invoke("plugin:window|sway_flame", {"label": "mini", "every": 0})
            print(f"  the shell's flame stopped: {stopped}")
            period("lit, the shell's flame stopped")
            in_widget_page(NO_WHOLE_REPAINTS)
            period("lit, whole repaints left out")
            in_widget_page(FLAME_STILL)
            period("lit, flame held still and whole repaints left out")
        # The same minute with the widget switched off: the difference is the widget's own share.
        set_widget(app, desktop, False)  # gone from X before the figure
        period("lit, widget switched off")
    finally:
        if app:
            app.close()
        if device:
            device.remove()


def main():
    parser = bench_arguments(__doc__, baseline=True)
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--rounds", type=int, default=1, help="each build's minutes this many times, the builds in turn")
    parser.add_argument("--floor", help="the vantory_webkit_floor program: its figures printed before and after")
    parser.add_argument("--breakdown", action="store_true",
                        help="more lit minutes: the shell's flame stopped, without whole repaints, and with the flame held still too")
    args = parser.parse_args()
    stage = bench_stage("widget figures", __file__, args.cloud)
    if stage is None:
        return 0
    host = os.path.abspath(args.host)
    builds = bench_builds(args)
    figures = {name: {} for name, _ in builds}
    try:
        print(f"load average at the start: {load_average()}", flush=True)
        if args.floor:
            print_floor(stage.desktop, os.path.abspath(args.floor), args.seconds)
        for n in range(args.rounds):
            for name, program in builds:
                print(f"== {name}, round {n + 1} of {args.rounds} ({program})", flush=True)
                widget_minutes(stage, program, host, args, figures[name])
        if args.floor:
            print_floor(stage.desktop, os.path.abspath(args.floor), args.seconds)
        print(f"load average at the end: {load_average()}")
        print(f"each row over {args.rounds} round(s) of {args.seconds} s, % of one core, min / median / max:")
        for row in figures[builds[0][0]]:
            cells = []
            for name, _ in builds:
                shares = figures[name].get(row, [])
                if shares:
                    cells.append(f"{name} {min(shares):.2f} / {statistics.median(shares):.2f} / {max(shares):.2f}")
            print(f"  {row:<50} " + "   ".join(cells))
    finally:
        stage.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
