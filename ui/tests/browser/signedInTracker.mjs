// The tracker window (`?view=main`) of a signed-in device in headless
// Chromium, on the fake shell of fakeShell.mjs: a stored session, a linked,
// onboarded device whose profile row names an account, and a stand-in of the
// hosted backend whose token refresh answers a session of the signed-in
// account.
//
//   await standInHostedBackend(page, SIGNED_IN_ACCOUNT);
//   await withFakeShell(page, signedInTrackerShell, { origin, profileAccount: SIGNED_IN_ACCOUNT, publishableKey });
//   ... window.__test.calls ...

export const SIGNED_IN_ACCOUNT = '7b1e2a3c-0000-4000-8000-00000000000a';

/**
 * The bridge (an init script: it runs in the page and can use nothing from
 * this module by import). Every call is kept in `window.__test.calls`; with
 * `timed`, each as `{ cmd, at, text }`: ms since the script ran and the
 * page's text at the time of the call, else as fakeShell's `{ cmd, args }`.
 */
export function signedInTrackerShell({ origin, profileAccount, publishableKey, timed = false, noCompositor = false }) {
  const started = performance.now();
  // The stored profile: a write answers the row as written, as the backend's update_user does (the
  // app keeps what it answers; a null would leave the window without a profile).
  let profile = { id: 'profile-1', auth_user_id: profileAccount, display_name: 'Dana', onboarding_completed: 1, time_format: '24h' };
  const answers = {
    session_load: () => 'stored-refresh-token',
    get_current_user: () => ({ ...profile }),
    update_user: ({ request }) => ({ ...(profile = { ...profile, ...request }) }),
    load_onboarding_progress: () => ({ current_screen: 'tracking', completed: true, responses: [{ question_key: 'profile-2-1', response_value: null, answered_at: '2026-01-01T09:00:00Z' }] }),
    device_has_linked_account: () => true,
    has_privacy_consent: () => true,
    get_projects_local: () => [],
    get_today_time_entries_local: () => [],
    get_active_time_entry_local: () => null,
    get_app_rules_local: () => [],
    'plugin:window|get_all_windows': () => ['main'],
    'plugin:autostart|is_enabled': () => false,
  };
  if (noCompositor) {
    answers.repair_window_transparency = () => {
      throw new Error('no compositing manager is running: the window "main" stays opaque');
    };
    answers['plugin:window|is_composited'] = () => false;
  }
  const cloud = { url: origin, publishableKey };
  const record = timed ? (cmd) => ({ cmd, at: performance.now() - started, text: document.body?.innerText ?? '' }) : undefined;
  const { calls, deliver } = window.__fakeShell({ label: 'main', answers, cloud, record, echo: false });
  window.__test = { calls, deliver };
}

const b64url = (o) => Buffer.from(JSON.stringify(o)).toString('base64url');

/** The session the hosted backend's token refresh answers for `account` (an hour left). */
export function sessionFor(account) {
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

/** The hosted backend's stand-in on `page`: the token refresh answers a session of `account`, a sign-out is taken, the rest is empty. */
export async function standInHostedBackend(page, account) {
  await page.route('**/auth/v1/**', (route) => {
    const url = route.request().url();
    if (url.includes('grant_type=refresh_token')) return route.fulfill({ json: sessionFor(account) });
    if (url.includes('/logout')) return route.fulfill({ status: 204, body: '' });
    return route.fulfill({ json: {} });
  });
  await page.route('**/rest/v1/**', (route) => route.fulfill({ json: [] }));
}
