"""The floor beside the desktop figures, printed and never asserted: the CPU of the minimal GTK 3 +
WebKitGTK program (bench/floor/webkit_floor.cpp, built as vantory_webkit_floor in the release build
with the benchmarks) and its web processes, as a percentage of one core, in each of its modes: a
hidden blank view, a shown static page, one text node changed each second, and text plus an image
swaying 2.5 times a second. Other benchmarks print these beside their own rows (`floor_rows`).

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_floor.py --floor build/release/vantory_webkit_floor \
         [--seconds 30] [--rounds 2]
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_desktop import cpu_over  # noqa: E402
from runner import bench_stage  # noqa: E402

MODES = (("hidden", "a hidden blank view"), ("static", "a shown static page"),
         ("text", "one text node changed each second"), ("sway", "text plus an image swaying 2.5 times a second"))


def floor_share(desktop, binary, mode, seconds):
    """The program's CPU in `mode` over `seconds` after its page is up, in % of one core."""
    proc = subprocess.Popen([binary, mode], env=desktop.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            text=True)
    try:
        if "ready" not in (proc.stdout.readline() or ""):
            raise RuntimeError(f"{binary} {mode} did not start")
        cpu_over(proc.pid, 3)  # its web process starts and paints the first frame
        used, _ = cpu_over(proc.pid, seconds)
        return 100 * used / seconds
    finally:
        proc.terminate()
        proc.wait(timeout=10)


def floor_rows(desktop, binary, seconds, rounds=1):
    """Each mode's figures over `rounds` (min and max): [(label, [shares])]."""
    rows = {mode: [] for mode, _ in MODES}
    for _ in range(rounds):
        for mode, _ in MODES:
            rows[mode].append(floor_share(desktop, binary, mode, seconds))
    return [(label, rows[mode]) for mode, label in MODES]


def print_floor(desktop, binary, seconds, rounds=1):
    if not binary or not os.path.exists(binary):
        print(f"floor: no floor program at {binary} (built as vantory_webkit_floor with the benchmarks)")
        return
    for label, shares in floor_rows(desktop, binary, seconds, rounds):
        print(f"floor, {label}, {seconds} s, load {os.getloadavg()[0]:.1f}: "
              f"{min(shares):.2f}-{max(shares):.2f} % of one core over {len(shares)} samples", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--floor", required=True, help="the vantory_webkit_floor program")
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--rounds", type=int, default=2)
    args = parser.parse_args()
    stage = bench_stage("the WebKit floor's figures", __file__, keyring=False)
    if stage is None:
        return 0
    with stage:
        print(f"load average at the start: {os.getloadavg()[0]:.1f}")
        print_floor(stage.desktop, os.path.abspath(args.floor), args.seconds, args.rounds)
        print(f"load average at the end: {os.getloadavg()[0]:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
