// Stand-in for the user subsystem's UserProvider: it reads the active local
// profile inside the shell and writes partial updates. The user profiles issue
// replaces this file with the real provider.
import { createContext, useCallback, useContext, useEffect, useMemo, useState, type ReactNode } from 'react';
import { invoke, isInsideShell } from '../shell';
import { broadcastDataChanged } from '../services/dataChanged';
import { adoptProfileTheme } from '../services/theme';
import { setTelemetryConsent } from '../services/telemetry';

export type UserProfile = Record<string, unknown> & {
  id: string;
  auth_user_id?: string | null;
  onboarding_completed?: boolean | number | null;
  theme?: string | null;
};

export interface UserContextValue {
  currentUser: UserProfile | null;
  loading: boolean;
  error: string | null;
  refreshUser: (authUserId?: string) => Promise<void>;
  updateUserData: (id: string, fields: Record<string, unknown>) => Promise<void>;
}

const UserContext = createContext<UserContextValue | null>(null);

export function UserProvider({ children }: { children: ReactNode }) {
  const inShell = isInsideShell();
  const [currentUser, setCurrentUser] = useState<UserProfile | null>(null);
  const [loading, setLoading] = useState(inShell);
  const [error, setError] = useState<string | null>(null);

  const refreshUser = useCallback(async () => {
    if (!isInsideShell()) return;
    try {
      setCurrentUser((await invoke<UserProfile | null>('get_current_user')) ?? null);
      setError(null);
    } catch (err) {
      setError(err instanceof Error ? err.message : String(err));
    } finally {
      setLoading(false);
    }
  }, []);

  const updateUserData = useCallback(async (id: string, fields: Record<string, unknown>) => {
    const updated = await invoke<UserProfile>('update_user', { id, request: fields });
    if (updated) setCurrentUser(updated);
    broadcastDataChanged('profile');
  }, []);

  useEffect(() => {
    void refreshUser();
  }, [refreshUser]);

  const theme = currentUser?.theme;
  useEffect(() => {
    if (theme) adoptProfileTheme(theme);
  }, [theme]);

  useEffect(() => {
    if (!currentUser) return;
    setTelemetryConsent({
      crashReporting: currentUser.crash_reporting == null ? true : Boolean(currentUser.crash_reporting),
      anonymousUsage: currentUser.anonymous_usage == null ? false : Boolean(currentUser.anonymous_usage),
    });
  }, [currentUser]);

  const value = useMemo(() => ({ currentUser, loading, error, refreshUser, updateUserData }), [currentUser, loading, error, refreshUser, updateUserData]);
  return <UserContext.Provider value={value}>{children}</UserContext.Provider>;
}

export function useUser(): UserContextValue {
  const ctx = useContext(UserContext);
  if (!ctx) throw new Error('useUser must be used within a UserProvider');
  return ctx;
}
