// The auth calls of the desktop, through the pinned client, against the local service.
import { describe, expect, it } from 'vitest';

import { cloudClient, jwtClaims, signedIn } from './client';
import { fileService } from './service';

const cloud = fileService();

describe('sign-up with a code from the mailbox', () => {
  it('answers the bare user, mails a six-digit code, and verifies it into a session', async () => {
    const client = cloudClient(cloud());
    const signUp = await client.auth.signUp({
      email: 'Ann@Example.com',
      password: 'password123',
      options: { data: { display_name: 'Ann' } },
    });
    expect(signUp.error).toBeNull();
    expect(signUp.data.session).toBeNull();
    expect(signUp.data.user?.email).toBe('ann@example.com');
    expect(signUp.data.user?.email_confirmed_at).toBeFalsy();
    expect(signUp.data.user?.user_metadata.display_name).toBe('Ann');
    expect(signUp.data.user?.identities?.length).toBe(1);

    const mails = await cloud().mailbox('ann@example.com');
    expect(mails).toHaveLength(1);
    expect(mails[0].kind).toBe('signup');
    expect(mails[0].code).toMatch(/^\d{6}$/);
    expect(mails[0].body).toContain(mails[0].code);

    const wrong = await client.auth.verifyOtp({ email: 'ann@example.com', token: '000000x', type: 'signup' });
    expect(wrong.error?.code).toBe('otp_expired');
    expect(wrong.error?.status).toBe(403);

    const verified = await client.auth.verifyOtp({ email: 'ann@example.com', token: mails[0].code!, type: 'email' });
    expect(verified.error).toBeNull();
    const session = verified.data.session!;
    expect(session.token_type).toBe('bearer');
    expect(session.refresh_token.length).toBeGreaterThan(10);
    expect(session.user.email_confirmed_at).toBeTruthy();
    const claims = jwtClaims(session.access_token);
    expect(claims).toMatchObject({
      sub: session.user.id,
      aud: 'authenticated',
      role: 'authenticated',
      email: 'ann@example.com',
      aal: 'aal1',
    });
    expect(typeof claims.session_id).toBe('string');
    expect(claims.exp).toBe(session.expires_at);

    // The code is spent.
    const again = await cloudClient(cloud()).auth.verifyOtp({ email: 'ann@example.com', token: mails[0].code!, type: 'signup' });
    expect(again.error?.code).toBe('otp_expired');
  });

  it('answers a confirmed address with a user without identities and sends nothing', async () => {
    await cloud().createUser({ email: 'taken@example.com', password: 'password123' });
    const { data, error } = await cloudClient(cloud()).auth.signUp({ email: 'taken@example.com', password: 'other-pass1' });
    expect(error).toBeNull();
    expect(data.user?.identities).toEqual([]);
    expect(await cloud().mailbox('taken@example.com')).toEqual([]);
  });

  it('refuses a second code within 60 seconds and a short password', async () => {
    const client = cloudClient(cloud());
    expect((await client.auth.signUp({ email: 'slow@example.com', password: 'password123' })).error).toBeNull();
    const resend = await client.auth.resend({ type: 'signup', email: 'slow@example.com' });
    expect(resend.error?.code).toBe('over_email_send_rate_limit');
    expect(resend.error?.status).toBe(429);
    expect(await cloud().mailbox('slow@example.com')).toHaveLength(1);

    // Once the minute has passed, resend mails a new code that replaces the old one.
    await cloud().sql("UPDATE auth.users SET confirmation_sent_at = now() - interval '61 seconds' WHERE email = 'slow@example.com'");
    expect((await client.auth.resend({ type: 'signup', email: 'slow@example.com' })).error).toBeNull();
    const mails = await cloud().mailbox('slow@example.com');
    expect(mails).toHaveLength(2);
    const old = await client.auth.verifyOtp({ email: 'slow@example.com', token: mails[0].code!, type: 'signup' });
    expect(old.error?.code).toBe('otp_expired');

    const weak = await client.auth.signUp({ email: 'weak@example.com', password: '123' });
    expect(weak.error?.code).toBe('weak_password');
    expect(weak.error?.message).toContain('Password should be at least');
    const invalid = await client.auth.signUp({ email: 'not-an-address', password: 'password123' });
    expect(invalid.error?.code).toBe('email_address_invalid');
  });
});

