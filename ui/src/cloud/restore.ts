// Restoring the stored session at start-up. Only a refusal of the refresh by
// the service counts as "revoked" (and forgets the stored token); every other
// failure is "offline" and keeps it for a later try. The first request that
// gets no answer at all is such a failure: the library's own retries of the
// refresh are not waited for.
import type { SupabaseClient } from '@supabase/supabase-js';
import { classifyRefreshFailure } from './authErrors';
import type { SessionStatus } from './launchGates';
import { withTimeout } from './race';

export const REFRESH_RACE_MS = 8000;

export interface RestoreDeps {
  configured: boolean;
  client: Pick<SupabaseClient, 'auth'>;
  loadRefreshToken: () => Promise<string | null>;
  clearRefreshToken: () => Promise<void>;
  /** The next failure to reach the backend (`nextUnreachable`); without it only the refresh's own answer counts. */
  nextUnreachable?: () => { failed: Promise<never>; cancel: () => void };
}

export async function restoreSessionFromKeychain(deps: RestoreDeps): Promise<SessionStatus> {
  if (!deps.configured) return 'none';
  const token = await deps.loadRefreshToken();
  if (!token) return 'none';
  const refused = async (error: unknown): Promise<SessionStatus> => {
    const status = classifyRefreshFailure(error);
    if (status === 'revoked') await deps.clearRefreshToken();
    return status;
  };
  const unreachable = deps.nextUnreachable?.();
  try {
    const refresh = withTimeout(deps.client.auth.refreshSession({ refresh_token: token }), REFRESH_RACE_MS, `session refresh timeout after ${REFRESH_RACE_MS}ms`);
    const { data, error } = await (unreachable ? Promise.race([refresh, unreachable.failed]) : refresh);
    if (error) return await refused(error);
    return data.session ? 'restored' : 'none';
  } catch (err) {
    return await refused(err);
  } finally {
    unreachable?.cancel();
  }
}
