// The developer pages in headless Chromium with a fake shell bridge: the
// charts lab's cards and their tooltips, the candle lab's offsets and stages,
// the popup layout editor setting the popup's size variables, and the older
// shell's Analytics, Projects and Settings pages.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { withFakeShell } from './fakeShell.mjs';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { eventually, until } from './eventually.mjs';

// A region's text once it shows `pattern` (its data may land after its frame).
const shows = (locator, pattern) => until(async () => pattern.test(await locator.innerText()), `${locator} shows ${pattern}`);
const value = (locator) => () => locator.inputValue();
const bodyVar = (page, name) => () => page.evaluate((n) => document.body.style.getPropertyValue(n), name);

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

// A signed-in dashboard window's bridge, answering from a small table
// (today's entries as given).
function devBridge(today = []) {
  localStorage.setItem('candle:devTools', '1');
  const answers = {
    get_current_user: () => ({ id: 'u', auth_user_id: null, onboarding_completed: 1, display_name: 'Ada' }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: 1, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_projects_local: () => [],
    get_time_entries_range_local: () => [],
    get_today_time_entries_local: () => today,
    get_active_time_entry_local: () => null,
    get_text_scale_factor: () => 1,
  };
  const { emitted } = window.__fakeShell({ label: 'dashboard', answers, echo: false });
  window.__test = { emitted };
}

async function openPage(page, storage = {}, today = []) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  await tab.addInitScript((s) => {
    for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v);
  }, storage);
  await withFakeShell(tab, devBridge, today);
  await tab.goto(`${server.url}/?view=dashboard&page=${page}`, { waitUntil: 'networkidle' });
  await tab
    .locator('.nl-shell')
    .waitFor({ timeout: 15000 })
    .catch(async () => assert.fail(`no dashboard: ${await tab.evaluate(() => document.body.innerText)} ${errors.join(' | ')}`));
  return { context, page: tab, errors };
}

