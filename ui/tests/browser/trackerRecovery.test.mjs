// The tracker window's identity recovery in headless Chromium: a restored
// session whose local profile belongs to another account shows "Checking your
// account", waits, then signs this device out (the stored session cleared, no
// local data touched) and lands on the sign-in screen. The shell bridge is a
// fake; the session comes from the page's own client against a stand-in of the
// hosted backend's token route.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { withFakeShell } from './fakeShell.mjs';
import { builtInterface } from './server.mjs';
import { SIGNED_IN_ACCOUNT, signedInTrackerShell, standInHostedBackend } from './signedInTracker.mjs';

const ACCOUNT = SIGNED_IN_ACCOUNT;
const OTHER_ACCOUNT = '7b1e2a3c-0000-4000-8000-00000000000b';
const suite = builtInterface({ before, after });

async function openTracker(profileAccount) {
  const context = await suite.browser.newContext({ viewport: { width: 372, height: 614 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // The token refresh answers a session of ACCOUNT, whatever account the profile row names.
  await standInHostedBackend(page, ACCOUNT);
  await withFakeShell(page, signedInTrackerShell, { origin: suite.server.url, profileAccount, publishableKey: 'test-publishable-key', timed: true });
  await page.goto(`${suite.server.url}/?view=main`, { waitUntil: 'commit' });
  return { context, page, errors };
}

const callsOf = (page) => page.evaluate(() => window.__test.calls);

describe('identity recovery in the tracker window', () => {
  test('a profile of another account shows the checking card, then signs out to the sign-in screen after the wait', async () => {
    const { context, page, errors } = await openTracker(OTHER_ACCOUNT);
    try {
      await page.getByText('Checking your account').waitFor({ timeout: 20_000 });
      await page.getByText('Continue with email').waitFor({ timeout: 30_000 });
      const calls = await callsOf(page);
      const cleared = calls.find((c) => c.cmd === 'session_clear');
      assert.ok(cleared, `the stored session is cleared: ${calls.map((c) => c.cmd).join(', ')}`);
      // The card stood before the sign-out, and the sign-out waited for it.
      const shownAt = calls.find((c) => c.text.includes('Checking your account'))?.at;
      assert.ok(shownAt !== undefined && shownAt < cleared.at, 'the card was up before the sign-out');
      assert.ok(cleared.at - shownAt >= 1_000, `the recovery waited (${Math.round(cleared.at - shownAt)} ms after the card)`);
      console.log(`# the sign-out came ${Math.round(cleared.at - shownAt)} ms after the card`);
      // No local data is touched on the way.
      const writes = calls.filter((c) => /^(delete_|update_time_entry|stop_time_entry|clear_user|reset_onboarding)/.test(c.cmd));
      assert.deepEqual(writes.map((c) => c.cmd), []);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });

  test('a profile of the signed-in account opens the tracker popup and keeps the session', async () => {
    const { context, page, errors } = await openTracker(ACCOUNT);
    try {
      await page.getByText('Total hours today').waitFor({ timeout: 20_000 });
      const calls = await callsOf(page);
      assert.equal(calls.some((c) => c.cmd === 'session_clear'), false);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  });
});
