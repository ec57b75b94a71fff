// The dashboard frame in headless Chromium with a fake shell bridge: routes
// and the rail, the palette's keys and filter, the drawer's close rules and
// focus return, a check-in intent from the tracker window, the toast above
// the open drawer, and the floating layers and pickers kept inside the window.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { colourCounts, decodePng } from './png.mjs';
import { withFakeShell } from './fakeShell.mjs';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { eventually, until } from './eventually.mjs';

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

// A shell bridge for a signed-in, onboarded dashboard window. Commands answer
// from small tables; events reach listeners stamped with their sender. With
// `holdVersion` the running version is answered only at window.__answerVersion().
function dashboardBridge({ holdVersion = false } = {}) {
  const notes = [];
  const user = { id: 'u', auth_user_id: null, onboarding_completed: 0, time_format: '24h', display_name: 'Ada' };
  const projects = [
    { id: 'p1', user_id: 'u', name: 'Website', color: '#e9a45a', billing_method: 'none', status: 'active', created_at: '2026-01-01T00:00:00Z' },
    { id: 'p2', user_id: 'u', name: 'Mobile app', color: '#60bb98', billing_method: 'hourly', rate: 80, status: 'active', created_at: '2026-01-01T00:00:00Z' },
  ];
  let answerVersion;
  const versionAnswered = holdVersion ? new Promise((r) => (answerVersion = r)) : Promise.resolve();
  window.__answerVersion = () => answerVersion();
  const answers = {
    'plugin:app|version': async () => {
      await versionAnswered;
      return null;
    },
    get_current_user: () => user,
    // The window writes its zone to the profile on opening, and keeps the profile the store answers.
    update_user: (a) => Object.assign(user, a.request),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_projects_local: () => projects,
    get_clients_local: () => [],
    get_time_entries_range_local: () => [],
    get_today_time_entries_local: () => [],
    get_active_time_entry_local: () => null,
    get_app_entries_range_local: () => [],
    get_app_entries_summary_local: () => [],
    get_app_icons_dir_local: () => '/icons',
    get_workbook_notes_range_local: () => notes,
    get_text_scale_factor: () => 1,
    create_workbook_note_local: (a) => {
      if (a.body === 'fail') throw new Error('database is locked');
      const row = { id: `n${notes.length + 1}`, user_id: 'u', body: a.body, note_time: a.noteTime ?? new Date().toISOString(), date_local: '2026-03-04', source: a.source, time_entry_id: a.timeEntryId, project_id: a.projectId, created_at: '', updated_at: '' };
      notes.push(row);
      return row;
    },
  };
  const { calls, emitted, deliver } = window.__fakeShell({ label: 'dashboard', answers });
  window.__test = { calls, emitted, deliver, notes };
}

async function openDashboard(page = 'dashboard', { reducedMotion, clockAt, holdVersion } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, reducedMotion: reducedMotion ? 'reduce' : 'no-preference' });
  if (clockAt) await context.clock.install({ time: clockAt });
  const tab = await context.newPage();
  const errors = [];
  tab.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  tab.on('pageerror', (e) => errors.push(String(e)));
  await withFakeShell(tab, dashboardBridge, { holdVersion });
  await tab.goto(`${server.url}/?view=dashboard&page=${encodeURIComponent(page)}`, { waitUntil: 'networkidle' });
  await tab.locator('.nl-shell').waitFor();
  return { context, page: tab, errors };
}

// The colour most of a strip of the toast's face shows, left of its icon, once animations end.
async function toastFace(page, toast) {
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
  const box = await toast.boundingBox();
  const strip = decodePng(await page.screenshot({ clip: { x: box.x + 3, y: box.y + box.height / 2 - 2, width: 6, height: 4 } }));
  return colourCounts(strip)[0][0];
}

const emittedTo = (page, event) => page.evaluate((e) => window.__test.emitted.filter((x) => x.event === e), event);

