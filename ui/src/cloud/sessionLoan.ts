// The cloud session of the dashboard window, lent by the tracker window ("main").
// Only "main" restores, refreshes, stores and ends the session: a second client
// refreshing the same refresh token would revoke the first one's. The dashboard
// borrows the access token and the account over the cross-window bus and never
// sees the refresh token:
//
//   dashboard --auth:session-request--> main     (at start, and when its token is near expiry)
//   dashboard <------auth:session------ main     (the answer, and every change: refresh, sign-out)
//
// A borrowed token near its expiry is asked for again; main's client refreshes it
// on that read, behind its own lock, and answers the new one.
import type { Session, User } from '@supabase/supabase-js';
import type { Unlisten } from '../kit/shell/bridge';
import { FROM_TRACKER_WINDOW, type SenderRule } from '../kit/shell/senders';
import type { SessionStatus } from './launchGates';

export const SESSION_REQUEST_EVENT = 'auth:session-request';
export const SESSION_EVENT = 'auth:session';
/** The windows that borrow the session of "main". */
export const BORROWER_WINDOWS: readonly string[] = ['dashboard'];
export const FROM_BORROWERS: SenderRule = { windows: BORROWER_WINDOWS };
/** A borrowed token is asked for again this long before it expires. */
export const ASK_BEFORE_EXPIRY_MS = 60_000;
/** How long a borrower waits for main to answer at all; a later answer is still taken. */
export const ANSWER_WAIT_MS = 2000;
/** How long it waits once main said it is still restoring (its restore may take 12 s). */
export const RESTORE_WAIT_MS = 15_000;

export interface LentSession {
  accessToken: string;
  /** Seconds since the epoch, as the service writes it; null when unknown. */
  expiresAt: number | null;
  user: User;
}

/** What main says of its session: still restoring, its status, and the session it lends. */
export interface SessionLoan {
  loading: boolean;
  status: SessionStatus;
  session: LentSession | null;
}

export interface LoanTransport {
  emitTo(target: string, event: string, payload: unknown): Promise<void>;
  listen(event: string, rule: SenderRule, handler: (payload: unknown) => void): Promise<Unlisten>;
}

export interface LoanTimers {
  setTimeout(fn: () => void, ms: number): unknown;
  clearTimeout(handle: unknown): void;
}

const STATUSES: readonly SessionStatus[] = ['none', 'restored', 'offline', 'revoked'];

/** The loan of a session of main's client; the refresh token stays behind. */
export function loanOf(session: Session | null, loading: boolean, status: SessionStatus): SessionLoan {
  const lent = !loading && status === 'restored' && session?.access_token && session.user?.id;
  return {
    loading,
    status,
    session: lent ? { accessToken: session.access_token, expiresAt: typeof session.expires_at === 'number' ? session.expires_at : null, user: session.user } : null,
  };
}

/** A loan as it arrives on the bus, read defensively; null when it is not one. */
export function readLoan(payload: unknown): SessionLoan | null {
  if (!payload || typeof payload !== 'object') return null;
  const p = payload as Record<string, unknown>;
  if (typeof p.loading !== 'boolean' || !STATUSES.includes(p.status as SessionStatus)) return null;
  const s = p.session as Record<string, unknown> | null | undefined;
  let session: LentSession | null = null;
  if (s && typeof s === 'object') {
    const user = s.user as User | undefined;
    if (typeof s.accessToken !== 'string' || s.accessToken === '' || !user || typeof user.id !== 'string' || user.id === '') return null;
    session = { accessToken: s.accessToken, expiresAt: typeof s.expiresAt === 'number' && Number.isFinite(s.expiresAt) ? s.expiresAt : null, user };
  }
  return { loading: p.loading, status: p.status as SessionStatus, session };
}

/** The borrowed session in the shape the auth context hands out (no refresh token). */
export function borrowedSession(lent: LentSession | null): Session | null {
  if (!lent) return null;
  const expiresIn = lent.expiresAt === null ? 0 : Math.max(0, Math.round(lent.expiresAt - Date.now() / 1000));
  return { access_token: lent.accessToken, refresh_token: '', token_type: 'bearer', expires_in: expiresIn, expires_at: lent.expiresAt ?? undefined, user: lent.user };
}

/** Whether a borrowed token must be asked for again before it is used. */
export function needsFreshToken(lent: LentSession | null, nowMs: number, marginMs = ASK_BEFORE_EXPIRY_MS): boolean {
  if (!lent) return false;
  return lent.expiresAt !== null && lent.expiresAt * 1000 - nowMs < marginMs;
}

