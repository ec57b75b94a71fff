// Reading and recording the user's agreement to the current notice.
//
// Only an answer of exactly `false` asks again. A read that fails counts as
// agreement: a damaged record must never lock the user out of the app.
import { hasPrivacyConsent, savePrivacyConsent } from '../persistence';
import { CONSENT_TEXT_DIGEST, PRIVACY_POLICY_VERSION } from './privacyNotice';

export async function hasCurrentPrivacyConsent(read: (version: string) => Promise<unknown> = hasPrivacyConsent): Promise<boolean> {
  try {
    return (await read(PRIVACY_POLICY_VERSION)) !== false;
  } catch (err) {
    console.error('[CONSENT] Could not read the consent record; not asking again:', err);
    return true;
  }
}

export const recordPrivacyConsent = (): Promise<void> => savePrivacyConsent(PRIVACY_POLICY_VERSION, CONSENT_TEXT_DIGEST);

export const RECONSENT_COPY = {
  title: 'We’ve updated our',
  emphasis: 'privacy notice.',
  subtitle:
    'It now says plainly what Vantory records and what syncs to your account, and comes with new Terms and a new Privacy Policy. Agree to keep using Vantory.',
  next: 'Agree and continue',
  retry: 'Try again',
  needsAgreement: 'Tick the box to agree, or sign out.',
  saveFailed: 'Couldn’t save your agreement. Try again.',
  signOut: 'Sign out',
} as const;

export type ReconsentResult = { ok: true } | { ok: false; reason: 'needs-agreement' | 'save-failed'; message: string };

export async function submitReconsent(agreed: boolean, record: () => Promise<void> = recordPrivacyConsent): Promise<ReconsentResult> {
  if (!agreed) return { ok: false, reason: 'needs-agreement', message: RECONSENT_COPY.needsAgreement };
  try {
    await record();
    return { ok: true };
  } catch (err) {
    console.error('[CONSENT] Could not record the agreement:', err);
    return { ok: false, reason: 'save-failed', message: RECONSENT_COPY.saveFailed };
  }
}
