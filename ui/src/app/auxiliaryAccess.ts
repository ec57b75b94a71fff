// Whether the widget and dashboard windows may open: only for a profile that
// is linked and onboarded (or whose saved onboarding is complete).
import { useEffect, useState } from 'react';
import { invoke } from '../kit/shell';
import type { AuthContextValue } from '../cloud/authContext';
import type { UserProfile } from '../user/UserProvider';

export type AuxiliaryAccess = 'checking' | 'allowed' | 'denied';

const short = (id: unknown) => String(id ?? '').slice(0, 8);

export interface AccessInput {
  authLoading: boolean;
  session: AuthContextValue['session'];
  sessionStatus: AuthContextValue['sessionStatus'];
  userLoading: boolean;
  currentUser: UserProfile | null;
}

/** The access that follows from identity alone; "verify" means ask the saved onboarding. */
export interface IdentityDecision {
  access: AuxiliaryAccess | 'verify';
  log?: [string, ...unknown[]];
}

export function accessFromIdentity(input: AccessInput): IdentityDecision {
  const { currentUser, session } = input;
  const linked = currentUser?.auth_user_id;
  if (linked && Boolean(currentUser?.onboarding_completed) && (!session || session.user.id === linked)) {
    const detail = { account: short(linked), profile: short(currentUser?.id), sessionRestored: input.sessionStatus === 'restored' };
    return { access: 'allowed', log: ['[APP] Auxiliary window access allowed from active local profile', detail] };
  }
  if (input.authLoading || input.userLoading) {
    return { access: 'checking', log: ['[APP] Auxiliary window access waiting: identity state restoring'] };
  }
  if (session && !session.user.email_confirmed_at) {
    return { access: 'denied', log: ['[APP] Auxiliary window access denied: no restored Supabase session or linked local profile'] };
  }
  return { access: 'verify' };
}

export async function accessFromOnboarding(): Promise<AuxiliaryAccess> {
  try {
    const progress = await invoke('load_onboarding_progress');
    console.info('[APP] Auxiliary window access verified from onboarding progress');
    return progress?.completed && progress.responses.length > 0 ? 'allowed' : 'denied';
  } catch (err) {
    console.warn('[APP] Failed to verify auxiliary window access:', err);
    return 'denied';
  }
}

export function useAuxiliaryAccess(enabled: boolean, input: AccessInput): AuxiliaryAccess {
  const decision: IdentityDecision = enabled ? accessFromIdentity(input) : { access: 'allowed' };
  const fromIdentity = decision.access;
  const [verified, setVerified] = useState<AuxiliaryAccess>('checking');
  const logLine = decision.log?.[0];
  useEffect(() => {
    if (decision.log) console.info(...decision.log);
    // Logged once per change of decision (its first line), not on every render.
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the log's details are a new array every render
  }, [logLine]);
  useEffect(() => {
    if (fromIdentity !== 'verify') return;
    let cancelled = false;
    setVerified('checking');
    // accessFromOnboarding answers "denied" on any failure; it never rejects.
    void accessFromOnboarding().then((access) => !cancelled && setVerified(access));
    return () => {
      cancelled = true;
    };
  }, [fromIdentity]);
  return fromIdentity === 'verify' ? verified : fromIdentity;
}
