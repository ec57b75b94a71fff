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

const ACCOUNT = '7b1e2a3c-0000-4000-8000-00000000000a';
const OTHER_ACCOUNT = '7b1e2a3c-0000-4000-8000-00000000000b';
const suite = builtInterface({ before, after });

// The tracker window's shell: a stored session, a linked, onboarded device
// whose profile row names `profileAccount`.
function trackerBridge({ origin, profileAccount }) {
  const started = performance.now();
  const answers = {
    session_load: () => 'stored-refresh-token',
    get_current_user: () => ({ id: 'profile-1', auth_user_id: profileAccount, display_name: 'Dana', onboarding_completed: 1, time_format: '24h' }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'profile-2-1' }] }),
    device_has_linked_account: () => true,
    has_privacy_consent: () => true,
    get_projects_local: () => [],
    get_today_time_entries_local: () => [],
    get_active_time_entry_local: () => null,
    'plugin:window|get_all_windows': () => ['main'],
    'plugin:autostart|is_enabled': () => false,
  };
  const cloud = { url: origin, publishableKey: 'test-publishable-key' };
  const record = (cmd) => ({ cmd, at: performance.now() - started, text: document.body?.innerText ?? '' });
  const { calls } = window.__fakeShell({ label: 'main', answers, cloud, record, echo: false });
  window.__test = { calls };
}

const b64url = (o) => Buffer.from(JSON.stringify(o)).toString('base64url');

function sessionFor(account) {
  const exp = Math.floor(Date.now() / 1000) + 3600;
  const token = `${b64url({ alg: 'HS256', typ: 'JWT' })}.${b64url({ sub: account, exp, role: 'authenticated', aud: 'authenticated' })}.c2lnbmF0dXJl`;
  return {
    access_token: token,
    token_type: 'bearer',
    expires_in: 3600,
    expires_at: exp,
    refresh_token: 'next-refresh-token',
    user: {
      id: account, aud: 'authenticated', role: 'authenticated', email: 'dana@example.com', email_confirmed_at: '2026-01-02T00:00:00Z',
      app_metadata: { provider: 'email' }, user_metadata: { display_name: 'Dana' }, created_at: '2026-01-01T00:00:00Z',
    },
  };
}

async function openTracker(profileAccount) {
  const context = await suite.browser.newContext({ viewport: { width: 372, height: 614 } });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // The hosted backend's stand-in: the token refresh answers a session of ACCOUNT; the rest is empty.
  await page.route('**/auth/v1/**', (route) => {
    const url = route.request().url();
    if (url.includes('grant_type=refresh_token')) return route.fulfill({ json: sessionFor(ACCOUNT) });
    if (url.includes('/logout')) return route.fulfill({ status: 204, body: '' });
    return route.fulfill({ json: {} });
  });
  await page.route('**/rest/v1/**', (route) => route.fulfill({ json: [] }));
  await withFakeShell(page, trackerBridge, { origin: suite.server.url, profileAccount });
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
