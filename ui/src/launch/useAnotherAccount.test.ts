import { describe, expect, it, vi } from 'vitest';
import { anotherAccountTeardown, type AnotherAccountSteps } from './useAnotherAccount';

function steps(over: Partial<AnotherAccountSteps> & { tracking?: boolean } = {}) {
  const order: string[] = [];
  let tracking = over.tracking ?? true;
  const s: AnotherAccountSteps = {
    isTracking: () => tracking,
    waitForMutation: async () => void order.push('wait'),
    stopTracking: async () => {
      order.push('stop');
      tracking = false;
    },
    signOut: async () => void order.push('sign-out'),
    toSignIn: () => void order.push('sign-in screen'),
    ...over,
  };
  return { s, order };
}

describe('use another account', () => {
  it('stops the running entry before the session goes, then shows the sign-in screen', async () => {
    const { s, order } = steps();
    expect(await anotherAccountTeardown(s)).toBe(true);
    expect(order).toEqual(['wait', 'stop', 'sign-out', 'sign-in screen']);
  });

  it('signs out without a stop when nothing runs', async () => {
    const { s, order } = steps({ tracking: false });
    await anotherAccountTeardown(s);
    expect(order).toEqual(['wait', 'sign-out', 'sign-in screen']);
  });

  it('a failed sign-out leaves the user where they were', async () => {
    const err = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { s, order } = steps({ signOut: async () => Promise.reject(new Error('offline')) });
    expect(await anotherAccountTeardown(s)).toBe(false);
    expect(order).toEqual(['wait', 'stop']);
    expect(err).toHaveBeenCalledWith('[AUTH] Sign out from onboarding failed:', expect.any(Error));
    err.mockRestore();
  });
});
