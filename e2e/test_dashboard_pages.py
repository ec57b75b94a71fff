"""The dashboard pages in the real app under Xvfb, from the signed-in device
with the seeded days of test_dashboard.py (today's three sessions with a
check-in note and an app row, a 30-minute session on each of the seven days
before). One launch walks the roads in turn: the rhythm portrait names its
pattern and its cards open by tracked day, the week tab and its hour readout
by keyboard; time reports list the
top apps and the active share; a day column of Daily allocation and a quiet hour
of the focus heatmap, reached by keys, draw the keyboard's ring at full strength;
the day timeline's hover card lists the raw app
rows beside the slot; and, last, the tray's "Start tracking" turns the hero to
"Tracking" with its seconds moving (printed as a figure, with where the time
went), the running entry stored.

Run: dbus-run-session -- /usr/bin/python3 e2e/test_dashboard_pages.py --app build/rel/vantory \
         --host build/rel/vantory-host --cloud build/rel/vantory-cloud
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from app_session import NAVIGATE  # noqa: E402
from runner import main  # noqa: E402
import test_dashboard as base  # noqa: E402

# Timestamps (epoch ms) of what the hero shows, kept by the page itself so the
# figure does not include the driver's polling.
WATCH_HERO = """
window.__hero = {status: null, moved: null};
const total = () => document.querySelector('[data-testid=hero-total]')?.textContent;
const first = total();
new MutationObserver(() => {
  const h = window.__hero;
  if (!h.status && document.querySelector('.nl-hero .nl-status')?.textContent === 'Tracking') { h.status = Date.now(); h.at = total(); }
  if (h.status && !h.moved && total() !== h.at) h.moved = Date.now();
}).observe(document.querySelector('.nl-hero'), {subtree: true, childList: true, characterData: true});
window.__snapshots = [];
window.__vantory.listen('tracking:live-snapshot', (p) => window.__snapshots.push(
  {at: Date.now(), tracking: !!(p && p.isTracking), total: p && (p.productiveTime + p.idleTime + p.breakTime)}));
return first;
"""
WATCH_TRACKER = """
window.__toggle = null;
window.__vantory.listen('tracking:request-toggle', () => { window.__toggle = window.__toggle || Date.now(); });
"""
FOCUS_TODAYS_BAR = """
const bar = document.querySelector('.nl-week-day.is-today [role=group] button[tabindex="0"]');
if (!bar) return null;
bar.focus();
return bar.dataset.hour;
"""
READ_TODAYS_BAR = """
const el = document.activeElement;
const card = document.querySelector('.nl-week-day.is-today');
if (!el || !card.contains(el) || el.dataset.hour === undefined) return null;
const readout = card.querySelector('[aria-live=polite]').textContent;
return readout === el.getAttribute('aria-label') ? {hour: el.dataset.hour, label: el.getAttribute('aria-label'), readout} : null;
"""
# Set-up of a keyboard road: the focus on the control (`arguments[1]`: the one whose text begins so).
FOCUS_ON = """
const el = [...document.querySelectorAll(arguments[0])].find((e) => arguments[1] === null || e.textContent.trim().startsWith(arguments[1]));
if (!el) return false;
el.focus();
return document.activeElement === el;
"""
# The focused control, when it matches `arguments[0]` and the keyboard's ring is on it: the ring's width
# and the control's own opacity (a faded control fades its ring), and its value where it has one.
FOCUS_RING = """
const el = document.activeElement;
if (!el || !el.matches(arguments[0]) || !el.matches(':focus-visible')) return null;
const cs = getComputedStyle(el);
return {width: cs.outlineStyle === 'none' ? 0 : parseFloat(cs.outlineWidth), opacity: cs.opacity,
        value: el.dataset.value ?? null, label: el.getAttribute('aria-label')};
