"""Every row of the speed table in one run, printed and never asserted: the dashboard shown while
tracking and the memory after it (bench_day.py), the widget lit and unlit (bench_widget.py), each
dashboard page on a heavy year (bench_pages.py), tracking with everything hidden and the launch to
the sized popup (bench_tracker.py), the dashboard at rest and "Open dashboard" to a filled home on a
heavy year (bench_dashboard.py), the local cloud service under 50 clients (bench/cloud_bench.py) and
the month summary against a bare covering-index scan (vantory_bench beside each build's vantory).
This build and --baseline take turns row by row (the order turns with each round) so both meet the
same load; a benchmark that takes turns itself (the launches, the pages, the dashboard) is given
both builds at once. The floor program's figures (bench_floor.py) come at the start and the end;
the load average stands beside every figure. Each benchmark's own lines are printed as they come,
then the table: each row's figures for each build, with the load average while it ran, and where
the dashboard's time and memory go (each process's share). An interrupt (Ctrl-C) ends the running
benchmark, which closes what it started, and prints the table of the figures taken so far.

Run: /usr/bin/python3 e2e/bench_table.py --app build/release/vantory --host build/release/vantory-host \
         --cloud build/release/vantory-cloud [--baseline other/build/release] \
         [--floor build/release/vantory_webkit_floor] [--rounds 1] [--minutes 20] [--sample 60] \
         [--presses 3] [--launches 5] [--rows bench_day.py bench_widget.py]
"""
import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BENCH = os.path.join(os.path.dirname(HERE), "bench")
SYSTEM_PYTHON = "/usr/bin/python3"
PAGES = ("Calendar", "Time reports", "Focus & productivity", "Your rhythm", "Projects", "Widget", "Leaderboard",
         "Dashboard")


def line(pattern, template=None):
    """A figure read from the first line matching `pattern` ({build} stands for the build's name as the
    benchmark prints it): its groups joined by " / ", or put into `template`."""
    def find(output, build):
        found = re.search(pattern.replace("{build}", re.escape(build)), output, re.M)
        if not found:
            return None
        return template.format(*found.groups()) if template else " / ".join(found.groups())
    return find


def counter(name, benchmark):
    """A Google Benchmark counter of `benchmark`'s console line, with its lowest and highest beside
    it when the build reports them (`name`_min, `name`_max)."""
    def find(output, build):
        found = re.search(rf"^{re.escape(benchmark)}\S* .*$", output, re.M)
        values = dict(re.findall(r"\b(\w+)=([\d.]+[kMm]?)", found.group(0))) if found else {}
        if name not in values:
            return None
        spread = f" ({values[name + '_min']}-{values[name + '_max']})" if f"{name}_min" in values else ""
        return values[name] + spread
    return find


def section(header, find):
    """`find` within the lines after the first "== ..." line matching `header` ({build} as in `line`),
    up to the next such line."""
    def within(output, build):
        parts = re.split(r"^\s*(?=== )", output, flags=re.M)
        head = re.compile(header.replace("{build}", re.escape(build)))
        for part in parts:
            if head.match(part):
                return find(part, build)
        return None
    return within


# One of bench_day.py's sample lines: the CPU by process, and the memory by process.
SAMPLE = (r"^\s*{build}, minute [\d.]+, load [\d.]+: CPU [\d.]+ % \(([^)]*)\); .*"
          r"\(PSS/private/anonymous: ([^)]*)\)")


def day_samples(output, build):
    """bench_day.py's samples of `build`: [({process: CPU %}, {process: (PSS, private, anonymous)})]."""
    got = []
    for cpu, memory in re.findall(SAMPLE.replace("{build}", re.escape(build)), output, re.M):
        shares = {name: float(pct) for name, pct in (part.rsplit(" ", 1) for part in cpu.split(", ") if part)}
        mib = {name: tuple(float(v) for v in values.split("/"))
               for name, values in (part.rsplit(" ", 1) for part in memory.split("; ") if part)}
        got.append((shares, mib))
    return got


