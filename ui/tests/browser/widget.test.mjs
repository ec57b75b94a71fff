// The widget window in headless Chromium with a fake shell bridge: the click-
// through calls at device pixel ratios 1 and 2, a message and its action, the
// project menu that makes the widget busy, the check-in card that pins a note,
// and the candle's pictures.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { withFakeShell } from './fakeShell.mjs';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { eventually } from './eventually.mjs';

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

// A signed-in, onboarded widget window; the cursor and window position are set by the test.
function widgetBridge() {
  const notes = [];
  const state = { cursor: { x: 5000, y: 5000 }, position: { x: 0, y: 0 } };
  const profile = { id: 'u', auth_user_id: 'a', onboarding_completed: 1, time_format: '24h', display_name: 'Ada' };
  const answers = {
    get_current_user: () => profile,
    update_user: () => profile,
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_projects_local: () => [
      { id: 'p1', user_id: 'u', name: 'Website', color: '#e9a45a', status: 'active', created_at: '2026-01-01T00:00:00Z' },
      { id: 'p2', user_id: 'u', name: 'Mobile app', color: '#60bb98', status: 'active', created_at: '2026-01-01T00:00:00Z' },
    ],
    get_active_time_entry_local: () => null,
    get_today_time_entries_local: () => [],
    get_workbook_notes_range_local: () => notes,
    get_text_scale_factor: () => 1,
    'plugin:window|cursor_position': () => state.cursor,
    'plugin:window|outer_position': () => state.position,
    create_workbook_note_local: (a) => {
      const noteTime = a.noteTime ?? new Date().toISOString();
      const row = { id: `n${notes.length + 1}`, user_id: 'u', note_time: noteTime, date_local: noteTime.slice(0, 10), body: a.body, source: a.source, time_entry_id: a.timeEntryId ?? null, project_id: a.projectId ?? null, created_at: noteTime, updated_at: noteTime };
      notes.push(row);
      return row;
    },
  };
  const { calls, emitted, deliver } = window.__fakeShell({ label: 'mini', answers });
  window.__test = { calls, emitted, deliver, notes, state };
}

async function openWidget(dpr = 1) {
  const context = await browser.newContext({ viewport: { width: 400, height: 556 }, deviceScaleFactor: dpr });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await withFakeShell(page, widgetBridge);
  await page.goto(`${server.url}/index.html?view=mini`);
  await page.waitForSelector('[data-region="candle"]', { timeout: 15_000 });
  return { context, page, errors };
}

const ignoreCalls = (page) => page.evaluate(() => window.__test.calls.filter((c) => c.cmd === 'plugin:window|set_ignore_cursor_events').map((c) => c.args.value));
const sent = (page, event) => page.evaluate((e) => window.__test.emitted.filter((x) => x.event === e).map((x) => x.payload), event);
const message = (over) => ({ id: 'm1', priority: 'coach', text: 'Quiet here — still counting.', actions: [], ttlMs: 8000, moment: 'idle', deadlineAt: Date.now() + 60_000, ...over });