"""
setUpModule, tearDownModule = base.setUpModule, base.tearDownModule


class Pages(unittest.TestCase):
    """One signed-in device and one launch for every road of the pages."""

    def navigate(self, route):
        self.app.driver.execute(NAVIGATE, route)

    def test_the_pages_and_the_live_hero(self):
        with self.subTest("rhythm"):
            self.rhythm_names_its_pattern_and_opens_its_cards()
        with self.subTest("reports"):
            self.reports_list_top_apps_and_the_active_share()
        with self.subTest("keyboard focus on a day column"):
            self.keyboard_focus_is_drawn_on_a_day_column()
        with self.subTest("keyboard focus on a quiet heatmap hour"):
            self.keyboard_focus_is_drawn_on_a_quiet_heatmap_hour()
        with self.subTest("timeline card"):
            self.the_timeline_card_lists_the_raw_app_rows()
        with self.subTest("live hero"):
            self.tray_start_turns_the_hero_to_tracking_with_the_seconds_moving()

    def rhythm_names_its_pattern_and_opens_its_cards(self):
        self.navigate("rhythm")
        # Eight tracked days, all before noon: the portrait is open and the morning names it.
        text = self.wait_text("Your rhythm", "Morning Peaker", "100% of your active time comes before 12:00 PM.")
        self.assertIn("8 tracked days so far.", text)
        self.assertIn("Busiest weekday", text)
        self.assertIn("Day 10 · Unlocks in 2 tracked days", text)
        # The cards follow the page's reads: wait until nothing on it is loading, then read which are locked.
        self.wait_js("return document.querySelector('.nl-rhythm')?.getAttribute('aria-busy') === 'false' && document.querySelectorAll('.nl-rhythm-card').length > 0;")
        locked = self.app.driver.execute("return [...document.querySelectorAll('.nl-rhythm-card.is-locked')].map((c) => c.dataset.card);")
        self.assertEqual(locked, ["weekday", "notes"])
        self.assertIn("Code", self.app.driver.execute("return document.querySelector('[data-card=apps]').textContent;"))
        self.click("Your week")
        self.wait_text("Seven days, side by side", "What repeated")
        days = self.app.driver.execute("return document.querySelectorAll('.nl-week-day').length;")
        self.assertEqual(days, 7)
        # Today's hour bars by keyboard: the tab stop, then Right reads out the next hour.
        start = self.wait_js(FOCUS_TODAYS_BAR)
        self.app.keys("Right")
        moved = self.wait_js(READ_TODAYS_BAR)
        self.assertEqual(int(moved["hour"]), int(start) + 1)
        self.assertEqual(moved["readout"], moved["label"])
        self.assertRegex(moved["readout"], r" · (\d+m active|no activity)$")
        self.click("Portrait")
        self.wait_js("return !!document.querySelector('.nl-rhythm-profile');")

    def reports_list_top_apps_and_the_active_share(self):
        self.navigate("reports")
        self.wait_text("Time reports", "Top apps", "Active % over time", "Daily share of tracked time with detected activity.")
        top = self.wait_js("return document.querySelector('.nl-top-apps')?.textContent;")
        self.assertIn("Code", top)
        self.assertIn("1h · 100%", top)

    def tab_from(self, selector, text):
        """Set-up: the page's focus put on the control before the one a road reaches; then the act, an X Tab."""
        self.wait_js(FOCUS_ON, selector, text)
        self.app.keys("Tab")

    def keyboard_focus_is_drawn_on_a_day_column(self):
        # Time reports: Tab from the sections button onto the first day of Daily allocation.
        self.navigate("reports")
        self.wait_text("Time reports", "Daily allocation")
        self.tab_from("button[aria-label='Choose the sections on this page']", None)
        ring = self.wait_js(FOCUS_RING, ".nl-col")
        self.assertGreaterEqual(ring["width"], 2, ring)
        self.assertEqual(ring["opacity"], "1", ring)

    def keyboard_focus_is_drawn_on_a_quiet_heatmap_hour(self):
        # Focus & productivity: Tab onto the heatmap, Home to midnight, an hour with nothing on it.
        self.navigate("analytics")
        self.wait_text("Focus heatmap", "Context timeline")
        self.tab_from(".nl-link", "Context timeline")
        self.wait_js(FOCUS_RING, "[role=gridcell]")
        self.app.keys("Home")
        self.wait_js("return document.activeElement?.dataset.cell?.endsWith('-0');")
        ring = self.wait_js(FOCUS_RING, "[role=gridcell]")
        self.assertEqual(ring["value"], "0", ring)
        self.assertGreaterEqual(ring["width"], 2, ring)
        # Its shade must not fade the ring: the cell, its ring with it, is drawn at full strength.
        self.assertEqual(ring["opacity"], "1", ring)

    def the_timeline_card_lists_the_raw_app_rows(self):
        self.navigate("dashboard")
        self.wait_js("return !!document.querySelector('.nl-timeline-slot.has-note');")
        self.app.hover(".nl-timeline-slot.has-note")
        card = self.wait_js("""const c = document.querySelector('#nl-timeline-card[role=tooltip][data-measured=true]');
          if (!c) return null; const r = c.getBoundingClientRect();
          return {text: c.textContent, top: r.top, bottom: r.bottom, right: r.right, width: innerWidth, height: innerHeight};""")
        self.assertIn("Drafted the plan", card["text"])
        self.assertIn("Apps", card["text"])
        self.assertIn("Code", card["text"])
        self.assertTrue(card["right"] <= card["width"] and card["bottom"] <= card["height"], card)

    def tray_start_turns_the_hero_to_tracking_with_the_seconds_moving(self):
        self.wait_js("return !!document.querySelector('.nl-hero .nl-status');")
        self.app.driver.execute(WATCH_HERO)
        self.on(self.main)
        self.app.driver.execute(WATCH_TRACKER)
        self.on(self.dash)
        label = self.start_label()
        clicked = time.time()
        self.app.tray.click(label)
        sent = time.time()
        hero = self.wait_js("return window.__hero.moved ? window.__hero : null;", timeout=15)
        self.on(self.main)
        toggle = self.app.driver.execute("return window.__toggle;")
        self.on(self.dash)
        self.wait_rows("SELECT status FROM time_entries WHERE status = 'RUNNING'", lambda r: len(r) == 1)
        start = clicked * 1000
        shots = self.app.driver.execute("return window.__snapshots;")
        first = next((x for x in shots if x["tracking"]), None)
        moved = next((x for x in shots if first and x["tracking"] and x["total"] != first["total"]), None)
        print("\nFIGURE snapshots from the tracker after the click: "
              + ", ".join(f"{x['at'] - start:.0f} ms {'tracking' if x['tracking'] else 'idle'} {x['total']}" for x in shots[:8]), file=sys.stderr)
        if first and moved:
            print(f"\nFIGURE the hero after the first tracking snapshot: {hero['status'] - first['at']:.0f} ms; "
                  f"after the first with new totals: {hero['moved'] - moved['at']:.0f} ms", file=sys.stderr)
        print(f"\nFIGURE tray start to a moving hero: {hero['moved'] - start:.0f} ms (the tray click {(sent - clicked) * 1000:.0f} ms, "
              f"the request in the tracker at {(toggle or 0) - start:.0f} ms, \"Tracking\" at {hero['status'] - start:.0f} ms, "
              f"the seconds moving at {hero['moved'] - start:.0f} ms)", file=sys.stderr)
        self.assertGreater(hero["moved"], hero["status"])


# The device, its seeded days, the one launch and the waits are the dashboard suite's own.
for _name in ("setUpClass", "prepare", "tearDownClass", "setUp", "db_path", "entry", "seed", "launch_dashboard", "home",
              "on", "wait_text", "wait_js", "click", "rows", "wait_rows", "start_label"):
    setattr(Pages, _name, base.Dashboard.__dict__[_name])


if __name__ == "__main__":
    sys.exit(main("dashboard page tests"))
