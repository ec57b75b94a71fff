// The tracker window's temporary onboarding shortcuts, built in only when the
// build-time switch VITE_ONBOARDING_SHORTCUTS is "1" (never in a release build).
import { useRef, useState } from 'react';
import { useAuth } from '../../cloud/authContext';
import { upsertCloudProfile } from '../../cloud/cloudProfile';
import { localData } from '../../kit/data/localData';
import { useOnboardingData } from '../OnboardingDataProvider';
import { markOnboardingComplete, resetOnboardingProgress, saveOnboardingResponse } from '../persistence';
import { requestSyncPush } from '../../sync';
import { useTimeTracking } from '../../tracker/trackingContext';
import { useUser } from '../../user/UserProvider';
import { completeRandomOnboarding, RANDOM_ONBOARDING_FAILED } from './completeRandomOnboarding';

export const ONBOARDING_SHORTCUTS = import.meta.env.VITE_ONBOARDING_SHORTCUTS === '1';

export function OnboardingShortcuts({ onDone }: { onDone: () => void }) {
  const auth = useAuth();
  const older = useOnboardingData();
  const tracking = useTimeTracking();
  const { currentUser, updateUserData, markOnboardingComplete: markProfileComplete } = useUser();
  const [hidden, setHidden] = useState(false);
  const [running, setRunning] = useState(false);
  const [failed, setFailed] = useState(false);
  // The routine reads the providers as they are when each step runs.
  const live = useRef({ tracking, currentUser });
  live.current = { tracking, currentUser };
  if (hidden) return null;

  const run = async () => {
    setRunning(true);
    setFailed(false);
    const user = auth.session?.user ?? null;
    try {
      await completeRandomOnboarding({
        clearAnswers: older.clearData,
        resetProgress: resetOnboardingProgress,
        saveResponse: saveOnboardingResponse,
        loadAnswers: (responses) => older.hydrateFromResponses(responses),
        markComplete: async () => {
          await markOnboardingComplete();
          const id = live.current.currentUser?.id;
          if (id) await markProfileComplete(id, 'tracking');
        },
        projects: () => live.current.tracking.projects,
        createProject: (p) => localData.createProject(p),
        addProject: (p) => live.current.tracking.addProject(p),
        setActiveProject: (p) => live.current.tracking.setActiveProject(p),
        isTracking: () => live.current.tracking.isTracking,
        profile: () => live.current.currentUser as unknown as Record<string, unknown> | null,
        updateProfile: async (patch) => {
          const id = live.current.currentUser?.id;
          if (id) await updateUserData(id, patch);
        },
        account: user ? { id: user.id, email: user.email ?? null } : null,
        writeCloudProfile: (r) => upsertCloudProfile({ ...r, onboardingData: { ...r.onboardingData } }),
        requestPush: requestSyncPush,
        toTracking: onDone,
      });
    } catch (err) {
      console.error('[APP] Random onboarding completion failed:', err);
      setFailed(true);
      setRunning(false);
    }
  };
  return (
    <div className="dev-row" role="group" aria-label="Onboarding shortcuts">
      <button type="button" disabled={running} onClick={() => setHidden(true)}>
        Continue to onboarding
      </button>
      <button type="button" disabled={running} onClick={onDone}>
        Continue to dashboard
      </button>
      <button type="button" disabled={running} onClick={() => void run()}>
        {running ? 'Completing...' : 'Complete random onboarding'}
      </button>
      {failed && <p role="alert">{RANDOM_ONBOARDING_FAILED}</p>}
    </div>
  );
}
