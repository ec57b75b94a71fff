// The hosted backend's client, made of the two parts this app calls: the auth
// client and the row client (PostgREST), put together as the umbrella client
// does (the same addresses, keys and headers). The umbrella client also builds
// its realtime, storage and functions clients, which nothing here uses.
//
// Each part's library is fetched when the part is first needed: the auth client
// as the client is made (a window that borrows its token never fetches it; the
// tracker window fetches it after its first frame, or at its first call that
// needs it), the row client at the first query. Until then the client answers
// with stand-ins of the same shape: every auth call waits for the auth client,
// and a query is noted call by call and sent, on the row client, when it is awaited.
import type { GoTrueClient, Subscription } from '@supabase/auth-js';
import type { PostgrestClient } from '@supabase/postgrest-js';
import type { Session, SupabaseClient } from '@supabase/supabase-js';
import { EXPIRY_MARGIN_MS, refreshStoredSession } from './launchRefresh';

// The header the umbrella client sends with every request (its version is the two parts').
const HEADERS = { 'X-Client-Info': 'supabase-js/2.119.0; runtime=web' };

type Fetch = typeof fetch;

export interface AuthSettings {
  flowType: 'pkce' | 'implicit';
  autoRefreshToken: boolean;
  persistSession: boolean;
  storage: { getItem: (key: string) => string | null; setItem: (key: string, value: string) => void; removeItem: (key: string) => void };
  storageKey: string;
  detectSessionInUrl: boolean;
}

export interface HostedClientOptions {
  /** A window with no auth client of its own: every request carries this token (reading `auth` throws). */
  accessToken?: () => Promise<string | null>;
  auth?: AuthSettings;
  /**
   * "when-asked": the auth client is fetched by `startAuthClient` or by the first call that
   * needs it. Until then a refresh of a given token and a read of the session are answered
   * without it, the session kept in the storage, where the auth client finds it as it starts.
   */
  startAuth?: 'at-once' | 'when-asked';
  fetch?: Fetch;
}

// How each client's auth client is fetched and made.
const authStarters = new WeakMap<object, () => void>();

/** Fetches and makes the auth client of `client` now, if it has one still to come. */
export function startAuthClient(client: object): void {
  authStarters.get(client)?.();
}

