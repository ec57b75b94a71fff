import type { Session, User } from '@supabase/supabase-js';
import { describe, expect, it, vi } from 'vitest';
import { FakeBus } from '../testing/fakeBus';
import { settle } from '../testing/fakeClock';
import {
  SESSION_EVENT,
  SESSION_REQUEST_EVENT,
  borrowedSession,
  createSessionBorrower,
  createSessionLender,
  loanOf,
  needsFreshToken,
  readLoan,
  type LentSession,
  type LoanTimers,
  type SessionLoan,
} from './sessionLoan';

const user = { id: 'acc-1', email: 'ann@example.com' } as User;
const T0 = Date.UTC(2026, 11, 16, 10, 0, 0);
const session = (access: string, expiresAt: number, refresh = 'rt-secret'): Session =>
  ({ access_token: access, refresh_token: refresh, expires_at: expiresAt, expires_in: 3600, token_type: 'bearer', user }) as Session;

class Timers implements LoanTimers {
  private next = 1;
  pending = new Map<number, { fn: () => void; ms: number }>();
  setTimeout = (fn: () => void, ms: number) => {
    const id = this.next++;
    this.pending.set(id, { fn, ms });
    return id;
  };
  clearTimeout = (id: unknown) => void this.pending.delete(id as number);
  waits = () => [...this.pending.values()].map((t) => t.ms);
  fireAll() {
    const due = [...this.pending.values()];
    this.pending.clear();
    for (const t of due) t.fn();
  }
}

describe('loanOf', () => {
  it.each([
    ['a restored session is lent without its refresh token', session('at-1', 1000), false, 'restored', { accessToken: 'at-1', expiresAt: 1000, user }],
    ['nothing while main is still restoring', session('at-1', 1000), true, 'restored', null],
    ['nothing when offline', session('at-1', 1000), false, 'offline', null],
    ['nothing when signed out', null, false, 'none', null],
    ['nothing for a revoked session', session('at-1', 1000), false, 'revoked', null],
  ] as const)('%s', (_name, s, loading, status, lent) => {
    const loan = loanOf(s, loading, status);
    expect(loan).toEqual({ loading, status, session: lent });
    expect(JSON.stringify(loan)).not.toContain('rt-secret');
  });
});

describe('readLoan', () => {
  const good = { loading: false, status: 'restored', session: { accessToken: 'at', expiresAt: 5, user } };
  it.each([
    ['null', null],
    ['a text', 'restored'],
    ['no loading flag', { status: 'none', session: null }],
    ['an unknown status', { loading: false, status: 'online', session: null }],
    ['an empty token', { ...good, session: { ...good.session, accessToken: '' } }],
    ['a user without an id', { ...good, session: { ...good.session, user: { email: 'x' } } }],
    ['no user', { ...good, session: { accessToken: 'at', expiresAt: 5 } }],
  ])('refuses %s', (_name, payload) => {
    expect(readLoan(payload)).toBeNull();
  });
  it('reads a loan, an odd expiry as unknown, and a signed-out one', () => {
    expect(readLoan(good)).toEqual(good);
    expect(readLoan({ ...good, session: { ...good.session, expiresAt: 'soon' } })?.session?.expiresAt).toBeNull();
    expect(readLoan({ loading: false, status: 'none', session: null })).toEqual({ loading: false, status: 'none', session: null });
  });
});

describe('needsFreshToken', () => {
  const lent = (expiresAt: number | null): LentSession => ({ accessToken: 'at', expiresAt, user });
  it.each([
    ['an hour left', lent(T0 / 1000 + 3600), false],
    ['61 s left', lent(T0 / 1000 + 61), false],
    ['59 s left', lent(T0 / 1000 + 59), true],
    ['expired', lent(T0 / 1000 - 10), true],
    ['no expiry known', lent(null), false],
    ['no session', null, false],
  ])('%s → %s', (_name, s, fresh) => {
    expect(needsFreshToken(s, T0)).toBe(fresh);
  });
  it('the context\'s session has no refresh token', () => {
    expect(borrowedSession(lent(T0 / 1000 + 60))).toMatchObject({ access_token: 'at', refresh_token: '', user });
    expect(borrowedSession(null)).toBeNull();
  });
});

/** Main's client as the lender sees it: a session that is refreshed when read near its expiry. */
function mainSide(bus: FakeBus, clock: { now: number }) {
  const state = { session: session('at-1', T0 / 1000 + 3600) as Session | null, status: 'restored' as SessionLoan['status'], loading: false, refreshes: 0, retries: 0 };
  const read = vi.fn(async () => {
    await Promise.resolve();
    if (state.session && state.session.expires_at! * 1000 - clock.now < 90_000) {
      state.refreshes += 1;
      state.session = session(`at-${state.refreshes + 1}`, clock.now / 1000 + 3600, `rt-secret-${state.refreshes}`);
    }
    return loanOf(state.session, state.loading, state.status);
  });
  const lender = createSessionLender({
    transport: bus.endpoint('main'),
    read,
    retry: async () => {
      state.retries += 1;
      state.status = 'restored';
    },
  });
  return { state, lender, read };
}

