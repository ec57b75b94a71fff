// Whether a fresh sign-in is a new or a returning user, and the runner that
// keeps the setup screen up for its minimum time.
import type { User } from '@supabase/supabase-js';
import { firstNameFromAccount } from '../onboarding/firstNameFromAccount';
import type { SignInMethod } from './screens/signInForm';
import { sleep } from '../cloud/race';

export const SETUP_MINIMUM_MS = 2600;
export const NEW_ACCOUNT_AGE_MS = 600_000;

export interface SetupView {
  kind: 'new' | 'returning';
  name: string;
}

export function accountFirstName(user: Pick<User, 'email' | 'user_metadata'> | null | undefined): string {
  const meta = (user?.user_metadata ?? {}) as Record<string, unknown>;
  return firstNameFromAccount({
    givenName: meta.given_name,
    fullName: meta.full_name ?? meta.name,
    displayName: meta.display_name,
    email: user?.email ?? null,
  });
}

export function setupViewFor(method: SignInMethod, user: Pick<User, 'email' | 'user_metadata' | 'created_at'> | null, now = Date.now()): SetupView {
  const name = accountFirstName(user);
  if (method === 'signup') return { kind: 'new', name };
  if (method === 'signin' || method === 'session') return { kind: 'returning', name };
  const created = Date.parse(user?.created_at ?? '');
  const returning = Number.isFinite(created) && now - created > NEW_ACCOUNT_AGE_MS;
  return { kind: returning ? 'returning' : 'new', name };
}

/** Runs the task beside a sleep of the minimum; a failing task goes to onError and never rejects. */
export async function runWithMinimumDuration(task: () => Promise<unknown>, opts: { minimum?: number; onError?: (err: unknown) => void } = {}) {
  await Promise.all([
    task().catch((err) => opts.onError?.(err)),
    sleep(opts.minimum ?? SETUP_MINIMUM_MS),
  ]);
}
