// The calendar's session cards in headless Chromium over one tracked day: a
// session block names the note written in it, its hover card shows the split
// legend, the first three applications and the note log, a group's card and
// panel list its members' notes, the List view's rows show the same card, and
// a narrow Week column folds "4 short sessions" to "4 short".
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { calendarBridge } from './calendarBridge.mjs';
import { withFakeShell } from './fakeShell.mjs';
import { DAY, PAGE_NOW, trackedDay } from './calendarFixture.mjs';

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

async function open(view, viewport = { width: 1280, height: 1000 }, day = trackedDay()) {
  const context = await browser.newContext({ viewport, timezoneId: 'UTC' });
  await context.clock.install({ time: PAGE_NOW });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await withFakeShell(page, calendarBridge, day);
  await page.goto(`${server.url}/?view=dashboard&page=calendar`, { waitUntil: 'networkidle' });
  await page.locator('.cal-block').first().waitFor();
  if (view !== 'Day') await page.getByRole('group', { name: 'Calendar view' }).getByRole('button', { name: view, exact: true }).click();
  return { context, page, errors };
}

const card = (page) => page.locator('.cal-facts');
const texts = (loc) => loc.evaluateAll((els) => els.map((e) => e.textContent.replace(/\s+/g, ' ').trim()));

