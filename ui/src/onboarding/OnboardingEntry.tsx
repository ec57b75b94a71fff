// Where the launch gates open onboarding: the journey of the signed-in account
// (a new journey for every account), and what completing it hands on.
import { useCallback } from 'react';
import { useAuth } from '../cloud/authContext';
import { upsertCloudProfile } from '../cloud/cloudProfile';
import { requestSyncPush } from '../sync';
import { useUser } from '../user/UserProvider';
import type { CompletionResult } from './journey/journeyAdapter';
import { OnboardingFlow } from './OnboardingFlow';
import { ONBOARDING_SHORTCUTS, OnboardingShortcuts } from './shortcuts/OnboardingShortcuts';
import { useOnboardingData } from './OnboardingDataProvider';
import { sendCompletionToCloud } from './cloudCompletion';

export function OnboardingEntry({ onDone, onSignOut }: { onDone: () => void; onSignOut?: () => Promise<void> }) {
  const auth = useAuth();
  const { refreshUser } = useUser();
  const older = useOnboardingData();
  const user = auth.session?.user ?? null;

  const onComplete = useCallback(
    (result: CompletionResult) => {
      if (user) {
        // What the journey stored goes up now, then the cloud profile; the order keeps the choices made here.
        void sendCompletionToCloud({
          push: () => requestSyncPush('onboarding-complete'),
          writeCloudProfile: () =>
            upsertCloudProfile({
              authUserId: user.id,
              email: user.email ?? null,
              displayName: result.displayName,
              onboardingCompleted: true,
              onboardingData: { ...older.getFullData(), accountType: result.accountType, v4: result.answers },
            }),
          warn: (message, err) => console.warn(message, err),
        });
      }
      void refreshUser(user?.id).finally(onDone);
    },
    [user, older, refreshUser, onDone],
  );

  return (
    <>
      {ONBOARDING_SHORTCUTS && <OnboardingShortcuts onDone={onDone} />}
      <OnboardingFlow key={user?.id ?? 'signed-out'} onComplete={onComplete} onSignOut={onSignOut ?? auth.signOut} />
    </>
  );
}
