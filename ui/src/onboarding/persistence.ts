// The onboarding commands of the backend, called only inside the desktop shell.
import { invoke, isInsideShell, type OnboardingProgress } from '../kit/shell';

export type { OnboardingProgress, OnboardingResponse } from '../kit/shell';

export async function saveOnboardingResponse(questionKey: string, value: unknown): Promise<void> {
  if (isInsideShell()) await invoke('save_onboarding_response', { questionKey, value });
}

export async function saveOnboardingProgress(currentScreen: string): Promise<void> {
  if (isInsideShell()) await invoke('save_onboarding_progress', { currentScreen });
}

export async function loadOnboardingProgress(): Promise<OnboardingProgress | null> {
  if (!isInsideShell()) return null;
  return invoke('load_onboarding_progress');
}

export async function markOnboardingComplete(): Promise<void> {
  if (isInsideShell()) await invoke('mark_onboarding_complete');
}

export async function resetOnboardingProgress(): Promise<void> {
  if (isInsideShell()) await invoke('reset_onboarding_progress');
}

export async function hasPrivacyConsent(version: string): Promise<unknown> {
  if (!isInsideShell()) return true;
  return invoke('has_privacy_consent', { version });
}

export async function savePrivacyConsent(version: string, textHash: string): Promise<void> {
  if (isInsideShell()) await invoke('save_privacy_consent', { version, textHash });
}

export const onboardingPersistence = {
  saveOnboardingResponse,
  saveOnboardingProgress,
  loadOnboardingProgress,
  markOnboardingComplete,
  resetOnboardingProgress,
  hasPrivacyConsent,
  savePrivacyConsent,
};