describe('charts lab', () => {
  test('shows the gallery cards, and a hovered chart lists its series with colour dots', async () => {
    const { context, page, errors } = await openPage('charts-lab');
    try {
      await page.getByRole('heading', { name: 'Charts Lab' }).waitFor();
      await page.getByRole('heading', { name: 'Charts Library' }).waitFor();
      for (const title of ['Glowing Line Chart', 'Gradient Bar Chart', 'Donut Chart', 'Radar Chart (Dual)', 'Heatmap']) {
        assert.equal(await page.getByRole('region', { name: title, exact: true }).count(), 1, title);
      }
      await page.getByText('No live entries found in this range. Sample charts remain available.').waitFor();
      const card = page.getByRole('region', { name: 'Triple Line Chart', exact: true });
      await card.locator('.recharts-surface').waitFor();
      await card.scrollIntoViewIfNeeded();
      await card.locator('.recharts-surface').hover();
      const tip = card.getByRole('tooltip');
      await tip.waitFor();
      const lines = await tip.locator('div').allInnerTexts();
      assert.deepEqual(lines.map((l) => l.split(':')[0].trim()), ['Focus', 'Switching', 'Recovery']);
      assert.equal(await tip.locator('.dev-dot').count(), 3);
      // The months toggle: 6 bars, then 12.
      const bars = page.getByRole('region', { name: 'Gradient Bar Chart', exact: true });
      await eventually(() => bars.locator('.recharts-bar-rectangle').count(), 6, 'six months of bars');
      await bars.getByRole('button', { name: '12M' }).click();
      await page.waitForFunction(() => document.querySelectorAll('[aria-label="Gradient Bar Chart"] .recharts-bar-rectangle').length === 12);
      assert.equal(await page.locator('[aria-label="Heatmap"] [data-value]').first().getAttribute('title'), '0 blocks');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('candle lab', () => {
  test('twelve stages; an offset typed past the range is clamped and stored', async () => {
    const { context, page, errors } = await openPage('candle-lab');
    try {
      await page.getByRole('heading', { name: 'Vantory Lab' }).waitFor();
      const stages = await page.locator('.dev-stage-card figcaption').allInnerTexts();
      assert.deepEqual(stages, Array.from({ length: 12 }, (_, i) => `Stage ${i + 1}`));
      const field = page.getByRole('spinbutton', { name: 'Combined Y value' });
      await eventually(value(field), '-315', 'the combined offset starts at its default');
      await field.fill('900');
      await page.waitForFunction(() => JSON.parse(localStorage.getItem('candle:tuning:global') ?? '{}').combinedOffset === 600);
      await eventually(value(field), '600', 'the field shows the clamped offset');
      await page.getByRole('spinbutton', { name: 'Flame container Y value' }).fill('-700');
      await page.waitForFunction(() => JSON.parse(localStorage.getItem('candle:tuning:global') ?? '{}').flameOffset === -600);
      await page.getByRole('button', { name: 'Reset offsets' }).click();
      await eventually(value(field), '-315', 'the offsets reset');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the stage previews draw with the offsets and move as they change', async () => {
    const { context, page, errors } = await openPage('candle-lab');
    try {
      await page.getByRole('heading', { name: 'Vantory Lab' }).waitFor();
      const tops = () =>
        page.evaluate(() => {
          const card = document.querySelector('.dev-stage-card[data-stage="5"]');
          return ['.candle__wick', '.candle__flame'].map((c) => parseFloat(card.querySelector(c).style.top));
        });
      const [wick, flame] = await tops();
      // The previews are 140 px wide over a drawing 863 units wide.
      const scale = 140 / 863;
      await page.getByRole('spinbutton', { name: 'Wick container Y value' }).fill('153');
      await page.waitForFunction((w) => Math.abs(parseFloat(document.querySelector('.dev-stage-card[data-stage="5"] .candle__wick').style.top) - w) > 1, wick);
      let [w2, f2] = await tops();
      assert.ok(Math.abs(w2 - wick - 100 * scale) < 0.01, `wick moved ${w2 - wick}`);
      assert.ok(Math.abs(f2 - flame) < 0.01);
      await page.getByRole('spinbutton', { name: 'Combined Y value' }).fill('-215');
      await page.waitForFunction((f) => Math.abs(parseFloat(document.querySelector('.dev-stage-card[data-stage="5"] .candle__flame').style.top) - f) > 1, flame);
      [w2, f2] = await tops();
      assert.ok(Math.abs(w2 - wick - 200 * scale) < 0.01 && Math.abs(f2 - flame - 100 * scale) < 0.01, `moved ${w2 - wick}, ${f2 - flame}`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('popup layout editor', () => {
  test('a stored width "x" reads 372; a change sets the size variables, stores and sends the record', async () => {
    const { context, page, errors } = await openPage('debug', { 'candle:tracking-popup:layout:v2': JSON.stringify({ width: 'x', topIconBtnRadius: 90 }) });
    try {
      await page.getByRole('heading', { name: 'Diagnostics', level: 1 }).waitFor();
      await page.getByRole('tab', { name: 'Popup Layout' }).click();
      const width = page.getByRole('spinbutton', { name: 'Width value', exact: true });
      await eventually(value(width), '372', 'the default width');
      await eventually(value(page.getByRole('spinbutton', { name: 'Top icon radius value', exact: true })), '60', 'the default icon radius');
      await eventually(bodyVar(page, '--tracking-popup-width'), '372px', 'the popup width variable');
      await width.fill('400');
      await eventually(bodyVar(page, '--tracking-popup-width'), '400px', 'the new popup width');
      await eventually(bodyVar(page, '--tracking-popup-candle-scale'), '1', 'the candle keeps its scale');
      const stored = () => page.evaluate(() => {
        const layout = JSON.parse(localStorage.getItem('candle:tracking-popup:layout:v2'));
        return layout && { width: layout.width, topIconBtnRadius: layout.topIconBtnRadius };
      });
      await eventually(stored, { width: 400, topIconBtnRadius: 60 }, 'the layout stored');
      const sent = () => page.evaluate(() => window.__test.emitted.filter((e) => e.event === 'tracking:layout-update').at(-1)?.payload.width);
      await eventually(sent, 400, 'the layout sent to the tracker window');
      await page.getByRole('button', { name: 'Reset Defaults' }).click();
      await eventually(value(width), '372', 'the defaults back');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('debug overlay', () => {
  test("the database tab lists today's entries and the cloud tab's error; manual time shows beside the live figures", async () => {
    const start = new Date();
    start.setHours(Math.max(0, start.getHours() - 1), 0, 0, 0);
    const end = new Date(start.getTime() + 1800_000);
    const today = [{ id: 'e1', user_id: 'u', entry_type: 'work', start_time: start.toISOString(), end_time: end.toISOString(), duration: 1800, productive_time: 1500, idle_time: 300, break_time: 0, context_switches_count: 2, is_active: 0 }];
    const { context, page, errors } = await openPage('debug', {}, today);
    try {
      await page.getByRole('heading', { name: 'Diagnostics', level: 1 }).waitFor();
      await page.getByRole('tab', { name: 'Debug Overlay' }).click();
      await page.getByRole('tab', { name: 'Database', exact: true }).click();
      const list = page.getByRole('list', { name: 'Entries' });
      await list.waitFor();
      const line = await list.getByRole('listitem').innerText();
      // The entry's type is a drawn icon named by the type, not an emoji a desktop may lack.
      assert.equal(await list.getByRole('img', { name: 'work' }).locator('svg').count(), 1);
      assert.match(line, /UNSYNCED/);
      assert.match(line, /30m 0s · productive 25m 0s · idle 5m 0s · switches 2/);
      await page.getByText('Entries: 1').waitFor();
      await page.getByText('Unsynced: 1').waitFor();
      await page.getByRole('tab', { name: 'Cloud', exact: true }).click();
      // A signed-out device: the cloud tab has no account to read.
      await eventually(() => page.getByRole('alert').innerText(), 'Not signed in', 'the cloud tab says why');
      await page.getByText('Entries: 0').waitFor();
      await page.getByRole('tab', { name: 'Tracking', exact: true }).click();
      await page.getByRole('spinbutton', { name: '+Prod (m)' }).fill('5');
      await page.getByRole('spinbutton', { name: '+Break (m)' }).fill('0.5');
      await page.getByRole('button', { name: 'Add time' }).click();
      const manual = () => page.getByTestId('manual-time').innerText();
      await eventually(manual, 'Manual: productive 5m 0s · idle 0m 0s · break 0m 30s', 'the manual time added');
      await page.getByRole('button', { name: 'Reset manual' }).click();
      await eventually(manual, 'Manual: productive 0m 0s · idle 0m 0s · break 0m 0s', 'the manual time reset');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

// The older shell's bridge: a signed-in profile, two projects, three entries
// of today with their app segments, and the writes it was sent.
function legacyBridge() {
  localStorage.setItem('candle:devTools', '1');
  const at = (h, m = 0) => {
    const d = new Date();
    d.setHours(h, m, 0, 0);
    return d.toISOString();
  };
  const day = (() => {
    const d = new Date();
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
  })();
  let profile = { id: 'u', auth_user_id: null, onboarding_completed: 1, display_name: 'Ada', email: 'ada@example.com', work_schedule: null };
  const projects = [{ id: 'p1', name: 'Site', color: '#123456', billing_method: 'hourly', rate: 80, status: 'active' }];
  const entry = (id, h, productive, idle, brk, project, type = 'work') => ({ id, project_id: project, entry_type: type, start_time: at(h), end_time: at(h + 1), date_local: day, duration: productive + idle + brk, productive_time: productive, idle_time: idle, break_time: brk, context_switches_count: 4, note: id === 'e1' ? 'deep' : null });
  const entries = [entry('e1', 9, 3000, 600, 0, 'p1'), entry('e2', 11, 1200, 1800, 0, 'p1'), entry('e3', 14, 0, 0, 900, null, 'break')];
  const seg = (id, entryId, app, productive, project) => ({ id, time_entry_id: entryId, project_id: project, app_name: app, start_time: at(9), end_time: at(10), duration: productive, productive_time: productive, idle_time: 0, break_time: 0 });
  const segments = [seg('a1', 'e1', 'Code', 2400, 'p1'), seg('a2', 'e1', 'Firefox', 600, 'p1'), seg('a3', 'e2', 'Slack', 1200, 'p1')];
  const answers = {
    get_current_user: () => profile,
    update_user: (a) => (profile = { ...profile, ...a.request }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: 1, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_projects_local: () => projects,
    create_project_local: (a) => {
      const p = { id: `p${projects.length + 1}`, name: a.name, color: a.color, billing_method: a.billingMethod, rate: a.rate, status: 'active' };
      projects.push(p);
      return p;
    },
    update_project_local: (a) => Object.assign(projects.find((p) => p.id === a.id), { name: a.name, color: a.color }),
    get_project_entries_local: () => [{ id: 'r1', project_id: 'p1', duration: 7200, productive_time: 0, idle_time: 0, break_time: 0 }],
    get_time_entries_range_local: () => entries,
    get_today_time_entries_local: () => entries,
    get_active_time_entry_local: () => null,
    get_app_entries_range_local: () => segments,
    get_app_entries_summary_local: () => segments.map((s) => ({ ...s, open_count: 1 })),
    get_app_icons_dir_local: () => null,
    get_app_rules_local: () => [],
    upsert_app_rule_local: (a) => ({ id: 'rule1', user_id: 'u', app_name: a.appName, exe_path: a.exePath ?? null, trigger_enabled: a.triggerEnabled, created_at: '', updated_at: '', project_id: null }),
    get_text_scale_factor: () => 1,
  };
  const { calls } = window.__fakeShell({ label: 'dashboard', answers, echo: false });
  window.__test = { calls, answers, writes: () => calls.filter((c) => c.cmd === 'update_user').map((c) => c.args.request) };
}

async function openLegacy(page) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  await withFakeShell(tab, legacyBridge);
  await tab.goto(`${server.url}/?view=dashboard&shell=legacy&page=${page}`, { waitUntil: 'networkidle' });
  await tab
    .locator('.legacy-shell')
    .waitFor({ timeout: 15000 })
    .catch(async () => assert.fail(`no legacy shell: ${await tab.evaluate(() => document.body.innerText)} ${errors.join(' | ')}`));
  return { context, page: tab, errors };
}

/** Opens the older shell on a page, runs the checks, and fails on any page error. */
async function inLegacy(page, checks) {
  const { context, page: tab, errors } = await openLegacy(page);
  try {
    await checks(tab);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
}

describe('the older shell', () => {
  test('Analytics: heatmap and insights, the matrix, donuts and top apps, and a session detail', async () => {
    await inLegacy('reports', async (page) => {
      const heat = page.getByRole('region', { name: 'Focus Heatmap' });
      await heat.getByText('Strongest focus').waitFor();
      const titles = await heat.locator('.legacy-heat-cell[data-seconds="3000"]').evaluateAll((cells) => cells.map((c) => c.getAttribute('title')));
      assert.equal(titles.length, 1);
      assert.match(titles[0], /^\w{3} 8 AM–10 AM: 50m productive$/);
      await shows(heat, /Focus drop\s+No weak day yet/);
      await shows(page.getByRole('region', { name: 'Project Time Breakdown' }), /Site[\s\S]*Unassigned[\s\S]*Across 2 projects/);
      // 9 AM holds 50 minutes, 11 AM 20: the pair from 8 AM ties the one from 9 AM and is earlier.
      await shows(page.getByRole('region', { name: 'Peak Focus Window' }), /8 AM – 10 AM[\s\S]*50m productive · Focus blocks 1/);
      await shows(page.getByRole('region', { name: 'Context Switching' }), /2\s+\d+ \/ day/);

      await page.getByRole('tab', { name: 'Time' }).click();
      const matrix = page.getByRole('region', { name: 'Project x App Time Matrix' });
      await eventually(() => matrix.locator('thead th').allInnerTexts(), ['Projects / Apps', 'Code', 'Slack', 'Firefox', 'Total'], 'the matrix columns');
      await shows(matrix.locator('tbody tr').first(), /Site\s+40m\s+20m\s+10m\s+1h 10m/);
      await eventually(() => page.locator('[aria-label="Top Apps"] li > span:nth-child(2)').allInnerTexts(), ['Code', 'Slack', 'Firefox'], 'the top apps');
      // Billable: 3000 + 1200 productive (idle not billed without the setting) of 7500 tracked.
      await eventually(() => page.locator('[aria-label="Daily Allocation"] .legacy-column').count(), 7, 'a column a day');
      await page.getByText('Billable rate: 56%').waitFor();
      await page.getByText('Active time: 56%').waitFor();

      await page.getByRole('tab', { name: 'Sessions' }).click();
      await page.getByText('1h 00m · Score 83').waitFor();
      await page.getByRole('searchbox').fill('slack');
      await eventually(() => page.locator('.legacy-table tbody tr').count(), 1, 'one session uses Slack');
      await page.getByRole('searchbox').fill('');
      await page.locator('.legacy-table tbody tr', { hasText: 'deep' }).click();
      const detail = page.getByRole('dialog', { name: 'Session Detail' });
      await detail.getByText('Top app: Code').waitFor();
      assert.match(await detail.innerText(), /Switches\s+4/);
      await page.keyboard.press('Escape');
      await detail.waitFor({ state: 'detached' });

      // The custom range starts six days ago and reads its dates in order.
      await page.getByRole('button', { name: 'Custom' }).click();
      await page.getByLabel('Start', { exact: true }).fill('2026-12-20');
      await page.getByLabel('End', { exact: true }).fill('2026-12-02');
      await page.waitForFunction(() => window.__test.calls.some((c) => c.cmd === 'get_time_entries_range_local' && c.args.startDate === '2026-12-02' && c.args.endDate === '2026-12-20'));
    });
  });

  test('Projects: the dialog checks and creates, the detail opens, an edit keeps billing locked', async () => {
    await inLegacy('projects', async (page) => {
      await page.getByRole('article', { name: 'Site' }).getByText('All-time 2h 00m').waitFor();
      await page.getByRole('button', { name: 'New project' }).click();
      const dialog = page.getByRole('dialog', { name: 'Create project' });
      await dialog.getByRole('button', { name: 'Create project' }).click();
      await dialog.getByText('Project name is required.').waitFor();
      await dialog.getByLabel('Name').fill('Launch');
      await dialog.getByRole('radio', { name: /Hourly rate/ }).check();
      await dialog.getByRole('button', { name: 'Create project' }).click();
      await dialog.getByText('Add an hourly rate or switch to non-billable.').waitFor();
      await dialog.getByRole('textbox', { name: 'Hourly rate' }).fill('1,200');
      await dialog.getByRole('button', { name: 'Create project' }).click();
      await dialog.waitFor({ state: 'detached' });
      const made = await page.evaluate(() => window.__test.calls.find((c) => c.cmd === 'create_project_local').args);
      assert.equal(made.name, 'Launch');
      assert.equal(made.billingMethod, 'hourly');
      assert.equal(made.rate, 1200);
      // The new project's detail.
      await page.getByText('Time, focus, and earnings for Launch.').waitFor();
      await page.getByRole('button', { name: 'Edit' }).click();
      const edit = page.getByRole('dialog', { name: 'Edit project' });
      await edit.getByText('Billing method and rate are locked after creation.').waitFor();
      await edit.getByLabel('Name').fill('Launch 2');
      await edit.getByRole('button', { name: 'Save changes' }).click();
      await edit.waitFor({ state: 'detached' });
      const changed = await page.evaluate(() => window.__test.calls.find((c) => c.cmd === 'update_project_local').args);
      assert.deepEqual(Object.keys(changed).sort(), ['color', 'description', 'id', 'name']);
      // Site's detail: its cards and sessions.
      await page.getByRole('navigation', { name: 'All projects' }).getByRole('button', { name: /Site/ }).click();
      await page.getByText('Idle billed').waitFor();
      await page.getByRole('region', { name: 'Sessions' }).getByText('Showing 2 of 2 sessions').waitFor();
    });
  });

  test('Projects: the onboarding answer makes its projects once per profile, not again once they are gone', async () => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    try {
      await withFakeShell(page, legacyBridge);
      // The user has no projects (never made, or all deleted) and named two in onboarding.
      await page.addInitScript(() => {
        window.__test.answers.get_projects_local = () => [];
        window.__test.answers.load_onboarding_progress = () => ({
          current_screen: 'tracking',
          completed: true,
          responses: [{ question_key: 'project-11-2', response_value: [{ name: ' Atlas ', billingMethod: 'hourly', rate: 90 }, { name: ' ' }, { name: 'Notes', color: '#22C55E' }], answered_at: '2026-01-01T09:00:00Z' }],
        });
      });
      const made = () => page.evaluate(() => window.__test.calls.filter((c) => c.cmd === 'create_project_local').map((c) => c.args));
      await page.goto(`${server.url}/?view=dashboard&shell=legacy&page=projects`, { waitUntil: 'networkidle' });
      await page.waitForFunction(() => window.__test.calls.filter((c) => c.cmd === 'create_project_local').length === 2);
      const [atlas, notes] = await made();
      assert.deepEqual([atlas.name, atlas.billingMethod, atlas.rate, atlas.color], ['Atlas', 'hourly', 90, '#C77D4C']);
      assert.deepEqual([notes.name, notes.billingMethod, notes.color], ['Notes', 'none', '#22C55E']);
      await eventually(() => page.evaluate(() => localStorage.getItem('vantory:legacy-onboarding-projects:u')), '1', 'the onboarding projects marked made');

      // Opened again with the list still empty: the mark holds, so the page does not even read the
      // answers (only the window's access check did, before the shell showed; without the mark the
      // page asks for them as soon as the empty list is shown).
      await page.reload({ waitUntil: 'networkidle' });
      await page.getByText('No projects yet').waitFor();
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
      assert.equal(await page.evaluate(() => window.__test.calls.filter((c) => c.cmd === 'load_onboarding_progress').length), 1);
      assert.deepEqual(await made(), []);
    } finally {
      await context.close();
    }
  });

  test('Settings: the work window saves goals once it settles; the idle threshold is clamped; a rule is named after its path; check-ins start on', async () => {
    await inLegacy('settings', async (page) => {
      await page.getByRole('heading', { name: 'Settings', level: 1 }).waitFor();
      const end = page.getByRole('slider', { name: 'End time' });
      await end.focus();
      await page.keyboard.press('ArrowRight');
      await page.getByText('8.5 hrs').waitFor();
      await page.getByText('Weekly goal: 42.5 hours').waitFor();
      await page.waitForFunction(() => window.__test.writes().some((w) => w.daily_goal_hours === 8.5));
      const writes = await page.evaluate(() => window.__test.writes());
      const goal = writes.find((w) => w.daily_goal_hours === 8.5);
      assert.equal(goal.work_schedule.monday.end, '17:30');
      await page.waitForFunction(() => window.__test.writes().some((w) => w.weekly_goal_hours === 43 && w.monthly_goal_hours === 172));

      const idle = page.getByLabel('Idle threshold');
      await idle.fill('10');
      await idle.blur();
      await page.waitForFunction(() => window.__test.writes().some((w) => w.idle_threshold_minutes === 30));
      await eventually(value(idle), '30', 'the field shows the clamped threshold');

      await page.getByLabel('App path').fill('C:\\Apps\\Code.exe');
      await page.getByRole('button', { name: 'Add app' }).click();
      await page.getByRole('listitem', { name: 'Code.exe' }).waitFor();
      const rule = await page.evaluate(() => window.__test.calls.find((c) => c.cmd === 'upsert_app_rule_local').args);
      assert.equal(rule.appName, 'Code.exe');
      assert.equal(rule.triggerEnabled, true);

      // Check-ins never chosen read as on; one click stores the choice off, on this device too.
      const checkIns = page.getByRole('switch', { name: 'Project check-ins' });
      await eventually(() => checkIns.isChecked(), true, 'check-ins read as on');
      await checkIns.click();
      await page.waitForFunction(() => window.__test.writes().some((w) => w.project_check_in_enabled === false));
      await eventually(() => checkIns.isChecked(), false, 'the switch shows off');
      await eventually(() => page.evaluate(() => localStorage.getItem('vantory:checkin-choice:u')), '0', 'the choice stored off');

      await page.getByRole('button', { name: 'Send feedback' }).click();
      const form = page.getByRole('dialog', { name: 'Send feedback' });
      await form.getByRole('button', { name: 'Report bug' }).click();
      await form.getByText('Give it a short title.').waitFor();
      await page.keyboard.press('Escape');
      await form.waitFor({ state: 'detached' });
    });
  });

  test('the charts lab draws the story cards and the live cards from the entries', async () => {
    await inLegacy('charts-lab', async (page) => {
      await page.getByRole('heading', { name: 'Charts Library' }).waitFor();
      for (const title of ['Current Session', 'Website Redesign', 'Top Applications', 'Billable Clarity', 'Peak Focus Window', 'Context Switching', 'Friday Energy Dip', 'Weekly Focus Score', 'Daily Allocation', 'Focus Proof', 'Daily Audit']) {
        assert.equal(await page.getByRole('region', { name: title, exact: true }).count(), 1, title);
      }
      const apps = page.getByRole('region', { name: 'Top Applications', exact: true });
      await apps.getByRole('button', { name: 'Bars' }).click();
      await apps.locator('.recharts-bar-rectangle').first().waitFor();
      await eventually(() => page.locator('[aria-label="Context Switching"] .dev-alert').count(), 3, 'three switching alerts');
      await shows(page.getByRole('region', { name: 'Daily Allocation', exact: true }), /Total Apps\s+3[\s\S]*Top Project\s+Site · 100% share/);
      await shows(page.getByRole('region', { name: 'Daily Audit', exact: true }), /Deep Work Session 50m[\s\S]*No Input Detected 30m[\s\S]*Extended Break 15m/);
      await shows(page.getByRole('region', { name: 'Focus Proof', exact: true }), /56\/100/);
    });
  });
});
