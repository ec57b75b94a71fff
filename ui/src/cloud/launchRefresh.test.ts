import { describe, expect, it } from 'vitest';
import { AuthClient } from '@supabase/auth-js';
import { classifyRefreshFailure } from './authErrors';
import { createHostedClient, startAuthClient } from './hostedClient';
import { refreshStoredSession } from './launchRefresh';

const KEY = 'publishable-key';
const AUTH_URL = 'http://127.0.0.1:9/auth/v1';
const HEADERS = { Authorization: `Bearer ${KEY}`, apikey: KEY, 'X-Client-Info': 'supabase-js/2.119.0; runtime=web' };
const USER = { id: 'u1', aud: 'authenticated', email: 'a@example.com', app_metadata: {}, user_metadata: {}, created_at: '2026-01-01T00:00:00Z' };
const SESSION = { access_token: 'new-access', token_type: 'bearer', expires_in: 3600, refresh_token: 'new-refresh', user: USER };
const VERSIONED = { 'Content-Type': 'application/json', 'X-Supabase-Api-Version': '2024-01-01' };

type Answer = () => Response;
const json = (status: number, body: unknown, headers: Record<string, string> = { 'Content-Type': 'application/json' }) => () =>
  new Response(JSON.stringify(body), { status, headers });
const text = (status: number, body: string) => () => new Response(body, { status });
const unreachable: Answer = () => {
  throw new TypeError('Failed to fetch');
};

/** A fetch that gives `answers` in turn (the last one again) and notes each request. */
function service(answers: Answer[]) {
  const requests: { url: string; method: string; headers: Headers; body: unknown }[] = [];
  const fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    requests.push({ url: String(input), method: init?.method ?? 'GET', headers: new Headers(init?.headers), body: JSON.parse(String(init?.body ?? 'null')) });
    return answers[Math.min(requests.length - 1, answers.length - 1)]();
  }) as typeof globalThis.fetch;
  return { requests, fetch };
}

function memory() {
  const map = new Map<string, string>();
  return { map, getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v), removeItem: (k: string) => void map.delete(k) };
}

/** What a refresh answered, in the parts the restore reads. */
function outcome(answer: { data: { session: unknown }; error: unknown }) {
  const e = answer.error as { name?: string; status?: number; code?: string; message?: string } | null;
  const s = answer.data.session as { access_token: string; refresh_token: string; expires_at?: number; user: { id: string } } | null;
  return {
    session: s && { access: s.access_token, refresh: s.refresh_token, user: s.user.id, expiresIn: Math.round((s.expires_at ?? 0) - Date.now() / 1000) },
    error: e && { name: e.name, status: e.status, code: e.code, message: e.message },
    counts: e ? classifyRefreshFailure(e) : 'restored',
  };
}

// Each answer of the service, as the auth client's own refresh takes it and as the launch's does.
const CASES: [string, Answer[], string][] = [
  ['a new session', [json(200, SESSION)], 'restored'],
  ['a refused token (coded answer)', [json(400, { code: 'refresh_token_not_found', msg: 'Invalid Refresh Token: Refresh Token Not Found' }, VERSIONED)], 'revoked'],
  ['a used token (older answer, numeric code)', [json(400, { code: 400, error_code: 'refresh_token_already_used', msg: 'Invalid Refresh Token: Already Used' })], 'revoked'],
  ['an ended session', [json(403, { code: 'session_not_found', message: 'Session from session_id claim in JWT does not exist' }, VERSIONED)], 'revoked'],
  ['a code of an older answer that names no version', [json(400, { code: 'refresh_token_not_found', error_description: 'gone' })], 'offline'],
  ['a refusal without a code', [json(401, { error: 'invalid_grant' })], 'offline'],
  ['a page that is not JSON', [text(404, '<html>not here</html>')], 'offline'],
  ['a busy service, then a new session', [json(503, { message: 'busy' }), json(200, SESSION)], 'restored'],
  ['a gateway page, then a refusal', [text(502, '<html>bad gateway</html>'), json(400, { code: 'user_banned', msg: 'User is banned' }, VERSIONED)], 'revoked'],
  ['no answer, then a new session', [unreachable, json(200, SESSION)], 'restored'],
  ['a body that is not JSON, then a new session', [text(200, 'not json'), json(200, SESSION)], 'restored'],
  ['an answer without a session', [json(200, { user: USER })], 'revoked'],
];

