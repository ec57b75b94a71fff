// The cloud account of a window: `AuthProvider` and `useAuth`. Only the
// tracker window ("main") restores, refreshes, stores and signs out the
// session. It lends the session to the dashboard window over the bus
// (`sessionLoan.ts`), so a refresh or a sign-out there reaches the dashboard;
// the widget window runs its own client and never restores or signs out.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { Session, User } from '@supabase/supabase-js';
import { readEntryParams } from '../kit/shell/roles';
import { emitTo } from '../kit/shell';
import { currentWindowFocus } from './windowFocus';
import { openExternalUrl } from '../kit/services/openExternalUrl';
import { GOOGLE_SIGN_IN_CANCELLED, isEmailNotConfirmedError } from './authErrors';
import { borrowsSession, cloudClient, isCloudConfigured } from './cloudClient';
import type { SessionStatus } from './launchGates';
import { linkAfterAuth } from './linkAfterAuth';
import { withTimeout } from './race';
import { restoreSessionFromKeychain } from './restore';
import { nextUnreachable } from './unreachable';
import { sessionBorrower, shellLoanTransport } from './sessionBus';
import { borrowedSession, createSessionLender, loanOf } from './sessionLoan';
import { clearIdentityCache, clearRefreshToken, loadRefreshToken, storeRefreshToken } from './storedSession';

export type { SessionStatus } from './launchGates';

export const RESTORE_RACE_MS = 12_000;
export const LOCAL_SIGN_OUT_RACE_MS = 4000;
export const OFFLINE_RETRY_MS = 60_000;
/** Sent to "main" by the other windows to sign the device out. */
export const SIGN_OUT_REQUEST_EVENT = 'auth:request-signout';

type ErrorLike = { message: string; name?: string; code?: string } | null;

export interface AuthContextValue {
  user: User | null;
  session: Session | null;
  loading: boolean;
  sessionStatus: SessionStatus;
  googleAuthPending: boolean;
  isAuthenticated: boolean;
  signUp: (email: string, password: string, displayName?: string) => Promise<{ user: User | null; error: ErrorLike; alreadyRegistered: boolean }>;
  verifyOtp: (email: string, code: string, type?: 'signup' | 'email') => Promise<{ error: string | null }>;
  resendOtp: (email: string) => Promise<{ error: string | null }>;
  signIn: (email: string, password: string) => Promise<{ user: User | null; error: ErrorLike; needsVerification: boolean }>;
  signInWithGoogle: () => Promise<void>;
  cancelGoogleSignIn: () => void;
  signOut: () => Promise<void>;
  resetPassword: (email: string) => Promise<{ error: ErrorLike }>;
  retryRestore: () => Promise<SessionStatus>;
}

const AuthContext = createContext<AuthContextValue | null>(null);

const asError = (e: unknown): ErrorLike => {
  if (!e) return null;
  const x = e as { message?: unknown; name?: unknown; code?: unknown };
  return { message: String(x.message ?? e), name: typeof x.name === 'string' ? x.name : undefined, code: typeof x.code === 'string' ? x.code : undefined };
};

