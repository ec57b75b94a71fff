"""Where a desktop test file's time goes: the harness's own steps (the desktop, keyring and cloud
service, each device made, each app launched and closed) against the roads themselves. Figures
for a person reading the log; nothing checks them.

    with timing.step("app launch"):
        ...
    timing.summary()      # the totals, printed once the file's roads have run

Each step's line is printed as it ends when VANTORY_E2E_TIMING is set; the summary always is."""
import contextlib
import os
import sys
import time

# When the file's process started (before it went onto a session bus of its own: runner.main sets it).
STARTED = float(os.environ.get("VANTORY_E2E_STARTED") or time.time())
# step name -> [count, seconds]
TOTALS = {}


def add(name, seconds):
    count_and_sum = TOTALS.setdefault(name, [0, 0.0])
    count_and_sum[0] += 1
    count_and_sum[1] += seconds
    if os.environ.get("VANTORY_E2E_TIMING"):
        print(f"e2e timing: {name} {seconds:.2f} s", file=sys.stderr, flush=True)


@contextlib.contextmanager
def step(name):
    t0 = time.monotonic()
    try:
        yield
    finally:
        add(name, time.monotonic() - t0)


def summary(out=sys.stdout):
    """The totals of each step (how many, seconds in all, the mean) and the file's whole time; the
    roads' own part is the roads' time less the launches, closes and devices inside them."""
    whole = time.time() - STARTED
    lines = [f"e2e timing: the file took {whole:.1f} s"]
    for name, (count, seconds) in sorted(TOTALS.items(), key=lambda item: -item[1][1]):
        lines.append(f"e2e timing:   {name:<28} {count:4d} x {seconds / count:6.2f} s = {seconds:7.1f} s")
    print("\n".join(lines), file=out, flush=True)
