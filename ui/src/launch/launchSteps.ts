// The window root's cloud steps at launch and after a sign-in, over the
// backend's commands; the screens they lead to are chosen by the launch gates.
import type { Session } from '@supabase/supabase-js';
import { invoke } from '../kit/shell';
import { hasCurrentPrivacyConsent } from '../onboarding/privacyConsent';
import { readCloudProfile } from '../cloud/cloudProfile';
import {
  isFirstLaunch,
  onboardingComplete,
  progressResponses,
  resolveLaunchGate,
  syncGateMode,
  type SyncGateMode,
  type LaunchGate,
  type OnboardingProgress,
  type OnboardingResponse,
  type SessionStatus,
} from '../cloud/launchGates';
import { accountTypeFromResponses, resumeFromSavedProgress, resumeOnboardingScreen, resumeSignedOutScreen } from './resumeRules';

export const CONSENT_POLICY_VERSION = '2026-10-01-v4';

export const loadProgress = (): Promise<OnboardingProgress | null> => invoke('load_onboarding_progress');

async function validProgress(warn: string): Promise<OnboardingProgress | null> {
  const progress = await loadProgress();
  if (progress?.completed && progressResponses(progress).length === 0) {
    console.warn(warn);
    await invoke('reset_onboarding_progress').catch(() => {});
    return null;
  }
  return progress;
}

// Only an answer of exactly true is consent; a read that fails twice asks again.
const consentCurrent = () => hasCurrentPrivacyConsent();

export interface LaunchDecision {
  gate: LaunchGate;
  /** The screen to show: "tracking", an account screen or an onboarding screen. */
  screen: string;
  reconsent: boolean;
  /** The saved answers (none after an invalid completion was reset): the journey's form starts from them. */
  responses: OnboardingResponse[];
}

function screenFor(gate: LaunchGate, progress: OnboardingProgress | null, signedIn: boolean): string {
  const responses = progressResponses(progress);
  switch (gate) {
    case 'hook':
      return 'hook-0-0';
    case 'login':
      return 'authentication-0-0';
    case 'verify':
      return 'cloud-account-0-1';
    case 'onboarding':
      return signedIn
        ? resumeOnboardingScreen(progress?.current_screen, responses, accountTypeFromResponses(responses))
        : resumeSignedOutScreen(progress?.current_screen, responses);
    default:
      return 'tracking';
  }
}

/** Whether the account's rows are restored before the first screen ("blocking") or on the tracker ("background"). */
export async function restoreModeFor(session: Session | null): Promise<SyncGateMode> {
  const progress = await loadProgress().catch(() => null);
  return syncGateMode({
    gatesEnabled: true,
    hasAuthSession: Boolean(session?.user),
    emailVerified: Boolean(session?.user.email_confirmed_at),
    localOnboardingComplete: onboardingComplete(progress),
  });
}

/** Start-up routing once the session restore has finished. */
export async function decideLaunch(sessionStatus: SessionStatus, session: Session | null): Promise<LaunchDecision> {
  const progress = await validProgress('[APP] Ignoring invalid local onboarding completion without saved responses.').catch(() => null);
  const [linked, consent] = await Promise.all([
    invoke('device_has_linked_account').then(Boolean, () => false),
    consentCurrent(),
  ]);
  const gate = resolveLaunchGate({
    sessionStatus,
    emailVerified: Boolean(session?.user.email_confirmed_at),
    onboardingCompleted: onboardingComplete(progress),
    firstLaunch: isFirstLaunch(progress),
    deviceHasLinkedAccount: linked,
    consentCurrent: consent,
  });
  return { gate, screen: screenFor(gate, progress, Boolean(session)), reconsent: gate === 'reconsent', responses: progressResponses(progress) };
}

/** Where a fresh sign-in leads: the tracker, or onboarding where it was left. */
export async function routeAfterSignIn(session: Session | null): Promise<{ screen: string; reconsent: boolean }> {
  console.info('[AUTH] handleAuthenticated: post-login routing started');
  try {
    const progress = await validProgress('[AUTH] Ignoring invalid local onboarding completion without saved responses.');
    if (onboardingComplete(progress)) {
      console.info('[AUTH] handleAuthenticated → tracking (local onboarding complete)');
      return { screen: 'tracking', reconsent: !(await consentCurrent()) };
    }
    console.info('[AUTH] handleAuthenticated: session user', session?.user ? 'present' : 'MISSING');
    const cloud = session?.user ? await readCloudProfile(session.user.id) : null;
    if (cloud?.completed) {
      await Promise.all(
        Object.entries(cloud.onboardingData).map(([questionKey, value]) => invoke('save_onboarding_response', { questionKey, value })),
      );
      await invoke('mark_onboarding_complete');
      console.info('[AUTH] handleAuthenticated → tracking (cloud onboarding complete)');
      return { screen: 'tracking', reconsent: !(await consentCurrent()) };
    }
    console.info('[AUTH] handleAuthenticated → onboarding');
    const responses = progressResponses(progress);
    return { screen: resumeOnboardingScreen(progress?.current_screen, responses, accountTypeFromResponses(responses)), reconsent: false };
  } catch (err) {
    console.error('[APP] Post-auth routing failed — resuming from saved progress:', err);
    const screen = await resumeFromSavedProgress(loadProgress, (e) => console.error('[APP] Resume lookup also failed — starting at the hook:', e));
    return { screen, reconsent: false };
  }
}

/** The answers saved on this device now (none when they cannot be read). */
export async function savedResponses(): Promise<OnboardingResponse[]> {
  return progressResponses(await loadProgress().catch(() => null));
}

export async function saveProgressScreen(screen: string): Promise<void> {
  if (screen === 'tracking') return;
  await invoke('save_onboarding_progress', { currentScreen: screen }).catch((err) =>
    console.error('[APP] Failed to save onboarding progress:', screen, err),
  );
}