export interface SessionBorrower {
  /** The loan as last heard (loading until main first answers). */
  current(): SessionLoan;
  subscribe(listener: (loan: SessionLoan) => void): () => void;
  /** Asks main again; `retry` asks it to try its restore again when it is offline. Resolves on the answer or the wait's end. */
  ask(retry?: boolean): Promise<SessionLoan>;
  /** The access token for a request: a fresh one, asked for when the one held is near expiry; null when signed out. */
  accessToken(): Promise<string | null>;
}

export function createSessionBorrower(deps: { transport: LoanTransport; now: () => number; timers: LoanTimers }): SessionBorrower {
  let loan: SessionLoan = { loading: true, status: 'none', session: null };
  const listeners = new Set<(l: SessionLoan) => void>();
  const waiters = new Set<(final: boolean) => void>();
  let listening: Promise<unknown> | null = null;
  let pending: Promise<SessionLoan> | null = null;

  const set = (next: SessionLoan) => {
    loan = next;
    for (const l of [...listeners]) l(loan);
  };
  const hear = (payload: unknown) => {
    const next = readLoan(payload);
    if (!next) {
      console.warn('[AUTH] Ignored a malformed session loan');
      return;
    }
    set(next);
    for (const w of [...waiters]) w(!next.loading);
  };
  const listen = () => {
    listening ??= deps.transport.listen(SESSION_EVENT, FROM_TRACKER_WINDOW, hear).catch((err) => console.error('[AUTH] Could not listen for the session loan:', err));
    return listening;
  };

  const ask = (retry = false): Promise<SessionLoan> => {
    if (pending && !retry) return pending;
    const asking = (async () => {
      await listen();
      const answered = new Promise<void>((resolve) => {
        let timer: unknown;
        const giveUp = () => {
          waiters.delete(heard);
          // No final answer: the session is unknown here, as when the service cannot be reached.
          if (loan.loading) set({ loading: false, status: 'offline', session: null });
          resolve();
        };
        const wait = (ms: number) => {
          if (timer !== undefined) deps.timers.clearTimeout(timer);
          timer = deps.timers.setTimeout(giveUp, ms);
        };
        const heard = (final: boolean) => {
          if (!final) return wait(RESTORE_WAIT_MS);
          deps.timers.clearTimeout(timer);
          waiters.delete(heard);
          resolve();
        };
        waiters.add(heard);
        wait(ANSWER_WAIT_MS);
      });
      await deps.transport.emitTo('main', SESSION_REQUEST_EVENT, { retry }).catch((err) => console.error('[AUTH] Could not ask for the session:', err));
      await answered;
      return loan;
    })();
    const mine = asking.finally(() => {
      if (pending === mine) pending = null;
    });
    pending = mine;
    return mine;
  };

  return {
    current: () => loan,
    subscribe(listener) {
      listeners.add(listener);
      void listen();
      return () => void listeners.delete(listener);
    },
    ask,
    async accessToken() {
      if (loan.loading || needsFreshToken(loan.session, deps.now())) await ask();
      return loan.session?.accessToken ?? null;
    },
  };
}

export interface SessionLender {
  /** Sends main's loan to every borrower window (after any change of the session). */
  send(): Promise<void>;
  /** Answers the borrowers' requests; resolves to the release function. */
  start(): Promise<Unlisten>;
}

/**
 * Main's side. `read` answers the current loan, reading the session through
 * main's client so that a token near expiry is refreshed there first; `retry`
 * runs main's restore again when it is offline.
 */
export function createSessionLender(deps: { transport: LoanTransport; read: () => Promise<SessionLoan>; retry: () => Promise<void> }): SessionLender {
  const send = async () => {
    let loan: SessionLoan;
    try {
      loan = await deps.read();
    } catch (err) {
      console.error('[AUTH] Could not read the session to lend:', err);
      loan = { loading: false, status: 'offline', session: null };
    }
    for (const label of BORROWER_WINDOWS) {
      await deps.transport.emitTo(label, SESSION_EVENT, loan).catch((err) => console.error('[AUTH] Could not lend the session:', err));
    }
  };
  return {
    send,
    start: () =>
      deps.transport.listen(SESSION_REQUEST_EVENT, FROM_BORROWERS, (payload) => {
        const retry = Boolean(payload && typeof payload === 'object' && (payload as { retry?: unknown }).retry === true);
        void (async () => {
          if (retry) await deps.retry().catch((err) => console.error('[AUTH] Session retry for a borrower failed:', err));
          await send();
        })();
      }),
  };
}
