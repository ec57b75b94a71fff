"""Desktop figures, printed and never asserted: time from start to the first
page load of the main window, memory (PSS and RSS) of the app and its WebKit
processes with the main window shown, and their CPU use over an idle minute.

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_desktop.py --app build/release/vantory [--idle 60]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, missing_tools  # noqa: E402

LOADED = re.compile(r"\[shell\] window main loaded (\d+) ms after start")


def process_tree(root_pid):
    """The app's pid and its descendants', read from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                parents[int(entry)] = int(fields[1])
            except OSError:
                pass
    tree, frontier = [root_pid], [root_pid]
    while frontier:
        pid = frontier.pop()
        children = [p for p, parent in parents.items() if parent == pid]
        tree += children
        frontier += children
    return tree


def memory_kib(pid):
    values = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("Rss", "Pss"):
                    values[key] = int(rest.split()[0])
    except OSError:
        pass
    return values.get("Pss", 0), values.get("Rss", 0)


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--idle", type=int, default=60)
    args = parser.parse_args()
    if missing_tools():
        print(f"SKIPPED: desktop figures need {', '.join(missing_tools())}")
        return 0
    if os.environ.get("VANTORY_E2E_PRIVATE_BUS") != "1":
        os.execvpe("dbus-run-session", ["dbus-run-session", "--", "/usr/bin/python3", os.path.abspath(__file__),
                                        *sys.argv[1:]], dict(os.environ, VANTORY_E2E_PRIVATE_BUS="1"))
    desktop = Desktop()
    root = tempfile.mkdtemp(prefix="vantory-bench-")
    env = dict(desktop.env, LOCALAPPDATA=os.path.join(root, "data"), XDG_CONFIG_HOME=os.path.join(root, "config"),
               XDG_CACHE_HOME=os.path.join(root, "cache"))
    started = time.monotonic()
    app = subprocess.Popen([os.path.abspath(args.app)], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True)
    try:
        loaded_ms = None
        for line in app.stdout:
            m = LOADED.search(line)
            if m:
                loaded_ms = int(m.group(1))
                break
        wall_ms = (time.monotonic() - started) * 1000
        desktop.wait_window("Vantory")
        time.sleep(3)  # let the first frame settle
        tree = process_tree(app.pid)
        print(f"start to first page load: {loaded_ms} ms (process clock), {wall_ms:.0f} ms (wall, from spawn)")
        total_pss = total_rss = 0
        for pid in tree:
            pss, rss = memory_kib(pid)
            total_pss += pss
            total_rss += rss
            print(f"  {name_of(pid):<22} pid {pid:<7} PSS {pss / 1024:7.1f} MiB  RSS {rss / 1024:7.1f} MiB")
        print(f"memory with the main window shown: PSS {total_pss / 1024:.1f} MiB, RSS {total_rss / 1024:.1f} MiB "
              f"({len(tree)} processes)")
        hz = os.sysconf("SC_CLK_TCK")
        before = {pid: cpu_ticks(pid) for pid in process_tree(app.pid)}
        time.sleep(args.idle)
        after = {pid: cpu_ticks(pid) for pid in process_tree(app.pid)}
        used = sum(after.get(p, 0) - before.get(p, 0) for p in after) / hz
        print(f"idle CPU over {args.idle} s: {used:.2f} s of CPU = {100 * used / args.idle:.2f} % of one core")
    finally:
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
        desktop.close()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
