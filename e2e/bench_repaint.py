"""What one change repaints on the dashboard, printed and never asserted: the real app from the
signed-in device (today's three sessions and a week of half hours), the home page shown, tracking
stopped so the page stands still; then each of the page's ticking figures is changed alone through
the page (a digit of its text, a bar's width, the timeline's now line), and some together, as a live
snapshot changes them, and the rectangles the X Damage extension reports on the dashboard's window
in the second after are printed (see x_damage.py). Painted without compositing, a change should
repaint its own box: a rectangle from the changed card down to the window's foot means a layout
that spread past it; two boxes changed in one frame are repainted as one region spanning both.
With --baseline another build's app prints the same rows after this one's.

Run: dbus-run-session -- /usr/bin/python3 e2e/bench_repaint.py --app build/release/vantory \
         --host build/release/vantory-host --cloud build/release/vantory-cloud [--baseline other/build/release]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_day import start_day  # noqa: E402
from runner import bench_arguments, bench_builds, bench_stage  # noqa: E402
from test_dashboard import afternoon_zone  # noqa: E402
from x_damage import DamageCounter  # noqa: E402

# A digit of the first element `selector` finds, moved on by one.
DIGIT = "{ const e = document.querySelector(%r); e.textContent = e.textContent.replace(/\\d/, (d) => (+d + 1) %% 10); }"
# A percentage style of the first element `selector` finds, moved on.
STYLE = "{ const e = document.querySelector(%r); e.style[%r] = (parseFloat(e.style[%r]) + 3) %% 100 + '%%'; }"
CHANGES = [
    ("the rail's clock", DIGIT % ".nl-rail-clock"),
    ("the rail's line", DIGIT % ".nl-rail-line > span:last-child"),
    ("the rail's bar", STYLE % (".nl-rail-progress > span", "width", "width")),
    ("the hero's total", DIGIT % "[data-testid=hero-total]"),
    ("the hero's goal line", DIGIT % ".nl-hero-goal p:nth-of-type(2)"),
    ("the hero's goal bar", STYLE % (".nl-hero-goal .nl-bar > span", "width", "width")),
    ("a tile's minutes", DIGIT % ".nl-metric-value"),
    ("the timeline's now line", STYLE % (".nl-timeline-now", "left", "left")),
    ("a project row's minutes", DIGIT % ".nl-donut-rows .nl-row-value"),
    ("a day's total in the allocation", DIGIT % ".nl-col-total"),
    ("the rail's clock and the hero's total", DIGIT % ".nl-rail-clock" + DIGIT % "[data-testid=hero-total]"),
    ("the rail's clock and its bar", DIGIT % ".nl-rail-clock" + STYLE % (".nl-rail-progress > span", "width", "width")),
    ("a tile's minutes and a project row's", DIGIT % ".nl-metric-value" + DIGIT % ".nl-donut-rows .nl-row-value"),
]


def drawn_after(desktop, window, app, script):
    """The rectangles drawn on `window` in the second after `script` ran, as (x, y, w, h)."""
    with DamageCounter(desktop.env["DISPLAY"], window) as damage:
        time.sleep(0.4)
        before = dict(damage.sizes)
        app.driver.execute(script)
        time.sleep(1.0)
    return [key for key, n in damage.sizes.items() for _ in range(n - before.get(key, 0))]


def main():
    args = bench_arguments(__doc__, baseline=True).parse_args()
    stage = bench_stage("the dashboard's repaints", __file__, args.cloud)
    if stage is None:
        return 0
    os.environ["TZ"] = afternoon_zone()
    time.tzset()
    with stage:
        for build, app_bin in bench_builds(args):
            device, app, _, _ = start_day(stage.desktop, stage.cloud, os.path.abspath(args.host), app_bin, None, build)
            try:
                app.driver.execute("window.__vantory.emitTo('main', 'tracking:request-toggle', {source: 'dashboard'});")
                time.sleep(4)  # the stop's own reads and redraws settle
                window = stage.desktop.windows_named("Vantory Dashboard")[0]
                print(f"== {build} ({app_bin}), load {os.getloadavg()[0]:.1f}: drawn on the dashboard's window "
                      "for each change made alone ==", flush=True)
                for label, script in CHANGES:
                    rects = drawn_after(stage.desktop, window, app, script)
                    shown = ", ".join(f"{w} x {h} at {x},{y}" for x, y, w, h in rects) or "nothing"
                    print(f"  {label}: {shown} ({sum(w * h for _, _, w, h in rects) / 1000:.1f} kpx)", flush=True)
            finally:
                app.close()
                device.remove()
    return 0


if __name__ == "__main__":
    sys.exit(main())
