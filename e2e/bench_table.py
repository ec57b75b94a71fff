"""Every row of the speed table in one run, printed and never asserted: the dashboard shown while
tracking and the memory after it (bench_day.py), the widget lit and unlit (bench_widget.py), each
dashboard page on a heavy year (bench_pages.py) and tracking with everything hidden
(bench_tracker.py), each benchmark run on its own desktop, this build and --baseline taking turns
row by row (the order turns with each round) so both meet the same load; the floor program's figures
(bench_floor.py) at the start and the end; the load average beside every figure. Each benchmark's
own lines are printed as they come, then the table: each row's figures for each build, with the
load average while it ran.

Run: /usr/bin/python3 e2e/bench_table.py --app build/release/vantory --host build/release/vantory-host \
         --cloud build/release/vantory-cloud [--baseline other/build/release] \
         [--floor build/release/vantory_webkit_floor] [--rounds 1] [--minutes 20] [--sample 60] \
         [--rows bench_day.py bench_widget.py]
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bench_pages import compare_page_texts  # noqa: E402
SYSTEM_PYTHON = "/usr/bin/python3"

# (row, script, its arguments beyond --app/--host/--cloud, [(figure, pattern of its line)])
# A pattern's groups are the figures, in the order the table prints them.
ROWS = [
    ("dashboard shown while tracking, popup covered, widget off", "bench_day.py",
     lambda a, build: ["--rounds", "1", "--minutes", str(a.minutes), "--sample", str(a.sample)],
     [("CPU, % of a core, min / median / max",
       r"dashboard shown while tracking, \d+ samples of \d+ s: ([\d.]+) / ([\d.]+) / ([\d.]+) %"),
      ("drawn on its X window, Mpx a second, min / median / max",
       r"drawn on the dashboard's X window while tracking, \d+ samples: ([\d.]+) / ([\d.]+) / ([\d.]+) Mpx"),
      ("memory PSS, MiB, first -> last sample", r"round 1: memory PSS (\d+) -> (\d+) MiB"),
      ("private, MiB, first -> last sample", r"round 1: memory .* private (\d+) -> (\d+) MiB")]),
    ("widget lit / unlit", "bench_widget.py", lambda a, build: ["--seconds", str(a.sample), "--breakdown"],
     [("unlit, % of a core", r"unlit \(not tracking\): .* = ([\d.]+) % of one core"),
      ("lit, % of a core", r"  lit \(tracking\): .* = ([\d.]+) % of one core"),
      ("lit without whole repaints (the flame's earlier poses kept), % of a core",
       r"lit, whole repaints left out: .* = ([\d.]+) % of one core"),
      ("lit, flame held still, without whole repaints, % of a core",
       r"lit, flame held still and whole repaints left out: .* = ([\d.]+) % of one core"),
      ("lit with the widget off, % of a core", r"lit, widget switched off: .* = ([\d.]+) % of one core")]),
    ("each dashboard page on a heavy year, press to figures shown", "bench_pages.py",
     lambda a, build: ["--rounds", str(a.presses), "--texts", texts_file(build)],
     [(page, rf"this build: press to {re.escape(page)} shown, \d+ presses: (\d+) / (\d+) / (\d+) ms")
      for page in ("Calendar", "Time reports", "Focus & productivity", "Your rhythm", "Projects", "Widget",
                   "Leaderboard", "Dashboard")]),
    ("tracking, everything hidden", "bench_tracker.py",
     lambda a, build: ["--track", str(a.sample), "--hidden-minutes", "0", "--settle", "20"],
     [("at rest, % of a core", r"at rest \(not tracking\) with the popup hidden, \d+ s: .* = ([\d.]+) % of one core"),
      ("tracking, % of a core", r"tracking with the popup hidden, \d+ s: .* = ([\d.]+) % of one core")]),
]


def texts_file(build):
    """Where bench_pages.py leaves each page's text as `build` shows it."""
    return os.path.join(tempfile.gettempdir(), f"vantory-bench-pages-{os.getpid()}-{build.replace(' ', '-')}.json")


def compare_texts(builds):
    """Each page's text in this build against the baseline's: the figures on screen, the same or not."""
    try:
        shown = {build: json.load(open(texts_file(build))) for build, _ in builds}
    except (OSError, ValueError):
        print("  not measured")
        return
    compare_page_texts(shown["this build"], shown["baseline"])