def day_cpu_by_process(output, build):
    """Each process's median share of a core over the samples."""
    samples = day_samples(output, build)
    if not samples:
        return None
    names = sorted({name for shares, _ in samples for name in shares})
    return ", ".join(f"{name} {statistics.median(s.get(name, 0) for s, _ in samples):.2f}" for name in names)


def day_memory_by_process(kind):
    """Each process's PSS (kind 0) or private pages (kind 1), first -> last sample, MiB."""
    def find(output, build):
        samples = day_samples(output, build)
        if not samples:
            return None
        first, last = samples[0][1], samples[-1][1]
        return ", ".join(f"{name} {first.get(name, (0, 0, 0))[kind]:.0f} -> {last[name][kind]:.0f}"
                         for name in sorted(last))
    return find


def tracker_web_share(label):
    """The web processes' share in bench_tracker.py's figure `label` (its lines by process follow it)."""
    def find(output, build):
        found = re.search(rf"^{re.escape(label)}, \d+ s: .*\n((?:  .*\n)*)", output, re.M)
        if not found:
            return None
        web = [float(pct) for pct in re.findall(r"^  WebKitWebProces \(\d+\): ([\d.]+) %", found.group(1), re.M)]
        return f"{sum(web):.2f}" if web else None
    return find


def pages_compared(output, build):
    """bench_pages.py's comparison of each page's text between the builds: the pages alike and unlike
    (one figure of the pair, given on this build's line)."""
    if build != "this build":
        return ""
    same = re.findall(r"^  (.+): the same text in both builds", output, re.M)
    differ = re.findall(r"^  (.+): the text differs between the builds", output, re.M)
    if not same and not differ:
        return None
    return f"the same: {', '.join(same) or 'none'}; differing: {', '.join(differ) or 'none'}"


class Row:
    """One row of the table: `command(args, builds)` is the benchmark's command line for the builds
    named (one, or with `together` all of them at once: the benchmark takes their turns itself);
    `figures` are (figure, find) with find(output, build name) -> the figure's text, None when it is
    missing, or "" when it is not a figure of that build."""

    def __init__(self, title, script, command, figures, together=False):
        self.title, self.script, self.command, self.figures, self.together = title, script, command, figures, together


def app_command(script, *extra):
    """A desktop benchmark's command line: the first build's vantory (the baseline's folder with
    --baseline beside it when the benchmark takes turns itself), this build's host and cloud."""
    def command(a, builds):
        argv = [SYSTEM_PYTHON, os.path.join(HERE, script), "--app", builds[0].program("vantory"),
                "--host", a.host, "--cloud", a.cloud]
        if len(builds) > 1:
            argv += ["--baseline", builds[1].folder]
        return argv + [str(x(a)) if callable(x) else x for x in extra]
    return command


