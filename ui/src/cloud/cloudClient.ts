// The client of the hosted backend. Its address and publishable key come from
// the desktop shell (the build's settings, or the run's environment), so one
// interface bundle serves every build; without both, `cloudClient` is a stub
// with the same surface that answers "Supabase disabled".
import type { SupabaseClient } from '@supabase/supabase-js';
import { createHostedClient } from './hostedClient';
import { readEntryParams } from '../kit/shell/roles';
import { shellCloudSettings } from '../kit/shell';
import { sessionBorrower } from './sessionBus';
import { BORROWER_WINDOWS } from './sessionLoan';
import { reportingFetch } from './unreachable';


/** The session lives in memory only; the refresh token is kept by the backend, sealed. */
export function memoryStorage() {
  const map = new Map<string, string>();
  return {
    getItem: (key: string) => map.get(key) ?? null,
    setItem: (key: string, value: string) => void map.set(key, value),
    removeItem: (key: string) => void map.delete(key),
  };
}

/** Each window keeps its own session under its own key; only "main" restores and stores it. */
export function storageKeyFor(view: string): string {
  return `vantory-auth-${view || 'main'}`;
}

const DISABLED = 'Supabase disabled';

export function createStubClient(): SupabaseClient {
  const disabled = async () => ({ data: { user: null, session: null, url: null }, error: { message: DISABLED, name: 'AuthError' } });
  const query: Record<string, unknown> = {};
  let selecting = false;
  const chain = new Proxy(query, {
    get(_t, prop) {
      if (prop === 'then') {
        // A table select answers an empty list; nothing else answers data.
        return (resolve: (v: unknown) => void) => resolve({ data: selecting ? [] : null, error: null });
      }
      if (prop === 'select') selecting = true;
      return () => chain;
    },
  });
  const auth = {
    getSession: async () => ({ data: { session: null }, error: null }),
    getUser: async () => ({ data: { user: null }, error: null }),
    signOut: async () => ({ error: null }),
    signInWithPassword: disabled,
    signUp: disabled,
    verifyOtp: disabled,
    resend: disabled,
    refreshSession: disabled,
    resetPasswordForEmail: disabled,
    signInWithOAuth: disabled,
    exchangeCodeForSession: disabled,
    onAuthStateChange: (listener: (event: string, session: null) => void) => {
      listener('SIGNED_OUT', null);
      return { data: { subscription: { id: 'stub', callback: listener, unsubscribe: () => {} } } };
    },
  };
  return {
    auth,
    from: () => {
      selecting = false;
      return chain;
    },
    rpc: disabled,
  } as unknown as SupabaseClient;
}

/** Whether this window borrows the session of "main" instead of keeping one. */
export const borrowsSession = (view: string = readEntryParams().view) => BORROWER_WINDOWS.includes(view);

function makeClient(): SupabaseClient {
  const { url, publishableKey } = shellCloudSettings();
  if (!url || !publishableKey) return createStubClient();
  // A borrowing window sends main's access token and has no auth client of its
  // own (reading `auth` throws), so it can never refresh or end the session.
  if (borrowsSession()) return createHostedClient(url, publishableKey, { accessToken: () => sessionBorrower().accessToken() });
  // The tracker window's first frame waits for the stored session's refresh, not for the
  // auth client: that is fetched after the frame (`startAuthClient`) or when a call needs it.
  return createHostedClient(url, publishableKey, {
    startAuth: readEntryParams().view === 'main' ? 'when-asked' : 'at-once',
    auth: {
      flowType: 'pkce',
      autoRefreshToken: true,
      persistSession: true,
      storage: memoryStorage(),
      storageKey: storageKeyFor(readEntryParams().view),
      detectSessionInUrl: false,
    },
    fetch: reportingFetch(),
  });
}

const settings = shellCloudSettings();
export const isCloudConfigured = settings.publishableKey !== '' && settings.url !== '';
export const cloudClient: SupabaseClient = makeClient();

/** A developer entry that this build never allows. */
export async function loginAsTestUser(): Promise<{ success: false; error: string }> {
  return { success: false, error: 'Test login disabled' };
}
