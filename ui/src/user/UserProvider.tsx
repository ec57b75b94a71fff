// The active local profile for every window: loaded for the signed-in account
// with bounded retries, kept fresh across windows, written by partial updates.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useAuth } from '../cloud/authContext';
import { broadcastDataChanged, listenDataChanged } from '../kit/services/dataChanged';
import { setTelemetryConsent } from '../kit/services/telemetry';
import { adoptProfileTheme } from '../kit/services/theme';
import { invoke, isInsideShell } from '../kit/shell';
import { buildUpdateRequest, exposedLoading, loadProfileFor, MISMATCH_TEXT, mismatchRetryDelay, refreshExpectation, type UserProfile } from '../kit/data/profileLoad';
import { cloudClient } from '../cloud/cloudClient';
import { UserContext } from '../kit/data/userContext';
import { errorMessage } from '../kit/services/errorMessage';

export type { UserProfile } from '../kit/data/profileLoad';
export { useUser, type UserContextValue } from '../kit/data/userContext';
export { ReadOnlyUserProvider } from './ReadOnlyUserProvider';

export const UserApi = {
  createUser: (request: Record<string, unknown>) => (invoke('create_user', { request }) as Promise<UserProfile>),
  getUser: (id: string) => (invoke('get_user', { id }) as Promise<UserProfile>),
  getCurrentUser: () => (invoke('get_current_user') as Promise<UserProfile | null>),
  updateUser: (id: string, request: Record<string, unknown>) => (invoke('update_user', { id, request }) as Promise<UserProfile>),
  completeOnboarding: (id: string, step: string) => (invoke('complete_onboarding', { id, step }) as Promise<UserProfile>),
  updateOnboardingStep: (id: string, step: string) => (invoke('update_onboarding_step', { id, step }) as Promise<UserProfile>),
  getAllUsers: () => (invoke('get_all_users') as Promise<UserProfile[]>),
  deleteUser: (id: string) => invoke('delete_user', { id }),
};

const sleep = (ms: number) => new Promise<void>((r) => setTimeout(r, ms));
const CROSS_WINDOW_REFRESH_MS = 250;

/** The signed-in account of the hosted client's current session, or null (none, or unreadable). */
async function clientSessionUserId(): Promise<string | null> {
  try {
    return (await cloudClient.auth.getSession()).data.session?.user.id ?? null;
  } catch {
    return null;
  }
}

export function UserProvider({ children }: { children: ReactNode }) {
  const auth = useAuth();
  const sessionUserId = auth.session?.user.id ?? null;
  const [currentUser, setCurrentUser] = useState<UserProfile | null>(null);
  const [internalLoading, setInternalLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const currentRef = useRef(currentUser);
  currentRef.current = currentUser;
  const mismatchRetries = useRef(0);

  const loadCurrentUser = useCallback(async (expected: string | null) => {
    setInternalLoading(true);
    setError(null);
    setCurrentUser(null);
    if (!isInsideShell()) {
      setInternalLoading(false);
      return;
    }
    const r = await loadProfileFor(UserApi.getCurrentUser, expected, sleep);
    if ('error' in r) {
      console.error('Failed to load current user:', r.error);
      setError(r.error);
      setCurrentUser(null);
    } else {
      setCurrentUser(r.user);
    }
    setInternalLoading(false);
  }, []);

  // Load once sign-in is restored, and on every change of the account.
  useEffect(() => {
    if (auth.loading) return;
    mismatchRetries.current = 0;
    void loadCurrentUser(sessionUserId);
  }, [auth.loading, sessionUserId, loadCurrentUser]);

  // The sign-in code linked the profile to the account.
  useEffect(() => {
    if (!sessionUserId) return;
    const onLinked = (e: Event) => {
      const id = (e as CustomEvent<{ authUserId?: string }>).detail?.authUserId;
      void loadCurrentUser(id || sessionUserId);
    };
    window.addEventListener('vantory:identity-linked', onLinked);
    return () => window.removeEventListener('vantory:identity-linked', onLinked);
  }, [sessionUserId, loadCurrentUser]);

  // A persisting mismatch is loaded again twice (after about 2 s and 5 s), then
  // kept so that the identity recovery can run.
  useEffect(() => {
    if (!sessionUserId || auth.loading || error !== MISMATCH_TEXT) return;
    const delay = mismatchRetryDelay(mismatchRetries.current);
    if (delay === null) return;
    const timer = setTimeout(() => {
      mismatchRetries.current += 1;
      void loadCurrentUser(sessionUserId);
    }, delay);
    return () => clearTimeout(timer);
  }, [error, sessionUserId, auth.loading, loadCurrentUser]);

  const refreshUser = useCallback(
    async (expected?: string | null) => {
      setError(null);
      try {
        const want = refreshExpectation(expected, expected === undefined ? await clientSessionUserId() : null, sessionUserId);
        const user = await UserApi.getCurrentUser();
        if (want && user?.auth_user_id !== want) throw new Error(MISMATCH_TEXT);
        setCurrentUser(user ?? null);
      } catch (err) {
        console.error('Failed to refresh user:', err);
        setError(errorMessage(err));
        setCurrentUser(null);
      }
    },
    [sessionUserId],
  );

  const createUser = useCallback(async (data: Record<string, unknown>) => {
    try {
      const user = await UserApi.createUser({ display_name: data.display_name, email: data.email, timezone: data.timezone, daily_goal_hours: data.daily_goal_hours ?? null });
      setCurrentUser(user);
      return user;
    } catch (err) {
      console.error('Failed to create user:', err);
      setError(errorMessage(err));
      throw err;
    }
  }, []);

  const afterWrite = useCallback((id: string, user: UserProfile) => {
    if (currentRef.current?.id === id) setCurrentUser(user);
    broadcastDataChanged('profile');
    return user;
  }, []);

  const updateUserData = useCallback(
    async (id: string, patch: Record<string, unknown>) => {
      setError(null);
      try {
        return afterWrite(id, await UserApi.updateUser(id, buildUpdateRequest(patch)));
      } catch (err) {
        console.error('Failed to update user:', err);
        setError(errorMessage(err));
        throw err;
      }
    },
    [afterWrite],
  );

  const markOnboardingComplete = useCallback(
    async (id: string, step: string) => {
      try {
        return afterWrite(id, await UserApi.completeOnboarding(id, step));
      } catch (err) {
        console.error('Failed to complete onboarding:', err);
        setError(errorMessage(err));
        throw err;
      }
    },
    [afterWrite],
  );

  // Another window changed the profile.
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const release = listenDataChanged((kind) => {
      if (kind !== 'profile') return;
      if (timer) clearTimeout(timer);
      timer = setTimeout(() => {
        UserApi.getCurrentUser()
          .then((user) => {
            const cur = currentRef.current;
            if (cur && user && cur.id === user.id) {
              setCurrentUser(user);
              console.info('[USER_CONTEXT] Profile refreshed from cross-window broadcast (B-071)');
            }
          })
          .catch(() => undefined);
      }, CROSS_WINDOW_REFRESH_MS);
    }, ['profile']);
    return () => {
      release();
      if (timer) clearTimeout(timer);
    };
  }, []);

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

  const loading = exposedLoading({ internal: internalLoading, authLoading: auth.loading, sessionUserId, error, user: currentUser });
  const value = useMemo(
    () => ({ currentUser, loading, error, setCurrentUser, refreshUser, createUser, updateUserData, markOnboardingComplete }),
    [currentUser, loading, error, refreshUser, createUser, updateUserData, markOnboardingComplete],
  );
  return <UserContext.Provider value={value}>{children}</UserContext.Provider>;
}