describe('the launch refresh of the stored session', () => {
  it.each(CASES)('answers %s as the auth client does (%#)', async (_case, answers, counts) => {
    const mine = service(answers);
    const waits: number[] = [];
    const ours = outcome(await refreshStoredSession(mine.fetch, AUTH_URL, HEADERS, 'stored-refresh', async (ms) => void waits.push(ms)));

    const theirs = service(answers);
    const library = new AuthClient({ url: AUTH_URL, headers: HEADERS, fetch: theirs.fetch, storage: memory(), persistSession: true, autoRefreshToken: false, detectSessionInUrl: false, storageKey: `case-${_case}` });
    const expected = outcome(await library.refreshSession({ refresh_token: 'stored-refresh' }));

    expect(ours).toEqual(expected);
    expect(ours.counts).toBe(counts);
    // The same requests, and a pause before each one again.
    expect(mine.requests).toHaveLength(theirs.requests.length);
    expect(waits).toEqual(mine.requests.slice(1).map((_, i) => 200 * 2 ** i));
    for (const [i, r] of mine.requests.entries()) {
      const t = theirs.requests[i];
      expect([r.url, r.method, r.body]).toEqual([t.url, t.method, t.body]);
      expect(Object.fromEntries(r.headers)).toEqual(Object.fromEntries(t.headers));
    }
  });

  it('tries a service out of reach again only while the next try starts within 30 s', async () => {
    const { requests, fetch } = service([unreachable]);
    let now = 1_000_000;
    const realNow = Date.now;
    Date.now = () => now;
    try {
      const answer = await refreshStoredSession(fetch, AUTH_URL, HEADERS, 'stored-refresh', async (ms) => void (now += ms));
      expect(answer.error).toMatchObject({ name: 'AuthRetryableFetchError', status: 0, message: 'Failed to fetch' });
      // Pauses of 200, 400, … 12 800 ms (25.4 s in all); after the next (25.6 s) the try would start after 30 s.
      expect(requests).toHaveLength(8);
      expect(classifyRefreshFailure(answer.error)).toBe('offline');
    } finally {
      Date.now = realNow;
    }
  });
});

describe('the tracker window’s hosted client before its auth client', () => {
  it('refreshes and reads the stored session without the auth client, which then takes it over', async () => {
    const { requests, fetch } = service([json(200, SESSION)]);
    const storage = memory();
    const client = createHostedClient('http://127.0.0.1:9', KEY, {
      startAuth: 'when-asked',
      auth: { flowType: 'pkce', autoRefreshToken: false, persistSession: true, storage, storageKey: 'vantory-auth-main', detectSessionInUrl: false },
      fetch,
    });
    const events: [string, string | undefined][] = [];
    client.auth.onAuthStateChange((event, s) => void events.push([event, s?.access_token]));

    expect((await client.auth.getSession()).data.session).toBeNull();
    const refreshed = await client.auth.refreshSession({ refresh_token: 'stored-refresh' });
    expect(refreshed.data.session?.access_token).toBe('new-access');
    expect(requests.map((r) => r.url)).toEqual([`${AUTH_URL}/token?grant_type=refresh_token`]);
    expect((await client.auth.getSession()).data.session).toEqual(refreshed.data.session);
    expect(JSON.parse(storage.getItem('vantory-auth-main')!)).toEqual(refreshed.data.session);
    expect(events).toEqual([]);

    startAuthClient(client);
    await expect.poll(() => events.map(([e]) => e)).toContain('INITIAL_SESSION');
    expect(events).toContainEqual(['SIGNED_IN', 'new-access']);
    expect((await client.auth.getSession()).data.session?.access_token).toBe('new-access');
    // The auth client holds the session: no second request for it.
    expect(requests).toHaveLength(1);
  });

  it('makes the auth client for a call it cannot answer, and for a session about to end', async () => {
    const ending = { ...SESSION, expires_in: 30 };
    const { requests, fetch } = service([json(200, ending), json(200, SESSION)]);
    const storage = memory();
    const client = createHostedClient('http://127.0.0.1:9', KEY, {
      startAuth: 'when-asked',
      auth: { flowType: 'pkce', autoRefreshToken: false, persistSession: true, storage, storageKey: 'ending', detectSessionInUrl: false },
      fetch,
    });
    await client.auth.refreshSession({ refresh_token: 'stored-refresh' });
    // Ending within the auth client's margin: it refreshes the session before handing it out.
    const { data } = await client.auth.getSession();
    expect(data.session?.access_token).toBe('new-access');
    expect(data.session?.expires_in).toBe(3600);
    expect(requests).toHaveLength(2);
    expect(requests[1].body).toEqual({ refresh_token: 'new-refresh' });
  });

  it('leaves what is stored but is no session to the auth client, which clears it as before', async () => {
    const { requests, fetch } = service([json(200, SESSION)]);
    const storage = memory();
    storage.setItem('garbled', '{not json');
    const client = createHostedClient('http://127.0.0.1:9', KEY, {
      startAuth: 'when-asked',
      auth: { flowType: 'pkce', autoRefreshToken: false, persistSession: true, storage, storageKey: 'garbled', detectSessionInUrl: false },
      fetch,
    });
    const { data, error } = await client.auth.getSession();
    expect(error).toBeNull();
    expect(data.session).toBeNull();
    expect(requests).toHaveLength(0);
  });
});