async function pair() {
  const bus = new FakeBus();
  const clock = { now: T0 };
  const timers = new Timers();
  const main = mainSide(bus, clock);
  await main.lender.start();
  const borrower = createSessionBorrower({ transport: bus.endpoint('dashboard'), now: () => clock.now, timers });
  return { bus, clock, timers, main, borrower };
}

describe('the dashboard borrowing the session of main', () => {
  it('asks once, gets the access token and the account, and never the refresh token', async () => {
    const { bus, borrower } = await pair();
    const [a, b] = await Promise.all([borrower.accessToken(), borrower.accessToken()]);
    expect([a, b]).toEqual(['at-1', 'at-1']);
    expect(bus.of(SESSION_REQUEST_EVENT)).toHaveLength(1);
    expect(borrower.current()).toMatchObject({ loading: false, status: 'restored', session: { user: { id: 'acc-1' } } });
    expect(JSON.stringify(bus.sent)).not.toContain('rt-secret');
  });

  it('asks again only when the token is near expiry; main refreshes it once for several callers', async () => {
    const { bus, clock, main, borrower } = await pair();
    await borrower.accessToken();
    clock.now += 3600_000 - 50_000;
    const tokens = await Promise.all([borrower.accessToken(), borrower.accessToken(), borrower.accessToken()]);
    expect(tokens).toEqual(['at-2', 'at-2', 'at-2']);
    expect(main.state.refreshes).toBe(1);
    expect(bus.of(SESSION_REQUEST_EVENT)).toHaveLength(2);
    expect(await borrower.accessToken()).toBe('at-2');
    expect(bus.of(SESSION_REQUEST_EVENT)).toHaveLength(2);
  });

  it('a refresh or a sign-out in main reaches the borrower without its asking', async () => {
    const { bus, main, borrower } = await pair();
    const heard: (string | null)[] = [];
    borrower.subscribe((l) => heard.push(l.session?.accessToken ?? null));
    await borrower.accessToken();
    main.state.session = session('at-9', T0 / 1000 + 7200);
    await main.lender.send();
    expect(await borrower.accessToken()).toBe('at-9');
    main.state.session = null;
    main.state.status = 'none';
    await main.lender.send();
    expect(borrower.current()).toEqual({ loading: false, status: 'none', session: null });
    expect(await borrower.accessToken()).toBeNull();
    expect(heard).toEqual(['at-1', 'at-9', null]);
    expect(bus.of(SESSION_REQUEST_EVENT)).toHaveLength(1);
  });

  it('waits out main\'s restore (15 s) once main says it is restoring', async () => {
    const { main, borrower, timers } = await pair();
    main.state.loading = true;
    let done = false;
    const asked = borrower.ask().then(() => (done = true));
    await settle();
    expect(done).toBe(false);
    expect(borrower.current().loading).toBe(true);
    expect(timers.waits()).toEqual([15_000]);
    main.state.loading = false;
    await main.lender.send();
    await asked;
    expect(borrower.current().session?.accessToken).toBe('at-1');
    expect(timers.waits()).toEqual([]);
  });

  it('is offline when main does not answer in 2 s, and takes main\'s late answer', async () => {
    const bus = new FakeBus();
    const timers = new Timers();
    const silent = createSessionBorrower({ transport: bus.endpoint('dashboard'), now: () => T0, timers });
    const token = silent.accessToken();
    await settle();
    expect(timers.waits()).toEqual([2000]);
    timers.fireAll();
    expect(await token).toBeNull();
    expect(silent.current()).toEqual({ loading: false, status: 'offline', session: null });
    await bus.endpoint('main').emitTo('dashboard', SESSION_EVENT, loanOf(session('at-late', T0 / 1000 + 3600), false, 'restored'));
    expect(await silent.accessToken()).toBe('at-late');
  });

  it('a retry asks main to restore again', async () => {
    const { main, borrower } = await pair();
    main.state.status = 'offline';
    expect((await borrower.ask()).status).toBe('offline');
    expect((await borrower.ask(true)).status).toBe('restored');
    expect(main.state.retries).toBe(1);
  });

  it('takes loans from main only, and main answers the borrowing windows only', async () => {
    const { bus, borrower } = await pair();
    await borrower.accessToken();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await bus.endpoint('mini').emitTo('dashboard', SESSION_EVENT, { loading: false, status: 'restored', session: { accessToken: 'forged', expiresAt: null, user: { id: 'x' } } });
    expect(borrower.current().session?.accessToken).toBe('at-1');
    const before = bus.of(SESSION_EVENT).length;
    await bus.endpoint('mini').emitTo('main', SESSION_REQUEST_EVENT, { retry: false });
    await settle();
    expect(bus.of(SESSION_EVENT)).toHaveLength(before);
    warn.mockRestore();
  });
});
