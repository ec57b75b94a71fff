// The active local profile as every window reads it; UserProvider fills it.
import { createContext, useContext } from 'react';
import type { UserProfile } from './profileLoad';

export interface UserContextValue {
  currentUser: UserProfile | null;
  loading: boolean;
  error: string | null;
  setCurrentUser: (u: UserProfile | null) => void;
  refreshUser: (expected?: string | null) => Promise<void>;
  createUser: (data: Record<string, unknown>) => Promise<UserProfile>;
  updateUserData: (id: string, patch: Record<string, unknown>) => Promise<UserProfile>;
  markOnboardingComplete: (id: string, step: string) => Promise<UserProfile>;
}

export const UserContext = createContext<UserContextValue | null>(null);

export function useUser(): UserContextValue {
  const ctx = useContext(UserContext);
  if (!ctx) throw new Error('useUser must be used within a UserProvider');
  return ctx;
}
