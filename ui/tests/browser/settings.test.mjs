// The settings dialog in headless Chromium with a fake shell bridge: every
// switch writes exactly its column, a requested section is scrolled to (and
// the feedback title focused), Escape closes once, the version line's five
// taps, the workspace tab signed out, and feedback against a stand-in of the
// hosted backend answering 429 and then hanging.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { withFakeShell } from './fakeShell.mjs';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { eventually, until } from './eventually.mjs';

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

// A signed-out dashboard window on a loaded profile; the cloud address is the
// page's own origin, where the test answers the feedback function.
function settingsBridge(cloudUrl) {
  let profile = {
    id: 'u',
    auth_user_id: null,
    onboarding_completed: 1,
    display_name: 'Ada',
    email: 'ada@example.com',
    time_format: '24h',
    work_schedule: {
      monday: { enabled: true, start: '09:00', end: '17:00' },
      tuesday: { enabled: true, start: '09:00', end: '17:00' },
      wednesday: { enabled: true, start: '09:00', end: '17:00' },
      thursday: { enabled: true, start: '09:00', end: '17:00' },
      friday: { enabled: true, start: '09:00', end: '17:00' },
      saturday: { enabled: false, start: null, end: null },
      sunday: { enabled: false, start: null, end: null },
    },
    daily_goal_hours: 8,
    weekly_goal_hours: 40,
    monthly_goal_hours: 160,
    default_hourly_rate: 80,
    currency: 'eur',
  };
  const answers = {
    get_current_user: () => profile,
    update_user: (a) => {
      profile = { ...profile, ...a.request };
      return profile;
    },
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_projects_local: () => [],
    get_clients_local: () => [],
    get_time_entries_range_local: () => [],
    get_today_time_entries_local: () => [],
    get_active_time_entry_local: () => null,
    get_app_entries_range_local: () => [],
    get_app_entries_summary_local: () => [],
    get_app_rules_local: () => [],
    get_app_icons_dir_local: () => '/icons',
    get_workbook_notes_range_local: () => [],
    get_text_scale_factor: () => 1,
    set_mic_activity_enabled: (a) => ({ supported: true, enabled: a.enabled }),
    get_global_shortcut_status: () => null,
  };
  const cloud = { url: cloudUrl, publishableKey: 'pk-test' };
  const { calls, emitted, deliver } = window.__fakeShell({ label: 'dashboard', answers, cloud });
  window.__test = { calls, emitted, deliver, answers, writes: () => calls.filter((c) => c.cmd === 'update_user').map((c) => c.args.request) };
}

async function openSettings(tab = 'general', { reducedMotion = true, init = null, initArg = null, clock = false } = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 820 }, reducedMotion: reducedMotion ? 'reduce' : 'no-preference' });
  // The page's clock runs as usual; a test moves it on where it needs time to pass.
  if (clock) await context.clock.install();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await withFakeShell(page, settingsBridge, server.url);
  if (init) await page.addInitScript(init, initArg);
  await page.goto(`${server.url}/?view=dashboard&page=${encodeURIComponent(`settings/${tab}`)}`, { waitUntil: 'networkidle' });
  await page.getByRole('dialog', { name: 'Settings' }).waitFor();
  await page.waitForFunction(() => document.querySelector('.st-inert')?.getAttribute('aria-busy') === 'false');
  return { context, page, errors };
}

const writes = (page) => page.evaluate(() => window.__test.writes());
// What the page did so far that a setting could land in: the shell calls, the events sent, local storage.
const footprint = (page) => page.evaluate(() => JSON.stringify([window.__test.calls.length, window.__test.emitted.length, { ...localStorage }]));
const aria = (locator, name) => () => locator.getAttribute(name);
// How far a section's top sits under the top of the settings panel.
const gapAbove = (page, section) =>
  page.evaluate((s) => document.querySelector(`[data-section="${s}"]`).getBoundingClientRect().top - document.querySelector('#st-panel').getBoundingClientRect().top, section);
const tab = (page, name) => page.getByRole('tab', { name, exact: true }).click();

