// The hosted backend's client, made of the two parts this app calls: the auth
// client and the row client (PostgREST), put together as the umbrella client
// does (the same addresses, keys and headers). The umbrella client also builds
// its realtime, storage and functions clients, which nothing here uses.
import { AuthClient, type GoTrueClient } from '@supabase/auth-js';
import { PostgrestClient } from '@supabase/postgrest-js';
import type { SupabaseClient } from '@supabase/supabase-js';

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
  fetch?: Fetch;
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

export function createHostedClient(url: string, key: string, options: HostedClientOptions): SupabaseClient {
  if (!key) throw new Error('supabaseKey is required.');
  const base = baseUrl(url);
  const custom = options.fetch;
  const send: Fetch = custom ? (...args) => custom(...args) : (...args) => fetch(...args);

  let auth: GoTrueClient;
  let sessionToken: () => Promise<string | null>;
  if (options.accessToken) {
    const borrowed = options.accessToken;
    sessionToken = async () => await borrowed();
    auth = new Proxy({} as GoTrueClient, {
      get: (_, prop) => {
        throw new Error(`@supabase/supabase-js: Supabase Client is configured with the accessToken option, accessing supabase.auth.${String(prop)} is not possible`);
      },
    });
  } else {
    const client = new AuthClient({
      url: new URL('auth/v1', base).href,
      headers: { Authorization: `Bearer ${key}`, apikey: key, ...HEADERS },
      ...options.auth,
      fetch: custom,
      hasCustomAuthorizationHeader: false,
    });
    auth = client;
    sessionToken = async () => (await client.getSession()).data.session?.access_token ?? null;
    // The umbrella client listens from the start (it hands each new token to its realtime client);
    // the listener is kept so that the auth client emits its first session as it did.
    client.onAuthStateChange(() => {});
  }

  const rest = new PostgrestClient(new URL('rest/v1', base).href, {
    headers: HEADERS,
    schema: 'public',
    fetch: send,
    wrapFetch: (inner: Fetch) => withAuth(key, sessionToken, inner),
  });
  const client = {
    auth,
    from: (relation: string) => rest.from(relation),
    schema: (schema: string) => rest.schema(schema),
    rpc: (fn: string, args: object = {}, opts: { head?: boolean; get?: boolean; count?: 'exact' | 'planned' | 'estimated' } = { head: false, get: false, count: undefined }) =>
      rest.rpc(fn, args, opts),
  };
  return client as unknown as SupabaseClient;
}