describe('the widget window', () => {
  for (const dpr of [1, 2]) {
    test(`takes the pointer over the candle and lets go away from it at DPR ${dpr}`, async () => {
      const { context, page, errors } = await openWidget(dpr);
      try {
        const box = await page.locator('[data-region="candle"]').boundingBox();
        await page.evaluate(([x, y]) => (window.__test.state.cursor = { x, y }), [Math.round((box.x + box.width / 2) * dpr), Math.round((box.y + box.height / 2) * dpr)]);
        await page.waitForFunction(() => window.__test.calls.some((c) => c.cmd === 'plugin:window|set_ignore_cursor_events' && c.args.value === false));
        // Just outside the candle but inside its 8-pixel margin still counts as inside.
        const reads = await page.evaluate(([x, y]) => {
          window.__test.state.cursor = { x, y };
          return window.__test.calls.filter((c) => c.cmd === 'plugin:window|cursor_position').length;
        }, [Math.round((box.x + box.width + 6) * dpr), Math.round((box.y + 4) * dpr)]);
        // The first reading asked after the move has the new point; a second one asked means the
        // step that read it has ended, and with it any change of the pointer it made.
        await page.waitForFunction((n) => window.__test.calls.filter((c) => c.cmd === 'plugin:window|cursor_position').length >= n + 2, reads);
        assert.equal((await ignoreCalls(page)).at(-1), false, 'the 8-pixel margin counts as inside');
        await page.evaluate(() => (window.__test.state.cursor = { x: 5000, y: 5000 }));
        await page.waitForFunction(() => window.__test.calls.filter((c) => c.cmd === 'plugin:window|set_ignore_cursor_events').at(-1).args.value === true);
        const cursor = await sent(page, 'widget:cursor');
        // Besides each change, a moved cursor is reported every 5 s (the first reading is one).
        assert.deepEqual(cursor.map((c) => c.inside).slice(-2), [true, false]);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test('shows a message, acknowledges it, and sends the pressed action', async () => {
    const { context, page } = await openWidget();
    try {
      await page.evaluate((m) => window.__test.deliver('widget:message', m, 'main'), message({ actions: [{ id: 'idle-start-break', label: 'Break' }] }));
      await page.getByText('Quiet here — still counting.').waitFor();
      assert.deepEqual(await sent(page, 'widget:message-ack'), [{ id: 'm1', disposition: 'shown' }]);
      await page.getByRole('button', { name: 'Take a break' }).click();
      await eventually(() => sent(page, 'widget:action'), [{ messageId: 'm1', actionId: 'idle-start-break', source: 'widget' }], 'the action sent');
      // A message from another window is not taken.
      await page.evaluate((m) => window.__test.deliver('widget:message', m, 'dashboard'), message({ id: 'm2' }));
      assert.equal((await sent(page, 'widget:message-ack')).length, 1);
    } finally {
      await context.close();
    }
  });

  test('with the project menu open a coach line is refused as busy', async () => {
    const { context, page } = await openWidget();
    try {
      await page.locator('.mini-pill').click();
      await page.getByRole('menu', { name: 'Start on a project' }).waitFor();
      assert.ok(await page.getByText('Start on…').isVisible());
      await page.evaluate((m) => window.__test.deliver('widget:message', m, 'main'), message({ id: 'busy-1' }));
      await page.waitForFunction(() => window.__test.emitted.some((e) => e.event === 'widget:message-ack'));
      assert.deepEqual(await sent(page, 'widget:message-ack'), [{ id: 'busy-1', disposition: 'dropped-busy' }]);
    } finally {
      await context.close();
    }
  });

  test('the check-in card pins a typed note and shows the chip', async () => {
    const { context, page } = await openWidget();
    try {
      const since = Date.now() - 15 * 60_000;
      await page.evaluate((m) => window.__test.deliver('widget:message', m, 'main'), message({
        id: 'c1', priority: 'check-in', moment: 'check-in', text: 'What did you do since 09:00?', ttlMs: 120_000,
        actions: [{ id: 'checkin-skip', label: 'Skip' }, { id: 'checkin-switch', label: 'Switch' }, { id: 'checkin-note', label: 'Pin note', tone: 'primary' }],
        checkIn: { sinceMs: since, entryId: 'e1', projectId: 'p1' },
      }));
      const input = page.getByRole('textbox', { name: 'What you did' });
      await input.fill('Wrote the intro');
      await input.press('Enter');
      await page.getByText(/^Pinned to \d{2}:\d{2}–\d{2}:\d{2}\.$/).waitFor();
      const notes = await page.evaluate(() => window.__test.notes);
      assert.deepEqual(notes.map((n) => [n.body, n.source, n.time_entry_id, n.project_id]), [['Wrote the intro', 'check_in', 'e1', 'p1']]);
      assert.deepEqual(await sent(page, 'widget:action'), [{ messageId: 'c1', actionId: 'checkin-noted', source: 'widget' }]);
      const focus = await page.evaluate(() => window.__test.calls.filter((c) => c.cmd.endsWith('keyboard_focus')).map((c) => c.cmd));
      assert.ok(focus.includes('plugin:window|release_keyboard_focus'), 'the keyboard is given back after the pin');
    } finally {
      await context.close();
    }
  });

  test('the candle draws its stage picture with the wick and the flame', async () => {
    const { context, page } = await openWidget();
    try {
      const candle = page.locator('.mini__candle .candle');
      assert.equal(await candle.getAttribute('data-stage'), '1');
      const srcs = await candle.locator('img').evaluateAll((imgs) => imgs.map((i) => new URL(i.src).pathname));
      assert.deepEqual(srcs, ['/Candles/1.svg', '/Candles/stick.svg', '/Candles/fire.svg', '/Candles/stick.svg']);
      // Each picture's decode() settles once it has loaded (or failed to): a picture still on its
      // way is waited for, a broken one answers false.
      const loaded = await candle.locator('img').evaluateAll((imgs) => Promise.all(imgs.map((i) => i.decode().then(() => i.naturalWidth > 0, () => false))));
      assert.deepEqual(loaded, [true, true, true, true]);
      const size = await candle.evaluate((el) => [el.offsetWidth, el.offsetHeight]);
      assert.deepEqual(size, [52, Math.round(966 * (52 / 863))]);
    } finally {
      await context.close();
    }
  });
});
