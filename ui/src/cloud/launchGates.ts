// Where the tracker window goes at launch and after a sign-in: pure decisions
// over what the session, the local onboarding progress and the device know.
export type SessionStatus = 'none' | 'restored' | 'offline' | 'revoked';
export type LaunchGate = 'hook' | 'login' | 'verify' | 'onboarding' | 'tracking' | 'reconsent' | 'connect-required';

export interface LaunchGateInput {
  sessionStatus: SessionStatus;
  emailVerified: boolean;
  onboardingCompleted: boolean;
  firstLaunch: boolean;
  deviceHasLinkedAccount: boolean;
  consentCurrent: boolean;
}

/**
 * A device that was linked before keeps working offline with its local data;
 * a device that never linked needs one connection to confirm the account.
 */
export function resolveLaunchGate(i: LaunchGateInput): LaunchGate {
  const trackingOr = () => (i.consentCurrent ? 'tracking' : 'reconsent');
  if (i.sessionStatus === 'offline') {
    return i.deviceHasLinkedAccount && i.onboardingCompleted ? trackingOr() : 'connect-required';
  }
  if (i.sessionStatus === 'none' || i.sessionStatus === 'revoked') {
    if (i.sessionStatus === 'revoked' || i.deviceHasLinkedAccount || i.onboardingCompleted) return 'login';
    return i.firstLaunch ? 'hook' : 'login';
  }
  if (!i.emailVerified) return 'verify';
  if (!i.onboardingCompleted) return 'onboarding';
  return trackingOr();
}

export type SyncGateMode = 'skip' | 'background' | 'blocking';

export function syncGateMode(i: {
  gatesEnabled: boolean;
  hasAuthSession: boolean;
  emailVerified: boolean;
  localOnboardingComplete: boolean;
}): SyncGateMode {
  if (!i.gatesEnabled || !i.hasAuthSession) return 'skip';
  return i.emailVerified && i.localOnboardingComplete ? 'background' : 'blocking';
}

export type IdentityReadiness = 'waiting' | 'ready' | 'auth-recovery';

export function identityReadiness(i: {
  hasAuthSession: boolean;
  userLoading: boolean;
  hasCurrentUser: boolean;
  localProfileMatchesAuth: boolean;
  userError: unknown;
}): IdentityReadiness {
  if (!i.hasAuthSession) return 'ready';
  if (i.userLoading) return 'waiting';
  if (!i.userError && i.hasCurrentUser && i.localProfileMatchesAuth) return 'ready';
  return 'auth-recovery';
}

// --- onboarding progress as the gates read it -----------------------------------

export interface OnboardingResponse {
  question_key: string;
  response_value?: unknown;
  value?: unknown;
}

export interface OnboardingProgress {
  current_screen?: string | null;
  completed?: boolean | number | null;
  responses?: OnboardingResponse[] | null;
}

export function progressResponses(p: OnboardingProgress | null | undefined): OnboardingResponse[] {
  return Array.isArray(p?.responses) ? p.responses : [];
}

/** Completed and holding at least one answer. */
export function onboardingComplete(p: OnboardingProgress | null | undefined): boolean {
  return Boolean(p?.completed) && progressResponses(p).length > 0;
}

/** No current screen, not completed, no answers. */
export function isFirstLaunch(p: OnboardingProgress | null | undefined): boolean {
  return !p?.current_screen && !p?.completed && progressResponses(p).length === 0;
}
