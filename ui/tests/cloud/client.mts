// A client of the pinned library configured as the desktop configures it (PKCE, in-memory
// session storage, no session detection in the address), pointed at the local service.
import { createClient, type SupabaseClient } from '@supabase/supabase-js';

import type { CloudService } from './service';

// The desktop never opens the realtime channel; Node before 22 has no WebSocket for it to find.
class NoWebSocket {
  constructor() {
    throw new Error('realtime is not used');
  }
}

export function cloudClient(cloud: CloudService): SupabaseClient {
  const store = new Map<string, string>();
  return createClient(cloud.url, cloud.key, {
    realtime: { transport: NoWebSocket as unknown as typeof WebSocket },
    auth: {
      flowType: 'pkce',
      autoRefreshToken: false,
      persistSession: true,
      detectSessionInUrl: false,
      storage: {
        getItem: (key) => store.get(key) ?? null,
        setItem: (key, value) => void store.set(key, value),
        removeItem: (key) => void store.delete(key),
      },
    },
  });
}

/** A client signed in with a password; answers the client and the account id. */
export async function signedIn(cloud: CloudService, email: string, password = 'password123') {
  const client = cloudClient(cloud);
  const { data, error } = await client.auth.signInWithPassword({ email, password });
  if (error || !data.user) throw new Error(`sign-in of ${email} failed: ${error?.message}`);
  return { client, userId: data.user.id, session: data.session };
}

export function jwtClaims(token: string): Record<string, unknown> {
  return JSON.parse(Buffer.from(token.split('.')[1], 'base64url').toString('utf8')) as Record<string, unknown>;
}
