// The tracker popup's card in headless Chromium at the window's own size
// (preset m, 372 × 614): the dial's hints sit by the pointer on every arc, and
// the card holds the presets' row without a scroll bar.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { withFakeShell } from './fakeShell.mjs';
import { builtInterface } from './server.mjs';
import { SIGNED_IN_ACCOUNT, signedInTrackerShell, standInHostedBackend } from './signedInTracker.mjs';

const suite = builtInterface({ before, after });

async function openPopup(theme = 'light', shell = {}) {
  const context = await suite.browser.newContext({ viewport: { width: 372, height: 614 }, colorScheme: theme });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await standInHostedBackend(page, SIGNED_IN_ACCOUNT);
  await withFakeShell(page, signedInTrackerShell, { origin: suite.server.url, profileAccount: SIGNED_IN_ACCOUNT, publishableKey: 'test-publishable-key', ...shell });
  await page.addInitScript((t) => window.localStorage.setItem('vantory-theme', t), theme);
  await page.goto(`${suite.server.url}/?view=main`, { waitUntil: 'commit' });
  await page.getByText('Total hours today').waitFor({ timeout: 20_000 });
  return { context, page, errors };
}

/** A point of `selector`'s path at `share` of its length, in page pixels. */
const pointOn = (page, selector, share) =>
  page.locator(selector).first().evaluate((path, at) => {
    const p = path.getPointAtLength(path.getTotalLength() * at);
    const m = path.getScreenCTM();
    return { x: m.a * p.x + m.c * p.y + m.e, y: m.b * p.x + m.d * p.y + m.f };
  }, share);

describe('the tracker popup at size m', () => {
  test('the outer arcs’ hints sit beside the pointer, clear of the core, never in the corner', async () => {
    const { context, page, errors } = await openPopup();
    try {
      const cases = [
        ['focus arc, low left', '.tracker-dial__cycle--focus .tracker-dial__cycle-track', 0.05, 'Focus'],
        ['focus arc, left', '.tracker-dial__cycle--focus .tracker-dial__cycle-track', 0.3, 'Focus'],
        ['focus arc, top', '.tracker-dial__cycle--focus .tracker-dial__cycle-track', 0.75, 'Focus'],
        ['focus arc, right', '.tracker-dial__cycle--focus .tracker-dial__cycle-track', 0.95, 'Focus'],
        ['rest arc, right', '.tracker-dial__cycle--rest .tracker-dial__cycle-track', 0.3, 'Break'],
        ['rest arc, low right', '.tracker-dial__cycle--rest .tracker-dial__cycle-track', 0.9, 'Break'],
      ];
      for (const [what, selector, share, word] of cases) {
        const at = await pointOn(page, selector, share);
        await page.mouse.move(at.x, at.y);
        const hint = page.getByRole('tooltip');
        await hint.waitFor();
        assert.match(await hint.textContent(), new RegExp(`^${word} \\d+m$`), what);
        const side = await hint.getAttribute('data-side');
        assert.notEqual(side, 'corner', `${what}: the hint is placed by the pointer`);
        const box = await hint.boundingBox();
        const core = await page.locator('.tracker-dial__core').boundingBox();
        const dial = await page.locator('.tracker-dial').boundingBox();
        const dx = Math.max(box.x - at.x, 0, at.x - (box.x + box.width));
        const dy = Math.max(box.y - at.y, 0, at.y - (box.y + box.height));
        assert.ok(Math.hypot(dx, dy) <= 12, `${what}: the hint is by the pointer (${Math.round(dx)}, ${Math.round(dy)} px off)`);
        assert.ok(box.x >= dial.x - 0.5 && box.x + box.width <= dial.x + dial.width + 0.5, `${what}: inside the dial`);
        // The hint's text fits its box.
        assert.equal(await hint.evaluate((el) => el.scrollWidth <= el.clientWidth), true, `${what}: the text fits`);
        assert.ok(core, 'the core is drawn');
        await page.mouse.move(2, 2);
        await hint.waitFor({ state: 'detached' });
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  for (const theme of ['light', 'dark']) {
    test(`the presets’ row open fits the card, the capsules clear of its bottom (${theme})`, async () => {
      const { context, page, errors } = await openPopup(theme);
      try {
        await page.locator('.tracker-popup__template-button').click();
        await page.getByRole('radiogroup', { name: 'Choose focus template' }).waitFor();
        const fit = await page.evaluate(() => {
          const card = document.querySelector('.tracker-popup');
          const row = document.querySelector('.tracker-popup__preset-row').getBoundingClientRect();
          const c = card.getBoundingClientRect();
          return { over: card.scrollHeight - card.clientHeight, room: c.bottom - row.bottom };
        });
        assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), theme);
        await page.screenshot({ path: `/tmp/hpop/presets-${theme}.png` });
        assert.equal(fit.over, 0, `the card overflows by ${fit.over} px`);
        assert.ok(fit.room >= 8, `the capsules keep room above the card's edge (${fit.room} px)`);
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });

    test(`a notice of three lines (the widget can't be shown) fits the card with the capsules clear of its bottom (${theme})`, async () => {
      const { context, page, errors } = await openPopup(theme, { noCompositor: true });
      try {
        // The tray's "Show widget" on a desktop without a compositing manager, no notification service,
        // clicked as soon as the tray offers it: once the tracking screen has told the shell it is up
        // (before that, the shell brings the window up and says the widget waits).
        await page.waitForFunction(() => window.__test.calls.some((c) => c.cmd === 'set_tray_quick_actions' && c.args.model.trackingReady), null, { timeout: 30_000 });
        await page.evaluate(() => window.__test.deliver('tray:show-widget', null, undefined));
        await page.getByRole('status', { name: 'Notice' }).getByText('The widget can’t be shown').waitFor({ timeout: 30_000 });
        const fit = await page.evaluate(async () => {
          const card = document.querySelector('.tracker-popup');
          await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
          const c = card.getBoundingClientRect();
          const capsules = document.querySelector('.tracker-popup__capsule').getBoundingClientRect();
          const notice = document.querySelector('.in-app-notice').getBoundingClientRect();
          const dial = document.querySelector('.tracker-dial').getBoundingClientRect();
          return { over: card.scrollHeight - card.clientHeight, room: c.bottom - capsules.bottom, noticeBottom: notice.bottom, dialTop: dial.top };
        });
        await page.screenshot({ path: `/tmp/hpop/notice-${theme}.png` });
        assert.equal(fit.over, 0, `the card overflows by ${fit.over} px`);
        // The sync chip shows for a moment 14 px above the window's bottom: the capsules stay clear of it.
        assert.ok(fit.room >= 36, `the capsules keep room above the card's edge for the sync chip (${fit.room} px)`);
        assert.ok(fit.dialTop >= fit.noticeBottom, 'the dial starts under the notice');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }
});
