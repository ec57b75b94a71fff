// The dashboard pages in headless Chromium with a fake shell bridge that
// answers a few tracked days: a range change keeps the old figures marked
// busy, the session log's search, sort and expand, the hidden-sections
// message, the heatmap's keys and the share states of the rhythm page.
// BENCH=1 also prints each page's first render over a heavy month.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { withFakeShell } from './fakeShell.mjs';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { eventually, until } from './eventually.mjs';

const PATTERN_NAMES = ['Early Riser', 'Night Owl', 'Late Starter', 'Morning Peaker', 'Split-Shifter', 'Deep Diver', 'Sprinter', 'Pacer', 'Steady Keeper', 'Clockwork', 'Juggler', 'Single-Tracker', 'Your own rhythm'];

// A Wednesday afternoon, local time.
const PAGE_NOW = new Date(2026, 11, 16, 17, 0, 0);

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

// Entries on the `days` days before today (and today), at 09:00 and 14:00
// local; `segments` app rows per entry. A range whose start is before
// `holdBefore` waits for window.__release(). After window.__holdReads() every
// entry read waits for window.__releaseReads().
function pagesBridge({ days, segments, holdDays }) {
  const pad = (n) => String(n).padStart(2, '0');
  const key = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
  const today = new Date();
  const entries = [];
  const apps = [];
  // The page's clock starts at 17:00 on a fixed day (see openPage), so today has both its
  // entries whatever the hour the suite runs at.
  for (let back = 0; back < days; back++) {
    const d = new Date(today.getFullYear(), today.getMonth(), today.getDate() - back);
    for (const [hour, minutes, project, title] of [
      [9, 50, 'p1', back === 1 ? 'Morning review' : 'Planning'],
      [14, 30, 'p2', 'Build screens'],
    ]) {
      const start = new Date(d.getFullYear(), d.getMonth(), d.getDate(), hour, 0, 0);
      if (start.getTime() > Date.now()) continue;
      const id = `e${entries.length + 1}`;
      const seconds = minutes * 60;
      entries.push({ id, user_id: 'u', project_id: project, entry_type: 'work', date_local: key(d), start_time: start.toISOString(), end_time: new Date(start.getTime() + seconds * 1000).toISOString(), productive_time: seconds - 300, idle_time: 300, break_time: 0, duration: seconds, is_active: false, note: title, context_switches_count: 0, created_at: '', updated_at: '', synced: 1, sync_version: 1 });
      const step = seconds / segments;
      for (let i = 0; i < segments; i++) {
        const s = new Date(start.getTime() + i * step * 1000);
        apps.push({ id: `a${apps.length}`, user_id: 'u', time_entry_id: id, app_name: i % 3 ? 'code' : 'firefox', icon_key: '', start_time: s.toISOString(), end_time: new Date(s.getTime() + step * 1000).toISOString(), duration: Math.round(step), productive_time: Math.round(step * 0.9), idle_time: Math.round(step * 0.1), break_time: 0 });
      }
    }
  }
  // Like the store: application rows in start order, each row's local day
  // known without working it out again on every read.
  apps.sort((a, b) => (a.start_time < b.start_time ? -1 : a.start_time > b.start_time ? 1 : 0));
  const dayOf = new Map(apps.map((r) => [r, key(new Date(r.start_time))]));
  const inRange = (rows, field, a) => rows.filter((r) => {
    const k = r.date_local ?? dayOf.get(r) ?? key(new Date(r[field]));
    return k >= a.startDate && k <= a.endDate;
  });
  let release;
  const held = new Promise((r) => (release = r));
  window.__release = () => release();
  let gate = null;
  window.__holdReads = () => {
    let open;
    gate = new Promise((r) => (open = r));
    window.__releaseReads = () => {
      gate = null;
      open();
    };
  };
  const holdFrom = holdDays ? key(new Date(today.getFullYear(), today.getMonth(), today.getDate() - holdDays)) : null;
  const answers = {
    get_current_user: () => ({ id: 'u', auth_user_id: null, onboarding_completed: 0, time_format: '24h', display_name: 'Ada', daily_goal_hours: 1 }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_projects_local: () => [
      { id: 'p1', user_id: 'u', name: 'Website', color: '#e9a45a', billing_method: 'none', status: 'active', created_at: '2026-01-01T00:00:00Z' },
      { id: 'p2', user_id: 'u', name: 'Mobile app', color: '#60bb98', billing_method: 'hourly', rate: 80, status: 'active', created_at: '2026-01-01T00:00:00Z' },
    ],
    get_clients_local: () => [],
    get_time_entries_range_local: async (a) => {
      if (holdFrom && a.startDate <= holdFrom) await held;
      if (gate) await gate;
      return inRange(entries, 'start_time', a);
    },
    get_today_time_entries_local: () => inRange(entries, 'start_time', { startDate: key(today), endDate: key(today) }),
    get_active_time_entry_local: () => null,
    get_app_entries_range_local: (a) => inRange(apps, 'start_time', a),
    get_app_entries_summary_local: () => [],
    get_app_icons_dir_local: () => '/icons',
    get_workbook_notes_range_local: () => [],
    get_text_scale_factor: () => 1,
  };
  const { calls, deliver } = window.__fakeShell({ label: 'dashboard', answers, echo: false });
  window.__test = { calls, deliver };
}

async function openPage(route, data = { days: 8, segments: 3, holdDays: 0 }) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  // The page's clock starts at a fixed afternoon and runs on from there: the fixture's days,
  // the ranges and the sorted rows then read the same at any hour the suite runs at.
  await context.clock.install({ time: PAGE_NOW });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await withFakeShell(page, pagesBridge, data);
  const started = Date.now();
  await page.goto(`${server.url}/?view=dashboard&page=${encodeURIComponent(route)}`, { waitUntil: 'domcontentloaded' });
  return { context, page, errors, started };
}