MONTH = "BM_MonthSummary_AgainstBareScan/0/"
ROWS = [
    Row("dashboard shown while tracking, popup covered, widget off", "bench_day.py",
        app_command("bench_day.py", "--rounds", "1", "--minutes", lambda a: a.minutes, "--sample",
                    lambda a: a.sample),
        [("CPU, % of a core, min / median / max",
          line(r"this build: dashboard shown while tracking, \d+ samples of \d+ s: ([\d.]+) / ([\d.]+) / ([\d.]+) %")),
         ("CPU by process, median % of a core", day_cpu_by_process),
         ("drawn on its X window, Mpx a second, min / median / max",
          line(r"this build: drawn on the dashboard's X window while tracking, \d+ samples: "
               r"([\d.]+) / ([\d.]+) / ([\d.]+) Mpx")),
         ("memory PSS, MiB, first -> last sample",
          line(r"this build, round 1: memory PSS (\d+) -> (\d+) MiB, .* over ([\d.]+) minutes", "{0} -> {1} over {2} min")),
         ("private, MiB, first -> last sample", line(r"this build, round 1: memory .* private (\d+) -> (\d+) MiB",
                                                    "{0} -> {1}")),
         ("PSS by process, MiB, first -> last sample", day_memory_by_process(0)),
         ("private by process, MiB, first -> last sample", day_memory_by_process(1))]),
    Row("widget lit / unlit", "bench_widget.py",
        app_command("bench_widget.py", "--seconds", lambda a: a.sample, "--breakdown"),
        [("unlit, % of a core", line(r"unlit \(not tracking\): .* = ([\d.]+) % of one core")),
         ("lit, % of a core", line(r"  lit \(tracking\): .* = ([\d.]+) % of one core")),
         ("lit without whole repaints (the flame's earlier poses kept), % of a core",
          line(r"lit, whole repaints left out: .* = ([\d.]+) % of one core")),
         ("lit, flame held still, without whole repaints, % of a core",
          line(r"lit, flame held still and whole repaints left out: .* = ([\d.]+) % of one core")),
         ("lit with the widget off, % of a core", line(r"lit, widget switched off: .* = ([\d.]+) % of one core"))]),
    Row("each dashboard page on a heavy year, press to figures in, ms min / median / max", "bench_pages.py",
        app_command("bench_pages.py", "--rounds", lambda a: a.presses),
        [(f"{page}, {pass_}", line(rf"^{{build}}: {re.escape(page)}, {pass_} open, \d+ presses: "
                                   r"figures in (\d+) / (\d+) / (\d+) \|"))
         for page in PAGES for pass_ in ("first", "again")]
        + [("each page's text on screen, this build against the baseline", pages_compared)], together=True),
    Row("tracking, everything hidden", "bench_tracker.py",
        app_command("bench_tracker.py", "--track", lambda a: a.sample, "--hidden-minutes", "0", "--settle", "20"),
        [("at rest, % of a core",
          line(r"at rest \(not tracking\) with the popup hidden, \d+ s: .* = ([\d.]+) % of one core")),
         ("tracking, % of a core", line(r"tracking with the popup hidden, \d+ s: .* = ([\d.]+) % of one core")),
         ("tracking, the web processes' share, % of a core", tracker_web_share("tracking with the popup hidden"))]),
    Row("launch to the sized popup, ms min / median / max", "bench_tracker.py",
        app_command("bench_tracker.py", "--launches", lambda a: a.launches),
        [("launch to the sized popup on a signed-in device",
          line(r"launch to the sized popup on a signed-in device, {build} \(.*\): min (\d+) / median (\d+) / "
               r"max (\d+) ms"))], together=True),
    Row("the dashboard on a heavy year", "bench_dashboard.py",
        app_command("bench_dashboard.py", "--heavy-only", "--heavy-days", "365", "--cpu-seconds",
                    lambda a: a.sample),
        [("\"Open dashboard\" to a filled home, first opening, ms",
          section(r"== heavy month, \d+ days \(\d+ application rows\), {build} \(",
                  line(r"first \"Open dashboard\" to a filled home: (\d+) ms"))),
         ("shown at rest, widget off, % of a core",
          section(r"== heavy month, \d+ days \(\d+ application rows\), {build} \(",
                  line(r"CPU with the dashboard shown, not tracking, widget off, \d+ s: ([\d.]+) % of one core"))),
         ("shown while tracking, widget off, % of a core",
          section(r"== heavy month, \d+ days \(\d+ application rows\), {build} \(",
                  line(r"CPU with the dashboard shown, tracking, widget off, \d+ s: ([\d.]+) % of one core")))],
        together=True),
    Row("the cloud service, 50 clients uploading and reading", "cloud_bench.py",
        lambda a, builds: [SYSTEM_PYTHON, os.path.join(BENCH, "cloud_bench.py"), "--binary",
                           builds[0].program("vantory-cloud")],
        [("median / p95, ms", line(r"50 clients, upsert and page read, median ms: ([\d.]+)\n"
                                   r"50 clients, upsert and page read, p95 ms: ([\d.]+)")),
         ("8 clients, median / p95, ms", line(r"8 clients, upsert and page read, median ms: ([\d.]+)\n"
                                              r"8 clients, upsert and page read, p95 ms: ([\d.]+)"))]),
    Row("the month summary on a heavy year against a bare covering-index scan", "vantory_bench",
        lambda a, builds: [builds[0].program("vantory_bench"),
                           f"--benchmark_filter=^{MONTH}"],
        [("summary / scan, median ratio (lowest-highest)", counter("ratio", MONTH)),
         ("the scan, median ms (lowest-highest)", counter("floor_ms", MONTH)),
         ("the summary, median ms", counter("summary_ms", MONTH)),
         ("rounds in turns", counter("rounds", MONTH))]),
]


