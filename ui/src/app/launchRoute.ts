// Where the tracker window goes at launch. The launch gates' decisions as the
// tracker window's routing uses them; pure, one table of cases in the tests.

export type LaunchRoute = 'hook' | 'login' | 'verify' | 'onboarding' | 'tracking' | 'reconsent' | 'connect-required';
export type RestoreMode = 'skip' | 'background' | 'blocking';
export type IdentityGate = 'ready' | 'waiting' | 'auth-recovery';

export interface RouteInput {
  sessionStatus: 'none' | 'offline' | 'restored' | 'revoked' | string;
  emailVerified: boolean;
  onboardingCompleted: boolean;
  firstLaunch: boolean;
  deviceHasLinkedAccount: boolean;
  consentCurrent: boolean;
}

const trackingOrReconsent = (consentCurrent: boolean): LaunchRoute => (consentCurrent ? 'tracking' : 'reconsent');

/**
 *   offline           linked and onboarded → tracking (reconsent), else connect-required
 *   none / revoked    revoked, linked or onboarded → login; first launch → hook; else login
 *   signed in         verify → onboarding → tracking (reconsent)
 */
export function launchRoute(i: RouteInput): LaunchRoute {
  if (i.sessionStatus === 'offline') {
    return i.deviceHasLinkedAccount && i.onboardingCompleted ? trackingOrReconsent(i.consentCurrent) : 'connect-required';
  }
  if (i.sessionStatus === 'none' || i.sessionStatus === 'revoked') {
    if (i.sessionStatus === 'revoked' || i.deviceHasLinkedAccount || i.onboardingCompleted) return 'login';
    return i.firstLaunch ? 'hook' : 'login';
  }
  if (!i.emailVerified) return 'verify';
  if (!i.onboardingCompleted) return 'onboarding';
  return trackingOrReconsent(i.consentCurrent);
}

export function restoreMode(i: { gatesEnabled: boolean; hasAuthSession: boolean; emailVerified: boolean; localOnboardingComplete: boolean }): RestoreMode {
  if (!i.gatesEnabled || !i.hasAuthSession) return 'skip';
  return i.emailVerified && i.localOnboardingComplete ? 'background' : 'blocking';
}

export function productIdentityGate(i: { hasAuthSession: boolean; userLoading: boolean; hasCurrentUser: boolean; localProfileMatchesAuth: boolean; userError: string | null }): IdentityGate {
  if (!i.hasAuthSession) return 'ready';
  if (i.userLoading) return 'waiting';
  if (i.userError || !i.hasCurrentUser || !i.localProfileMatchesAuth) return 'auth-recovery';
  return 'ready';
}

export interface OnboardingProgress {
  current_screen: string | null;
  completed: boolean;
  responses: { question_key: string; response_value: unknown; answered_at?: string }[];
}

/** A completion without a single saved answer is not trusted. */
export function validProgress(p: OnboardingProgress | null): { progress: OnboardingProgress | null; invalidCompletion: boolean } {
  if (p && p.completed && p.responses.length === 0) return { progress: null, invalidCompletion: true };
  return { progress: p, invalidCompletion: false };
}

export function isFirstLaunch(p: OnboardingProgress | null): boolean {
  return !p || (!p.completed && !p.current_screen && p.responses.length === 0);
}

export function screenForRoute(route: LaunchRoute, resumeScreen: string): string {
  switch (route) {
    case 'hook':
      return 'hook-0-0';
    case 'login':
    case 'connect-required':
      return 'authentication-0-0';
    case 'verify':
      return 'cloud-account-0-1';
    case 'onboarding':
      return resumeScreen;
    case 'tracking':
    case 'reconsent':
      return 'tracking';
  }
}
