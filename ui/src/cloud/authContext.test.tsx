import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { installFakeBridge } from '../testing/fakeBridge';

type Listener = (event: string, session: unknown) => void;
const listeners: Listener[] = [];
const session = { user: { id: 'acc-1', email: 'a@b.co', email_confirmed_at: '2026-01-01T00:00:00Z' }, access_token: 'at-2', expires_at: 4_000_000_000, refresh_token: 'rt-2' };
const auth = {
  onAuthStateChange: vi.fn((l: Listener) => {
    listeners.push(l);
    return { data: { subscription: { unsubscribe: () => {} } } };
  }),
  refreshSession: vi.fn(async () => ({ data: { session }, error: null })),
  getSession: vi.fn(async () => ({ data: { session } })),
  signOut: vi.fn(async () => ({ error: { message: 'Load failed' } })),
};
vi.mock('./cloudClient', () => ({
  cloudClient: { auth },
  isCloudConfigured: true,
  borrowsSession: () => new URLSearchParams(window.location.search).get('view') === 'dashboard',
}));

const { AuthProvider, LOCAL_SIGN_OUT_RACE_MS, useAuth } = await import('./authContext');

afterEach(() => {
  cleanup();
  delete window.__vantory;
  window.history.replaceState(null, '', '/');
});

function mount(view = 'main') {
  window.history.replaceState(null, '', `/?view=${view}`);
  const fake = installFakeBridge(view);
  window.__vantory = fake.bridge;
  const tokens: string[] = [];
  fake.handlers.set('session_load', () => 'rt-1');
  fake.handlers.set('session_store', (a) => void tokens.push(String(a.refreshToken)));
  fake.handlers.set('session_clear', () => null);
  fake.handlers.set('clear_identity_cache', () => null);
  fake.handlers.set('link_auth_user', () => null);
  const seen: ReturnType<typeof useAuth>[] = [];
  function Probe() {
    seen.push(useAuth());
    return null;
  }
  render(
    <AuthProvider>
      <Probe />
    </AuthProvider>,
  );
  return { fake, tokens, last: () => seen[seen.length - 1] };
}

const flush = () => act(async () => {
  for (let i = 0; i < 20; i++) await Promise.resolve();
});

describe('AuthProvider in the tracker window', () => {
  it('restores, links and stores the rotated token', async () => {
    const { fake, tokens, last } = mount();
    await flush();
    expect(last().sessionStatus).toBe('restored');
    expect(last().loading).toBe(false);
    expect(fake.calls.map((c) => c.cmd)).toContain('link_auth_user');
    expect(tokens).toContain('rt-2');
  });

  it('a SIGNED_OUT from the client after the restore (a revocation) routes like a lost session', async () => {
    const { fake, last } = mount();
    await flush();
    act(() => listeners[listeners.length - 1]('SIGNED_OUT', null));
    await flush();
    expect(last().sessionStatus).toBe('none');
    expect(last().session).toBeNull();
    expect(fake.calls.some((c) => c.cmd === 'session_clear')).toBe(true);
  });

  it('sign-out ends the session on this device even when the service cannot be reached, and signs no one else out', async () => {
    const { fake, last } = mount();
    await flush();
    await act(async () => {
      await last().signOut();
    });
    expect(last().sessionStatus).toBe('none');
    expect(last().user).toBeNull();
    expect(auth.signOut.mock.calls.map((c) => (c as unknown[])[0])).toEqual([{ scope: 'local' }]);
    expect(fake.calls.filter((c) => c.cmd === 'session_clear').length).toBeGreaterThan(0);
  });

  it('sign-out shows the device signed out only once its stored token and identity are cleared', async () => {
    const { fake, last } = mount();
    await flush();
    let clearIdentity = () => {};
    fake.handlers.set('clear_identity_cache', () => new Promise<null>((resolve) => (clearIdentity = () => resolve(null))));
    // The client announces the local sign-out to its listeners before it answers.
    auth.signOut.mockImplementationOnce(async () => {
      listeners[listeners.length - 1]('SIGNED_OUT', null);
      return { error: null } as never;
    });
    let done = false;
    act(() => void last().signOut().then(() => (done = true)));
    await flush();
    // A sign-in screen shown now could store a new token that the rest of this sign-out clears.
    expect(fake.calls.some((c) => c.cmd === 'session_clear')).toBe(true);
    expect(last().session).not.toBeNull();
    expect(done).toBe(false);
    // The borrowing windows lose the session at once.
    expect(loansTo(fake).at(-1)?.payload).toMatchObject({ session: null });
    await act(async () => clearIdentity());
    await flush();
    expect(done).toBe(true);
    expect(last().session).toBeNull();
    expect(last().sessionStatus).toBe('none');
    // One clear, the one the sign-out waited for: none left in flight to meet a sign-in's store.
    expect(fake.calls.filter((c) => c.cmd === 'session_clear').length).toBe(1);
  });

  it('a sign-in right after a sign-out whose local call outlived its race waits for that call, whose late end then clears nothing of the new session', async () => {
    const { last } = mount();
    await flush();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    try {
      // The client's local sign-out ends late: it removes the session it holds then, and says so.
      let endLocalSignOut = () => {};
      auth.signOut.mockImplementationOnce(
        () =>
          new Promise((resolve) => {
            endLocalSignOut = () => {
              for (const l of listeners) l('SIGNED_OUT', null);
              resolve({ error: null } as never);
            };
          }),
      );
      const fresh = { ...session, access_token: 'at-new', refresh_token: 'rt-new' };
      const signInWithPassword = vi.fn(async () => {
        for (const l of listeners) l('SIGNED_IN', fresh);
        return { data: { session: fresh, user: fresh.user }, error: null };
      });
      Object.assign(auth, { signInWithPassword });
      let signedOut = false;
      act(() => void last().signOut().then(() => (signedOut = true)));
      await act(() => vi.advanceTimersByTimeAsync(LOCAL_SIGN_OUT_RACE_MS));
      await flush();
      expect(signedOut).toBe(true);
      expect(last().sessionStatus).toBe('none');
      // The person signs straight back in.
      let signedIn: { error: unknown } | null = null;
      act(() => void last().signIn('a@b.co', 'pw').then((r) => (signedIn = r)));
      await flush();
      await act(async () => endLocalSignOut());
      await flush();
      expect(signInWithPassword).toHaveBeenCalledTimes(1);
      expect(signedIn).toMatchObject({ error: null });
      expect(last().session?.access_token).toBe('at-new');
      expect(last().sessionStatus).toBe('restored');
    } finally {
      vi.useRealTimers();
    }
  });
});

