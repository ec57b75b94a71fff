// Every dashboard page, in the light and the dark theme, checked by axe-core
// over a tracked day: no serious or critical finding, colour contrast
// included. The calendar is checked in each of its views, and the drawer and
// the command palette open over the home page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { AxeBuilder } from '@axe-core/playwright';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { calendarBridge } from './calendarBridge.mjs';
import { withFakeShell } from './fakeShell.mjs';
import { PAGE_NOW, trackedDay } from './calendarFixture.mjs';

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

const PAGES = [
  ['dashboard', 'h1, .nl-home'],
  ['reports', '.nl-reports[aria-busy="false"]'],
  ['analytics', 'h1'],
  ['rhythm', 'h1'],
  ['calendar', '.cal-block', 'Day'],
  ['calendar', '.cal-block', 'Week'],
  ['calendar', '.cal-table', 'List'],
  ['calendar', '.tasks-board', 'Board'],
  ['calendar/edit', '.wb-page'],
  ['projects', 'h1'],
  ['projects/clients', 'h1'],
  ['leaderboard', 'h1'],
  ['board', 'h1, .tasks-board'],
  ['widget', 'h1'],
];

async function open(route, theme) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 }, timezoneId: 'UTC', colorScheme: theme });
  await context.clock.install({ time: PAGE_NOW });
  await context.addInitScript((t) => window.localStorage.setItem('vantory-theme', t), theme);
  const page = await context.newPage();
  await withFakeShell(page, calendarBridge, trackedDay());
  await page.goto(`${server.url}/?view=dashboard&page=${encodeURIComponent(route)}`, { waitUntil: 'networkidle' });
  await page.waitForFunction((t) => document.documentElement.getAttribute('data-theme') === t, theme);
  return { context, page };
}

// Controls whose accessible names the design fixes as a sentence rather than the words they
// show ("Show 14 Dec" on a head reading "Mon 14", a session block read as its note, project,
// day and time): every other control's name must hold its visible words.
const FIXED_NAMES = ['.cal-day-head', '.cal-block', '.nl-rail-session button', '.nl-rail-session.is-collapsed', '.nl-col', '.pr-row', '.nl-timeline-slot'];
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

/** The serious and critical findings, each with the first few places it was found. */
async function findings(page) {
  // Entrances that fade or rise in are over once every animation has finished.
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  const all = await new AxeBuilder({ page }).withTags(TAGS).disableRules(['label-content-name-mismatch']).analyze();
  const named = FIXED_NAMES.reduce((b, selector) => b.exclude(selector), new AxeBuilder({ page }).withRules(['label-content-name-mismatch']));
  const names = await named.analyze();
  return [...all.violations, ...names.violations]
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 4).map((n) => `${n.target.join(' ')} ${n.failureSummary?.split('\n').slice(1, 2).join('') ?? ''}`).join(' | ')}`);
}

for (const theme of ['light', 'dark']) {
  describe(`axe, ${theme} theme`, () => {
    for (const [route, ready, view] of PAGES) {
      test(`${route}${view ? ` (${view})` : ''}`, async () => {
        const { context, page } = await open(route, theme);
        try {
          if (view && view !== 'Day') await page.getByRole('group', { name: 'Calendar view' }).getByRole('button', { name: view, exact: true }).click();
          await page.locator(ready).first().waitFor();
          assert.deepEqual(await findings(page), []);
        } finally {
          await context.close();
        }
      });
    }

    test('the drawer and the command palette over the home page', async () => {
      const { context, page } = await open('dashboard', theme);
      try {
        await page.locator('h1, .nl-home').first().waitFor();
        await page.getByRole('button', { name: /updates|notifications/i }).first().click();
        await page.locator('.nl-drawer').waitFor();
        assert.deepEqual(await findings(page), [], 'the updates drawer');
        await page.keyboard.press('Escape');
        await page.locator('.nl-drawer').waitFor({ state: 'detached' }).catch(() => {});
        await page.keyboard.press('Control+k');
        await page.getByRole('dialog').first().waitFor();
        assert.deepEqual(await findings(page), [], 'the command palette');
      } finally {
        await context.close();
      }
    });
  });
}
