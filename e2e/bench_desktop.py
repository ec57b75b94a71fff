"""Desktop figures, printed and never asserted: time from start to the first
page load of the main window, on a fresh data folder and (with --host) on a
store holding a year of data, with the moment the background backup copy of
that year was written; memory (PSS and RSS) of the app and its WebKit
processes with the main window shown, and their CPU use over an idle minute.

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_desktop.py --app build/release/vantory
         [--host build/release/vantory-host] [--idle 60]
"""
import argparse
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import stop  # noqa: E402
from runner import bench_stage  # noqa: E402

LOADED = re.compile(r"\[shell\] window main loaded (\d+) ms after start")
BACKED_UP = re.compile(r"\[DB\] Refreshed backup at .*data\.db\.bak$")


def fill_year(data_dir, host):
    """A store the host started once, then 365 days of 20 time entries and 75
    application segments each in the active profile's database."""
    subprocess.run([host], env=dict(os.environ, LOCALAPPDATA=data_dir), input="", capture_output=True, check=True,
                   text=True)
    folder = os.path.join(data_dir, "Vantory")
    with sqlite3.connect(os.path.join(folder, "vantory.db")) as root:
        owner = root.execute("SELECT profile_id FROM canonical_identity WHERE is_active = 1").fetchone()[0]
    path = os.path.join(folder, "profiles", owner, "data.db")
    db = sqlite3.connect(path)
    db.execute("PRAGMA foreign_keys = ON")
    db.execute("INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('p', ?, 'Work', 't', 't')",
               (owner,))
    entries, segments = [], []
    for day in range(365):
        date = f"2025-{1 + day // 31 % 12:02}-{1 + day % 28:02}"
        for e in range(20):
            entry = f"te-{day}-{e}"
            at = f"{date}T{8 + e // 2:02}:{e % 2 * 30:02}:00.000Z"
            entries.append((entry, owner, at, date))
            segments += [(f"{entry}-{s}", owner, entry, f"App {s % 12}", at) for s in range(75)]
    db.executemany("INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, date_local, "
                   "created_at, updated_at, status, is_active) VALUES (?1, ?2, 'p', ?3, ?3, 1800, ?4, ?3, ?3, 'FINALIZED', 0)",
                   entries)
    db.executemany("INSERT INTO app_entries (id, user_id, time_entry_id, app_name, window_title, start_time, "
                   "end_time, duration, project_id, created_at, updated_at) "
                   "VALUES (?1, ?2, ?3, ?4, 'Document', ?5, ?5, 24, 'p', ?5, ?5)", segments)
    db.commit()
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
    return path


def timed_start(app_path, env, wait_backup=False):
    """Starts the app; returns it with the first page load (process clock, and
    wall clock from spawn) and, when asked, a thread that notes the wall time
    of the background backup line."""
    started = time.monotonic()
    app = subprocess.Popen([os.path.abspath(app_path)], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True)
    loaded_ms = None
    for line in app.stdout:
        m = LOADED.search(line)
        if m:
            loaded_ms = int(m.group(1))
            break
    wall_ms = (time.monotonic() - started) * 1000
    backup = {"ms": None}

    def drain():
        for line in app.stdout:
            if wait_backup and backup["ms"] is None and BACKED_UP.search(line.strip()):
                backup["ms"] = (time.monotonic() - started) * 1000
    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    return app, loaded_ms, wall_ms, backup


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


def private_kib(pid):
    """The process's own pages (private clean and dirty): unlike its PSS, not changed by
    how many other processes on the machine map the same libraries."""
    total = 0
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("Private_Clean", "Private_Dirty"):
                    total += int(rest.split()[0])
    except OSError:
        pass
    return total


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def cpu_over(pid, seconds):
    """Seconds of CPU of the process tree under `pid` over `seconds`: in all, and by pid."""
    used, each, _ = cpu_by_thread(pid, seconds)
    return used, each


def thread_ticks(pid):
    """Each thread of `pid` by its id: (its name, its CPU ticks so far)."""
    out = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return out
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                text = f.read()
        except OSError:
            continue
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text.rsplit(")", 1)[1].split()
        out[int(tid)] = (name, int(fields[11]) + int(fields[12]))
    return out


def cpu_by_thread(pid, seconds):
    """As cpu_over, and the seconds of each thread that used any: {(pid, tid): (name, seconds)}. A
    thread that ended meanwhile is in its process's figure but not among the threads."""
    hz = os.sysconf("SC_CLK_TCK")
    pids = process_tree(pid)
    before = {p: cpu_ticks(p) for p in pids}
    threads_before = {p: thread_ticks(p) for p in pids}
    time.sleep(seconds)
    after = {p: cpu_ticks(p) for p in process_tree(pid)}
    each = {p: (after[p] - before.get(p, 0)) / hz for p in after}
    threads = {}
    for p in after:
        old = threads_before.get(p, {})
        for tid, (name, ticks) in thread_ticks(p).items():
            used = (ticks - old.get(tid, (name, 0))[1]) / hz
            if used > 0:
                threads[(p, tid)] = (name, used)
    return sum(each.values()), each, threads


def print_threads(threads, seconds, indent="    "):
    """The threads' share of a core, the largest first; a process's first thread is named "main"."""
    for (p, tid), (name, used) in sorted(threads.items(), key=lambda x: -x[1][1]):
        which = "main thread" if tid == p else f"thread {tid}"
        print(f"{indent}{name_of(p):<16} {which:<14} {name:<16} {100 * used / seconds:5.2f} %")


def name_of(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--host", help="vantory-host, to build the year of data for the second start")
    parser.add_argument("--idle", type=int, default=60)
    args = parser.parse_args()
    stage = bench_stage("desktop figures", __file__, keyring=False)
    if stage is None:
        return 0
    desktop = stage.desktop
    root = tempfile.mkdtemp(prefix="vantory-bench-")

    def env_for(name):
        return dict(desktop.env, LOCALAPPDATA=os.path.join(root, name, "data"),
                    XDG_CONFIG_HOME=os.path.join(root, name, "config"), XDG_CACHE_HOME=os.path.join(root, name, "cache"))
    try:
        env = env_for("fresh")
        app, loaded_ms, wall_ms, _ = timed_start(args.app, env)
        try:
            desktop.wait_window("Vantory")
            time.sleep(3)  # let the first frame settle
            tree = process_tree(app.pid)
            print(f"start to first page load, fresh data folder: {loaded_ms} ms (process clock), "
                  f"{wall_ms:.0f} ms (wall, from spawn)")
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
            stop(app)
        if args.host:
            env = env_for("year")
            os.makedirs(env["LOCALAPPDATA"])
            made = time.monotonic()
            profile = fill_year(env["LOCALAPPDATA"], os.path.abspath(args.host))
            print(f"year of data: {os.path.getsize(profile) / 2**20:.0f} MiB profile database "
                  f"(built in {time.monotonic() - made:.0f} s)")
            app, loaded_ms, wall_ms, backup = timed_start(args.app, env, wait_backup=True)
            try:
                desktop.wait_window("Vantory")
                print(f"start to first page load, store with a year: {loaded_ms} ms (process clock), "
                      f"{wall_ms:.0f} ms (wall, from spawn)")
                deadline = time.monotonic() + 120
                while backup["ms"] is None and time.monotonic() < deadline:
                    time.sleep(0.1)
                print(f"  background backup copy of the year written {backup['ms']:.0f} ms after spawn"
                      if backup["ms"] else "  background backup copy not seen within 120 s")
            finally:
                stop(app)
    finally:
        stage.close()
        shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
