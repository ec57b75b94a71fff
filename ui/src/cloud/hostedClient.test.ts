import { describe, expect, it } from 'vitest';
import { createHostedClient } from './hostedClient';

const KEY = 'publishable-key';

function recorder(answer: (url: string) => unknown = () => []) {
  const calls: { url: string; headers: Headers; method: string }[] = [];
  const fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    calls.push({ url, headers: new Headers(init?.headers), method: init?.method ?? 'GET' });
    return new Response(JSON.stringify(answer(url)), { status: 200, headers: { 'Content-Type': 'application/json' } });
  }) as typeof globalThis.fetch;
  return { calls, fetch };
}

function memory() {
  const map = new Map<string, string>();
  return { getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v), removeItem: (k: string) => void map.delete(k) };
}

const auth = { flowType: 'pkce' as const, autoRefreshToken: false, persistSession: true, storage: memory(), storageKey: 'k', detectSessionInUrl: false };

describe('the hosted client', () => {
  it.each([
    ['without a trailing slash', 'http://127.0.0.1:9/base'],
    ['with a trailing slash', 'http://127.0.0.1:9/base/'],
  ])('reads rows from rest/v1 below the address %s, with the key as the bearer while signed out', async (_case, url) => {
    const { calls, fetch } = recorder();
    const client = createHostedClient(url, KEY, { auth, fetch });
    const { data, error } = await client.from('projects').select('id').eq('user_id', 'u1');
    expect(error).toBeNull();
    expect(data).toEqual([]);
    const rest = calls.filter((c) => c.url.includes('/rest/v1/'));
    expect(rest).toHaveLength(1);
    expect(rest[0].url).toBe('http://127.0.0.1:9/base/rest/v1/projects?select=id&user_id=eq.u1');
    expect(rest[0].headers.get('apikey')).toBe(KEY);
    expect(rest[0].headers.get('Authorization')).toBe(`Bearer ${KEY}`);
    expect(rest[0].headers.get('Accept-Profile')).toBe('public');
  });

  it('calls a function by rpc with the borrowed token and has no auth client of its own', async () => {
    const { calls, fetch } = recorder(() => 3);
    const client = createHostedClient('http://127.0.0.1:9', KEY, { accessToken: async () => 'borrowed-token', fetch });
    const { data } = await client.rpc('count_things', { n: 1 });
    expect(data).toBe(3);
    expect(calls).toHaveLength(1);
    expect(calls[0].url).toBe('http://127.0.0.1:9/rest/v1/rpc/count_things');
    expect(calls[0].method).toBe('POST');
    expect(calls[0].headers.get('Authorization')).toBe('Bearer borrowed-token');
    expect(calls[0].headers.get('apikey')).toBe(KEY);
    expect(() => client.auth.getSession()).toThrow(/accessToken option/);
  });

  it('sends a request that names its own authorization as it is', async () => {
    const { calls, fetch } = recorder();
    const client = createHostedClient('http://127.0.0.1:9', KEY, { accessToken: async () => 'borrowed-token', fetch });
    await client.from('projects').select('id').setHeader('Authorization', 'Bearer other');
    expect(calls[0].headers.get('Authorization')).toBe('Bearer other');
  });

  it('signs in at auth/v1 with the key and then reads rows with the session token', async () => {
    const session = { access_token: 'session-token', refresh_token: 'r', expires_in: 3600, expires_at: Math.floor(Date.now() / 1000) + 3600, token_type: 'bearer', user: { id: 'u1', aud: 'authenticated', app_metadata: {}, user_metadata: {}, created_at: '2026-01-01T00:00:00Z' } };
    const { calls, fetch } = recorder((url) => (url.includes('/auth/v1/token') ? session : []));
    const client = createHostedClient('http://127.0.0.1:9', KEY, { auth, fetch });
    const signedIn = await client.auth.signInWithPassword({ email: 'a@example.com', password: 'p' });
    expect(signedIn.error).toBeNull();
    const token = calls.find((c) => c.url.includes('/auth/v1/token'))!;
    expect(token.url).toBe('http://127.0.0.1:9/auth/v1/token?grant_type=password');
    expect(token.headers.get('apikey')).toBe(KEY);
    await client.from('projects').select('id');
    const rest = calls.filter((c) => c.url.includes('/rest/v1/'));
    expect(rest.at(-1)!.headers.get('Authorization')).toBe('Bearer session-token');
  });

  it('refuses an address that is not http(s) and a missing key', () => {
    expect(() => createHostedClient('ftp://example.com', KEY, {})).toThrow(/HTTP or HTTPS/);
    expect(() => createHostedClient('http://example.com', '', {})).toThrow(/supabaseKey is required/);
  });
});

describe('the hosted client before its libraries have loaded', () => {
  it('sends a query built call by call, the filters added one at a time to the same query', async () => {
    const { calls, fetch } = recorder();
    const client = createHostedClient('http://127.0.0.1:9', KEY, { accessToken: async () => 't', fetch });
    let query = client.from('projects').update({ deleted: true });
    for (const [column, value] of [['id', 'p1'], ['user_id', 'u1']]) query = query.eq(column, value);
    expect(calls).toHaveLength(0);
    const { error } = await query;
    expect(error).toBeNull();
    expect(calls).toHaveLength(1);
    expect(calls[0].method).toBe('PATCH');
    expect(calls[0].url).toBe('http://127.0.0.1:9/rest/v1/projects?id=eq.p1&user_id=eq.u1');
  });

  it('applies a modifier to a function call before sending it, once per await', async () => {
    const { calls, fetch } = recorder(() => ({ n: 3 }));
    const client = createHostedClient('http://127.0.0.1:9', KEY, { accessToken: async () => 't', fetch });
    const call = client.rpc('count_things', { n: 1 }).select('n').single();
    const { data } = await call;
    expect(data).toEqual({ n: 3 });
    expect(calls).toHaveLength(1);
    expect(calls[0].url).toBe('http://127.0.0.1:9/rest/v1/rpc/count_things?select=n');
    expect(calls[0].headers.get('Accept')).toBe('application/vnd.pgrst.object+json');
    await call;
    expect(calls).toHaveLength(2);
  });

  it('tells a listener of the auth client its first session; one that left before the client loaded hears nothing', async () => {
    const client = createHostedClient('http://127.0.0.1:9', KEY, { auth: { ...auth, storage: memory() }, fetch: recorder().fetch });
    const kept: string[] = [];
    const left: string[] = [];
    client.auth.onAuthStateChange((event) => void left.push(event)).data.subscription.unsubscribe();
    const { data } = client.auth.onAuthStateChange((event) => void kept.push(event));
    await expect.poll(() => kept).toEqual(['INITIAL_SESSION']);
    expect((await client.auth.getSession()).data.session).toBeNull();
    expect(left).toEqual([]);
    data.subscription.unsubscribe();
  });
});
