// Where a saved onboarding journey resumes, with and without a session.
import { isAccountScreen, normalizeScreenId, replacementScreen } from '../onboarding/screenCatalogue';
import type { OnboardingProgress, OnboardingResponse } from '../cloud/launchGates';
import { progressResponses } from '../cloud/launchGates';

const hasAnswer = (responses: OnboardingResponse[], key: string) => responses.some((r) => r.question_key === key);

export const hasSalaryAnswer = (responses: OnboardingResponse[]) => hasAnswer(responses, 'salary-6-1');

/** The `accountType` of the "profile-2-1" answer (JSON text or object), or null. */
export function accountTypeFromResponses(responses: OnboardingResponse[]): string | null {
  const answer = responses.find((r) => r.question_key === 'profile-2-1');
  if (!answer) return null;
  let value = answer.response_value ?? answer.value;
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch {
      return null;
    }
  }
  const type = value && typeof value === 'object' ? (value as Record<string, unknown>).accountType : undefined;
  return typeof type === 'string' && type !== '' ? type : null;
}

function mapped(screenId: string | null | undefined): string | null {
  const normal = normalizeScreenId(screenId);
  return normal === null ? null : normalizeScreenId(replacementScreen(normal));
}

function skipToExperience(screen: string | null, responses: OnboardingResponse[]): string | null {
  if ((screen === 'account-type-2-1a' || screen === 'team-setup-2-1b') && !hasAnswer(responses, 'tracking-exp-2-2')) {
    return 'tracking-exp-2-2';
  }
  return screen;
}

const finalRule = (screen: string | null) =>
  screen && screen !== 'tracking' && !isAccountScreen(screen) ? screen : 'profile-2-1';

/** The onboarding screen for a signed-in user: never an account screen, never "tracking". */
export function resumeOnboardingScreen(
  savedScreenId: string | null | undefined,
  responses: OnboardingResponse[],
  accountType: string | null,
): string {
  let screen = skipToExperience(mapped(savedScreenId), responses);
  if (screen === 'cloud-account-0-1' && hasSalaryAnswer(responses) && accountType && accountType !== 'solo') {
    screen = 'team-setup-2-1b';
  }
  return finalRule(screen);
}

/** The same for a user without a session: an account screen after the salary answer leads to the account step. */
export function resumeSignedOutScreen(savedScreenId: string | null | undefined, responses: OnboardingResponse[]): string {
  const screen = skipToExperience(mapped(savedScreenId), responses);
  if (isAccountScreen(screen) && hasSalaryAnswer(responses)) return 'cloud-account-0-1';
  return finalRule(screen);
}

/** Resumes from the saved progress; a failing read gives the welcome screen. */
export async function resumeFromSavedProgress(
  loadProgress: () => Promise<OnboardingProgress | null>,
  onError: (err: unknown) => void,
): Promise<string> {
  try {
    const progress = await loadProgress();
    const responses = progressResponses(progress);
    return resumeOnboardingScreen(progress?.current_screen, responses, accountTypeFromResponses(responses));
  } catch (err) {
    onError(err);
    return 'hook-0-0';
  }
}
