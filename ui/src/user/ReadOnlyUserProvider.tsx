// The profile of a page that only shows data (the recap's timeline frame): a
// fixed one, never loaded or written. It stands apart from UserProvider so that
// such a page loads no part of the cloud account.
import { useMemo, type ReactNode } from 'react';
import type { UserProfile } from '../kit/data/profileLoad';
import { UserContext, type UserContextValue } from '../kit/data/userContext';

const READ_ONLY = () => Promise.reject(new Error('The onboarding timeline is read-only.'));

/** A fixed profile for a page that only shows data (the recap's timeline frame): it never loads or writes. */
export function ReadOnlyUserProvider({ user, children }: { user: UserProfile; children: ReactNode }) {
  const value = useMemo<UserContextValue>(() => ({
    currentUser: user, loading: false, error: null, setCurrentUser: () => undefined, refreshUser: async () => undefined,
    createUser: READ_ONLY, updateUserData: READ_ONLY, markOnboardingComplete: READ_ONLY,
  }), [user]);
  return <UserContext.Provider value={value}>{children}</UserContext.Provider>;
}