describe('calendar cards', () => {
  for (const view of ['Day', 'Week']) {
    test(`${view}: a session's block and hover card show its notes, split and applications`, async () => {
      const { context, page, errors } = await open(view);
      try {
        const block = page.locator('.cal-block[data-session-id="e1"]');
        await block.waitFor();
        // The block is named by its check-in; the manual note is in its log, never "No note".
        assert.equal(await block.locator('.cal-block-label').textContent(), 'Drafted the pricing header');
        const quiet = page.locator('.cal-block[data-session-id="e2"] .cal-block-label');
        assert.equal(await quiet.textContent(), 'No note');
        await block.hover();
        await card(page).waitFor();
        assert.equal(await card(page).locator('.nl-facts-title').textContent(), 'Drafted the pricing header');
        assert.deepEqual(await texts(card(page).locator('.nl-splitlegend > span')), ['90m active', '5m idle'].map((t) => t.replace('90m', '1h 30m')));
        // The first three applications by minutes, then a chip for the fourth.
        assert.deepEqual(await card(page).locator('.nl-facts-apps > li').evaluateAll((els) => els.map((e) => e.getAttribute('aria-label'))), ['Code, 40m', 'Firefox, 30m', 'Slack, 15m', '1 more app']);
        const log = await texts(card(page).locator('.nl-notelog > li'));
        assert.ok(log.some((l) => l.endsWith('Drafted the pricing header')), `the check-in is in the log: ${log}`);
        assert.ok(log.some((l) => /^10:10( AM)? Called Sam about the copy$/.test(l)), `the manual note is in the log: ${log}`);
        assert.equal(await card(page).locator('.nl-facts-hint').textContent(), 'Click for the session’s details');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test('a group block lists its members, its card their notes, and its panel follows it on scroll', async () => {
    const { context, page, errors } = await open('Day', { width: 1280, height: 700 });
    try {
      const group = page.locator('.cal-group');
      await group.waitFor();
      assert.match(await group.getAttribute('aria-label'), /^4 short sessions, .* Show them\.$/);
      assert.equal(await group.locator('.cal-block-chevron').count(), 1, 'a Day group shows its chevron');
      await group.hover();
      await card(page).waitFor();
      assert.equal(await card(page).locator('.nl-facts-title').textContent(), '4 short sessions');
      assert.match(await card(page).locator('.nl-facts-time').textContent(), / in 4 sessions$/);
      const notes = await texts(card(page).locator('.nl-notelog > li'));
      assert.equal(notes.length, 1);
      assert.match(notes[0], /^(13:06|1:06 PM) Fixed the footer link$/);
      await group.click();
      const panel = page.getByRole('dialog', { name: '4 short sessions' });
      await panel.waitFor();
      assert.equal(await panel.locator('.cal-group-member').count(), 4);
      const y0 = (await panel.boundingBox()).y;
      const g0 = (await group.boundingBox()).y;
      const scroller = await group.evaluateHandle((el) => {
        for (let p = el.parentElement; p; p = p.parentElement) if (p.scrollHeight > p.clientHeight + 10 && getComputedStyle(p).overflowY !== 'visible') return p;
        return document.scrollingElement;
      });
      await scroller.evaluate((el) => el.scrollBy(0, 40));
      await page.waitForFunction((y) => Math.abs(document.querySelector('.cal-group-panel').getBoundingClientRect().y - y) > 20, y0);
      const moved = (await group.boundingBox()).y - g0;
      assert.ok(moved < -20, `the page scrolled (${moved}px)`);
      assert.ok(Math.abs((await panel.boundingBox()).y - y0 - moved) < 2, 'the panel moved with its block');
      await page.keyboard.press('Escape');
      await panel.waitFor({ state: 'detached' });
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('a narrow Week column folds a group to "4 short"', async () => {
    const { context, page } = await open('Week', { width: 900, height: 900 });
    try {
      const group = page.locator('.cal-group');
      await group.waitFor();
      // The container query reads the block's content box, inside its padding.
      const { width, cut } = await group.evaluate((el) => {
        const cs = getComputedStyle(el);
        const label = el.querySelector('.cal-block-label');
        return { width: el.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight), cut: label.scrollWidth > label.clientWidth };
      });
      const long = await group.locator('.cal-group-long').isVisible();
      const short = await group.locator('.cal-group-short').isVisible();
      assert.equal(long, width > 190, `at ${width}px the long form shows: ${long}`);
      assert.equal(short, !long);
      assert.equal(cut, false, `the label fits its block at ${width}px`);
    } finally {
      await context.close();
    }
  });

  test('Day: sessions of six or seven minutes one after another are each seen, none drawn over another, each label whole or left out', async () => {
    const base = trackedDay();
    const run = [
      ['r1', '15:57', 7, 'Trimmed the bowls'],
      ['r2', '16:05', 7, 'Toast note: Loaded kiln Cone 6 glaze'],
      ['r3', '16:12', 6, 'Waxed the feet'],
      ['r4', '16:19', 21, 'kiln check'],
    ];
    const seconds = (m) => m * 60;
    const entries = run.map(([id, from, minutes]) => ({ ...base.entries[0], id, start_time: `${DAY}T${from}:00.000Z`, end_time: new Date(Date.parse(`${DAY}T${from}:00.000Z`) + minutes * 60_000).toISOString(), duration: seconds(minutes), productive_time: seconds(minutes), idle_time: 0 }));
    const notes = run.map(([id, from, , text]) => ({ ...base.notes[0], id: `note-${id}`, time_entry_id: id, note_time: `${DAY}T${from}:30.000Z`, body: text }));
    const { context, page, errors } = await open('Day', { width: 1280, height: 1000 }, { ...base, entries: [...base.entries, ...entries], notes: [...base.notes, ...notes] });
    try {
      const blocks = run.map(([id]) => page.locator(`.cal-block[data-session-id="${id}"]`));
      await blocks[3].waitFor();
      for (const b of blocks) await b.scrollIntoViewIfNeeded();
      const drawn = await page.evaluate((ids) =>
        ids.map((id) => {
          const el = document.querySelector(`.cal-block[data-session-id="${id}"]`);
          const r = el.getBoundingClientRect();
          const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          // Every piece of text the block shows, and whether it lies whole inside the block.
          const shown = [...el.querySelectorAll('.cal-block-label, .cal-block-time, .cal-block-tab')].filter((t) => t.getClientRects().length && getComputedStyle(t).visibility !== 'hidden');
          const cut = shown.filter((t) => {
            const q = t.getBoundingClientRect();
            return q.height > 0 && (q.top < r.top || q.bottom > r.bottom);
          });
          return { id, top: r.top, bottom: r.bottom, seen: el.contains(hit), texts: shown.map((t) => t.textContent), cut: cut.map((t) => t.textContent) };
        }),
      run.map(([id]) => id));
      for (const [i, b] of drawn.entries()) {
        assert.ok(b.seen, `${b.id} is seen at its middle: ${JSON.stringify(drawn)}`);
        assert.deepEqual(b.cut, [], `${b.id} shows no text cut by its edges: ${JSON.stringify(b)}`);
        if (i > 0) assert.ok(b.top >= drawn[i - 1].bottom, `${b.id} starts below ${drawn[i - 1].id}: ${JSON.stringify(drawn)}`);
      }
      assert.ok(drawn.some((b) => b.texts.length), 'the blocks that have room keep their labels');
      // A block with no room for its label is still named and still shows its card.
      const thin = drawn.find((b) => !b.texts.length);
      if (thin) {
        const el = page.locator(`.cal-block[data-session-id="${thin.id}"]`);
        assert.match(await el.getAttribute('aria-label'), new RegExp(`^${run.find(([id]) => id === thin.id)[3]}, `));
        await el.hover();
        await card(page).waitFor();
        assert.equal(await card(page).locator('.nl-facts-title').textContent(), run.find(([id]) => id === thin.id)[3]);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('Day: the empty plan\'s hint lies where no session is, never over a block', async () => {
    const { context, page, errors } = await open('Day');
    try {
      const hint = page.locator('.cal-plan-hint');
      await hint.waitFor();
      await page.locator('.cal-block[data-session-id="e1"]').waitFor();
      const over = await page.evaluate(() => {
        const h = document.querySelector('.cal-plan-hint').getBoundingClientRect();
        return [...document.querySelectorAll('.cal-block')]
          .map((b) => ({ label: b.getAttribute('aria-label'), r: b.getBoundingClientRect() }))
          .filter(({ r }) => r.top < h.bottom && r.bottom > h.top && r.left < h.right && r.right > h.left)
          .map(({ label }) => label);
      });
      assert.deepEqual(over, [], 'the hint is drawn over no session');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('List: a row shows the hover card, a group row its applications and project dots', async () => {
    const { context, page, errors } = await open('List');
    try {
      const row = page.locator('.cal-table tbody tr').filter({ has: page.getByRole('button', { name: 'Drafted the pricing header', exact: true }) });
      await row.waitFor();
      await row.getByRole('button', { name: 'Drafted the pricing header', exact: true }).hover();
      await card(page).waitFor();
      assert.deepEqual(await card(page).locator('.nl-facts-apps > li').evaluateAll((els) => els.map((e) => e.getAttribute('aria-label'))), ['Code, 40m', 'Firefox, 30m', 'Slack, 15m', '1 more app']);
      const groupRow = page.locator('tr.cal-table-group');
      assert.equal(await groupRow.locator('.cal-table-projects .nl-dot').count(), 2);
      assert.equal(await groupRow.locator('td').nth(2).locator('img, .app-icon, [class*="icon"]').count() > 0, true, 'the group row shows its applications');
      await groupRow.getByRole('button', { name: /short sessions/ }).first().hover();
      await page.waitForFunction(() => document.querySelector('.cal-facts .nl-facts-title')?.textContent === '4 short sessions');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
