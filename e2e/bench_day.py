"""A day with the dashboard left open, printed and never asserted: the real app from the
signed-in device (today's three sessions and a week of half hours), the tracker popup and the
dashboard's home page shown, the widget switched off (its window checked gone on X before a
figure), tracking. Each sample is the CPU of the app and its web processes over `--sample`
seconds, as a percentage of one core, each process's share beside the sum, and at its end the
memory of each process: PSS, private pages (clean and dirty), anonymous pages and private dirty pages
(what WebKit weighs a web process's budget by), and the anonymous
pages of the app and its web process by where they lie (the brk heap, anonymous mappings under 1 MiB,
those from 1 MiB, named mappings), with the count of the dashboard's elements and what the dashboard
drew on its X window over the sample (rectangles and pixels a second, the most frequent ones: see
x_damage.py). Each round
runs every build for `--minutes` minutes in turn (the order turns with each round), so with
--baseline the figures are a before and after taken under the same load; the load average is
printed beside every sample. With --popup hidden the tracker popup is put away (and checked gone
on X) before the samples; with --popup both each build's turn takes its minutes with the popup
shown, then as many with it hidden, each its own row. With --shots the dashboard's home, not
tracking, is shot before the run for each build (a picture to compare between builds). With
--split, each build's turn ends with two more rows of one sample each, which split the figure: first
the dashboard resting as a hidden one does while its window stays shown on X (its page reads as
hidden to its own code and is told so: it keeps each snapshot undrawn and runs nothing of its own
each second; what is left is the tracking, the snapshots sent, the tracker window's part and the
app), then on top of that the page itself changing only the rail's clock and, a frame later, the
hero's total each second (the two paints, without the rendering that leads to them). So the second
row less the first is what the two paints cost, and the whole row less the second what taking each
snapshot in and rendering it costs. At the end each turn's memory is
printed again process by process at minutes 1, 5, 10, 20 and 30 (those the turn reached).

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_day.py --app build/release/vantory \
         --host build/release/vantory-host --cloud build/release/vantory-cloud \
         [--baseline other/build/release] [--rounds 2] [--minutes 5] [--sample 60] [--shots DIR] \
         [--floor build/release/vantory_webkit_floor] [--popup shown|hidden|both] [--split]
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_dashboard import open_from_tray, process_label, seed_typical, set_widget  # noqa: E402
from bench_desktop import cpu_over, process_tree  # noqa: E402
from bench_floor import print_floor  # noqa: E402
from runner import afternoon_zone, bench_arguments, bench_builds, bench_stage, load_average  # noqa: E402
from signed_in_device import signed_in_device  # noqa: E402
from app_session import wait_until  # noqa: E402
from test_dashboard import page_text  # noqa: E402
from x_damage import DamageCounter  # noqa: E402

# The home page has ended its count-up when the shown total is the final one (an animation that
# ended holding its last frame stays in the list, finished).
COUNTED = """
const hero = document.querySelector('[data-testid="hero-total"]');
return !!hero && !!document.querySelector('.nl-home .nl-allocation .nl-legend .dot')
  && document.getAnimations().every((a) => a.playState === 'finished');
