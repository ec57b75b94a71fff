// The developer pages in headless Chromium with a fake shell bridge: the
// charts lab's cards and their tooltips, the candle lab's offsets and stages,
// and the popup layout editor setting the popup's size variables.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveDist } from './server.mjs';

const DIST = fileURLToPath(new URL('../../dist', import.meta.url));
const CHROMIUM = process.env.CHROMIUM_PATH || '/usr/bin/chromium';

let server;
let browser;

before(async () => {
  assert.ok(existsSync(`${DIST}/index.html`), 'build the interface first (npm run build)');
  server = await serveDist(DIST);
  browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A signed-in dashboard window's bridge, answering from a small table.
function devBridge() {
  localStorage.setItem('candle:devTools', '1');
  const emitted = [];
  const answers = {
    get_current_user: () => ({ id: 'u', auth_user_id: null, onboarding_completed: 1, display_name: 'Ada' }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: 1 }] }),
    get_projects_local: () => [],
    get_time_entries_range_local: () => [],
    get_today_time_entries_local: () => [],
    get_active_time_entry_local: () => null,
    get_text_scale_factor: () => 1,
  };
  window.__test = { emitted };
  window.__vantory = {
    label: 'dashboard',
    invoke: async (cmd, args) => (answers[cmd] ? answers[cmd](args ?? {}) : null),
    listen: async () => () => {},
    emit: async (event, payload) => void emitted.push({ event, payload }),
    emitTo: async (target, event, payload) => void emitted.push({ target, event, payload }),
  };
}

async function openPage(page, storage = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  const tab = await context.newPage();
  const errors = [];
  tab.on('pageerror', (e) => errors.push(String(e)));
  await tab.addInitScript((s) => {
    for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v);
  }, storage);
  await tab.addInitScript(devBridge);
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
      assert.equal(await bars.locator('.recharts-bar-rectangle').count(), 6);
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
      assert.equal(await field.inputValue(), '-315');
      await field.fill('900');
      await page.waitForFunction(() => JSON.parse(localStorage.getItem('candle:tuning:global') ?? '{}').combinedOffset === 600);
      assert.equal(await field.inputValue(), '600');
      await page.getByRole('spinbutton', { name: 'Flame container Y value' }).fill('-700');
      await page.waitForFunction(() => JSON.parse(localStorage.getItem('candle:tuning:global') ?? '{}').flameOffset === -600);
      await page.getByRole('button', { name: 'Reset offsets' }).click();
      assert.equal(await field.inputValue(), '-315');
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
      assert.equal(await width.inputValue(), '372');
      assert.equal(await page.getByRole('spinbutton', { name: 'Top icon radius value', exact: true }).inputValue(), '60');
      assert.equal(await page.evaluate(() => document.body.style.getPropertyValue('--tracking-popup-width')), '372px');
      await width.fill('400');
      assert.equal(await page.evaluate(() => document.body.style.getPropertyValue('--tracking-popup-width')), '400px');
      assert.equal(await page.evaluate(() => document.body.style.getPropertyValue('--tracking-popup-candle-scale')), '1');
      const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('candle:tracking-popup:layout:v2')));
      assert.equal(stored.width, 400);
      assert.equal(stored.topIconBtnRadius, 60);
      const sent = await page.evaluate(() => window.__test.emitted.filter((e) => e.event === 'tracking:layout-update').at(-1));
      assert.equal(sent.payload.width, 400);
      await page.getByRole('button', { name: 'Reset Defaults' }).click();
      assert.equal(await width.inputValue(), '372');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
