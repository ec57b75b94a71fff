// Every new session is linked to a local identity before it is published;
// a failed link signs the device out locally first.
import type { Session, User } from '@supabase/supabase-js';
import { invoke } from '../kit/shell';
import { errorMessage } from '../kit/services/errorMessage';

export const IDENTITY_LINKED_EVENT = 'vantory:identity-linked';
export const SWITCH_BLOCKED_SENTENCE = 'Stop the current tracking session before switching accounts.';
export const LINK_FAILED_SENTENCE = 'Could not activate local data for this account. Please try again.';

const text = (v: unknown) => (typeof v === 'string' && v.trim() !== '' ? v.trim() : null);

/** The display name sent with the link: metadata first ("local user" never), else the e-mail's local part. */
export function linkDisplayName(user: Pick<User, 'email' | 'user_metadata'>): string | null {
  const meta = (user.user_metadata ?? {}) as Record<string, unknown>;
  for (const key of ['display_name', 'full_name', 'name']) {
    const name = text(meta[key]);
    if (name && name.toLowerCase() !== 'local user') return name;
  }
  return text(user.email?.split('@')[0]);
}

export function linkAvatarUrl(user: Pick<User, 'user_metadata'>): string | null {
  const meta = (user.user_metadata ?? {}) as Record<string, unknown>;
  return text(meta.avatar_url) ?? text(meta.picture);
}

/** Null on success, else the sentence to show. */
export async function linkAfterAuth(session: Session | null, teardown: () => Promise<void>): Promise<string | null> {
  const user = session?.user;
  if (!user) return null;
  console.info('[AUTH] linkAfterAuth: invoking link_auth_user', { account: user.id.slice(0, 8), hasEmail: Boolean(user.email) });
  try {
    await invoke('link_auth_user', {
      authUserId: user.id,
      email: user.email ?? null,
      displayName: linkDisplayName(user),
      avatarUrl: linkAvatarUrl(user),
    });
  } catch (err) {
    await teardown();
    const message = errorMessage(err);
    if (message.includes('identity/switch-blocked-active-session')) return SWITCH_BLOCKED_SENTENCE;
    console.error('[AUTH] link_auth_user failed:', err);
    return LINK_FAILED_SENTENCE;
  }
  console.info('[AUTH] linkAfterAuth: link_auth_user completed');
  window.dispatchEvent(new CustomEvent(IDENTITY_LINKED_EVENT, { detail: { authUserId: user.id } }));
  return null;
}
