// The built interface in headless Chromium: every window role loads without a
// console error, its first frame (before the bundle has run) is already the
// theme's canvas, and a render error shows the crash card.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { brotliCompressSync, constants } from 'node:zlib';
import { colourCounts, decodePng } from './png.mjs';
import { closeBuiltInterface, openBuiltInterface } from './server.mjs';
import { until } from './eventually.mjs';
import { withFakeShell } from './fakeShell.mjs';

const CANVAS = { light: '246,241,234,255', dark: '28,23,20,255' };
const ENTRY_SCRIPT = /\/assets\/index-[^/]+\.js$/;

let server;
let browser;

before(async () => ({ server, browser } = await openBuiltInterface()));
after(() => closeBuiltInterface({ server, browser }));

async function openPage({ theme, bridge } = {}) {
  const context = await browser.newContext({ viewport: { width: 480, height: 360 } });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
  page.on('pageerror', (e) => errors.push(String(e)));
  if (theme) await page.addInitScript((t) => localStorage.setItem('vantory-theme', t), theme);
  if (bridge) await withFakeShell(page, bridge);
  return { context, page, errors };
}

/** Loads the document with its bundle held back; resolves once the held frame has painted. */
async function openHeld(page, url) {
  let release;
  const held = new Promise((r) => (release = r));
  await page.route(ENTRY_SCRIPT, async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(url, { waitUntil: 'commit' });
  await page.waitForFunction(() => document.readyState !== 'loading' && document.styleSheets.length > 0);
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return release;
}

async function shot(page, transparent) {
  return decodePng(await page.screenshot({ omitBackground: transparent }));
}

function assertAll(image, colour, what) {
  const counts = colourCounts(image);
  assert.deepEqual(counts.map(([c]) => c), [colour], `${what}: every pixel ${colour}, got ${JSON.stringify(counts.slice(0, 4))}`);
}

const corner = (image) => Array.from(image.pixels.subarray(0, 4)).join(',');
const WHITE = '255,255,255,255';

const MISCONFIGURED = 'This build can’t';
const ROLES = [
  // Outside the shell the page has no cloud settings: every window shows the
  // misconfigured-build screen, a full-window screen on the canvas.
  { view: 'main', theme: 'light', transparent: true, loadedOpaque: true, text: MISCONFIGURED },
  { view: 'main', theme: 'dark', transparent: true, loadedOpaque: true, text: MISCONFIGURED },
  { view: 'mini', theme: 'dark', transparent: true, loadedOpaque: true, text: MISCONFIGURED },
  { view: 'dashboard', theme: 'light', transparent: false, text: MISCONFIGURED },
  { view: 'dashboard', theme: 'dark', transparent: false, text: MISCONFIGURED },
  // A build with its cloud settings, on a profile that has not finished onboarding.
  { view: 'dashboard', theme: 'light', transparent: false, text: 'Sign in to Vantory', bridge: newProfileBridge },
  { view: 'mini', theme: 'dark', transparent: true, text: null, bridge: newProfileBridge },
];

describe('window roles', () => {
  for (const role of ROLES) {
    test(`?view=${role.view} with the ${role.theme} theme${role.bridge ? ' in a shell' : ''}: first frame, load, no console errors`, async () => {
      const { context, page, errors } = await openPage({ theme: role.theme, bridge: role.bridge });
      try {
        const release = await openHeld(page, `${server.url}/?view=${role.view}`);
        assert.equal(await page.evaluate(() => document.documentElement.classList.contains('vantory-ready')), false, 'bundle held back');
        assert.equal(await page.getAttribute('html', 'data-theme'), role.theme);
        assert.equal(await page.getAttribute('html', 'data-window-view'), role.view);
        const first = await shot(page, role.transparent);
        if (role.transparent) assertAll(first, '0,0,0,0', 'first frame is see-through');
        else assertAll(first, CANVAS[role.theme], 'first frame is the boot canvas');

        release();
        await page.waitForFunction(() => document.documentElement.classList.contains('vantory-ready'));
        await page.waitForLoadState('networkidle');
        if (role.text) await page.getByText(role.text).waitFor();
        if (role.view === 'mini') assert.equal(await page.evaluate(() => document.documentElement.classList.contains('is-mini')), true);

        const opaque = !role.transparent || role.loadedOpaque;
        const loaded = await shot(page, !opaque);
        if (!opaque) assert.equal(corner(loaded), '0,0,0,0', 'the window stays see-through around its content');
        else assert.equal(colourCounts(loaded)[0][0], CANVAS[role.theme], 'the canvas colour dominates');
        if (opaque) assert.ok(!colourCounts(loaded).some(([c]) => c === WHITE), 'no white anywhere');
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });
  }

  test('main window JavaScript size (brotli)', async () => {
    const { context, page, errors } = await openPage();
    try {
      // The scripts the window loaded until the network went idle; a body that comes after the
      // count (or once the page is closed) is not counted and is no error of the page.
      const scripts = [];
      const onResponse = (r) => {
        if (r.request().resourceType() !== 'script') return;
        scripts.push(r.body().then((b) => ({ url: r.url(), raw: b.length, br: brotliCompressSync(b, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length }), () => null));
      };
      page.on('response', onResponse);
      await page.goto(`${server.url}/?view=main`, { waitUntil: 'networkidle' });
      page.off('response', onResponse);
      const files = (await Promise.all(scripts)).filter(Boolean);
      const raw = files.reduce((n, f) => n + f.raw, 0);
      const br = files.reduce((n, f) => n + f.br, 0);
      console.log(`main window JavaScript: ${files.length} files, ${(raw / 1024).toFixed(1)} KB raw, ${(br / 1024).toFixed(1)} KB brotli`);
      assert.ok(files.length >= 2, 'entry and shared library chunk');
      assert.ok(!files.some((f) => /DashboardRoot|LegacyShell/.test(f.url)), 'dashboard screens load only in the dashboard');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});

// A minimal bridge for a dashboard whose saved onboarding is complete.
function onboardedBridge() {
  let profile = { id: 'p1', auth_user_id: null, onboarding_completed: 0 };
  const answers = {
    get_current_user: () => profile,
    // The saved onboarding's end is written to the profile, which answers itself as stored.
    update_user: (a) => (profile = { ...profile, ...a.request }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'q', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }),
    get_text_scale_factor: () => 1,
    // Lists the dashboard reads at start (the tracking context's entries of today) are empty.
    get_today_time_entries_local: () => [],
    get_projects_local: () => [],
  };
  const { emitted } = window.__fakeShell({ label: new URLSearchParams(location.search).get('view') ?? 'main', answers });
  window.__test = { emitted };
}

// The same window on a profile whose onboarding is not finished.
function newProfileBridge() {
  let profile = { id: 'p1', auth_user_id: null, onboarding_completed: 0 };
  const answers = {
    get_current_user: () => profile,
    update_user: (a) => (profile = { ...profile, ...a.request }),
    load_onboarding_progress: () => ({ current_screen: 'welcome', completed: false, responses: [] }),
    get_text_scale_factor: () => 1,
    get_today_time_entries_local: () => [],
    get_projects_local: () => [],
  };
  window.__fakeShell({ label: new URLSearchParams(location.search).get('view') ?? 'main', answers });
}

describe('inside a shell bridge', () => {
  test('an onboarded dashboard opens and signals "dashboard:ready"', async () => {
    const { context, page, errors } = await openPage({ bridge: onboardedBridge });
    try {
      await page.goto(`${server.url}/?view=dashboard`, { waitUntil: 'networkidle' });
      await page.getByRole('heading', { name: "Today's timeline" }).waitFor();
      await page.waitForFunction(() => window.__test.emitted.some((e) => e.event === 'dashboard:ready'));
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('a dashboard that fails to load shows the crash card, and its details can be copied', async () => {
    const { context, page, errors } = await openPage({ theme: 'dark', bridge: onboardedBridge });
    try {
      await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
      // The bundler shares the dashboard chunk with the pages and names its exports itself, so
      // the stand-in chunk throws as it is evaluated rather than exporting a component.
      await page.route(/\/assets\/DashboardRoot-[^/]+\.js$/, (route) =>
        route.fulfill({ contentType: 'text/javascript', body: "throw new TypeError('dashboard exploded');" }),
      );
      await page.goto(`${server.url}/?view=dashboard`, { waitUntil: 'networkidle' });
      await page.getByRole('alert').getByText('Your tracked time is safe on this device.').waitFor();
      assert.equal((await page.getByRole('alert').locator('h1').textContent()).trim(), 'Vantory hit a snag.');
      await until(() => errors.some((e) => e.startsWith('[ERROR_BOUNDARY] dashboard crashed:')), `the crash logged (logged: ${errors.join(' | ')})`);
      assert.equal(corner(await shot(page, false)), CANVAS.dark, 'the card sits on the canvas surface');

      await page.getByRole('button', { name: 'Copy details' }).click();
      await page.getByRole('button', { name: 'Copied' }).waitFor();
      assert.equal(await page.evaluate(() => navigator.clipboard.readText()), 'Vantory 0.4.1 · dashboard window\nTypeError: dashboard exploded');
    } finally {
      await context.close();
    }
  });
});