def load():
    return os.getloadavg()[0]


def run_script(script, args):
    """Runs one benchmark, its lines printed as they come; answers its output and the load while it ran."""
    loads = [load()]
    proc = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HERE, script), *args], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    lines = []
    for line in proc.stdout:
        if "dbus-daemon" in line or "SpiRegistry" in line:
            continue
        lines.append(line)
        print(f"    {line}", end="", flush=True)
        loads.append(load())
    proc.wait()
    if proc.returncode:
        print(f"    ({script} ended with {proc.returncode})", flush=True)
    return "".join(lines), (min(loads), max(loads))


def figures_of(output, pattern):
    found = re.search(pattern, output)
    return found.groups() if found else None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("app", "host", "cloud"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--baseline", help="a folder with another build's vantory, run in turn with this build")
    parser.add_argument("--floor", help="the vantory_webkit_floor program")
    parser.add_argument("--rounds", type=int, default=1, help="rounds of every row, the builds in turn")
    parser.add_argument("--minutes", type=float, default=20, help="minutes of the dashboard shown while tracking")
    parser.add_argument("--sample", type=int, default=60, help="seconds of one CPU sample")
    parser.add_argument("--presses", type=int, default=3, help="presses of each dashboard page per build")
    parser.add_argument("--rows", nargs="+", metavar="SCRIPT",
                        help="only the rows of these benchmarks (bench_day.py, bench_widget.py, bench_pages.py, "
                             "bench_tracker.py); all when not given")
    args = parser.parse_args()
    rows = [r for r in ROWS if not args.rows or r[1] in args.rows]
    host, cloud = os.path.abspath(args.host), os.path.abspath(args.cloud)
    builds = [("this build", os.path.abspath(args.app))]
    if args.baseline:
        builds.append(("baseline", os.path.join(os.path.abspath(args.baseline), "vantory")))
    floor = ["--floor", os.path.abspath(args.floor), "--seconds", "30", "--rounds", "1"] if args.floor else None
    got = {}  # (row, figure, build) -> [(figures, loads)]
    floors = []
    print(f"load average at the start: {' '.join(f'{v:.1f}' for v in os.getloadavg())}", flush=True)
    if floor:
        print("== the floor program, at the start ==", flush=True)
        floors.append(run_script("bench_floor.py", floor))
    for round_ in range(args.rounds):
        for row, script, extra, wanted in rows:
            order = builds if round_ % 2 == 0 else list(reversed(builds))
            for build, app in order:
                print(f"== round {round_ + 1}, {row}: {build} ({app}), load {load():.1f} ==", flush=True)
                output, loads = run_script(script, ["--app", app, "--host", host, "--cloud", cloud,
                                                    *extra(args, build)])
                for figure, pattern in wanted:
                    got.setdefault((row, figure, build), []).append((figures_of(output, pattern), loads))
    if floor:
        print("== the floor program, at the end ==", flush=True)
        floors.append(run_script("bench_floor.py", floor))
    print(f"load average at the end: {' '.join(f'{v:.1f}' for v in os.getloadavg())}")
    print("\nThe table (each cell: the figures of each round; the load average while it ran):")
    for row, _, _, wanted in rows:
        print(f"{row}:")
        for figure, _ in wanted:
            for build, _ in builds:
                cells = [f"{' / '.join(f) if f else 'not measured'} (load {lo:.0f}-{hi:.0f})"
                         for f, (lo, hi) in got.get((row, figure, build), [])]
                print(f"  {figure}, {build}: {'; '.join(cells)}")
        if row.startswith("dashboard shown"):
            medians = {b: [float(f[1]) for f, _ in got.get((row, wanted[0][0], b), []) if f] for b, _ in builds}
            if all(medians.values()) and len(builds) > 1:
                print(f"  median of the medians: this build {statistics.median(medians['this build']):.2f} %, "
                      f"baseline {statistics.median(medians['baseline']):.2f} %")
    if len(builds) > 1 and any(r[1] == "bench_pages.py" for r in rows):
        print("each dashboard page's text on the heavy year, the last press's:")
        compare_texts(builds)
    for when, (output, (lo, hi)) in zip(("start", "end"), floors):
        for line in output.splitlines():
            if line.startswith("floor,"):
                print(f"floor at the {when} (load {lo:.0f}-{hi:.0f}): {line[len('floor, '):]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
