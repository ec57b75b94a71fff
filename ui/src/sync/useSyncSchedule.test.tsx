// The tracker window's tie to the schedule: started 3 s after the conditions
// hold, stopped (a pending start cancelled) when they change or on unmount;
// background sync evaluated again on a profile announcement.
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { SCHEDULE_START_DELAY_MS, useSyncSchedule } from './useSyncSchedule';

const calls = vi.hoisted(() => [] as string[]);
vi.mock('./windowSync', () => ({
  startSyncSchedule: () => calls.push('start'),
  stopSyncSchedule: () => calls.push('stop'),
  initAppServices: () => calls.push('services'),
  evaluateBackgroundSync: async () => void calls.push('evaluate'),
}));

let bridge: FakeBridge;
beforeEach(() => {
  vi.useFakeTimers();
  calls.length = 0;
  bridge = installFakeBridge('main');
});
afterEach(() => {
  bridge.uninstall();
  vi.useRealTimers();
});

describe('useSyncSchedule', () => {
  it('starts 3 s after a signed-in user is on the tracking screen and stops on unmount', async () => {
    const hook = renderHook((p) => useSyncSchedule(p), { initialProps: { active: true, userId: 'u1' as string | null } });
    expect(calls).toEqual(['services']);
    await act(async () => vi.advanceTimersByTime(SCHEDULE_START_DELAY_MS - 1));
    expect(calls).toEqual(['services']);
    await act(async () => vi.advanceTimersByTime(1));
    expect(calls).toEqual(['services', 'start']);
    hook.unmount();
    expect(calls).toEqual(['services', 'start', 'stop']);
  });

  it('stops on a change of user and starts again 3 s later; a pending start is cancelled', async () => {
    const hook = renderHook((p) => useSyncSchedule(p), { initialProps: { active: true, userId: 'u1' as string | null } });
    await act(async () => vi.advanceTimersByTime(1_000));
    hook.rerender({ active: false, userId: 'u1' });
    await act(async () => vi.advanceTimersByTime(10_000));
    expect(calls).toEqual(['services', 'stop']);
    hook.rerender({ active: true, userId: 'u2' });
    await act(async () => vi.advanceTimersByTime(SCHEDULE_START_DELAY_MS));
    expect(calls).toEqual(['services', 'stop', 'services', 'start']);
    hook.rerender({ active: true, userId: null });
    expect(calls.at(-1)).toBe('stop');
    await act(async () => vi.advanceTimersByTime(10_000));
    expect(calls.filter((c) => c === 'start')).toHaveLength(1);
  });

  it('reads the background setting again when any window announces a profile change', async () => {
    renderHook(() => useSyncSchedule({ active: true, userId: 'u1' }));
    await act(async () => {});
    bridge.deliver('vantory:data-changed', { kind: 'projects' }, 'dashboard');
    bridge.deliver('vantory:data-changed', { kind: 'profile' }, 'dashboard');
    expect(calls.filter((c) => c === 'evaluate')).toHaveLength(1);
  });
});