describe('time reports', () => {
  test('a range change keeps the old figures on screen, marked busy, until the new ones load', async () => {
    const { context, page, errors } = await openPage('reports', { days: 20, segments: 2, holdDays: 10 });
    try {
      const report = page.locator('.nl-reports');
      await page.waitForFunction(() => document.querySelector('.nl-reports')?.getAttribute('aria-busy') === 'false');
      const before = await page.locator('.nl-summary strong').textContent();
      assert.notEqual(before, '—');
      await page.getByRole('button', { name: /Report date range/ }).click();
      await page.getByRole('menuitemradio', { name: /Last 28 days/ }).click();
      await page.waitForFunction(() => document.querySelector('.nl-reports')?.getAttribute('aria-busy') === 'true');
      await eventually(() => page.locator('.nl-summary strong').textContent(), '—', 'the figures wait for the new range');
      assert.ok(await page.locator('.nl-session-log').count(), 'the old panels stay on screen');
      await page.evaluate(() => window.__release());
      await page.waitForFunction(() => document.querySelector('.nl-reports')?.getAttribute('aria-busy') === 'false');
      await until(async () => (await page.locator('.nl-summary strong').textContent()) !== before, 'the new range\'s figures');
      assert.equal(await report.count(), 1);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('billable facts stand on their own lines, the toolbar names itself with the kit tooltip, and allocation follows the project order', async () => {
    const { context, page } = await openPage('reports');
    try {
      await page.waitForFunction(() => document.querySelector('.nl-reports')?.getAttribute('aria-busy') === 'false');
      const billable = page.getByRole('region', { name: 'Billable activity' });
      const lines = await billable.locator('p').allTextContents();
      assert.equal(lines.length, 3);
      assert.match(lines[0], /^\d+h( \d+m)? billable activity$|^\d+m billable activity$/);
      assert.match(lines[1], /^\$[\d,]+\.\d\d estimated value$/);
      assert.equal(lines[2], 'USD · Active time at project rates');
      const exportButton = page.getByRole('button', { name: 'Export time report' });
      assert.equal(await page.locator('.nl-reports [title]:not([title=""])').count(), 0, 'no native titles on the page');
      await exportButton.hover();
      await page.getByRole('tooltip', { name: 'Export as CSV' }).waitFor();
      assert.deepEqual(await page.locator('.nl-allocation .nl-legend li:not(.nl-caption)').allTextContents(), ['Website', 'Mobile app']);
      // The chart is drawn anew for a new range, so its columns grow in again.
      await page.evaluate(() => (document.querySelector('.nl-allocation-chart').dataset.first = '1'));
      await page.getByRole('button', { name: /Report date range/ }).click();
      await page.getByRole('menuitemradio', { name: /Last 28 days/ }).click();
      await page.waitForFunction(() => {
        const chart = document.querySelector('.nl-reports[aria-busy=false] .nl-allocation-chart');
        return chart && !chart.dataset.first && chart.querySelectorAll('.nl-col-bar').length === 28;
      });
      const growing = await page.evaluate(() => [...document.querySelectorAll('.nl-allocation-chart .nl-col-bar')].every((bar) => bar.getAnimations().some((a) => a.animationName === 'nl-col-grow')));
      assert.ok(growing, 'every column has its grow animation');
    } finally {
      await context.close();
    }
  });

  test('Escape puts the sections popover away from its list or its button and gives the keyboard back to the button; a press outside puts it away', async () => {
    const { context, page, errors } = await openPage('reports');
    try {
      await page.waitForFunction(() => document.querySelector('.nl-reports')?.getAttribute('aria-busy') === 'false');
      const button = page.getByRole('button', { name: 'Choose the sections on this page' });
      await button.click();
      const popover = page.getByRole('dialog', { name: 'Sections on this page' });
      await popover.getByRole('switch').first().click();
      await page.keyboard.press('Escape');
      await popover.waitFor({ state: 'detached' });
      assert.equal(await button.getAttribute('aria-expanded'), 'false');
      await eventually(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Choose the sections on this page', 'the keyboard back on the button');
      // Opened from the keyboard, the focus stays on the button: Escape there puts it away too.
      await page.keyboard.press('Enter');
      await popover.waitFor({ state: 'visible' });
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Choose the sections on this page');
      await page.keyboard.press('Escape');
      await popover.waitFor({ state: 'detached' });
      assert.equal(await button.getAttribute('aria-expanded'), 'false');
      // Opened again, a press on the page beside it puts it away too; a press inside keeps it.
      await button.click();
      await popover.getByText('Show or hide sections.').click();
      assert.equal(await popover.count(), 1, 'a press inside keeps it');
      await page.locator('h1', { hasText: 'Time reports' }).click();
      await popover.waitFor({ state: 'detached' });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the session log searches, sorts newest, oldest and longest first, and opens one row at a time', async () => {
    const { context, page } = await openPage('reports');
    try {
      const log = page.locator('.nl-session-log');
      await log.getByText('Show all sessions').waitFor();
      await log.getByRole('searchbox', { name: 'Search sessions' }).fill('review');
      await log.getByText('1 session · open a row for the details').waitFor();
      await log.getByRole('searchbox', { name: 'Search sessions' }).fill('nothing like this');
      await log.getByText('No sessions match this search.').waitFor();
      await log.getByRole('searchbox', { name: 'Search sessions' }).fill('');
      // Sorting: newest first by default, then oldest first, then longest first.
      const first = (column) => log.locator('tbody tr').first().locator('td').nth(column).textContent();
      const newest = await first(0);
      const sortBy = async (name) => {
        await log.getByRole('button', { name: 'Sort sessions' }).click();
        await page.getByRole('menuitemradio', { name }).click();
      };
      await sortBy('Oldest first');
      await page.waitForFunction((text) => document.querySelector('.nl-session-log tbody td')?.textContent !== text, newest);
      assert.match(await first(0), /09:00/, 'the first day of the range opens at 09:00');
      await sortBy('Longest first');
      await page.waitForFunction(() => document.querySelectorAll('.nl-session-log tbody tr')[0]?.querySelectorAll('td')[3]?.textContent === '50m');
      assert.equal(await log.locator('tbody tr').nth(5).locator('td').nth(3).textContent(), '50m');
      await sortBy('Newest first');
      await page.waitForFunction((text) => document.querySelector('.nl-session-log tbody td')?.textContent === text, newest);
      await log.getByRole('button', { name: 'Show details for Planning' }).first().click();
      await log.getByText('No other note on this session.').waitFor();
      await log.getByRole('button', { name: 'Show details for Build screens' }).first().click();
      // Once the row pressed is open, the one before is shut.
      await log.getByRole('button', { name: 'Hide details for Build screens' }).first().waitFor();
      await eventually(() => log.locator('.nl-session-detail').count(), 1, 'one row open at a time');
      await log.getByText('Show all sessions').click();
      await log.getByText('Show fewer').waitFor();
    } finally {
      await context.close();
    }
  });

  test('with every section hidden the summary stays and says how to bring them back', async () => {
    const { context, page } = await openPage('reports');
    try {
      await page.getByRole('button', { name: 'Choose the sections on this page' }).click();
      const pop = page.getByRole('dialog', { name: 'Sections on this page' });
      for (const name of ['Daily allocation', 'Projects & apps', 'Active % over time', 'Session log']) await pop.getByLabel(name).uncheck();
      await page.getByText('Your summary is still here. Add sections with the sections button.').waitFor();
      assert.equal(await page.getByRole('region', { name: 'Selected period summary' }).count(), 1);
    } finally {
      await context.close();
    }
  });
});

describe('focus and productivity', () => {
  test('the heatmap moves with the arrow keys, Home and End, and reads the cell out', async () => {
    const { context, page } = await openPage('analytics');
    try {
      const first = page.locator('[data-cell="0-9"]');
      await first.waitFor();
      assert.equal(await first.getAttribute('tabindex'), '0');
      await first.focus();
      // The focus moves to a cell once the grid has drawn its new roving stop.
      const focused = () => page.evaluate(() => document.activeElement?.dataset.cell);
      await page.keyboard.press('ArrowDown');
      await eventually(focused, '1-9', 'Arrow Down');
      await page.keyboard.press('ArrowRight');
      await eventually(focused, '1-10', 'Arrow Right');
      await page.keyboard.press('End');
      await eventually(focused, '1-23', 'End');
      await page.keyboard.press('Home');
      await eventually(focused, '1-0', 'Home');
      await page.keyboard.press('ArrowUp');
      await eventually(focused, '0-0', 'Arrow Up');
      await page.keyboard.press('ArrowUp');
      await eventually(focused, '0-0', 'Arrow Up stays on the first row');
      await page.locator('[aria-live=polite]', { hasText: /^Mon .+: \d+ active minutes per hour on average$/ }).waitFor();
    } finally {
      await context.close();
    }
  });
});

describe('the analytics foot', () => {
  for (const route of ['analytics', 'rhythm']) {
    test(`the ${route} page says where its figures come from and leads on to the reports`, async () => {
      const { context, page, errors } = await openPage(route);
      try {
        const foot = page.locator('.nl-page-foot');
        await foot.getByText('Built from your own activity, on your device.').waitFor();
        await foot.getByRole('button', { name: 'Explore time, projects & sessions' }).click();
        await page.locator('.nl-reports').waitFor();
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});

describe('your rhythm', () => {
  test('Share waits for the seventh tracked day', async () => {
    const { context, page } = await openPage('rhythm', { days: 4, segments: 2, holdDays: 0 });
    try {
      await page.getByText('Your rhythm is taking shape').waitFor();
      assert.equal(await page.getByRole('button', { name: 'Share', exact: true }).isDisabled(), true);
    } finally {
      await context.close();
    }
  });

  test('from the seventh day Share opens the picture of 1200 × 630 and Copy image reports', async () => {
    const { context, page } = await openPage('rhythm', { days: 9, segments: 2, holdDays: 0 });
    try {
      const profile = page.locator('.nl-rhythm-profile');
      await profile.getByText(/\d+ of \d+ days tracked/).waitFor();
      const name = await profile.locator('h2').textContent();
      assert.ok(PATTERN_NAMES.includes(name), `a pattern names the portrait: ${name}`);
      await profile.getByRole('button', { name: 'Why this name' }).click();
      await profile.getByText(/^Twelve patterns, each with a published rule\./).waitFor();
      await page.getByRole('button', { name: 'Share', exact: true }).click();
      const pop = page.getByRole('dialog', { name: 'Share your portrait' });
      await pop.getByText('No project, app or hour totals are included.').waitFor();
      await page.waitForFunction(() => document.querySelector('.nl-share canvas')?.width === 1200);
      assert.equal(await page.evaluate(() => document.querySelector('.nl-share canvas').height), 630);
      await pop.getByRole('switch', { name: 'Add the three measured facts' }).check();
      assert.equal(await pop.getByRole('button', { name: 'Save image' }).count(), 0, 'inside the shell Copy image is the only action');
      await pop.getByRole('button', { name: 'Copy image' }).click();
      await pop.getByText(/Copied\. Paste it wherever you like\.|This browser would not copy an image\. Save it instead\./).waitFor();
    } finally {
      await context.close();
    }
  });

  test('cards open on their tracked day; the next unlock and a locked card say how far off they are', async () => {
    const { context, page } = await openPage('rhythm', { days: 4, segments: 2, holdDays: 0 });
    try {
      const next = page.locator('.nl-rhythm-next');
      await next.getByText('Your first hour').waitFor();
      await next.getByText('Day 5 · Unlocks after 1 more tracked day').waitFor();
      await page.getByRole('region', { name: 'Your first hour: unlocks after 1 more tracked day' }).waitFor();
      await page.getByRole('region', { name: 'Your portrait name: unlocks in 3 tracked days' }).count();
      const apps = page.locator('[data-card=apps]');
      await apps.getByText(/of your app time/).waitFor();
      await page.locator('[data-card=stretch]').getByText(/Stretches of 45 minutes or more on \d+ of 4 days\./).waitFor();
      assert.equal(await page.locator('[data-card=guess]').count(), 0, 'no plan, no plan card');
    } finally {
      await context.close();
    }
  });

  test('a reload after a change keeps the cards on screen while it reads', async () => {
    const { context, page, errors } = await openPage('rhythm', { days: 9, segments: 2, holdDays: 0 });
    try {
      const lockedCards = () => page.evaluate(() => [...document.querySelectorAll('.nl-rhythm-card.is-locked')].map((c) => c.dataset.card));
      await page.waitForFunction(() => document.querySelector('.nl-rhythm')?.getAttribute('aria-busy') === 'false' && document.querySelectorAll('.nl-rhythm-card').length > 0);
      assert.deepEqual(await lockedCards(), ['weekday', 'notes']);
      const sessionReads = ['get_time_entries_range_local', 'get_active_days_local'];
      const reads = () => page.evaluate((cmds) => window.__test.calls.filter((c) => cmds.includes(c.cmd)).length, sessionReads);
      const before = await reads();
      await page.evaluate(() => {
        window.__holdReads();
        window.__test.deliver('vantory:data-changed', { kind: 'time-entries' }, 'main');
      });
      // The past days and the tracked days are read again, and wait.
      await page.waitForFunction(([n, cmds]) => window.__test.calls.filter((c) => cmds.includes(c.cmd)).length >= n + 2, [before, sessionReads]);
      assert.equal(await page.locator('.nl-rhythm').getAttribute('aria-busy'), 'false');
      assert.equal(await page.getByText('Reading your days…').count(), 0, 'the page does not go back to reading');
      assert.deepEqual(await lockedCards(), ['weekday', 'notes']);
      await page.evaluate(() => window.__releaseReads());
      await page.waitForFunction(() => document.querySelectorAll('.nl-rhythm-card.is-locked').length === 2);
      assert.deepEqual(await lockedCards(), ['weekday', 'notes']);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the week tab rewrites the route and shows seven days on one scale', async () => {
    const { context, page } = await openPage('rhythm', { days: 9, segments: 2, holdDays: 0 });
    try {
      await page.getByRole('tab', { name: 'Your week' }).click();
      await page.getByRole('heading', { name: 'Seven days, side by side' }).waitFor();
      assert.equal(await page.locator('.nl-week-day').count(), 7);
      await page.getByRole('region', { name: /tracked/ }).first().waitFor();
      await page.getByText(/^(Your days began between|Every tracked day began at) /).waitFor();
      await page.getByText(/^Last 7 days · /).waitFor();
      // The hour readout by keyboard: one bar of a day is in the tab order, the arrows move it.
      const today = page.locator('.nl-week-day.is-today');
      const bars = today.getByRole('group', { name: /active minutes by hour$/ });
      const stop = bars.locator('button[tabindex="0"]');
      assert.equal(await stop.count(), 1);
      const from = Number(await stop.getAttribute('data-hour'));
      await stop.focus();
      const readout = today.locator('[aria-live=polite]');
      const hour = () => page.evaluate(() => document.activeElement?.dataset.hour);
      await until(async () => /^(\d\d:00|\d{1,2} [AP]M) · (\d+m active|no activity)$/.test(await readout.textContent()), 'the readout names the focused hour');
      await page.keyboard.press('ArrowRight');
      await eventually(hour, String(from + 1), 'Arrow Right');
      await until(async () => (await readout.textContent()) === (await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))), 'the readout follows the focus');
      await page.keyboard.press('End');
      const last = Number(await until(async () => (Number(await hour()) > from + 1 ? hour() : null), 'End'));
      await page.keyboard.press('ArrowRight');
      await eventually(hour, String(last), 'clamped at the last hour');
      await page.keyboard.press('Home');
      await eventually(hour, String(from), 'Home');
      await page.keyboard.press('Tab');
      await until(async () => !/ · /.test(await readout.textContent()), 'leaving the bars shows the day again');
      await page.getByRole('tab', { name: 'Portrait' }).click();
      await page.locator('.nl-rhythm-profile').waitFor();
    } finally {
      await context.close();
    }
  });
});

describe('layouts seen in use', () => {
  // Every row of the portrait's cards is full at any width: a hole before the wide peak card,
  // or one card alone on the last row, is what four or five columns gave.
  test('the rhythm cards close every row, from a narrow window to a wide one', async () => {
    const { context, page } = await openPage('rhythm');
    try {
      await page.locator('[data-card=notes]').waitFor();
      for (const width of [760, 1100, 1280, 1500, 1700, 1920, 2400, 3000]) {
        await page.setViewportSize({ width, height: 900 });
        const rows = () =>
          page.evaluate(() => {
            const grid = document.querySelector('.nl-rhythm-cards');
            const g = grid.getBoundingClientRect();
            const gap = parseFloat(getComputedStyle(grid).columnGap) || 0;
            const byTop = new Map();
            for (const card of grid.children) {
              const r = card.getBoundingClientRect();
              const top = Math.round(r.top);
              byTop.set(top, (byTop.get(top) ?? 0) + r.width + gap);
            }
            // Each row's cards and gaps reach across the grid (within a pixel per card), else its widths.
            const widths = [...byTop.values()].map((w) => Math.round(w - gap));
            return widths.every((w) => Math.abs(w - g.width) <= grid.children.length) ? 'every row full' : { grid: Math.round(g.width), rows: widths, cards: [...grid.children].map((c) => [c.dataset.card, Math.round(c.getBoundingClientRect().top), Math.round(c.getBoundingClientRect().width)]) };
          });
        await eventually(rows, 'every row full', `the rows of cards at a ${width} px window`);
      }
    } finally {
      await context.close();
    }
  });

  test("the session log's search is as tall as its sort menu, and a heading keeps its line under it", async () => {
    const { context, page } = await openPage('reports');
    try {
      const log = page.locator('.nl-session-log');
      await log.getByText('Show all sessions').waitFor();
      const search = await log.getByRole('searchbox', { name: 'Search sessions' }).boundingBox();
      const sort = await log.getByRole('button', { name: 'Sort sessions' }).boundingBox();
      assert.ok(Math.abs(search.height - sort.height) <= 1, `search ${search.height} px, sort ${sort.height} px`);
      assert.ok(Math.abs(search.y - sort.y) <= 1, 'side by side on one line');
      await page.getByRole('navigation', { name: 'Analytics pages' }).getByText('Focus & productivity').click();
      const heading = page.getByRole('heading', { name: 'Your working pattern' });
      await heading.waitFor();
      const h = await heading.boundingBox();
      const line = await page.getByText('The detail behind your peak hours.').boundingBox();
      assert.ok(line.y - (h.y + h.height) <= 6, `the line stands ${line.y - (h.y + h.height)} px under its heading`);
    } finally {
      await context.close();
    }
  });
});

describe('more panels', () => {
  test('focus counts context changes and handoffs and opens the latest day\'s visits', async () => {
    const { context, page } = await openPage('analytics');
    try {
      const card = page.locator('.nl-context');
      await page.waitForFunction(() => document.querySelector('.nl-focus')?.getAttribute('aria-busy') === 'false');
      await card.getByText('supporting app handoffs').waitFor();
      await page.waitForFunction(() => /^\d+$/.test(document.querySelectorAll('.nl-context .nl-metric strong')[0]?.textContent ?? ''));
      await card.getByRole('button', { name: /^Context timeline/ }).click();
      await card.getByText('Session begins').first().waitFor();
      await page.getByRole('img', { name: 'Concept score over the selected period' }).waitFor();
      await page.getByRole('button', { name: 'How this concept score works' }).click();
      await page.getByText('An illustrated formula, not a validated productivity measure.').waitFor();
    } finally {
      await context.close();
    }
  });

  test('reports show top apps and the active share, and the sections switch hides it', async () => {
    const { context, page } = await openPage('reports');
    try {
      await page.getByRole('heading', { name: 'Top apps' }).waitFor();
      await page.getByRole('heading', { name: 'Active % over time' }).waitFor();
      await page.getByText('Daily share of tracked time with detected activity.').waitFor();
      // Export and Sections are drawn like the range picker beside them, not as the browser's grey buttons.
      const looks = await page.evaluate(() => {
        const look = (el) => {
          const s = getComputedStyle(el);
          return { background: s.backgroundColor, border: `${s.borderTopWidth} ${s.borderTopStyle} ${s.borderTopColor}`, radius: s.borderTopLeftRadius, font: s.fontFamily, height: el.getBoundingClientRect().height };
        };
        return { picker: look(document.querySelector('.nl-toolbar .date-control > button')), buttons: [...document.querySelectorAll('.nl-toolbar > .nl-button, .nl-toolbar > .nl-sections-control > .nl-button')].map(look) };
      });
      assert.equal(looks.buttons.length, 2);
      for (const b of looks.buttons) {
        assert.deepEqual({ ...b, height: undefined }, { ...looks.picker, height: undefined });
        assert.ok(Math.abs(b.height - looks.picker.height) <= 2, `one height on the toolbar: ${b.height} against ${looks.picker.height}`);
      }
      await page.getByRole('button', { name: 'Choose the sections on this page' }).click();
      await page.getByRole('dialog', { name: 'Sections on this page' }).getByLabel('Active % over time').uncheck();
      await page.getByRole('heading', { name: 'Active % over time' }).waitFor({ state: 'detached' });
    } finally {
      await context.close();
    }
  });

  test('hovering a timeline slot places its card inside the window with its apps', async () => {
    const { context, page } = await openPage('reports');
    try {
      const slot = page.locator('.nl-timeline-slot').first();
      await slot.waitFor();
      await slot.hover();
      const card = page.locator('#nl-timeline-card[role=tooltip][data-measured=true]');
      await card.waitFor();
      await card.getByText('Apps').waitFor();
      const box = await card.boundingBox();
      const anchor = await slot.boundingBox();
      assert.ok(box.x >= 0 && box.x + box.width <= 1280 && box.y + box.height <= 900, JSON.stringify(box));
      assert.ok(box.y >= anchor.y + anchor.height || box.y + box.height <= anchor.y, 'beside the slot, not over it');
      await page.keyboard.press('Escape');
      await card.waitFor({ state: 'detached' });
    } finally {
      await context.close();
    }
  });
});

describe('first render over a heavy month', { skip: !process.env.BENCH }, () => {
  test('each page, from the frame already open', async () => {
    // About 1,430 application rows a day over 31 days; the reports and focus pages over 28 days.
    const { context, page } = await openPage('widget', { days: 31, segments: 715, holdDays: 0 });
    try {
      await page.evaluate(() => {
        window.__long = [];
        new PerformanceObserver((l) => window.__long.push(...l.getEntries().map((e) => e.duration))).observe({ type: 'longtask', buffered: true });
      });
      await page.locator('.nl-shell').waitFor();
      // The frame loads the pages' code in the background once it is up; a
      // first visit after that reads and draws, without fetching code.
      await page.waitForFunction(() => performance.getEntriesByName('dashboard:pages').length > 0, null, { timeout: 60_000 });
      const code = await page.evaluate(() => Math.round(performance.getEntriesByName('dashboard:pages')[0].startTime - performance.getEntriesByName('dashboard:shell')[0].startTime));
      console.log(`FIGURE pages' code loaded ${code} ms after the frame`);
      for (const [route, ready] of [
        ['dashboard', '.nl-home .nl-allocation .nl-legend .dot'],
        ['reports', '.nl-reports[aria-busy=false] .nl-session-log'],
        ['analytics', '.nl-focus[aria-busy=false] .nl-heatmap-grid'],
        ['rhythm', '.nl-rhythm[aria-busy=false] [role=tabpanel]'],
      ]) {
        const cold = await measure(page, route, ready);
        await page.evaluate(() => window.dispatchEvent(new CustomEvent('newlook:navigate', { detail: 'widget' })));
        const warm = await measure(page, route, ready);
        console.log(`FIGURE ${route}: first visit ${cold.ms} ms (rows read through the bridge), again ${warm.ms} ms (cached), longest task ${cold.longest} ms`);
        if (route === 'dashboard') {
          await page.evaluate(() => window.dispatchEvent(new CustomEvent('newlook:navigate', { detail: 'reports' })));
          await page.locator('.nl-reports[aria-busy=false]').waitFor();
          await page.getByRole('button', { name: /Report date range/ }).click();
          await page.getByRole('menuitemradio', { name: /Last 28 days/ }).click();
          await page.locator('.nl-reports[aria-busy=false] .nl-session-log').waitFor({ timeout: 60_000 });
        }
      }
    } finally {
      await context.close();
    }
  });
});

// From the navigation to the first frame drawn with the ready element in
// it, timed inside the page (the driver's own round trips left out).
async function measure(page, route, ready) {
  await page.evaluate((sel) => {
    window.__long = [];
    window.__shown = new Promise((resolve) => {
      const drawn = () => requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - window.__t0)));
      const seen = new MutationObserver(() => {
        if (!document.querySelector(sel)) return;
        seen.disconnect();
        drawn();
      });
      seen.observe(document.body, { subtree: true, childList: true, attributes: true });
    });
    window.__t0 = performance.now();
  }, ready);
  await page.evaluate((r) => window.dispatchEvent(new CustomEvent('newlook:navigate', { detail: r })), route);
  await page.locator(ready).first().waitFor({ timeout: 60_000 });
  return page.evaluate(async () => ({ ms: Math.round(await window.__shown), longest: Math.round(Math.max(0, ...window.__long)) }));
}

// The colour a box painted with the page's accent gets next to `selector`, and what `selector` shows.
const accentAndShown = (page, selector, property, pseudo) =>
  page.evaluate(([sel, prop, pse]) => {
    const el = document.querySelector(sel);
    const probe = document.createElement('span');
    probe.style.background = 'var(--accent)';
    el.parentElement.append(probe);
    const accent = getComputedStyle(probe).backgroundColor;
    probe.remove();
    return { accent, shown: getComputedStyle(el, pse ?? null)[prop], appearance: getComputedStyle(el).appearance };
  }, [selector, property, pseudo]);

describe('the platform blue left out', () => {
  test('the widget page\'s switches are drawn in the accent, light and dark', async () => {
    const { context, page, errors } = await openPage('widget');
    try {
      const on = page.getByRole('switch', { name: 'Show the widget' });
      await on.waitFor();
      await page.waitForFunction(() => document.querySelector('.wp-switch input')?.checked);
      for (const theme of ['light', 'dark']) {
        await page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);
        const { accent, shown, appearance } = await accentAndShown(page, '.wp-switch input:checked', 'backgroundColor');
        assert.deepEqual({ shown, appearance }, { shown: accent, appearance: 'none' }, `the ${theme} switch`);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