describe('dashboard frame', () => {
  test('the home page draws without an error', async () => {
    const { context, page, errors } = await openDashboard('dashboard');
    try {
      await page.getByRole('heading', { name: 'Recent sessions' }).waitFor({ timeout: 5000 }).catch(() => {});
      assert.deepEqual(errors, []);
      await page.getByRole('heading', { name: 'Recent sessions' }).waitFor();
    } finally {
      await context.close();
    }
  });

  test('opens on the route of its page parameter with the rail item active', async () => {
    const { context, page, errors } = await openDashboard('reports');
    try {
      await page.getByRole('heading', { name: 'Time reports' }).waitFor();
      const analytics = page.locator('.nl-rail-item.is-active');
      await eventually(async () => (await analytics.textContent()).trim(), 'Analytics', 'the Analytics rail item is active');
      const reports = page.getByRole('navigation', { name: 'Main navigation' }).getByRole('button', { name: 'Time reports' });
      await eventually(() => reports.getAttribute('aria-current'), 'page', 'Time reports is the current page');
      await page.getByRole('button', { name: 'Calendar' }).first().click();
      await page.getByRole('heading', { name: 'Calendar' }).waitFor();
      await eventually(() => page.locator('.nl-rail-item[aria-current="page"]').textContent(), 'Calendar', 'Calendar is the current page');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('navigation events are taken from the tracker window only', async () => {
    const { context, page } = await openDashboard();
    try {
      await page.evaluate(() => window.__test.deliver('dashboard:navigate', 'projects', 'mini'));
      await page.evaluate(() => window.__test.deliver('dashboard:navigate', 'leaderboard', 'main'));
      await page.getByRole('heading', { name: 'Leaderboard', exact: true }).waitFor();
      assert.equal(await page.getByRole('heading', { name: 'Projects' }).count(), 0);
    } finally {
      await context.close();
    }
  });
});

describe('rail session card', () => {
  // The tracker window's snapshot during a five-minute focus break whose figures stay at
  // the break's start (as a tracker window that is not drawing sends them).
  const frozenBreak = (startIso) => ({
    isTracking: true,
    activityStatus: 'active',
    entryId: 'e1',
    entryType: 'work',
    projectId: 'p1',
    sessionStart: startIso,
    templateBreakActive: true,
    dailyGoalHours: 8,
    focusSessionInfo: {
      sessionSeconds: 1500,
      totalSeconds: 1500,
      templateId: 'pomodoro',
      workDurationSeconds: 1500,
      breakDurationSeconds: 300,
      focusElapsedSeconds: 1500,
      breakElapsedSeconds: 0,
      blockCountdownSeconds: 300,
      progress: 0,
      templateName: 'Pomodoro',
      templateColor: '#c77d4c',
      sessionState: 'break',
      isActive: true,
    },
  });

  test('the rail line of a 50/10 block keeps each of its halves on one line', async () => {
    const now = Date.parse('2026-03-04T10:25:00Z');
    const { context, page, errors } = await openDashboard('dashboard', { clockAt: now });
    try {
      const snapshot = frozenBreak(new Date(now - 5 * 60_000).toISOString());
      Object.assign(snapshot, { templateBreakActive: false });
      snapshot.focusSessionInfo = { ...snapshot.focusSessionInfo, sessionState: 'work', workDurationSeconds: 3000, breakDurationSeconds: 600, focusElapsedSeconds: 300, blockCountdownSeconds: 2700, sessionSeconds: 300, totalSeconds: 300 };
      await page.waitForFunction(() => window.__test.emitted.some((e) => e.event === 'tracking:snapshot-request'));
      await page.evaluate((p) => window.__test.deliver('tracking:live-snapshot', p, 'main'), snapshot);
      await until(async () => /50m focus · 10m break/.test(await page.locator('.nl-rail-line').textContent()), 'the 50/10 line');
      // The desktop's font sets these texts wider than chromium's: a larger size stands in for it here.
      await page.addStyleTag({ content: '.nl-rail-line { font-size: 19px !important; }' });
      // Each half is one line box: a narrow rail puts "45m left" under the technique, never "break" alone.
      await eventually(() => page.evaluate(() => [...document.querySelectorAll('.nl-rail-line > span')].map((s) => {
        const range = document.createRange();
        range.selectNodeContents(s);
        return new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size;
      })), [1, 1], 'each half on one line');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('the break clock counts on with the page clock while the snapshots repeat the same figures', async () => {
    const now = Date.parse('2026-03-04T10:25:00Z');
    const { context, page, errors } = await openDashboard('dashboard', { clockAt: now });
    try {
      const snapshot = frozenBreak(new Date(now - 25 * 60_000).toISOString());
      const send = () => page.evaluate((p) => window.__test.deliver('tracking:live-snapshot', p, 'main'), snapshot);
      const card = page.locator('.nl-rail-session [title]').first();
      // The page draws a snapshot or a clock step on its next render, after the call that caused it.
      const railLineSays = (text) => until(async () => text.test(await page.locator('.nl-rail-line').textContent()), `the rail line says ${text}`);
      // The window follows the tracker's snapshots once it has asked for one.
      await page.waitForFunction(() => window.__test.emitted.some((e) => e.event === 'tracking:snapshot-request'));
      // From here the page's time moves only as the test runs it on.
      await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
      await send();
      await page.waitForFunction(() => /^On a break, 0m 00s/.test(document.querySelector('.nl-rail-session [title]')?.getAttribute('title') ?? ''));
      await railLineSays(/5m left/);
      // Three minutes on, the tracker still sending the break's first figures every two seconds.
      for (let t = 0; t < 180; t += 2) {
        await send();
        await page.clock.runFor(2000);
      }
      await send();
      await until(async () => /^On a break, 3m 00s/.test(await card.getAttribute('title')), 'the card at 3m 00s');
      await railLineSays(/2m left/);
      // New figures from the tracker win over the rail's own count.
      snapshot.focusSessionInfo = { ...snapshot.focusSessionInfo, breakElapsedSeconds: 240, blockCountdownSeconds: 60 };
      await send();
      await page.waitForFunction(() => /^On a break, 4m 00s/.test(document.querySelector('.nl-rail-session [title]')?.getAttribute('title') ?? ''));
      await railLineSays(/1m left/);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('command palette', () => {
  test('Ctrl+K opens and closes it; keys and filter', async () => {
    const { context, page, errors } = await openDashboard();
    try {
      const search = page.getByRole('button', { name: 'Search or run a command' });
      await search.focus();
      await page.keyboard.press('Control+k');
      const palette = page.getByRole('dialog', { name: 'Command palette' });
      await palette.waitFor();
      const field = page.getByRole('combobox', { name: 'Search commands' });
      await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Search commands');
      const options = page.getByRole('option');
      await eventually(() => options.first().textContent(), 'Start tracking WebsiteCtrl Alt Shift L', 'starting on the last project comes first');
      assert.equal(await page.getByRole('option', { name: 'Take a break' }).count(), 0, 'no break while not tracking');

      await field.fill('go');
      const labels = () => options.allTextContents();
      await eventually(labels, ['Dashboard', 'Calendar', 'Time reports', 'Focus & productivity', 'Your rhythm', 'Projects', 'Leaderboard', 'Desktop widget'], 'the places that match "go"');
      for (let i = 0; i < 12; i++) await page.keyboard.press('ArrowDown');
      await eventually(() => page.locator('[role="option"][aria-selected="true"]').textContent(), 'Desktop widget', 'Arrow Down stops at the last');

      await field.fill('switch');
      await eventually(labels, ['Switch to Mobile app', 'Switch to dark'], 'the current project is not offered');
      await field.fill('zzz');
      await page.getByText('Nothing matches “zzz”.').waitFor();
      await page.keyboard.press('Enter');
      assert.equal(await palette.count(), 1, 'Enter with no match does nothing');

      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Search commands', 'Tab stays in the field');

      await page.keyboard.press('Control+k');
      await palette.waitFor({ state: 'detached' });
      await eventually(() => page.evaluate(() => document.activeElement?.textContent?.includes('Search or run a command')), true, 'focus returns');

      await page.keyboard.press('Control+K');
      await palette.waitFor();
      await field.fill('start');
      await page.keyboard.press('Enter');
      await palette.waitFor({ state: 'detached' });
      // Not tracking, "start" asks the tracker window to start the current project.
      await eventually(() => emittedTo(page, 'tracking:request-project-switch'), [{ target: 'main', event: 'tracking:request-project-switch', payload: { source: 'dashboard', projectId: 'p1' } }], 'the switch asked of the tracker window');
      await page.locator('.nl-toast', { hasText: 'Tracking Website' }).waitFor();

      // Opened from a control of the page, a place the palette goes to leaves the keyboard on the new page.
      await page.locator('#page-content button').first().focus();
      await page.keyboard.press('Control+k');
      await palette.waitFor();
      await field.fill('Calendar');
      await eventually(() => options.first().textContent(), 'Calendar', 'Calendar first');
      await page.keyboard.press('Enter');
      await palette.waitFor({ state: 'detached' });
      await eventually(() => page.locator('.nl-page-card').getAttribute('data-route'), 'calendar', 'the calendar shown');
      await eventually(() => page.evaluate(() => document.activeElement?.id), 'page-content', 'the focus on the calendar page');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('Escape and the backdrop close it; with reduced motion at once', async () => {
    const { context, page } = await openDashboard('dashboard', { reducedMotion: true });
    try {
      await page.keyboard.press('Control+k');
      const palette = page.getByRole('dialog', { name: 'Command palette' });
      await palette.waitFor();
      // Escape is the search field's: pressed once the field has the caret.
      await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Search commands');
      await page.keyboard.press('Escape');
      assert.equal(await palette.count(), 0, 'removed without a closing frame');
      await page.getByRole('button', { name: 'Search or run a command' }).click();
      await palette.waitFor();
      await page.mouse.click(20, 800);
      await palette.waitFor({ state: 'detached' });
    } finally {
      await context.close();
    }
  });
});

describe('drawer', () => {
  test('a check-in intent from main opens the composer, is acknowledged once and stores the prompt time, entry and project', async () => {
    const { context, page, errors } = await openDashboard();
    try {
      await page.waitForFunction(() => window.__test.emitted.some((e) => e.event === 'dashboard:intent-pull'));
      const intent = {
        id: 'i-1',
        kind: 'checkin-note',
        page: 'workbook',
        expiresAt: Date.now() + 120_000,
        note: { source: 'check_in', notedAt: '2026-03-04T09:15:00.000Z', dateLocal: '2026-03-04', projectId: 'p2', timeEntryId: 'e-7' },
      };
      await page.evaluate((i) => {
        window.__test.deliver('dashboard:intent', i, 'dashboard');
        window.__test.deliver('dashboard:intent', i, 'main');
        window.__test.deliver('dashboard:intent', i, 'main');
      }, intent);
      const drawer = page.getByRole('dialog', { name: 'A note for today' });
      await drawer.waitFor();
      await drawer.getByText(/^For the check-in at \d{1,2}:\d\d( [AP]M)? · Mobile app\.$/).waitFor();
      await eventually(() => emittedTo(page, 'dashboard:intent-ack'), [{ target: 'main', event: 'dashboard:intent-ack', payload: { id: 'i-1' } }], 'the intent acknowledged once');
      await page.getByRole('heading', { name: 'Edit entries' }).waitFor();
      const save = drawer.getByRole('button', { name: 'Save note' });
      assert.equal(await save.isDisabled(), true);
      await drawer.getByLabel('Your note').fill('  Reviewed the sign-up flow ');
      await save.click();
      await drawer.waitFor({ state: 'detached' });
      const call = await page.evaluate(() => window.__test.calls.find((c) => c.cmd === 'create_workbook_note_local').args);
      assert.deepEqual(call, { body: 'Reviewed the sign-up flow', noteTime: '2026-03-04T09:15:00.000Z', source: 'check_in', timeEntryId: 'e-7', projectId: 'p2' });
      await page.locator('.nl-toast', { hasText: 'Note saved' }).waitFor();
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('Escape, the close button and the backdrop close it and focus returns to the opener', async () => {
    const { context, page } = await openDashboard();
    try {
      const bell = page.getByRole('button', { name: 'Notifications' });
      await bell.click();
      const drawer = page.getByRole('dialog', { name: 'Your updates' });
      await drawer.waitFor();
      // The running version's release note is the one update.
      await drawer.getByText("What's new in 0.4.1").waitFor();
      await page.keyboard.press('Escape');
      await drawer.waitFor({ state: 'detached' });
      await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Notifications');

      await bell.click();
      await drawer.waitFor();
      await page.keyboard.press('Control+k');
      assert.equal(await page.getByRole('dialog', { name: 'Command palette' }).count(), 0, 'Ctrl+K does nothing over a modal dialog');
      // The drawer slides in: a pointer put on its button before it rests is left behind.
      await drawer.evaluate((el) => Promise.all(el.getAnimations({ subtree: true }).map((a) => a.finished)));
      await page.getByRole('button', { name: 'Close panel' }).hover();
      const tip = page.getByRole('tooltip');
      await tip.waitFor();
      // The tooltip is measured and then placed: read until it stands where it belongs.
      const button = await page.getByRole('button', { name: 'Close panel' }).boundingBox();
      const spot = async () => {
        const box = await tip.boundingBox();
        return { inside: box.x >= 8 && box.x + box.width <= 1280 - 8, below: box.y >= button.y + button.height };
      };
      await eventually(spot, { inside: true, below: true }, 'the tooltip inside the margins, below its button');
      assert.equal(await tip.evaluate((el) => !!el.closest('dialog')), true, 'drawn inside the open dialog');

      await page.getByRole('button', { name: 'Close panel' }).click();
      await drawer.waitFor({ state: 'detached' });
      await page.waitForFunction(() => document.activeElement?.getAttribute('aria-label') === 'Notifications');

      await bell.click();
      await drawer.waitFor();
      await page.mouse.click(100, 400);
      await drawer.waitFor({ state: 'detached' });
    } finally {
      await context.close();
    }
  });

  test('an update that arrives while the updates panel is open is read with it', async () => {
    const { context, page } = await openDashboard('dashboard', { holdVersion: true });
    try {
      const bell = page.locator('.nl-bell');
      assert.equal(await bell.getAttribute('aria-label'), 'Notifications');
      await bell.click();
      const drawer = page.getByRole('dialog', { name: 'Your updates' });
      await drawer.getByText('All quiet.').waitFor();
      await page.evaluate(() => window.__answerVersion());
      await drawer.getByText("What's new in 0.4.1").waitFor();
      await page.keyboard.press('Escape');
      await drawer.waitFor({ state: 'detached' });
      await page.waitForFunction(() => document.activeElement?.classList.contains('nl-bell'));
      await eventually(() => page.evaluate(() => localStorage.getItem('vantory:bell-whats-new-read')), '0.4.1', 'the update marked read');
      assert.equal(await bell.getAttribute('aria-label'), 'Notifications', 'the update shown in the open panel is not new');
      assert.equal(await page.locator('.nl-bell-dot').count(), 0);
    } finally {
      await context.close();
    }
  });

  test('a toast is drawn above the open drawer', async () => {
    const { context, page } = await openDashboard('dashboard', { clockAt: new Date('2026-03-04T10:00:00') });
    try {
      await page.keyboard.press('Control+k');
      await page.getByRole('combobox', { name: 'Search commands' }).fill('note');
      await page.keyboard.press('Enter');
      const drawer = page.getByRole('dialog', { name: 'A note for today' });
      await drawer.waitFor();
      await drawer.getByLabel('Your note').fill('fail');
      // The toast lasts 2.6 s on the page's clock, held still here while its face and its
      // announcement are read, however long a loaded machine takes over them.
      await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
      await drawer.getByRole('button', { name: 'Save note' }).click();
      const toast = page.locator('.nl-toast', { hasText: 'The note could not be saved' });
      await toast.waitFor();
      assert.equal(await drawer.count(), 1, 'a failed save keeps the drawer open');
      await page.clock.runFor(20); // a frame: the focus goes back to the note
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'note-body');
      assert.equal(await toast.evaluate((el) => el.matches(':popover-open') && el.classList.contains('is-failure')), true);
      // Drawn in the top layer after the modal drawer: its own colour, not dimmed by the drawer's backdrop.
      assert.equal(await toastFace(page, toast), '42,33,27,255', 'the toast shows in its own ink colour above the backdrop');
      // Announced a tenth of a second after it shows (a live region read out anew).
      assert.equal(await drawer.getByRole('status').textContent(), '', 'not announced before its tenth of a second');
      await page.clock.runFor(80);
      assert.equal(await drawer.getByRole('status').textContent(), 'The note could not be saved', 'announced inside the dialog');
    } finally {
      await context.close();
    }
  });

  test('a toast showing when the drawer opens is drawn above it, and an ended toast leaves nothing drawn', async () => {
    const { context, page } = await openDashboard();
    try {
      await page.keyboard.press('Control+k');
      await page.getByRole('combobox', { name: 'Search commands' }).fill('start');
      await page.keyboard.press('Enter');
      const toast = page.locator('.nl-toast', { hasText: 'Tracking Website' });
      await toast.waitFor();
      await page.evaluate(() => window.dispatchEvent(new CustomEvent('newlook:open-drawer', { detail: { kind: 'note' } })));
      const drawer = page.getByRole('dialog', { name: 'A note for today' });
      await drawer.waitFor();
      assert.equal(await toastFace(page, toast), '42,33,27,255', 'the toast is shown again above the drawer that opened after it');
      await page.waitForFunction(() => document.querySelector('.nl-toast')?.hidden === true, null, { timeout: 10000 });
      assert.deepEqual(
        await page.evaluate(() => {
          const t = document.querySelector('.nl-toast');
          return { open: t.matches(':popover-open'), display: getComputedStyle(t).display };
        }),
        { open: false, display: 'none' },
      );
    } finally {
      await context.close();
    }
  });
});

describe('floating layers and pickers', () => {
  // A layer's box and the window's size.
  const placed = (page, selector) =>
    page.evaluate((sel) => {
      const r = document.querySelector(sel).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: innerWidth, height: innerHeight };
    }, selector);
  const inside = (r) => r.left >= 7.5 && r.top >= 7.5 && r.right <= r.width - 7.5 && r.bottom <= r.height - 7.5;
  // How much of a layer's width the boxes that clip it (the page beside the rail) cut off.
  const cutWidth = (page, selector) =>
    page.evaluate((sel) => {
      const el = document.querySelector(sel);
      const r = el.getBoundingClientRect();
      let left = r.left;
      let right = r.right;
      for (let p = el.parentElement; p; p = p.parentElement) {
        const cs = getComputedStyle(p);
        if (cs.overflowX === 'visible' && cs.overflowY === 'visible') continue;
        const q = p.getBoundingClientRect();
        left = Math.max(left, q.left);
        right = Math.min(right, q.right);
      }
      return Math.round(r.width - Math.max(0, right - left));
    }, selector);

  test('the day picker and the report range open inside the window and choose', async () => {
    const { context, page, errors } = await openDashboard();
    try {
      await page.evaluate(() => window.dispatchEvent(new CustomEvent('newlook:navigate', { detail: 'calendar/edit' })));
      const trigger = page.locator('button.date-trigger');
      await trigger.click();
      const picker = page.getByRole('dialog', { name: 'Day to edit' });
      await picker.waitFor();
      await until(async () => inside(await placed(page, '.date-popover')), 'the day picker inside the window');
      const before = await trigger.textContent();
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Enter');
      await picker.waitFor({ state: 'detached' });
      await until(async () => (await trigger.textContent()) !== before, 'the day before today chosen');

      await page.evaluate(() => window.dispatchEvent(new CustomEvent('newlook:navigate', { detail: 'reports' })));
      const range = page.getByRole('button', { name: /Report date range/ });
      await range.click();
      const option = page.getByRole('menuitemradio', { name: /Last 28 days/ });
      await option.waitFor();
      await until(async () => inside(await placed(page, '.range-popover')), 'the range menu inside the window');
      await eventually(() => cutWidth(page, '.range-popover'), 0, 'no part of the range menu cut off beside the rail');
      await option.click();
      await option.waitFor({ state: 'detached' });
      await until(async () => /28/.test(await range.textContent()), 'the range says 28 days');

      // On a full-HD window too the menu stays inside the page.
      for (const size of [{ width: 1920, height: 1080 }, { width: 1280, height: 800 }]) {
        await page.setViewportSize(size);
        await range.click();
        await page.getByRole('menuitemradio', { name: /Last 7 days/ }).waitFor();
        await eventually(() => cutWidth(page, '.range-popover'), 0, `no part of the range menu cut off at ${size.width}×${size.height}`);
        await page.keyboard.press('Escape');
        await page.locator('.range-popover').waitFor({ state: 'detached' });
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