/** The base address with a trailing slash, as the parts' addresses are resolved against it. */
function baseUrl(url: string): URL {
  const trimmed = url.trim();
  if (!/^https?:\/\//i.test(trimmed)) throw new Error('Invalid supabaseUrl: Must be a valid HTTP or HTTPS URL.');
  return new URL(trimmed.endsWith('/') ? trimmed : `${trimmed}/`);
}

/** Sends the key and the caller's token (the key when there is no session) unless the request names its own. */
function withAuth(key: string, sessionToken: () => Promise<string | null>, send: Fetch): Fetch {
  return async (input, init) => {
    const token = await sessionToken();
    const headers = new Headers(init?.headers);
    if (!headers.has('apikey')) headers.set('apikey', key);
    if (!headers.has('Authorization')) headers.set('Authorization', `Bearer ${token ?? key}`);
    return send(input, { ...init, headers });
  };
}

interface Step {
  name: string;
  args: unknown[];
}

/**
 * A query of the row client before it exists: each call is noted, and awaiting it makes the
 * query on the client `start` answers, call by call, and awaits that (the client itself is no
 * promise, so the query starts only once all its calls are made).
 */
function deferredQuery(start: () => Promise<unknown>, steps: readonly Step[] = []): unknown {
  return new Proxy(
    {},
    {
      get(_, prop) {
        if (typeof prop !== 'string') return undefined;
        if (prop === 'then') {
          return (ok?: (value: unknown) => unknown, fail?: (reason: unknown) => unknown) =>
            start()
              .then((root) => steps.reduce<unknown>((built, step) => (built as Record<string, (...a: unknown[]) => unknown>)[step.name](...step.args), root))
              .then(ok, fail);
        }
        return (...args: unknown[]) => deferredQuery(start, [...steps, { name: prop, args }]);
      },
    },
  );
}

/** An auth call answered before the auth client is made, or undefined when it needs the client. */
type EarlyAnswer = (prop: string, args: unknown[]) => Promise<unknown> | undefined;

/**
 * The auth client's stand-in: every call is made once the client is there (the first call
 * that `early` does not answer makes it); listeners are added in the order they came, as the
 * client is made, without making it.
 */
function deferredAuth(start: () => Promise<GoTrueClient>, whenMade: (use: (client: GoTrueClient) => void) => void, early?: EarlyAnswer): GoTrueClient {
  const onAuthStateChange = (callback: Parameters<GoTrueClient['onAuthStateChange']>[0]) => {
    let ended = false;
    let real: Subscription | null = null;
    whenMade((client) => {
      if (!ended) real = client.onAuthStateChange(callback).data.subscription;
    });
    const subscription = {
      id: '',
      callback,
      unsubscribe: () => {
        ended = true;
        real?.unsubscribe();
      },
    };
    return { data: { subscription } };
  };
  return new Proxy({} as GoTrueClient, {
    get: (_, prop) => {
      if (prop === 'onAuthStateChange') return onAuthStateChange;
      if (typeof prop !== 'string' || prop === 'then') return undefined;
      return async (...args: unknown[]) => {
        const answered = early?.(prop, args);
        if (answered) return answered;
        const client = (await start()) as unknown as Record<string, (...a: unknown[]) => unknown>;
        return client[prop](...args);
      };
    },
  });
}

export function createHostedClient(url: string, key: string, options: HostedClientOptions): SupabaseClient {
  if (!key) throw new Error('supabaseKey is required.');
  const base = baseUrl(url);
  const custom = options.fetch;
  const send: Fetch = custom ? (...args) => custom(...args) : (...args) => fetch(...args);

  let auth: GoTrueClient;
  let sessionToken: () => Promise<string | null>;
  let starter: (() => void) | null = null;
  if (options.accessToken) {
    const borrowed = options.accessToken;
    sessionToken = async () => await borrowed();
    auth = new Proxy({} as GoTrueClient, {
      get: (_, prop) => {
        throw new Error(`@supabase/supabase-js: Supabase Client is configured with the accessToken option, accessing supabase.auth.${String(prop)} is not possible`);
      },
    });
  } else {
    const settings = options.auth;
    const authUrl = new URL('auth/v1', base).href;
    const headers = { Authorization: `Bearer ${key}`, apikey: key, ...HEADERS };
    let made: Promise<GoTrueClient> | null = null;
    const waiting: ((client: GoTrueClient) => void)[] = [];
    const start = () =>
      (made ??= import('@supabase/auth-js').then(({ AuthClient }) => {
        const client = new AuthClient({ url: authUrl, headers, ...settings, fetch: custom, hasCustomAuthorizationHeader: false });
        // The umbrella client listens from the start (it hands each new token to its realtime client);
        // the listener is kept so that the auth client emits its first session as it did.
        client.onAuthStateChange(() => {});
        for (const use of waiting.splice(0)) use(client);
        return client;
      }));
    const whenMade = (use: (client: GoTrueClient) => void) => {
      if (made) void made.then(use);
      else waiting.push(use);
    };
    let early: EarlyAnswer | undefined;
    if (options.startAuth === 'when-asked' && settings) {
      // The stored session, or undefined when what is stored is not one (the auth client
      // then reads it, and clears it as it always has).
      const stored = (): Session | null | undefined => {
        const text = settings.storage.getItem(settings.storageKey);
        if (!text) return null;
        try {
          const session = JSON.parse(text) as Session | null;
          return session && typeof session === 'object' && typeof session.access_token === 'string' ? session : undefined;
        } catch {
          return undefined;
        }
      };
      early = (prop, args) => {
        if (made) return undefined;
        if (prop === 'getSession') {
          // A session that ends soon is refreshed first: by the auth client.
          const session = stored();
          if (session === undefined) return undefined;
          if (!session) return Promise.resolve({ data: { session: null }, error: null });
          return (session.expires_at ?? Infinity) * 1000 - Date.now() < EXPIRY_MARGIN_MS ? undefined : Promise.resolve({ data: { session }, error: null });
        }
        const token = prop === 'refreshSession' ? (args[0] as { refresh_token?: unknown } | undefined)?.refresh_token : undefined;
        if (typeof token !== 'string' || !token) return undefined;
        return refreshStoredSession(custom ?? send, authUrl, headers, token).then((answer) => {
          // Kept as the auth client keeps its session, unless the client came meanwhile.
          if (answer.data.session && !made) settings.storage.setItem(settings.storageKey, JSON.stringify(answer.data.session));
          return answer;
        });
      };
    } else {
      void start();
    }
    auth = deferredAuth(start, whenMade, early);
    starter = () => void start();
    sessionToken = async () => (await auth.getSession()).data.session?.access_token ?? null;
  }

  let rest: Promise<PostgrestClient> | null = null;
  const restClient = () =>
    (rest ??= import('@supabase/postgrest-js').then(
      ({ PostgrestClient }) =>
        new PostgrestClient(new URL('rest/v1', base).href, {
          headers: HEADERS,
          schema: 'public',
          fetch: send,
          wrapFetch: (inner: Fetch) => withAuth(key, sessionToken, inner),
        }),
    ));
  const client = {
    auth,
    from: (relation: string) => deferredQuery(restClient, [{ name: 'from', args: [relation] }]),
    schema: (schema: string) => deferredQuery(restClient, [{ name: 'schema', args: [schema] }]),
    rpc: (fn: string, args: object = {}, opts: { head?: boolean; get?: boolean; count?: 'exact' | 'planned' | 'estimated' } = { head: false, get: false, count: undefined }) =>
      deferredQuery(restClient, [{ name: 'rpc', args: [fn, args, opts] }]),
  };
  if (starter) authStarters.set(client, starter);
  return client as unknown as SupabaseClient;
}