class Build:
    def __init__(self, name, folder):
        self.name, self.folder = name, folder

    def program(self, name):
        return os.path.join(self.folder, name)


def load():
    return os.getloadavg()[0]


# Lines of the programs' start-up that say nothing of the figures.
QUIET = ("dbus-daemon", "SpiRegistry", "Running migration: ", "completed successfully")


def run_script(argv, lines=None):
    """Runs one benchmark, its lines printed as they come (and kept in `lines`: what came before an
    interrupt too); answers its output and the load while it ran."""
    loads = [load()]
    # A group of its own: an interrupted run passes the interrupt to the benchmark and all it started
    # (its desktop, the app, the cloud service), so each closes what it opened.
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            start_new_session=True)
    lines = [] if lines is None else lines
    try:
        for text in proc.stdout:
            if any(noise in text for noise in QUIET):
                continue
            lines.append(text)
            print(f"    {text}", end="", flush=True)
            loads.append(load())
    except KeyboardInterrupt:
        os.killpg(proc.pid, signal.SIGINT)
        try:
            proc.wait(timeout=60)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
        raise
    proc.wait()
    if proc.returncode:
        print(f"    ({os.path.basename(argv[1] if argv[0] == SYSTEM_PYTHON else argv[0])} ended with "
              f"{proc.returncode})", flush=True)
    return "".join(lines), (min(loads), max(loads))


def missing_program(row, a, builds):
    """The program of `row`'s command line that is not there (a build without the benchmarks), or None."""
    argv = row.command(a, builds)
    program = argv[0] if argv[0] != SYSTEM_PYTHON else None
    for arg in ([program] if program else []) + [x for x in argv[1:] if x.startswith(tuple(b.folder for b in builds))]:
        if not os.path.exists(arg):
            return arg
    return None


def measure(row, a, builds, got):
    """Runs `row` for `builds` (one, or all of them when it takes turns itself) and notes each figure."""
    names = ", ".join(b.name for b in builds)
    print(f"== {row.title}: {names}, load {load():.1f} ==", flush=True)
    gone = missing_program(row, a, builds)
    if gone:
        print(f"    not measurable: no {gone}", flush=True)
        output, loads = "", (load(), load())
    else:
        began, lines, at_start = time.monotonic(), [], load()
        try:
            output, loads = run_script(row.command(a, builds), lines)
        except KeyboardInterrupt:
            now = load()
            note(row, builds, "".join(lines), (min(at_start, now), max(at_start, now)), got)  # what came before
            raise
        print(f"    ({row.script} took {(time.monotonic() - began) / 60:.1f} min)", flush=True)
    note(row, builds, output, loads, got)


