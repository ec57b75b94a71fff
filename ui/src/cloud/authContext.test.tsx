import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { installFakeBridge } from '../testing/fakeBridge';

type Listener = (event: string, session: unknown) => void;
const listeners: Listener[] = [];
const session = { user: { id: 'acc-1', email: 'a@b.co', email_confirmed_at: '2026-01-01T00:00:00Z' }, refresh_token: 'rt-2' };
const auth = {
  onAuthStateChange: vi.fn((l: Listener) => {
    listeners.push(l);
    return { data: { subscription: { unsubscribe: () => {} } } };
  }),
  refreshSession: vi.fn(async () => ({ data: { session }, error: null })),
  getSession: vi.fn(async () => ({ data: { session } })),
  signOut: vi.fn(async () => ({ error: { message: 'Load failed' } })),
};
vi.mock('./cloudClient', () => ({ cloudClient: { auth }, isCloudConfigured: true }));

const { AuthProvider, useAuth } = await import('./authContext');

afterEach(() => {
  cleanup();
  delete window.__vantory;
});

function mount() {
  const fake = installFakeBridge('main');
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
});