// Every switch of the dialog: its tab, its label, and the one column it writes
// (null: a device preference, nothing goes to the profile).
const SWITCHES = [
  ['General', 'Launch on startup', 'launch_on_startup'],
  ['General', 'Start tracking on launch', 'start_tracking_on_launch'],
  ['General', 'Minimize to tray', 'minimize_to_tray'],
  ['General', 'Show in menu bar', 'show_in_menu_bar'],
  ['General', 'Crash reports', 'crash_reporting'],
  ['General', 'Share anonymous usage', 'anonymous_usage'],
  ['Tracking', 'Global shortcut', null],
  ['Tracking', 'Count voice & calls as activity', null],
  ['Tracking', 'Count idle time as billable', 'bill_idle_time'],
  ['Tracking', 'Read window titles', 'screen_monitoring_allowed'],
  ['Tracking', 'Blur window titles', 'blur_window_titles'],
  ['Tracking', 'Show app icons', 'show_app_icons'],
  ['Tracking', 'Suggest a project when an app says otherwise', null],
  ['Tracking', 'Monitor active applications', 'app_tracking_allowed'],
  ['Notifications', 'Let the candle speak first', 'widget_coach_enabled'],
  ['Notifications', 'Check-ins', 'project_check_in_enabled'],
  ['Notifications', 'Chime', null],
  ['Notifications', 'Idle reminders', 'idle_reminder_enabled'],
  ['Notifications', 'Workday started, not tracking', 'schedule_reminder_enabled'],
  ['Notifications', 'Behind pace today', 'goal_pacing_alert_enabled'],
  ['Notifications', 'Goal reached', 'goal_completion_notification_enabled'],
  ['Notifications', 'Extra goal milestones', 'goal_milestone_notifications_enabled'],
  ['Notifications', 'Long-session break nudges', 'break_reminder_enabled'],
  ['Notifications', 'Break over alerts', 'break_over_notification_enabled'],
  ['Notifications', 'Focus session alerts', 'focus_notifications_enabled'],
  ['Notifications', 'Daily summary', 'daily_summary_enabled'],
  ['Notifications', 'Weekly report', 'weekly_report_enabled'],
  ['Notifications', 'Play notification sounds', 'play_sounds'],
  ['Notifications', 'Do Not Disturb', 'dnd_enabled'],
  ['Notifications', 'Notifications', 'notifications_enabled'],
  ['Widget', 'Show the widget', null],
  ['Account', 'Background sync', 'background_sync'],
];