"""

# The split's page scripts, run in the dashboard: fixtures that put the page in a state to be measured,
# not a person's acts (no road asserts through them). Still: the page reads as hidden to its own code and
# is told so, as a hidden dashboard is (the window stays shown on X): its tracking mirror keeps each snapshot
# rather than drawing it, and what follows the seconds in it rests. (Reading as hidden without being told
# would leave the provider's own clock stepping each second, undrawn: a state no window meets.) By hand:
# the two texts a second of tracking changes, changed by the page itself in two frames, as the home page
# draws them.
STILL = """
Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
document.dispatchEvent(new Event('visibilitychange'));
"""
BY_HAND = """
const rail = document.querySelector('.nl-rail-clock').firstChild;
const hero = document.querySelector('[data-testid="hero-total"]').firstChild;
let n = 0;
window.__byHand = setInterval(() => {
  n += 1;
  rail.data = '0:' + String(10 + n % 50).padStart(2, '0') + ':00';
  requestAnimationFrame(() => requestAnimationFrame(() => { hero.data = '2h 10m ' + String(n % 60).padStart(2, '0') + 's'; }));
}, 1000);
"""
SPLIT = (("still", STILL), ("by hand", BY_HAND))
ROW_NAMES = {"shown": "", "hidden": ", the popup hidden",
             "still": ", the dashboard resting as if hidden (its snapshots kept undrawn, nothing of its page each second)",
             "by hand": ", the dashboard resting as if hidden, its two ticking texts changed by the page a frame apart"}


def memory_of(pid):
    """PSS, private (clean and dirty), anonymous and private dirty pages of a process, in KiB. The
    private dirty pages are what WebKit weighs a web process's memory budget by; PSS and the private
    clean pages also move with what other programs on the machine map of the same libraries (a
    library's code pages that no other process maps count whole to this one)."""
    got = {"Pss": 0, "Private_Clean": 0, "Private_Dirty": 0, "Anonymous": 0}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in got:
                    got[key] = int(rest.split()[0])
    except OSError:
        pass
    return got["Pss"], got["Private_Clean"] + got["Private_Dirty"], got["Anonymous"], got["Private_Dirty"]


def anonymous_by_kind(pid):
    """A process's anonymous pages by where they lie, in KiB: the brk heap, anonymous mappings under
    1 MiB and from 1 MiB, and those of named mappings (a file's written pages, shared memory)."""
    got = {"heap": 0, "small": 0, "large": 0, "named": 0}
    try:
        with open(f"/proc/{pid}/smaps") as f:
            kind = None
            for line in f:
                head = line.split(None, 5)
                if len(head) >= 5 and "-" in head[0] and not line[0].isupper():
                    lo, hi = (int(x, 16) for x in head[0].split("-"))
                    name = head[5].strip() if len(head) > 5 else ""
                    kind = "heap" if name == "[heap]" else ("small" if hi - lo < 1 << 20 else "large") \
                        if not name or name.startswith("[anon") else "named"
                elif line.startswith("Anonymous:") and kind:
                    got[kind] += int(line.split()[1])
    except OSError:
        pass
    return got


def memory_by_process(root):
    each = {}
    for p in process_tree(root):
        name = process_label(p, root)
        was = each.get(name, (0, 0, 0, 0))
        each[name] = tuple(w + kib / 1024 for w, kib in zip(was, memory_of(p)))
    return each


def sample(app, desktop, seconds):
    root = app.pid()
    window = desktop.windows_named("Vantory Dashboard")
    if window:
        with DamageCounter(desktop.env["DISPLAY"], window[0]) as damage:
            used, by_pid = cpu_over(root, seconds)
        drawn = damage.summary(seconds)
        drawn_mpx = damage.pixels / seconds / 1e6
    else:
        used, by_pid = cpu_over(root, seconds)
        drawn, drawn_mpx = "the window not found", None
    cpu = {}
    for p, spent in by_pid.items():
        name = process_label(p, root)
        cpu[name] = cpu.get(name, 0) + 100 * spent / seconds
    kinds = "; ".join(f"{process_label(p, root)} " + "/".join(f"{v / 1024:.0f}" for v in anonymous_by_kind(p).values())
                      for p in process_tree(root) if process_label(p, root) in ("app", "web"))
    nodes = app.driver.execute("return document.getElementsByTagName('*').length;")
    return (100 * used / seconds, cpu, memory_by_process(root), f"{kinds}; the dashboard's elements {nodes}",
            drawn, drawn_mpx)


def start_day(desktop, cloud, host, app_bin, shots, label):
    """The device, the app with its dashboard shown (the home page counted up) and the widget off."""
    device = signed_in_device(cloud, host, desktop.env)
    try:
        env = dict(device.env(desktop), TZ=os.environ["TZ"])
        db = os.path.join(device.root, "data", "Vantory", "profiles", device.user_id, "data.db")
        seed_typical(host, env, db)
        app = device.launch(desktop, app_bin, env={"TZ": os.environ["TZ"]})
    except BaseException:
        device.remove()
        raise
    try:
        wait_until(lambda: "Total hours today" in page_text(app), 120, "the tracker window")
        main = app.driver.cmd("GET", "/window")
        open_from_tray(desktop, app, set(app.driver.window_handles()))
        set_widget(app, desktop, False)
        wait_until(lambda: app.driver.execute(COUNTED), 60, "the home page counted up")
        if shots:
            time.sleep(1)
            desktop.shoot(label, "Vantory Dashboard")
        app.driver.execute("window.__vantory.emitTo('main', 'tracking:request-toggle', {source: 'dashboard'});")
        wait_until(lambda: app.driver.execute(
            "return (document.body.textContent || '').includes('Active session');"), 30, "tracking in the rail")
        popup = app.driver.invoke("plugin:window|is_visible", {"label": "main"})
        time.sleep(3)  # the start's own reads and redraws settle
        set_widget(app, desktop, False)  # checked again: the start must not have brought it back
        return device, app, main, popup
    except BaseException:
        app.close()
        device.remove()
        raise


def hide_popup(app, desktop, main):
    """Puts the tracker popup away and waits until X no longer shows it; the driver is left on the
    dashboard."""
    dash = app.driver.cmd("GET", "/window")
    app.driver.switch_to(main)
    app.driver.invoke("plugin:window|hide", {"label": "main"})
    wait_until(lambda: not popup_on_x(desktop), 30, "the popup gone on X", step=0.2)
    app.driver.switch_to(dash)
    time.sleep(2)  # the hidden window's last frame and the other windows settle


def popup_on_x(desktop):
    """Whether the tracker popup's window (WM_WINDOW_ROLE "main") is mapped on X."""
    return any('"main"' in desktop.run("xprop", "-id", str(w), "WM_WINDOW_ROLE", check=False)
               for w in desktop.windows_named("Vantory"))


def print_sample(build, minute, share, cpu, memory, kinds, drawn):
    parts = ", ".join(f"{name} {pct:.1f}" for name, pct in sorted(cpu.items()))
    pss = sum(m[0] for m in memory.values())
    private = sum(m[1] for m in memory.values())
    anon = sum(m[2] for m in memory.values())
    each = "; ".join(f"{name} {m[0]:.0f}/{m[1]:.0f}/{m[2]:.0f}" for name, m in sorted(memory.items()))
    dirty = "; ".join(f"{name} {m[3]:.0f}" for name, m in sorted(memory.items()))
    print(f"  {build}, minute {minute:.1f}, load {os.getloadavg()[0]:.1f}: CPU {share:.2f} % ({parts}); "
          f"memory PSS {pss:.0f} MiB, private {private:.0f}, anonymous {anon:.0f} "
          f"(PSS/private/anonymous: {each}); private dirty MiB: {dirty}; anonymous heap/small/large/named MiB: {kinds}; "
          f"drawn on the dashboard's X window: {drawn}", flush=True)


# The minutes of a turn whose memory is printed again at the end, process by process.
MEMORY_MINUTES = (1, 5, 10, 20, 30)


def print_memory_at_minutes(name, round_, got):
    """Each process's PSS/private/anonymous/private dirty MiB at the samples nearest the minutes of
    MEMORY_MINUTES that the turn reached, with the load average of the sample."""
    cells = []
    for minute in MEMORY_MINUTES:
        if got[-1][0] < minute - 0.5:
            break
        at, mem, load = min(got, key=lambda sample: abs(sample[0] - minute))
        each = ", ".join(f"{proc} {'/'.join(f'{v:.0f}' for v in m)}" for proc, m in sorted(mem.items()))
        cells.append(f"minute {at:.0f} (load {load:.1f}): PSS {sum(m[0] for m in mem.values()):.0f} ({each})")
    print(f"{name}, round {round_ + 1}: memory by process, PSS/private/anonymous/private dirty MiB: "
          + "; ".join(cells))


def main():
    parser = bench_arguments(__doc__, baseline=True)
    parser.add_argument("--rounds", type=int, default=2, help="rounds of every build in turn")
    parser.add_argument("--minutes", type=float, default=5, help="minutes each build tracks in a round")
    parser.add_argument("--sample", type=int, default=60, help="seconds of one CPU sample")
    parser.add_argument("--shots", help="a folder for a picture of each build's home page")
    parser.add_argument("--floor", help="the vantory_webkit_floor program: its figures printed before and after")
    parser.add_argument("--popup", choices=("shown", "hidden", "both"), default="shown",
                        help="the tracker popup during the samples (both: shown, then hidden, each its own row)")
    parser.add_argument("--split", action="store_true",
                        help="two more rows of a sample each: the dashboard resting as if hidden, then its two texts "
                             "changed by hand on top of that")
    args = parser.parse_args()
    stage = bench_stage("the day's figures", __file__, args.cloud)
    if stage is None:
        return 0
    if args.shots:
        os.environ["VANTORY_SHOTS"] = os.path.abspath(args.shots)
    builds = bench_builds(args)
    popups = ("shown", "hidden") if args.popup == "both" else (args.popup,)
    row_kinds = popups + (tuple(kind for kind, _ in SPLIT) if args.split else ())
    rows = [(build, kind) for build, _ in builds for kind in row_kinds]
    os.environ["TZ"] = afternoon_zone()
    time.tzset()
    figures = {row: [] for row in rows}
    memory = {row: [] for row in rows}
    drawn = {row: [] for row in rows}
    with stage:
        print(f"load average at the start: {load_average()}")
        if args.floor:
            print_floor(stage.desktop, os.path.abspath(args.floor), args.sample)
        for round_ in range(args.rounds):
            order = builds if round_ % 2 == 0 else list(reversed(builds))
            for build, app_bin in order:
                label = f"home-{build.replace(' ', '-')}-{round_ + 1}"
                device, app, main_window, _ = start_day(stage.desktop, stage.cloud, os.path.abspath(args.host),
                                                            app_bin, args.shots, label)
                try:
                    for wanted in popups:
                        if wanted == "hidden" and popup_on_x(stage.desktop):
                            hide_popup(app, stage.desktop, main_window)
                        shown = popup_on_x(stage.desktop)
                        row = (build, wanted)
                        print(f"== round {round_ + 1}, {build} ({app_bin}): tracking, the dashboard shown, the popup "
                              f"{'shown' if shown else 'hidden'}, the widget off ==", flush=True)
                        began = time.monotonic()
                        while time.monotonic() - began < args.minutes * 60:
                            share, cpu, mem, kinds, drawing, mpx = sample(app, stage.desktop, args.sample)
                            figures[row].append(share)
                            memory[row].append((round_, (time.monotonic() - began) / 60, mem, os.getloadavg()[0]))
                            if mpx is not None:
                                drawn[row].append(mpx)
                            print_sample(build, (time.monotonic() - began) / 60, share, cpu, mem, kinds, drawing)
                    for kind, script in SPLIT if args.split else ():
                        app.driver.execute(script)
                        time.sleep(3)  # the last snapshot's frames drawn
                        print(f"== round {round_ + 1}, {build}: tracking{ROW_NAMES[kind]} ==", flush=True)
                        share, cpu, mem, kinds, drawing, mpx = sample(app, stage.desktop, args.sample)
                        figures[(build, kind)].append(share)
                        if mpx is not None:
                            drawn[(build, kind)].append(mpx)
                        print_sample(build, args.sample / 60, share, cpu, mem, kinds, drawing)
                finally:
                    app.close()
                    device.remove()
        if args.floor:
            print_floor(stage.desktop, os.path.abspath(args.floor), args.sample)
        print(f"load average at the end: {load_average()}")
        for row, shares in figures.items():
            build, kind = row
            name = build + ROW_NAMES[kind]
            if shares:
                print(f"{name}: dashboard shown while tracking, {len(shares)} samples of {args.sample} s: "
                      f"{min(shares):.2f} / {statistics.median(shares):.2f} / {max(shares):.2f} % of one core "
                      "(min / median / max)")
            if drawn[row]:
                print(f"{name}: drawn on the dashboard's X window while tracking, {len(drawn[row])} samples: "
                      f"{min(drawn[row]):.3f} / {statistics.median(drawn[row]):.3f} / {max(drawn[row]):.3f} "
                      "Mpx a second (min / median / max)")
            for round_ in range(args.rounds):
                got = [(at, mem, load) for r, at, mem, load in memory[row] if r == round_]
                if got:
                    first, last = got[0][1], got[-1][1]
                    print(f"{name}, round {round_ + 1}: memory PSS {sum(m[0] for m in first.values()):.0f} -> "
                          f"{sum(m[0] for m in last.values()):.0f} MiB, private {sum(m[1] for m in first.values()):.0f}"
                          f" -> {sum(m[1] for m in last.values()):.0f} MiB over {got[-1][0]:.1f} minutes")
                    print_memory_at_minutes(name, round_, got)
    return 0


if __name__ == "__main__":
    sys.exit(main())