describe('sign-up against existing addresses', () => {
  it('answers a confirmed address with a made-up user that shows nothing of the real account', async () => {
    const { user: real } = await cloud().createUser({ email: 'held@example.com', password: 'password123', display_name: 'Real Name' });
    await signedIn(cloud(), 'held@example.com');
    const fresh = await cloudClient(cloud()).auth.signUp({ email: 'fresh@example.com', password: 'password123', options: { data: { display_name: 'Fresh' } } });
    const { data, error } = await cloudClient(cloud()).auth.signUp({ email: 'held@example.com', password: 'other-pass1', options: { data: { display_name: 'Prober' } } });
    expect(error).toBeNull();
    const user = data.user!;
    expect(user.identities).toEqual([]);
    expect(user.id).not.toBe(real.id);
    expect(user.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(user.email).toBe('held@example.com');
    expect(user.email_confirmed_at ?? null).toBeNull();
    expect(user.last_sign_in_at ?? null).toBeNull();
    expect(user.user_metadata).toMatchObject({ display_name: 'Prober', sub: user.id });
    expect(JSON.stringify(user)).not.toContain('Real Name');
    expect(JSON.stringify(user)).not.toContain(real.id);
    // Shaped like the answer to a new address, but for the identities.
    expect(Object.keys(user).sort()).toEqual(Object.keys(fresh.data.user!).sort());
    expect(await cloud().sql(`SELECT raw_user_meta_data->>'display_name' FROM auth.users WHERE email = 'held@example.com'`)).toEqual([['Real Name']]);
  });

  it('keeps the first password of an unconfirmed address when it signs up again', async () => {
    const client = cloudClient(cloud());
    expect((await client.auth.signUp({ email: 'twice@example.com', password: 'owner-pass1' })).error).toBeNull();
    await cloud().sql("UPDATE auth.users SET confirmation_sent_at = now() - interval '61 seconds' WHERE email = 'twice@example.com'");
    expect((await client.auth.signUp({ email: 'twice@example.com', password: 'planted-pass1' })).error).toBeNull();
    const code = await cloud().lastCode('twice@example.com');
    expect((await client.auth.verifyOtp({ email: 'twice@example.com', token: code!, type: 'signup' })).error).toBeNull();
    const planted = await cloudClient(cloud()).auth.signInWithPassword({ email: 'twice@example.com', password: 'planted-pass1' });
    expect(planted.error?.code).toBe('invalid_credentials');
    const owner = await cloudClient(cloud()).auth.signInWithPassword({ email: 'twice@example.com', password: 'owner-pass1' });
    expect(owner.error).toBeNull();
  });
});

describe('password sign-in', () => {
  it('tells wrong credentials from an unconfirmed address', async () => {
    await cloud().createUser({ email: 'pat@example.com', password: 'password123' });
    await cloud().createUser({ email: 'unconfirmed@example.com', password: 'password123', confirmed: false });
    const client = cloudClient(cloud());
    const wrong = await client.auth.signInWithPassword({ email: 'pat@example.com', password: 'wrong-password' });
    expect(wrong.error?.code).toBe('invalid_credentials');
    expect(wrong.error?.status).toBe(400);
    const nobody = await client.auth.signInWithPassword({ email: 'nobody@example.com', password: 'password123' });
    expect(nobody.error?.code).toBe('invalid_credentials');
    const unconfirmed = await client.auth.signInWithPassword({ email: 'unconfirmed@example.com', password: 'password123' });
    expect(unconfirmed.error?.code).toBe('email_not_confirmed');
    const ok = await client.auth.signInWithPassword({ email: 'pat@example.com', password: 'password123' });
    expect(ok.error).toBeNull();
    expect(jwtClaims(ok.data.session!.access_token).amr).toEqual([
      expect.objectContaining({ method: 'password' }),
    ]);
  });
});

describe('refresh', () => {
  it('rotates the token, answers a reuse of the replaced token with the active one whenever it comes, and ends the session on an older reuse', async () => {
    await cloud().createUser({ email: 'rita@example.com', password: 'password123' });
    const { session } = await signedIn(cloud(), 'rita@example.com');
    const first = session!.refresh_token;

    const rotated = await cloudClient(cloud()).auth.refreshSession({ refresh_token: first });
    expect(rotated.error).toBeNull();
    const second = rotated.data.session!.refresh_token;
    expect(second).not.toBe(first);
    expect(jwtClaims(rotated.data.session!.access_token).session_id).toBe(jwtClaims(session!.access_token).session_id);

    // A desktop that refreshed but could not store the answer presents the replaced token again: at
    // once, or a minute later, it gets the active token back, and nothing forks.
    const atOnce = await cloudClient(cloud()).auth.refreshSession({ refresh_token: first });
    expect(atOnce.error).toBeNull();
    expect(atOnce.data.session!.refresh_token).toBe(second);
    await cloud().sql("UPDATE auth.refresh_tokens SET revoked_at = revoked_at - interval '1 minute' WHERE revoked_at IS NOT NULL");
    const later = await cloudClient(cloud()).auth.refreshSession({ refresh_token: first });
    expect(later.error).toBeNull();
    expect(later.data.session!.refresh_token).toBe(second);
    expect(jwtClaims(later.data.session!.access_token).session_id).toBe(jwtClaims(session!.access_token).session_id);
    const sessionId = jwtClaims(session!.access_token).session_id as string;
    expect(await cloud().sql(`SELECT count(*) FROM auth.refresh_tokens WHERE session_id = '${sessionId}' AND revoked_at IS NULL`)).toEqual([['1']]);

    // Once the active token is used, the first one is two steps back: a reuse of it after the reuse
    // interval ends the whole session.
    const third = (await cloudClient(cloud()).auth.refreshSession({ refresh_token: second })).data.session!.refresh_token;
    await cloud().sql("UPDATE auth.refresh_tokens SET revoked_at = revoked_at - interval '1 minute' WHERE revoked_at IS NOT NULL");
    const reuse = await cloudClient(cloud()).auth.refreshSession({ refresh_token: first });
    expect(reuse.error?.code).toBe('refresh_token_already_used');
    expect(reuse.error?.status).toBe(400);
    const after = await cloudClient(cloud()).auth.refreshSession({ refresh_token: third });
    expect(after.error?.code).toBe('refresh_token_not_found');

    const unknown = await cloudClient(cloud()).auth.refreshSession({ refresh_token: 'no-such-token' });
    expect(unknown.error?.code).toBe('refresh_token_not_found');
    // Only digests are stored.
    expect(await cloud().sql(`SELECT count(*) FROM auth.refresh_tokens WHERE token_hash = '${second}'`)).toEqual([['0']]);
  });

  it('answers a reuse of an older token within the reuse interval with the active token, forking nothing', async () => {
    await cloud().createUser({ email: 'ria@example.com', password: 'password123' });
    const { session } = await signedIn(cloud(), 'ria@example.com');
    const first = session!.refresh_token;
    const second = (await cloudClient(cloud()).auth.refreshSession({ refresh_token: first })).data.session!.refresh_token;
    const third = (await cloudClient(cloud()).auth.refreshSession({ refresh_token: second })).data.session!.refresh_token;
    const again = await cloudClient(cloud()).auth.refreshSession({ refresh_token: first });
    expect(again.error).toBeNull();
    expect(again.data.session!.refresh_token).toBe(third);
    const sessionId = jwtClaims(session!.access_token).session_id as string;
    expect(await cloud().sql(`SELECT count(*) FROM auth.refresh_tokens WHERE session_id = '${sessionId}' AND revoked_at IS NULL`)).toEqual([['1']]);
  });

  it('refuses the refresh of a session revoked on the service', async () => {
    const { user } = await cloud().createUser({ email: 'rev@example.com', password: 'password123' });
    const { session } = await signedIn(cloud(), 'rev@example.com');
    await cloud().test('POST', '/revoke', { user_id: user.id });
    const refused = await cloudClient(cloud()).auth.refreshSession({ refresh_token: session!.refresh_token });
    expect(refused.error?.code).toBe('refresh_token_not_found');
  });
});

describe('sign-out scopes', () => {
  it('ends this session (local), the others (others) or all of them (global)', async () => {
    await cloud().createUser({ email: 'sol@example.com', password: 'password123' });
    const a = await signedIn(cloud(), 'sol@example.com');
    const b = await signedIn(cloud(), 'sol@example.com');
    const c = await signedIn(cloud(), 'sol@example.com');
    const alive = async (token: string) => !(await cloudClient(cloud()).auth.refreshSession({ refresh_token: token })).error;

    expect((await c.client.auth.signOut({ scope: 'local' })).error).toBeNull();
    expect(await alive(c.session!.refresh_token)).toBe(false);
    const aNext = await cloudClient(cloud()).auth.refreshSession({ refresh_token: a.session!.refresh_token });
    expect(aNext.error).toBeNull();

    expect((await b.client.auth.signOut({ scope: 'others' })).error).toBeNull();
    expect(await alive(aNext.data.session!.refresh_token)).toBe(false);
    const bNext = await cloudClient(cloud()).auth.refreshSession({ refresh_token: b.session!.refresh_token });
    expect(bNext.error).toBeNull();

    const d = await signedIn(cloud(), 'sol@example.com');
    expect((await d.client.auth.signOut()).error).toBeNull();
    expect(await alive(bNext.data.session!.refresh_token)).toBe(false);
    expect(await cloud().sql("SELECT count(*) FROM auth.sessions s JOIN auth.users u ON u.id = s.user_id WHERE u.email = 'sol@example.com'")).toEqual([['0']]);
  });
});

describe('password reset', () => {
  it('answers every address alike and mails a code only to an account', async () => {
    await cloud().createUser({ email: 'rose@example.com', password: 'password123' });
    const client = cloudClient(cloud());
    expect((await client.auth.resetPasswordForEmail('rose@example.com')).error).toBeNull();
    expect((await client.auth.resetPasswordForEmail('ghost@example.com')).error).toBeNull();
    expect(await cloud().mailbox('ghost@example.com')).toEqual([]);
    const [mail] = await cloud().mailbox('rose@example.com');
    expect(mail.kind).toBe('recovery');

    const recovered = await client.auth.verifyOtp({ email: 'rose@example.com', token: mail.code!, type: 'recovery' });
    expect(recovered.error).toBeNull();
    expect((await client.auth.updateUser({ password: 'new-password1' })).error).toBeNull();
    expect((await signedIn(cloud(), 'rose@example.com', 'new-password1')).userId).toBe(recovered.data.user!.id);
  });
});

describe('mail and metadata limits', () => {
  it('answers a second recovery request within the interval with 429 over_email_send_rate_limit, known address or not', async () => {
    await cloud().createUser({ email: 'iris@example.com', password: 'password123' });
    const client = cloudClient(cloud());
    for (const email of ['iris@example.com', 'nobody-here@example.com']) {
      expect((await client.auth.resetPasswordForEmail(email)).error).toBeNull();
      const again = await client.auth.resetPasswordForEmail(email);
      expect(again.error?.code).toBe('over_email_send_rate_limit');
      expect(again.error?.status).toBe(429);
      expect(again.error?.message).toMatch(/^For security purposes, you can only request this after \d+ seconds\.$/);
    }
    expect(await cloud().mailbox('iris@example.com')).toHaveLength(1);
    // Once the interval is over (shortened here), the next request mails a new code.
    await cloud().test('POST', '/mail-interval', { seconds: 0 });
    try {
      expect((await client.auth.resetPasswordForEmail('iris@example.com')).error).toBeNull();
      expect(await cloud().mailbox('iris@example.com')).toHaveLength(2);
    } finally {
      await cloud().test('POST', '/mail-interval', { seconds: 60 });
    }
  });

  it('refuses user metadata above 16 KiB at sign-up and on update, and an auth body above 64 KiB, storing nothing', async () => {
    const client = cloudClient(cloud());
    const big = { display_name: 'Big', notes: 'x'.repeat(17 * 1024) };
    const refused = await client.auth.signUp({ email: 'big@example.com', password: 'password123', options: { data: big } });
    expect(refused.error?.code).toBe('validation_failed');
    expect(refused.error?.status).toBe(422);
    expect(await cloud().sql("SELECT count(*) FROM auth.users WHERE email = 'big@example.com'")).toEqual([['0']]);
    expect(await cloud().mailbox('big@example.com')).toEqual([]);

    const huge = await client.auth.signUp({ email: 'huge@example.com', password: 'password123', options: { data: { notes: 'x'.repeat(6 * 1024 * 1024) } } });
    expect(huge.error?.status).toBe(413);
    expect(await cloud().sql("SELECT count(*) FROM auth.users WHERE email = 'huge@example.com'")).toEqual([['0']]);

    // Within the limit the metadata is kept and reaches the token.
    const small = await client.auth.signUp({ email: 'small@example.com', password: 'password123', options: { data: { display_name: 'Small', notes: 'y'.repeat(8 * 1024) } } });
    expect(small.error).toBeNull();
    expect(small.data.user?.user_metadata.notes).toHaveLength(8 * 1024);

    // An update that would pass the limit changes nothing, the password neither.
    await cloud().createUser({ email: 'upd@example.com', password: 'password123' });
    const upd = await signedIn(cloud(), 'upd@example.com');
    const grow = await upd.client.auth.updateUser({ password: 'changed-password1', data: big });
    expect(grow.error?.code).toBe('validation_failed');
    expect(grow.error?.status).toBe(422);
    const half = { notes: 'z'.repeat(10 * 1024) };
    expect((await upd.client.auth.updateUser({ data: half })).error).toBeNull();
    const over = await upd.client.auth.updateUser({ data: { more: 'w'.repeat(10 * 1024) } });
    expect(over.error?.status).toBe(422);
    expect((await signedIn(cloud(), 'upd@example.com', 'password123')).userId).toBe(upd.userId);
    const stored = await cloud().sql("SELECT raw_user_meta_data ? 'more', octet_length(raw_user_meta_data::text) <= 16384 FROM auth.users WHERE email = 'upd@example.com'");
    expect(stored).toEqual([['f', 't']]);
  });
});

describe('Google sign-in by PKCE', () => {
  async function authorizeUrl(client: ReturnType<typeof cloudClient>, redirectTo: string) {
    const { data, error } = await client.auth.signInWithOAuth({
      provider: 'google',
      options: { redirectTo, skipBrowserRedirect: true, queryParams: { prompt: 'select_account' } },
    });
    expect(error).toBeNull();
    return data.url!;
  }

  // Follows the service's redirects as a browser would, up to the first address off the service.
  async function browse(url: string): Promise<URL> {
    let next = new URL(url);
    for (let hop = 0; hop < 5; hop += 1) {
      const res = await fetch(next, { redirect: 'manual' });
      const location = res.headers.get('location');
      if (res.status !== 302 || !location) throw new Error(`no redirect from ${next}: ${res.status}`);
      next = new URL(location, next);
      if (next.origin !== new URL(cloud().url).origin) return next;
    }
    throw new Error('too many redirects');
  }

  it('signs in through the stand-in identity page and exchanges the code once', async () => {
    const client = cloudClient(cloud());
    const url = await authorizeUrl(client, 'http://localhost:17865/oauth/n0nce');
    expect(url).toContain('prompt=select_account');
    await cloud().test('POST', '/google/next', { email: 'gina@example.com', full_name: 'Gina G', avatar_url: 'http://img/g.png' });
    const landing = await browse(url);
    expect(`${landing.origin}${landing.pathname}`).toBe('http://localhost:17865/oauth/n0nce');
    const code = landing.searchParams.get('code')!;
    expect(code).toMatch(/^[0-9a-f-]{36}$/);

    // Another client (another verifier) cannot use the code.
    const thief = cloudClient(cloud());
    await authorizeUrl(thief, 'http://localhost:17865/x');
    expect((await thief.auth.exchangeCodeForSession(code)).error?.code).toBe('bad_code_verifier');

    const exchanged = await client.auth.exchangeCodeForSession(code);
    expect(exchanged.error).toBeNull();
    const user = exchanged.data.user!;
    expect(user.email).toBe('gina@example.com');
    expect(user.email_confirmed_at).toBeTruthy();
    expect(user.app_metadata.provider).toBe('google');
    expect(user.user_metadata).toMatchObject({ full_name: 'Gina G', name: 'Gina G', avatar_url: 'http://img/g.png', picture: 'http://img/g.png', email_verified: true });
    expect(user.identities?.map((i) => i.provider)).toEqual(['google']);

    const second = cloudClient(cloud());
    await authorizeUrl(second, 'http://localhost:17865/x');
    const spent = await second.auth.exchangeCodeForSession(code);
    expect(spent.error?.code).toBe('flow_state_not_found');
    expect(spent.error?.status).toBe(404);
  });

  it('answers an unknown or spent code with 404 flow_state_not_found', async () => {
    const client = cloudClient(cloud());
    await authorizeUrl(client, 'http://localhost:17865/x');
    const unknown = await client.auth.exchangeCodeForSession('00000000-0000-4000-8000-000000000000');
    expect(unknown.error?.code).toBe('flow_state_not_found');
    expect(unknown.error?.status).toBe(404);
  });

  it('takes over an unconfirmed e-mail account of the same address without its planted password', async () => {
    // Someone signs up with the victim's address first and never confirms it.
    const planter = cloudClient(cloud());
    expect((await planter.auth.signUp({ email: 'vera@example.com', password: 'planted-pass1', options: { data: { display_name: 'Planted' } } })).error).toBeNull();
    const client = cloudClient(cloud());
    const url = await authorizeUrl(client, 'http://localhost:17865/cb');
    await cloud().test('POST', '/google/next', { email: 'vera@example.com', full_name: 'Vera V' });
    const code = (await browse(url)).searchParams.get('code')!;
    const exchanged = await client.auth.exchangeCodeForSession(code);
    expect(exchanged.error).toBeNull();
    const user = exchanged.data.user!;
    expect(user.identities?.map((i) => i.provider)).toEqual(['google']);
    expect(user.user_metadata.display_name).toBeUndefined();
    expect(user.user_metadata.full_name).toBe('Vera V');
    // The planted password no longer signs in, and the mailed code no longer confirms anything.
    const planted = await cloudClient(cloud()).auth.signInWithPassword({ email: 'vera@example.com', password: 'planted-pass1' });
    expect(planted.error?.code).toBe('invalid_credentials');
    expect(await cloud().sql("SELECT encrypted_password IS NULL, confirmation_code_hash IS NULL FROM auth.users WHERE email = 'vera@example.com'")).toEqual([['t', 't']]);
  });

  it('sends a refused redirect address to the site address, and an identity error back as error=', async () => {
    const client = cloudClient(cloud());
    await cloud().test('POST', '/google/next', { email: 'gina@example.com' });
    const elsewhere = await fetch(await authorizeUrl(client, 'https://evil.example/steal'), { redirect: 'manual' })
      .then((res) => fetch(new URL(res.headers.get('location')!, cloud().url), { redirect: 'manual' }));
    expect(elsewhere.headers.get('location')!.startsWith(`${cloud().url}/?code=`)).toBe(true);

    await cloud().test('POST', '/google/next', { error: 'access_denied', error_code: 'provider_email_needs_verification' });
    const landing = await browse(await authorizeUrl(client, 'http://localhost:17866/cb'));
    expect(landing.searchParams.get('error')).toBe('access_denied');
    expect(landing.searchParams.get('error_code')).toBe('provider_email_needs_verification');
    expect(landing.searchParams.get('code')).toBeNull();
  });
});

describe('the gateway', () => {
  it('answers CORS preflights and refuses a wrong key', async () => {
    const preflight = await fetch(`${cloud().url}/rest/v1/projects`, {
      method: 'OPTIONS',
      headers: { Origin: 'app://localhost', 'Access-Control-Request-Headers': 'apikey,authorization,x-client-info' },
    });
    expect(preflight.status).toBe(204);
    expect(preflight.headers.get('access-control-allow-origin')).toBe('*');
    expect(preflight.headers.get('access-control-allow-headers')).toBe('apikey,authorization,x-client-info');
    expect(preflight.headers.get('access-control-allow-methods')).toContain('PATCH');
    const wrongKey = await fetch(`${cloud().url}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { apikey: 'guess', 'Content-Type': 'application/json' },
      body: '{}',
    });
    expect(wrongKey.status).toBe(401);
  });
});

describe('injected faults', () => {
  it('reach the client as network failures, never as a refusal', async () => {
    await cloud().createUser({ email: 'flaky@example.com', password: 'password123' });
    const signIn = () => cloudClient(cloud()).auth.signInWithPassword({ email: 'flaky@example.com', password: 'password123' });
    // The password grant is not retried by the client, so each fault shows as it is.
    for (const kind of ['reset', 'html', '503']) {
      await cloud().test('POST', '/faults', { path: '/auth/v1/token', kind, times: 1 });
      const { error } = await signIn();
      expect(error?.name, kind).toBe('AuthRetryableFetchError');
    }
    await cloud().test('POST', '/faults', { path: '/auth/v1/token', kind: '500', times: 1 });
    expect((await signIn()).error?.status).toBe(500);
    expect((await signIn()).error).toBeNull();

    await cloud().test('POST', '/faults', { path: '/rest/v1/clients', kind: 'reset', times: 1 });
    const probe = await cloudClient(cloud()).from('clients').select('id').limit(1);
    expect(probe.error).not.toBeNull();
    expect(probe.status).toBe(0);
    await cloud().test('DELETE', '/faults');
  });
});
