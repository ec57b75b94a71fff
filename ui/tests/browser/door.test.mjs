// The door's sign-in screens in headless Chromium: where the code screen sends
// a person when the build talks to the cloud service on this computer, and the
// names the door's controls read out (Chromium's own accessible-name computation).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { buildPages } from './harnessPages.mjs';
import { closeBuiltInterface, openBuiltInterface, serveDist } from './server.mjs';
import { withFakeShell } from './fakeShell.mjs';
import { eventually, until } from './eventually.mjs';
import { SIGNED_IN_ACCOUNT, signedInTrackerShell, standInHostedBackend } from './signedInTracker.mjs';

const CHROMIUM = process.env.CHROMIUM_PATH || '/usr/bin/chromium';

let out;
let server;
let browser;

before(async () => {
  out = await buildPages('door-screens', { harness: 'tests/browser/door/harness.html' });
  server = await serveDist(out);
  browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ['--no-sandbox'] });
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (out) rmSync(out, { recursive: true, force: true });
});

async function open(query, viewport = { width: 1100, height: 720 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${server.url}/tests/browser/door/harness.html?${query}`);
  await page.locator('#root > *').first().waitFor();
  return { page, errors, close: () => context.close() };
}

/** Chromium's accessible names of the page's controls of one role, in document order. */
export async function accessibleNames(page, role) {
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  await cdp.detach();
  return nodes.filter((n) => !n.ignored && n.role?.value === role).map((n) => n.name?.value ?? '');
}

describe('the code screen on the local cloud service', () => {
  const LOCAL = encodeURIComponent('http://127.0.0.1:54321');
  const cases = [
    { name: 'verify names the mailbox page of the configured address', query: `mode=verify&cloud=${LOCAL}`, page: 'http://127.0.0.1:54321/mailbox' },
    { name: 'a service on another port gives that port', query: `mode=verify&cloud=${encodeURIComponent('http://127.0.0.1:40999')}`, page: 'http://127.0.0.1:40999/mailbox' },
    { name: 'the password-reset confirmation names it too', query: `mode=reset-sent&cloud=${LOCAL}`, page: 'http://127.0.0.1:54321/mailbox' },
    { name: 'a hosted service names no mailbox', query: `mode=verify&cloud=${encodeURIComponent('https://abc.supabase.co')}`, page: null },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page, errors, close } = await open(c.query);
      try {
        const link = page.getByRole('button', { name: c.page ?? 'mailbox' });
        if (c.page === null) {
          assert.equal(await page.locator('.signin-mailbox').count(), 0);
          return;
        }
        assert.match(await page.locator('.signin-mailbox').innerText(), /sends no mail.*mailbox page/);
        await link.click();
        await eventually(() => page.evaluate(() => window.__opened), [c.page], 'the page opened');
        // The line sits inside the form's column, not past its edge.
        const box = await page.locator('.signin-mailbox').boundingBox();
        const column = await page.locator('.account-layout__form').boundingBox();
        assert.ok(box.x >= column.x && box.x + box.width <= column.x + column.width + 0.5, `${JSON.stringify(box)} in ${JSON.stringify(column)}`);
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
  }
});

describe('names that read as words', () => {
  test("the project picker's rows read the project, then today's time", async () => {
    const { page, errors, close } = await open('case=picker');
    try {
      // The rows' times come by a read of their own after the names.
      await eventually(() => accessibleNames(page, 'menuitemradio'), ['Atlas, 4m', 'Beacon, 15m', 'Cedar, 0m'], 'the picker rows');
      assert.deepEqual(errors, []);
    } finally {
      await close();
    }
  });

  test('the tracker popup names its controls as words', async () => {
    const held = await openBuiltInterface();
    const context = await held.browser.newContext({ viewport: { width: 372, height: 614 } });
    try {
      const page = await context.newPage();
      await standInHostedBackend(page, SIGNED_IN_ACCOUNT);
      await withFakeShell(page, signedInTrackerShell, { origin: held.server.url, profileAccount: SIGNED_IN_ACCOUNT, publishableKey: 'k' });
      await page.goto(`${held.server.url}/?view=main`, { waitUntil: 'commit' });
      await page.getByText('Total hours today').waitFor({ timeout: 20_000 });
      // The heading shows before every control has its name (the pill's time, the candle's
      // state come by their own reads).
      const wanted = ['Select Project, 0m', 'Edit focus minutes', 'Edit break minutes', 'Start tracking'];
      const names = await until(async () => {
        const read = await accessibleNames(page, 'button');
        return wanted.every((w) => read.includes(w)) && read;
      }, `the controls named ${JSON.stringify(wanted)}`);
      // No name runs a word into a figure ("Atlas4m", "Focus25m").
      assert.deepEqual(names.filter((n) => /[A-Za-z]\d/.test(n)), []);
    } finally {
      await context.close();
      await closeBuiltInterface(held);
    }
  });
});
