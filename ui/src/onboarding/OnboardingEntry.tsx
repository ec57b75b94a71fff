// Where the launch gates open onboarding: the journey of the signed-in account
// (a new journey for every account), and what completing it hands on.
import { useCallback } from 'react';
import { useAuth } from '../cloud/authContext';
import { upsertCloudProfile } from '../cloud/cloudProfile';
import { useUser } from '../user/UserProvider';
import type { CompletionResult } from './journey/journeyAdapter';
import { OnboardingFlow } from './OnboardingFlow';
import { useOnboardingData } from './OnboardingDataProvider';

export function OnboardingEntry({ onDone }: { onDone: () => void }) {
  const auth = useAuth();
  const { refreshUser } = useUser();
  const older = useOnboardingData();
  const user = auth.session?.user ?? null;

  const onComplete = useCallback(
    (result: CompletionResult) => {
      if (user) {
        // The cloud copy is written in the background; a failure is logged there.
        void upsertCloudProfile({
          authUserId: user.id,
          email: user.email ?? null,
          displayName: result.displayName,
          onboardingCompleted: true,
          onboardingData: { ...older.getFullData(), accountType: result.accountType, v4: result.answers },
        });
      }
      // Completion should also force a sync push; that waits for the sync engine's "sync now" request.
      void refreshUser(user?.id).finally(onDone);
    },
    [user, older, refreshUser, onDone],
  );

  return <OnboardingFlow key={user?.id ?? 'signed-out'} onComplete={onComplete} onSignOut={auth.signOut} />;
}