export function AuthProvider({ children }: { children: ReactNode }) {
  const tracker = readEntryParams().view === 'main';
  const borrower = !tracker && borrowsSession();
  const [user, setUser] = useState<User | null>(null);
  const [session, setSession] = useState<Session | null>(null);
  const [loading, setLoading] = useState((tracker || borrower) && isCloudConfigured);
  const [sessionStatus, setSessionStatus] = useState<SessionStatus>('none');
  const [googleAuthPending, setGooglePending] = useState(false);

  const mounted = useRef(true);
  const authenticating = useRef(false);
  const restoring = useRef(false);
  const signOutLatch = useRef(false);
  const tearingDown = useRef(false);
  // The client's local sign-out of the last teardown, until it has ended (a race lets the
  // teardown go on without it). Its end removes whatever session the client holds then.
  const signOutTail = useRef<Promise<unknown> | null>(null);
  // Sends the borrowing windows the session as it stands (set once the lender exists).
  const lendNow = useRef<() => void>(() => {});
  const statusRef = useRef<SessionStatus>('none');
  const google = useRef<{ controller: AbortController; port: number | null } | null>(null);

  const setStatus = useCallback((s: SessionStatus) => {
    statusRef.current = s;
    if (mounted.current) setSessionStatus(s);
  }, []);
  const published = useRef<Session | null>(null);
  const publish = useCallback((s: Session | null) => {
    if (!mounted.current) return;
    published.current = s;
    setSession(s);
    setUser(s?.user ?? null);
  }, []);

  // The local sign-out: after it, no later refresh writes the token back and
  // no background sync pushes as this account. The windows learn of it once the
  // stored token and identity are gone: a sign-in made on the screen that follows
  // must not have its new token cleared, or its screen replaced, by this one.
  const teardown = useCallback(async () => {
    signOutLatch.current = true;
    tearingDown.current = true;
    // The latch already lends no session: the other windows are signed out at once.
    lendNow.current();
    const local = cloudClient.auth.signOut({ scope: 'local' });
    const tail = local.catch(() => undefined);
    signOutTail.current = tail;
    void tail.finally(() => {
      if (signOutTail.current === tail) signOutTail.current = null;
    });
    try {
      await withTimeout(local, LOCAL_SIGN_OUT_RACE_MS, 'local sign-out').then((r) => {
        if (r?.error) throw r.error;
      });
    } catch (err) {
      console.error('[AUTH] Local sign-out failed (continuing teardown):', err);
    }
    try {
      await clearRefreshToken();
      await clearIdentityCache();
    } finally {
      tearingDown.current = false;
      publish(null);
      setStatus('none');
    }
  }, [publish, setStatus]);

  // A sign-in made while the last local sign-out is still on its way waits for it (as long
  // again as its race at most): ending later, it would clear the new session from the client.
  const afterSignOut = useCallback(async () => {
    const tail = signOutTail.current;
    if (!tail) return;
    await withTimeout(tail, LOCAL_SIGN_OUT_RACE_MS, 'earlier local sign-out').catch((err) =>
      console.warn('[AUTH] Signing in before the earlier local sign-out ended:', err),
    );
  }, []);

  const keep = useCallback(async (s: Session) => {
    signOutLatch.current = false;
    publish(s);
    setStatus('restored');
    if (tracker && s.refresh_token) await storeRefreshToken(s.refresh_token);
  }, [publish, setStatus, tracker]);

  // The restore, linking a confirmed user; answers the status it set.
  const restoreOnce = useCallback(async (): Promise<SessionStatus> => {
    restoring.current = true;
    try {
      const status = await restoreSessionFromKeychain({ configured: isCloudConfigured, client: cloudClient, loadRefreshToken, clearRefreshToken, nextUnreachable });
      console.info('[AUTH] Session restore completed', status);
      if (status !== 'restored') return status;
      const { data } = await cloudClient.auth.getSession();
      const restored = data.session;
      console.info('[AUTH] Restored Supabase session loaded', { present: Boolean(restored), account: restored?.user.id.slice(0, 8) });
      if (restored?.user.email_confirmed_at) {
        const sentence = await linkAfterAuth(restored, teardown);
        if (sentence) return 'none';
      }
      if (restored) {
        signOutLatch.current = false;
        publish(restored);
        if (restored.refresh_token) await storeRefreshToken(restored.refresh_token);
      }
      return restored ? 'restored' : 'none';
    } finally {
      restoring.current = false;
    }
  }, [publish, teardown]);

  // A borrowing window: the session, its status and the restore's progress are main's.
  useEffect(() => {
    if (!borrower || !isCloudConfigured) return;
    mounted.current = true;
    const lender = sessionBorrower();
    const take = (loan: ReturnType<typeof lender.current>) => {
      publish(borrowedSession(loan.session));
      setStatus(loan.status);
      if (mounted.current) setLoading(loan.loading);
    };
    const release = lender.subscribe(take);
    void lender.ask();
    return () => {
      mounted.current = false;
      release();
    };
  }, [borrower, publish, setStatus]);

  useEffect(() => {
    if (borrower) return;
    mounted.current = true;
    const { data } = cloudClient.auth.onAuthStateChange((event, s) => {
      if (tracker) {
        // Keeping the stored token current. While the restore runs it owns
        // the stored token: a refusal it counts as "offline" must not delete it.
        if (event === 'SIGNED_IN') signOutLatch.current = false;
        if ((event === 'SIGNED_IN' || event === 'TOKEN_REFRESHED') && s?.refresh_token && !signOutLatch.current) {
          void storeRefreshToken(s.refresh_token);
        }
        // A sign-out of this window clears the stored token itself, and awaits it.
        if (event === 'SIGNED_OUT' && !restoring.current && !tearingDown.current) void clearRefreshToken();
      }
      if (authenticating.current && s?.user) return; // a sign-in in progress owns the state until linked
      if (event === 'SIGNED_OUT' && tearingDown.current) return; // the sign-out publishes when it is done
      if (event === 'SIGNED_OUT' && statusRef.current === 'restored') {
        // Revoked on the service: the same road as a lost session.
        setStatus('none');
      }
      if (event === 'SIGNED_OUT' && restoring.current) return;
      publish(s);
    });
    if (tracker && isCloudConfigured) {
      authenticating.current = true;
      withTimeout(restoreOnce(), RESTORE_RACE_MS, `auth initialization timeout after ${RESTORE_RACE_MS}ms`)
        .then((status) => setStatus(status))
        .catch((err) => {
          console.error('[AUTH] Session restore failed:', err);
          publish(null);
          setStatus('offline');
        })
        .finally(() => {
          authenticating.current = false;
          console.info('[AUTH] Session restore boot finished');
          if (mounted.current) setLoading(false);
        });
    }
    return () => {
      mounted.current = false;
      data.subscription.unsubscribe();
    };
  }, [borrower, tracker, restoreOnce, publish, setStatus]);

  const retryRestore = useCallback(async (): Promise<SessionStatus> => {
    if (borrower) return (await sessionBorrower().ask(true)).status;
    authenticating.current = true;
    try {
      const status = await withTimeout(restoreOnce(), RESTORE_RACE_MS, `auth retry timeout after ${RESTORE_RACE_MS}ms`);
      setStatus(status);
      return status;
    } catch (err) {
      console.error('[AUTH] Session retry failed:', err);
      setStatus('offline');
      return 'offline';
    } finally {
      authenticating.current = false;
    }
  }, [borrower, restoreOnce, setStatus]);

  // Lending the session to the borrowing windows: on their request, and after
  // every change here (restore, refresh, sign-in, sign-out). The loan is read
  // through the client, which refreshes a token near expiry first.
  const loadingRef = useRef(loading);
  loadingRef.current = loading;
  const lender = useMemo(
    () =>
      tracker
        ? createSessionLender({
            transport: shellLoanTransport,
            read: async () => {
              if (loadingRef.current || statusRef.current !== 'restored') return loanOf(null, loadingRef.current, statusRef.current);
              const { data, error } = await cloudClient.auth.getSession();
              // A refresh that could not reach the service leaves this window signed in with what it holds.
              const current = error ? published.current : data.session;
              return loanOf(signOutLatch.current ? null : current, loadingRef.current, statusRef.current);
            },
            retry: async () => {
              if (statusRef.current === 'offline' && !restoring.current) await retryRestore();
            },
          })
        : null,
    [tracker, retryRestore],
  );
  useEffect(() => {
    if (!lender) return;
    lendNow.current = () => void lender.send();
    const release = lender.start();
    return () => void release.then((unlisten) => unlisten());
  }, [lender]);
  useEffect(() => {
    if (lender) void lender.send();
  }, [lender, session, loading, sessionStatus]);

  // While offline: try again when the browser says it is online, and every minute.
  useEffect(() => {
    if (!tracker || sessionStatus !== 'offline') return;
    const retry = () => void retryRestore();
    window.addEventListener('online', retry);
    const timer = setInterval(retry, OFFLINE_RETRY_MS);
    return () => {
      window.removeEventListener('online', retry);
      clearInterval(timer);
    };
  }, [tracker, sessionStatus, retryRestore]);

  // The token of the current session is stored whenever it changes.
  const refreshToken = session?.refresh_token;
  useEffect(() => {
    if (tracker && refreshToken && !signOutLatch.current) void storeRefreshToken(refreshToken);
  }, [tracker, refreshToken]);

  const signUp = useCallback<AuthContextValue['signUp']>(async (email, password, displayName) => {
    const { data, error } = await cloudClient.auth.signUp({
      email,
      password,
      options: { data: { display_name: displayName?.trim() || email.split('@')[0] } },
    });
    if (error) console.error('[AUTH] Sign up error:', error);
    const identities = data?.user?.identities;
    return { user: data?.user ?? null, error: asError(error), alreadyRegistered: !error && Array.isArray(identities) && identities.length === 0 };
  }, []);

  const verifyOtp = useCallback<AuthContextValue['verifyOtp']>(async (email, code, type = 'signup') => {
    authenticating.current = true;
    try {
      await afterSignOut();
      const { data, error } = await cloudClient.auth.verifyOtp({ email, token: code, type });
      if (error) {
        console.error('[AUTH] OTP verify error:', error);
        return { error: error.message };
      }
      if (!data.session) return { error: 'Verification did not return a session. Request a new code and try again.' };
      const sentence = await linkAfterAuth(data.session, teardown);
      if (sentence) return { error: sentence };
      await keep(data.session);
      return { error: null };
    } finally {
      authenticating.current = false;
    }
  }, [teardown, keep, afterSignOut]);

  const resendOtp = useCallback<AuthContextValue['resendOtp']>(async (email) => {
    const { error } = await cloudClient.auth.resend({ type: 'signup', email });
    if (error) {
      console.error('[AUTH] OTP resend error:', error);
      return { error: error.message };
    }
    return { error: null };
  }, []);

  const signIn = useCallback<AuthContextValue['signIn']>(async (email, password) => {
    authenticating.current = true;
    try {
      await afterSignOut();
      const { data, error } = await cloudClient.auth.signInWithPassword({ email, password });
      if (error) {
        console.error('[AUTH] Sign in error:', error);
        return { user: null, error: asError(error), needsVerification: isEmailNotConfirmedError(error) };
      }
      const sentence = await linkAfterAuth(data.session, teardown);
      if (sentence) return { user: null, error: { message: sentence, name: 'AuthLinkError' }, needsVerification: false };
      if (data.session) await keep(data.session);
      return { user: data.user, error: null, needsVerification: false };
    } finally {
      authenticating.current = false;
    }
  }, [teardown, keep, afterSignOut]);

  const resetPassword = useCallback<AuthContextValue['resetPassword']>(async (email) => {
    const { error } = await cloudClient.auth.resetPasswordForEmail(email);
    if (error) console.error('[AUTH] Password reset error:', error);
    return { error: asError(error) };
  }, []);

  const signInWithGoogle = useCallback(async () => {
    if (!isCloudConfigured) throw new Error('Supabase disabled');
    if (google.current && !google.current.controller.signal.aborted) throw new Error('Google sign-in is already in progress.');
    const run = { controller: new AbortController(), port: null as number | null };
    google.current = run;
    setGooglePending(true);
    authenticating.current = true;
    try {
      // The loopback sign-in's code loads with its first use.
      const { runGoogleSignIn } = await import('./googleSignIn');
      await afterSignOut();
      const s = await runGoogleSignIn({
        client: cloudClient,
        signal: run.controller.signal,
        onPort: (port) => {
          run.port = port;
        },
        openUrl: openExternalUrl,
        link: (linked) => linkAfterAuth(linked, teardown),
      });
      await keep(s);
      console.info('[AUTH] Google OAuth: local auth state updated');
      await currentWindowFocus();
    } finally {
      authenticating.current = false;
      if (google.current === run) {
        google.current = null;
        if (mounted.current) setGooglePending(false);
      }
    }
  }, [teardown, keep, afterSignOut]);

  const cancelGoogleSignIn = useCallback(() => {
    const run = google.current;
    if (!run) {
      setGooglePending(false);
      return;
    }
    run.controller.abort(new Error(GOOGLE_SIGN_IN_CANCELLED));
  }, []);

  const signOut = useCallback(async () => {
    // The tracker window owns the session: other windows ask it.
    if (!tracker) return emitTo('main', SIGN_OUT_REQUEST_EVENT);
    // Other computers stay signed in: only this device's session ends.
    await teardown();
  }, [teardown, tracker]);

  const value = useMemo<AuthContextValue>(
    () => ({
      user,
      session,
      loading,
      sessionStatus,
      googleAuthPending,
      isAuthenticated: Boolean(user) && isCloudConfigured,
      signUp,
      verifyOtp,
      resendOtp,
      signIn,
      signInWithGoogle,
      cancelGoogleSignIn,
      signOut,
      resetPassword,
      retryRestore,
    }),
    [user, session, loading, sessionStatus, googleAuthPending, signUp, verifyOtp, resendOtp, signIn, signInWithGoogle, cancelGoogleSignIn, signOut, resetPassword, retryRestore],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthContextValue {
  const ctx = useContext(AuthContext);
  if (!ctx) throw new Error('useAuth must be used within an AuthProvider');
  return ctx;
}