const loansTo = (fake: ReturnType<typeof installFakeBridge>) => fake.emitted.filter((e) => e.target === 'dashboard' && e.event === 'auth:session');

describe('the tracker window lending its session', () => {
  it('lends the restored session to the dashboard, without the refresh token, and again on request', async () => {
    const { fake } = mount();
    await flush();
    const lent = loansTo(fake);
    expect(lent[lent.length - 1].payload).toMatchObject({ loading: false, status: 'restored', session: { accessToken: 'at-2', user: { id: 'acc-1' } } });
    expect(JSON.stringify(fake.emitted)).not.toContain('rt-');
    const before = lent.length;
    act(() => fake.deliver('auth:session-request', { retry: false }, 'dashboard'));
    await flush();
    expect(loansTo(fake).length).toBe(before + 1);
    act(() => fake.deliver('auth:session-request', { retry: false }, 'mini'));
    await flush();
    expect(loansTo(fake).length).toBe(before + 1);
  });

  it('a refresh that cannot reach the service keeps the dashboard signed in with the session main holds', async () => {
    const { fake } = mount();
    await flush();
    auth.getSession.mockResolvedValueOnce({ data: { session: null }, error: { message: 'Load failed' } } as never);
    act(() => fake.deliver('auth:session-request', { retry: false }, 'dashboard'));
    await flush();
    const lent = loansTo(fake);
    expect(lent[lent.length - 1].payload).toMatchObject({ status: 'restored', session: { accessToken: 'at-2' } });
  });

  it('signing out here signs the dashboard out', async () => {
    const { fake, last } = mount();
    await flush();
    await act(async () => {
      await last().signOut();
    });
    await flush();
    const lent = loansTo(fake);
    expect(lent[lent.length - 1].payload).toEqual({ loading: false, status: 'none', session: null });
  });
});

describe('AuthProvider in the dashboard window', () => {
  it('borrows the session of main: never restores, refreshes or stores it itself', async () => {
    const subscriptions = auth.onAuthStateChange.mock.calls.length;
    const { fake, last } = mount('dashboard');
    await flush();
    expect(last().loading).toBe(true);
    expect(fake.emitted).toContainEqual({ target: 'main', event: 'auth:session-request', payload: { retry: false } });
    act(() => fake.deliver('auth:session', { loading: false, status: 'restored', session: { accessToken: 'at-7', expiresAt: 4_000_000_000, user: session.user } }, 'main'));
    await flush();
    expect(last()).toMatchObject({ loading: false, sessionStatus: 'restored', isAuthenticated: true, user: { id: 'acc-1' } });
    expect(last().session).toMatchObject({ access_token: 'at-7', refresh_token: '' });

    act(() => fake.deliver('auth:session', { loading: false, status: 'none', session: null }, 'main'));
    await flush();
    expect(last()).toMatchObject({ loading: false, sessionStatus: 'none', isAuthenticated: false, user: null, session: null });
    expect(auth.onAuthStateChange.mock.calls.length).toBe(subscriptions);
    expect(fake.calls.map((c) => c.cmd)).not.toContain('session_load');
    expect(fake.calls.map((c) => c.cmd)).not.toContain('session_store');

    const signOuts = auth.signOut.mock.calls.length;
    await act(async () => {
      await last().signOut();
    });
    expect(fake.emitted).toContainEqual({ target: 'main', event: 'auth:request-signout', payload: null });
    expect(auth.signOut.mock.calls.length).toBe(signOuts);
  });
});