describe('settings switches', () => {
  test('every switch writes exactly its own column, once per click', async () => {
    const { context, page, errors } = await openSettings('general');
    try {
      await page.getByRole('switch', { name: 'Launch on startup' }).waitFor();
      assert.equal(await page.getByRole('switch', { name: 'Use the Windows title bar' }).count(), 0, 'no Windows title bar switch on Linux');
      let shownTab = 'General';
      for (const [tabName, label, column] of SWITCHES) {
        if (tabName !== shownTab) {
          await tab(page, tabName);
          shownTab = tabName;
        }
        const sw = page.getByRole('switch', { name: label, exact: true }).first();
        const before = await sw.getAttribute('aria-checked');
        const count = (await writes(page)).length;
        const was = await footprint(page);
        await sw.click();
        await page.waitForFunction(([l, b]) => [...document.querySelectorAll('[role="switch"]')].find((s) => s.getAttribute('aria-label') === l)?.getAttribute('aria-checked') !== b, [label, before]);
        if (column) {
          await page.waitForFunction((n) => window.__test.writes().length > n, count);
          const all = await writes(page);
          assert.equal(all.length, count + 1, `${label}: one write`);
          assert.deepEqual(all.at(-1), { [column]: before !== 'true' }, `${label} writes only ${column}`);
        } else {
          // A device setting lands in the shell or in local storage; the profile is left alone.
          await until(async () => (await footprint(page)) !== was, `${label} stored`);
          assert.equal((await writes(page)).length, count, `${label} writes nothing to the profile`);
        }
      }
      // The idle return mode writes its two columns together; in ask mode the resume switch opens.
      await tab(page, 'Tracking');
      await page.getByRole('button', { name: 'Ask me' }).click();
      await page.waitForFunction(() => window.__test.writes().some((w) => 'prompt_discard_idle' in w));
      assert.deepEqual((await writes(page)).at(-1), { prompt_discard_idle: true, auto_pause_on_idle: false });
      await page.getByRole('switch', { name: 'Keep tracking after discarding' }).click();
      await page.waitForFunction(() => 'resume_after_idle' in window.__test.writes().at(-1));
      assert.deepEqual((await writes(page)).at(-1), { resume_after_idle: false });
      // Device switches landed in local storage.
      const local = await page.evaluate(() => ({ shortcut: localStorage.getItem('vantory:global-shortcut-enabled'), widget: JSON.parse(localStorage.getItem('vantory:widget-prefs')) }));
      assert.equal(local.shortcut, '0');
      assert.equal(local.widget.enabled, false);
      assert.equal(local.widget.chime, true, 'the chime starts off, as the widget keeps it, and one click turned it on');
      const relayed = await page.evaluate(() => window.__test.emitted.filter((e) => e.event === 'quick-actions:shortcut-preference'));
      assert.deepEqual(relayed, [{ target: 'main', event: 'quick-actions:shortcut-preference', payload: { enabled: false } }]);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('with notifications off only the master, the widget and its corner stay usable', async () => {
    const { context, page } = await openSettings('notifications');
    try {
      await page.getByRole('switch', { name: 'Notifications', exact: true }).click();
      await page.waitForFunction(() => window.__test.writes().length > 0);
      const usable = (selector) => () => page.$$eval(selector, (list) => list.filter((s) => !s.disabled).map((s) => s.getAttribute('aria-label') || s.textContent));
      await eventually(usable('#st-panel [role="switch"]'), ['Notifications'], 'only the master switch is usable');
      await tab(page, 'Widget');
      await eventually(usable('#st-panel [role="switch"], #st-panel [role="group"] button'), ['Show the widget', 'Left', 'Right'], 'the widget tab keeps its own switches');
    } finally {
      await context.close();
    }
  });
});

describe('the candle and the shortcut', () => {
  test('check-ins are on by default; one click stores the choice off', async () => {
    const { context, page } = await openSettings('widget');
    try {
      const sw = page.getByRole('switch', { name: 'Check-ins', exact: true });
      const increase = page.getByRole('button', { name: 'Increase check-in interval' });
      const choice = () => page.evaluate(() => localStorage.getItem('vantory:checkin-choice:u'));
      await eventually(aria(sw, 'aria-checked'), 'true', 'never chosen, no suppressed project: on');
      await eventually(() => increase.isDisabled(), false, 'the interval can be changed');
      await sw.click();
      await page.waitForFunction(() => window.__test.writes().some((w) => 'project_check_in_enabled' in w));
      assert.deepEqual((await writes(page)).at(-1), { project_check_in_enabled: false });
      await eventually(aria(sw, 'aria-checked'), 'false', 'the switch shows off');
      await eventually(choice, '0', 'the choice stored off');
      await eventually(() => increase.isDisabled(), true, 'the interval is fixed while check-ins are off');
      await sw.click();
      await page.waitForFunction(() => window.__test.writes().filter((w) => 'project_check_in_enabled' in w).length === 2);
      assert.deepEqual((await writes(page)).at(-1), { project_check_in_enabled: true });
      await eventually(choice, '1', 'the choice stored on');
    } finally {
      await context.close();
    }
  });

  // Each stepper stepped to its lower bound by Space: the button at the bound keeps the
  // focus, further keys change nothing, and the row's switch is left as shown.
  const STEPPERS = [
    ['notifications', 'check-in interval', '5 min', 'Check-ins'],
    ['widget', 'check-in interval', '5 min', 'Check-ins'],
    ['notifications', 'break nudge interval', '5 min', 'Long-session break nudges'],
    ['tracking', 'idle threshold', '30 sec', null],
  ];
  for (const [tabId, label, bound, switchName] of STEPPERS) {
    test(`${tabId}: Space on "Decrease ${label}" down to ${bound} keeps the focus on the stepper`, async () => {
      const { context, page } = await openSettings(tabId);
      try {
        const decrease = page.getByRole('button', { name: `Decrease ${label}` });
        const shown = page.locator('.st-stepper', { has: decrease }).locator('output');
        const focused = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.tagName);
        const checkIns = switchName === 'Check-ins';
        if (switchName && !checkIns) await page.getByRole('switch', { name: switchName, exact: true }).click();
        if (switchName) await eventually(aria(page.getByRole('switch', { name: switchName, exact: true }), 'aria-checked'), 'true', `${switchName} on`);
        await eventually(() => decrease.evaluate((b) => b.disabled), false, 'the stepper can be used');
        await decrease.focus();
        for (let value = await shown.textContent(); value !== bound; ) {
          await page.keyboard.press('Space');
          const was = value;
          value = await until(async () => ((await shown.textContent()) !== was ? shown.textContent() : null), `${label} leaves ${was}`);
          assert.equal(await focused(), `Decrease ${label}`, `the focus stays on the button at ${value}`);
        }
        assert.equal(await decrease.getAttribute('aria-disabled'), 'true', 'the button says it is at its limit');
        for (const key of ['Space', 'Enter', 'Space']) await page.keyboard.press(key);
        assert.equal(await focused(), `Decrease ${label}`, 'further keys stay on the stepper');
        if (checkIns) {
          const sw = page.getByRole('switch', { name: switchName, exact: true });
          await page.waitForFunction(() => window.__test.writes().some((w) => 'project_check_in_interval_minutes' in w));
          assert.equal(await sw.getAttribute('aria-checked'), 'true', 'choosing an interval keeps check-ins on');
          assert.deepEqual(
            (await writes(page)).filter((w) => 'project_check_in_enabled' in w),
            [{ project_check_in_enabled: true }],
            'the shown switch is stored with the chosen interval',
          );
          assert.equal(await decrease.evaluate((b) => b.disabled), false, 'the stepper stays usable');
        }
        await page.keyboard.press('Tab');
        assert.equal(await focused(), `Increase ${label}`, 'Tab goes on to the other button');
        assert.equal(await shown.textContent(), bound, 'the keys at the limit changed nothing');
      } finally {
        await context.close();
      }
    });
  }

  test('what the candle says: sample lines, switches, mutes and Try it through the tracker window', async () => {
    const { context, page, errors } = await openSettings('moments');
    try {
      const section = page.locator('[data-section="moments"]');
      await section.getByText('Each line on or off. Try it makes the candle say it on your desktop.').waitFor();
      for (const group of ['On the candle now', 'Coming', 'Later']) await section.getByRole('group', { name: group }).waitFor();
      assert.equal(await section.getByRole('group', { name: 'Later' }).locator('[data-moment]').count(), 3, 'meetings are not offered');
      assert.equal(await section.getByRole('group', { name: 'Later' }).getByRole('button', { name: /^Try it/ }).count(), 0);
      assert.equal(await section.getByRole('group', { name: 'Coming' }).getByText('Soon').count(), 4);
      // Lines read as the candle would say them, on the placeholder project.
      await section.getByText('Break’s over. Ready?').or(section.getByText("Break's over. Ready?")).first().waitFor();
      await section.getByText('Your project opened — candle lit.').waitFor();
      if (process.env.SETTINGS_SHOTS) await page.locator('#st-panel').screenshot({ path: `${process.env.SETTINGS_SHOTS}/settings-moments.png` });

      // A profile line flips its own column; a muted line goes to the widget preferences.
      await section.getByRole('switch', { name: 'Halfway there' }).click();
      await page.waitForFunction(() => 'goal_milestone_notifications_enabled' in (window.__test.writes().at(-1) ?? {}));
      assert.deepEqual((await writes(page)).at(-1), { goal_milestone_notifications_enabled: true });
      const hour = section.getByRole('switch', { name: 'Hour mark' });
      const muted = () => page.evaluate(() => JSON.parse(localStorage.getItem('vantory:widget-prefs'))?.mutedMoments);
      const announced = () => page.evaluate(() => window.__test.emitted.filter((e) => e.event === 'widget:prefs-changed').at(-1)?.payload.mutedMoments);
      await eventually(aria(hour, 'aria-checked'), 'true', 'the hour mark is on');
      await hour.click();
      await eventually(muted, ['session-hour'], 'the mute stored');
      await eventually(announced, ['session-hour'], 'the other windows hear the mute');
      await hour.click();
      await eventually(muted, [], 'the mute lifted');

      // Try it asks the tracker window and shows its answer.
      await section.getByRole('button', { name: 'Try it: Idle', exact: true }).click();
      const ask = await page.waitForFunction(() => window.__test.emitted.find((e) => e.event === 'widget:try-moment'));
      const sent = await ask.jsonValue();
      assert.equal(sent.target, 'main');
      assert.equal(sent.payload.key, 'idle');
      assert.match(sent.payload.requestId, /^try-[0-9a-z]+-[0-9a-z]{6}$/);
      await eventually(() => section.getByRole('button', { name: 'Try it: Goal reached' }).isDisabled(), true, 'one try at a time');
      await page.evaluate(() => window.__test.deliver('widget:try-moment-result', { key: 'idle', requestId: 'try-someone-else', delivered: false, reason: 'busy' }, 'main'));
      await page.evaluate((id) => window.__test.deliver('widget:try-moment-result', { key: 'idle', requestId: id, delivered: true, reason: null }, 'main'), sent.payload.requestId);
      await page.locator('.st-toast').filter({ hasText: 'The candle is saying it on your desktop' }).waitFor();

      // With the widget off, Try it says why it cannot run.
      await tab(page, 'Widget');
      await page.getByRole('switch', { name: 'Show the widget' }).click();
      const tryIdle = page.getByRole('button', { name: 'Try it: Idle', exact: true });
      await eventually(() => tryIdle.isDisabled(), true, 'Try it is off with the widget off');
      await eventually(aria(tryIdle, 'title'), 'Show the widget first', 'Try it says why');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('how it looks: nine stills on the user’s projects', async () => {
    const { context, page } = await openSettings('widget');
    try {
      const looks = page.locator('[data-section="looks"]');
      await looks.scrollIntoViewIfNeeded();
      const titles = await looks.locator('figure strong').allTextContents();
      assert.deepEqual(titles, ['At rest', 'Hover', 'A check-in', 'Back from away', 'A status line', 'Switch project', 'Writing a note', 'App suggestion', 'Goal reached']);
      await looks.getByText('Away 6m. Keep it or drop it?').waitFor();
      await looks.getByText(/^VS Code usually means Your project\. Switch\?$/).waitFor();
      assert.equal(await looks.locator('.mini-pill__name').first().textContent(), 'Your project');
      assert.equal(await looks.locator('.st-still-stage').first().evaluate((el) => el.inert), true, 'stills take no clicks');
      // Every card, pill and menu lies inside its dark still, as on the widget itself.
      const overhangs = await looks.locator('.st-still-stage').evaluateAll((stages) =>
        stages.flatMap((stage) => {
          const box = stage.getBoundingClientRect();
          return [...stage.querySelectorAll('.mini-card, .mini__stack, .mini-menu')]
            .map((el) => [el.className.split(' ')[0], el.getBoundingClientRect()])
            .filter(([, r]) => r.left < box.left || r.right > box.right)
            .map(([name, r]) => `${stage.closest('figure').dataset.still} ${name} ${Math.round(r.left - box.left)}..${Math.round(r.right - box.right)}`);
        }));
      assert.deepEqual(overhangs, [], 'nothing overhangs its still');
      // The menu's check-in switch reads as the tab's: a longer interval shows in the still at once.
      const ask = looks.locator('.mini-menu__switch');
      await eventually(() => ask.textContent(), 'Ask me every 15 minutes', 'the default interval');
      await page.getByRole('button', { name: 'Increase check-in interval' }).click();
      await eventually(() => ask.textContent(), 'Ask me every 20 minutes', 'the still follows the interval');
      await eventually(aria(ask, 'aria-checked'), 'true', 'check-ins on');
      await page.getByRole('switch', { name: 'Check-ins', exact: true }).click();
      await eventually(aria(ask, 'aria-checked'), 'false', 'the still follows the switch');
      const shot = process.env.SETTINGS_SHOTS;
      if (shot) {
        const figures = looks.locator('figure');
        for (let i = 0; i < 9; i++) await figures.nth(i).screenshot({ path: `${shot}/settings-still-${i}.png` });
      }
    } finally {
      await context.close();
    }
  });

  test('the shortcut shows its own keys and a taken shortcut says so; What’s new lists this release', async () => {
    const init = () => {
      window.__test.answers.get_global_shortcut_status = () => ({ wanted: true, registered: false, acceleratorLabel: 'Ctrl+Alt+Shift+L', error: 'grab failed' });
    };
    const { context, page } = await openSettings('tracking', { init });
    try {
      await page.getByText('Ctrl+Alt+Shift+L is already taken by another app. The widget and tray still work. Turn it off and on to try again.').waitFor();
      await page.evaluate(() => {
        const now = { wanted: true, registered: true, acceleratorLabel: 'Super+K', error: null };
        window.__test.answers.get_global_shortcut_status = () => now;
        window.__test.deliver('quick-actions:shortcut-status', now, undefined);
      });
      await page.waitForFunction(() => [...document.querySelectorAll('[data-section="day"] kbd')].map((k) => k.textContent).join(' ') === 'Super K');
      assert.equal(await page.getByText(/is already taken by another app/).count(), 0);
      await tab(page, 'Help');
      const whatsNew = page.locator('[data-section="whats-new"]');
      await whatsNew.getByText('What’s new in 0.4.1').waitFor();
      await whatsNew.getByText('Two fixes that matter.').waitFor();
      await whatsNew.getByText('Sign in with Google on Windows').waitFor();
      await whatsNew.getByText('After an update, Vantory restarts into the new version on the Mac too.').waitFor();
      assert.equal(await page.locator('[data-section="shortcuts"] kbd').allTextContents().then((k) => k.slice(2, 4).join(' ')), 'Super K');

      // Diagnostics, at the foot of the tab: Show opens the list in sight of the panel.
      await page.getByRole('button', { name: 'Show', exact: true }).click();
      await eventually(aria(page.getByRole('button', { name: 'Hide', exact: true }), 'aria-expanded'), 'true', 'the button says the list is open');
      const inSight = () => page.evaluate(() => {
        const list = document.querySelector('.st-diagnostics');
        const panel = document.querySelector('#st-panel');
        if (!list || !panel) return false;
        const [l, p] = [list.getBoundingClientRect(), panel.getBoundingClientRect()];
        return l.top >= p.top && l.bottom <= p.bottom + 1;
      });
      await eventually(inSight, true, 'the opened list within the panel');
    } finally {
      await context.close();
    }
  });
});

describe('the week and the autopilot rules', () => {
  test("the week line speaks of this week's tracked days, the days before Monday left out", async () => {
    // Entries of this week (today, and yesterday unless today is Monday) and one of last week.
    const init = () => {
      const pad = (n) => String(n).padStart(2, '0');
      const key = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
      const now = new Date();
      const entry = (id, daysAgo, hour, seconds) => {
        const start = new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysAgo, hour);
        const end = new Date(start.getTime() + seconds * 1000);
        return { id, user_id: 'u', project_id: null, entry_type: 'work', date_local: key(start), start_time: start.toISOString(), end_time: end.toISOString(), duration: seconds, productive_time: seconds, idle_time: 0, break_time: 0, is_active: 0 };
      };
      const sinceMonday = (now.getDay() + 6) % 7;
      const list = [entry('a', 0, 0, 3600), entry('b', 0, 1, 1800), entry('last-week', sinceMonday + 1, 9, 7200)];
      if (sinceMonday > 0) list.push(entry('c', 1, 9, 2700));
      window.__test.answers.get_time_entries_range_local = (a) => list.filter((e) => e.date_local >= a.startDate && e.date_local <= a.endDate);
      window.__weekLine = sinceMonday > 0 ? '2h 15m this week across 2 days.' : '1h 30m this week across 1 day.';
    };
    const { context, page, errors } = await openSettings('moments', { init });
    try {
      const line = page.locator('.st-row:has([data-moment="week"]) q.st-moment-line');
      const want = await page.evaluate(() => window.__weekLine);
      await eventually(() => line.textContent(), want, 'the week line with its figures');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test("a rule is marked by its application's icon or a two-letter tile; today's apps read as words", async () => {
    const init = () => {
      const a = window.__test.answers;
      const profile = a.get_current_user;
      a.get_current_user = () => ({ ...profile(), app_tracking_allowed: 1 });
      const rule = (id, app_name, exe_path) => ({ id, user_id: 'u', app_name, exe_path, trigger_enabled: true, created_at: '', updated_at: '', project_id: null });
      a.get_app_rules_local = () => [rule('r1', 'Slack.exe', null), rule('r2', 'focus-writer', '/opt/tools/bin/focus-writer')];
      const usage = (app_name, seconds) => ({ app_name, productive_time: seconds, idle_time: 0, break_time: 0, duration: seconds, open_count: 1, category: 'Work' });
      a.get_app_entries_summary_local = () => [usage('slack', 600), usage('Code', 300)];
    };
    const { context, page, errors } = await openSettings('autopilot', { init });
    try {
      const slack = page.locator('li[data-rule="Slack.exe"] .st-mark');
      await slack.locator('img').waitFor();
      assert.match(await slack.locator('img').getAttribute('src'), /^data:image\/svg\+xml/, 'the built-in mark of a known application');
      const tile = page.locator('li[data-rule="focus-writer"] .st-mark .app-icon-letter');
      assert.equal(await tile.textContent(), 'fo', 'a tile with the first two characters of the name');
      assert.equal(await page.locator('li[data-rule="focus-writer"] .st-mark').getAttribute('aria-hidden'), 'true');

      await page.getByRole('button', { name: 'Add an app' }).click();
      const code = page.getByRole('button', { name: 'Code 5m today', exact: true });
      await code.waitFor();
      assert.equal(await code.isDisabled(), false);
      const slackToday = page.getByRole('button', { name: 'slack Already a rule', exact: true });
      assert.equal(await slackToday.isDisabled(), true, 'Slack is a rule already, by name without its ending');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

describe('settings frame', () => {
  test('a requested section is scrolled to; feedback focuses its title', async () => {
    const { context, page } = await openSettings('feedback');
    try {
      await page.waitForFunction(() => document.activeElement?.getAttribute('placeholder') === 'What went wrong, in one line');
      await eventually(aria(page.getByRole('tab', { name: 'Help' }), 'aria-selected'), 'true', 'the Help tab is selected');
      await until(async () => Math.abs((await gapAbove(page, 'feedback')) - 4) <= 1 || null, `feedback sits 4 px under the top (${await gapAbove(page, 'feedback')})`);
    } finally {
      await context.close();
    }
    const second = await openSettings('tracking/idle');
    try {
      await eventually(aria(second.page.getByRole('tab', { name: 'Tracking' }), 'aria-selected'), 'true', 'the Tracking tab is selected');
      await until(async () => Math.abs((await gapAbove(second.page, 'idle')) - 4) <= 1 || null, 'idle sits 4 px under the top');
      await eventually(() => second.page.evaluate(() => document.activeElement?.getAttribute('aria-label')), 'Close settings', 'the close button has the focus');
    } finally {
      await second.context.close();
    }
  });

  test('arrow keys move through the tabs; Escape closes once and flushes a pending step', async () => {
    const { context, page } = await openSettings('general', { reducedMotion: false });
    try {
      // The focus follows the selected tab on the next frame.
      const focusedTab = async (name) => {
        await page.waitForFunction((n) => document.activeElement?.textContent === n, name, { timeout: 5_000 }).catch(() => undefined);
        return page.evaluate(() => document.activeElement?.textContent);
      };
      await page.getByRole('tab', { name: 'General' }).focus();
      await page.keyboard.press('ArrowUp');
      assert.equal(await focusedTab('Help'), 'Help');
      await page.keyboard.press('Home');
      await page.keyboard.press('ArrowDown');
      assert.equal(await focusedTab('Tracking'), 'Tracking');
      await page.getByRole('button', { name: 'Increase idle threshold' }).click();
      await page.getByRole('button', { name: 'Increase idle threshold' }).click();
      // Two presses in a row, the second while the dialog is still closing.
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: 'Settings' }).waitFor({ state: 'detached' });
      await page.waitForFunction(() => window.__test.writes().some((w) => 'idle_threshold_minutes' in w));
      assert.deepEqual((await writes(page)).filter((w) => 'idle_threshold_minutes' in w), [{ idle_threshold_minutes: 180 }]);
      assert.equal(await page.locator('.nl-shell').count(), 1, 'the second Escape did not reach anything else');
    } finally {
      await context.close();
    }
  });

  test('each modal dialog that opens asks for its window at the front, once; closing asks nothing', async () => {
    const { context, page, errors } = await openSettings('account');
    try {
      const raises = () => page.evaluate(() => window.__test.calls.filter((c) => c.cmd === 'plugin:window|set_focus').map((c) => c.args.label));
      // The settings dialog itself, opened as the page came up.
      await eventually(raises, ['dashboard'], 'the settings dialog raised its window');
      await page.getByRole('button', { name: 'Sign out' }).click();
      const confirm = page.getByRole('dialog', { name: 'Sign out of Vantory?' });
      await confirm.waitFor();
      await eventually(raises, ['dashboard', 'dashboard'], 'the confirmation raised its window');
      await confirm.getByRole('button', { name: 'Cancel' }).click();
      await confirm.waitFor({ state: 'detached' });
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: 'Settings' }).waitFor({ state: 'detached' });
      assert.deepEqual(await raises(), ['dashboard', 'dashboard']);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('five quick taps on the version line flip the developer flag; a pause starts over', async () => {
    const { context, page } = await openSettings('general', { clock: true });
    try {
      const version = page.locator('.st-version');
      const flag = () => page.evaluate(() => localStorage.getItem('candle:devTools'));
      const says = (text) => until(async () => text.test(await version.textContent()), `the version line says ${text}`);
      for (let i = 0; i < 4; i++) await version.click();
      // A pause of two seconds on the page's clock.
      await page.clock.fastForward(2000);
      await version.click();
      await says(/Private beta/);
      assert.equal(await flag(), null);
      for (let i = 0; i < 4; i++) await version.click();
      await eventually(flag, '1', 'five taps in a row set the flag');
      await says(/Dev tools on\. Reopen the dashboard\./);
      for (let i = 0; i < 5; i++) await version.click();
      await eventually(flag, null, 'five more clear it');
      await says(/Dev tools hidden\. Reopen the dashboard\./);
    } finally {
      await context.close();
    }
  });
});

describe('workspace and feedback', () => {
  test('signed out: no workspace, no rename; billing defaults write their columns', async () => {
    const { context, page } = await openSettings('currency');
    try {
      await page.getByText('Sign in to see your workspace.').waitFor();
      assert.equal(await page.getByRole('button', { name: 'Rename' }).isDisabled(), true);
      await page.getByText('Sign in to rename').waitFor();
      assert.equal(await page.getByRole('combobox', { name: 'Currency' }).inputValue(), 'EUR');
      const rate = page.getByRole('textbox', { name: 'Default hourly rate in EUR' });
      assert.equal(await rate.inputValue(), '80');
      await rate.fill('12.345');
      await rate.press('Enter');
      await page.getByText('Type an amount like 85 or 85.50.').waitFor();
      assert.equal((await writes(page)).filter((w) => 'default_hourly_rate' in w).length, 0, 'a refused rate writes nothing');
      await rate.fill('1.234,50');
      await rate.press('Enter');
      await page.waitForFunction(() => window.__test.writes().some((w) => 'default_hourly_rate' in w));
      assert.deepEqual((await writes(page)).at(-1), { default_hourly_rate: 1234.5 });
      await page.getByRole('combobox', { name: 'Currency' }).selectOption('CHF');
      await page.waitForFunction(() => 'currency' in window.__test.writes().at(-1));
      assert.deepEqual((await writes(page)).at(-1), { currency: 'CHF' });
      await page.getByRole('combobox', { name: 'Rounding' }).selectOption('up-15');
      await page.waitForFunction(() => 'rounding_rule' in window.__test.writes().at(-1));
      assert.deepEqual((await writes(page)).at(-1), { rounding_rule: 'up-15' });
    } finally {
      await context.close();
    }
  });

  test('feedback: checks first, 429 keeps the entry, a hang ends at 20 s, the form survives a reopen', async () => {
    const { context, page } = await openSettings('feedback');
    const requests = [];
    let mode = 'limit';
    await page.route('**/functions/v1/feedback_submit_v2', async (route) => {
      requests.push({ headers: route.request().headers(), body: JSON.parse(route.request().postData()) });
      if (mode === 'limit') await route.fulfill({ status: 429, body: '{}' });
      // 'hang': never answered.
    });
    try {
      const status = page.getByRole('status').filter({ hasText: /./ });
      await page.getByRole('button', { name: 'Report bug' }).click();
      await status.filter({ hasText: 'Give it a short title.' }).waitFor();
      assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('placeholder')), 'What went wrong, in one line');
      await page.getByPlaceholder('What went wrong, in one line').fill('Timer stops');
      await page.getByPlaceholder(/What happened/).fill('  123456789  ');
      await page.getByRole('button', { name: 'Report bug' }).click();
      await status.filter({ hasText: 'Say a little more, at least ten characters.' }).waitFor();
      assert.equal(requests.length, 0, 'refused entries never reach the network');
      await page.getByPlaceholder(/What happened/).fill('It stopped at noon.');
      await page.getByRole('button', { name: 'Report bug' }).click();
      await status.filter({ hasText: 'Too many reports for now. Try again in an hour.' }).waitFor();
      assert.equal(requests.length, 1);
      assert.equal(requests[0].headers.apikey, 'pk-test');
      assert.equal(requests[0].headers.authorization, 'Bearer pk-test');
      assert.equal(requests[0].body.board, 'bugs');
      assert.equal(requests[0].body.platform, 'windows');
      assert.equal(requests[0].body.author_name, 'Ada');
      assert.equal(requests[0].body.email, 'ada@example.com');
      assert.match(requests[0].body.body, /^It stopped at noon\.\n\nVantory \S+ · Linux$/);
      assert.equal(await page.getByPlaceholder('What went wrong, in one line').inputValue(), 'Timer stops', 'the entry stays');

      mode = 'hang';
      const sentAt = Date.now();
      await page.getByRole('button', { name: 'Report bug' }).click();
      await page.getByRole('button', { name: 'Sending…' }).waitFor();
      await status.filter({ hasText: 'No connection. Try again when you are back online.' }).waitFor({ timeout: 30_000 });
      const waited = Date.now() - sentAt;
      assert.ok(waited >= 19_500, `aborted after about 20 s (${waited} ms)`);
      console.log(`feedback hang aborted after ${waited} ms`);

      // Close and reopen: the unsent title and body are still there.
      await page.keyboard.press('Escape');
      await page.getByRole('dialog', { name: 'Settings' }).waitFor({ state: 'detached' });
      await page.evaluate(() => window.dispatchEvent(new CustomEvent('newlook:open-settings', { detail: 'feedback' })));
      await page.getByRole('dialog', { name: 'Settings' }).waitFor();
      assert.equal(await page.getByPlaceholder('What went wrong, in one line').inputValue(), 'Timer stops');
      assert.equal(await page.getByPlaceholder(/What happened/).inputValue(), 'It stopped at noon.');
    } finally {
      await context.close();
    }
  });
});

describe('the help tab', () => {
  test('the update row reads as words: the screen reader\'s copy of its status stands apart from its button', async () => {
    const { context, page, errors } = await openSettings('help');
    try {
      const section = page.locator('[data-section="updates"]');
      const row = section.locator('.st-row').first();
      await row.getByRole('button', { name: 'Check now' }).waitFor();
      // Beside the button nothing else is read, so its words never join the status ("LinuxCheck now").
      assert.equal((await row.locator('.st-row-control').textContent()).trim(), 'Check now');
      const status = await row.locator('.st-row-description').textContent();
      assert.match(status, /^Vantory \S+ · Linux$/);
      assert.deepEqual(await section.locator('[aria-live="polite"]').allTextContents(), [status]);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