def note(row, builds, output, loads, got):
    """Each of `row`'s figures for each build, read from the benchmark's output, into `got`."""
    for figure, find in row.figures:
        for build in builds:
            got.setdefault((row.title, figure, build.name), []).append((find(output, "this build" if not row.together
                                                                                 else build.name), loads))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in ("app", "host", "cloud"):
        parser.add_argument(f"--{name}", required=True)
    parser.add_argument("--baseline", help="a folder with another build's vantory, run in turn with this build")
    parser.add_argument("--floor", help="the vantory_webkit_floor program")
    parser.add_argument("--rounds", type=int, default=1, help="rounds of every row, the builds in turn")
    parser.add_argument("--minutes", type=float, default=20, help="minutes of the dashboard shown while tracking")
    parser.add_argument("--sample", type=int, default=60, help="seconds of one CPU sample")
    parser.add_argument("--presses", type=int, default=3, help="launches of each build pressing every dashboard page")
    parser.add_argument("--launches", type=int, default=5, help="launches of each build to the sized popup")
    scripts = sorted({r.script for r in ROWS})
    parser.add_argument("--rows", nargs="+", metavar="SCRIPT", choices=scripts,
                        help=f"only the rows of these benchmarks ({', '.join(scripts)}); all when not given")
    a = parser.parse_args()
    # Ctrl-C or a kill ends the run with its table, also when it was started in the background (where
    # the interrupt comes ignored); the benchmarks inherit the interrupt's default.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    a.host, a.cloud = os.path.abspath(a.host), os.path.abspath(a.cloud)
    rows = [r for r in ROWS if not a.rows or r.script in a.rows]
    builds = [Build("this build", os.path.dirname(os.path.abspath(a.app)))]
    if a.baseline:
        builds.append(Build("baseline", os.path.abspath(a.baseline)))
    floor = [SYSTEM_PYTHON, os.path.join(HERE, "bench_floor.py"), "--floor", os.path.abspath(a.floor),
             "--seconds", "30", "--rounds", "1"] if a.floor else None
    got = {}  # (row, figure, build) -> [(figure's text or None, loads)]
    floors = []
    print(f"load average at the start: {' '.join(f'{v:.1f}' for v in os.getloadavg())}", flush=True)
    if floor:
        print("== the floor program, at the start ==", flush=True)
        floors.append(run_script(floor))
    try:
        for round_ in range(a.rounds):
            for row in rows:
                order = builds if round_ % 2 == 0 else list(reversed(builds))
                if row.together:
                    measure(row, a, builds, got)
                else:
                    for build in order:
                        measure(row, a, [build], got)
        if floor:
            print("== the floor program, at the end ==", flush=True)
            floors.append(run_script(floor))
    except KeyboardInterrupt:
        print("== interrupted: the table of the figures taken so far ==", flush=True)
    print(f"load average at the end: {' '.join(f'{v:.1f}' for v in os.getloadavg())}")
    print("\nThe table (each cell: the figures of each round; the load average while it ran):")
    for row in rows:
        print(f"{row.title}:")
        for figure, _ in row.figures:
            for build in builds:
                taken = got.get((row.title, figure, build.name), [])
                if taken and all(f == "" for f, _ in taken):
                    continue  # a figure of the pair, on the other build's line
                cells = [f"{f or 'not measured'} (load {lo:.1f}-{hi:.1f})" for f, (lo, hi) in taken]
                print(f"  {figure}, {build.name}: {'; '.join(cells) or 'not run'}")
        if row.script == "bench_day.py" and len(builds) > 1:
            medians = {b.name: [float(f.split(" / ")[1]) for f, _ in got.get((row.title, row.figures[0][0], b.name), [])
                                if f] for b in builds}
            if all(medians.values()):
                print(f"  median of the medians: this build {statistics.median(medians['this build']):.2f} %, "
                      f"baseline {statistics.median(medians['baseline']):.2f} %")
    for when, (output, (lo, hi)) in zip(("start", "end"), floors):
        for text in output.splitlines():
            if text.startswith("floor,"):
                print(f"floor at the {when} (load {lo:.1f}-{hi:.1f}): {text[len('floor, '):]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
