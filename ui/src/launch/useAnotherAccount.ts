// "Use another account" from onboarding or re-consent: the running entry is
// stopped and saved first, then the session goes, then the sign-in screen.
import { useCallback, useRef } from 'react';
import { useAuth } from '../cloud/authContext';
import { getTimeTracker } from '../tracker/trackerEngine';
import { useSteadyTracking } from '../tracker/trackingContext';

export const ANOTHER_ACCOUNT_REASON = 'onboarding: use another account';

export interface AnotherAccountSteps {
  isTracking: () => boolean;
  waitForMutation: () => Promise<void>;
  stopTracking: () => Promise<unknown>;
  signOut: () => Promise<unknown>;
  /** The sign-in screen, with the answers, re-consent and e-mail of the old account cleared. */
  toSignIn: () => void;
}

/** Stops, then signs out, then shows the sign-in screen; a failed sign-out leaves the user where they were. */
export async function anotherAccountTeardown(s: AnotherAccountSteps): Promise<boolean> {
  await s.waitForMutation();
  if (s.isTracking()) {
    console.warn(`[AUTH] ${ANOTHER_ACCOUNT_REASON}: stopping active tracking session before auth teardown`);
    await s.stopTracking().catch((err) => console.error('[AUTH] Failed to stop tracking before sign-out:', err));
  }
  try {
    await s.signOut();
  } catch (err) {
    console.error('[AUTH] Sign out from onboarding failed:', err);
    return false;
  }
  s.toSignIn();
  return true;
}

export function useAnotherAccount(toSignIn: () => void): () => Promise<boolean> {
  const auth = useAuth();
  const tracking = useSteadyTracking();
  const live = useRef(tracking);
  live.current = tracking;
  // One teardown at a time: a second press joins the first.
  const running = useRef<Promise<boolean> | null>(null);
  return useCallback(() => {
    running.current ??= anotherAccountTeardown({
      // The onboarding lesson tracks through the engine itself.
      isTracking: () => live.current.isTracking || getTimeTracker().isTracking(),
      waitForMutation: () => live.current.waitForMutation(),
      stopTracking: () => live.current.stopTracking(),
      signOut: () => auth.signOut(),
      toSignIn,
    }).finally(() => {
      running.current = null;
    });
    return running.current;
  }, [auth, toSignIn]);
}
