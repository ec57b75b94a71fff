import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { localData } from '../../kit/data/localData';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { followSnapshotsEach, LIVE_SNAPSHOT_EVENT, SNAPSHOT_REQUEST_EVENT, useAuxiliaryMirror } from './useAuxiliaryMirror';

const noop = () => undefined;
const setters = {
  setIsTracking: noop, setActivityStatus: noop, setCurrentEntry: noop, setEngineTotals: noop, setTemplateBreak: noop,
  setFocusSessionInfo: noop, setMicHeldAt: noop, setIdleAnchorAt: noop, setDailyGoal: noop, setRecent: noop, setSwitches: noop,
  noteActivity: noop,
};
const refreshProjects = () => Promise.resolve([]);

function mount(view: 'mini' | 'dashboard') {
  window.history.replaceState(null, '', `/?view=${view}`);
  return renderHook(() => useAuxiliaryMirror({ enabled: true, idleThresholdSeconds: 120, set: setters, projects: [], setActiveProjectState: noop, refreshProjects }));
}

describe('a follower of the live snapshot, when they stop', () => {
  let fake: FakeBridge;
  let reads: ReturnType<typeof vi.spyOn>;
  beforeEach(() => {
    vi.useFakeTimers();
    fake = installFakeBridge('mini');
    reads = vi.spyOn(localData, 'getActiveTimeEntry').mockResolvedValue(null);
    vi.spyOn(localData, 'getTodayTimeEntries').mockResolvedValue([]);
  });
  afterEach(() => {
    cleanup();
    vi.restoreAllMocks();
    fake.uninstall();
    vi.useRealTimers();
    window.history.replaceState(null, '', '/');
  });

  // Store reads after the last snapshot, at each of these seconds: the widget hears from the
  // tracker window at least every 15 s and waits out two of those; the dashboard, once a second, three.
  it.each<['mini' | 'dashboard', [number, number][]]>([
    ['mini', [[3, 0], [20, 0], [32, 0], [33, 1], [35, 2], [39, 4]]],
    ['dashboard', [[2, 0], [3, 1], [5, 2], [9, 4]]],
  ])('the %s reads the store itself only once they are quiet', async (view, table) => {
    mount(view);
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    await act(async () => fake.deliver(LIVE_SNAPSHOT_EVENT, { isTracking: false }, 'main'));
    reads.mockClear();
    let at = 0;
    for (const [second, count] of table) {
      await act(async () => void (await vi.advanceTimersByTimeAsync(second * 1_000 - at)));
      at = second * 1_000;
      expect(reads.mock.calls.length, `${second} s after the snapshot`).toBe(count);
    }
  });

  it('the dashboard has no timer of its own go off while the snapshots come, and reads the store once they stop', async () => {
    mount('dashboard');
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    reads.mockClear();
    const real = globalThis.setTimeout;
    let wentOff = 0;
    vi.spyOn(globalThis, 'setTimeout').mockImplementation(((fn: () => void, ms?: number) =>
      real(() => {
        wentOff += 1;
        fn();
      }, ms)) as typeof setTimeout);
    for (let i = 0; i < 30; i++) {
      await act(async () => fake.deliver(LIVE_SNAPSHOT_EVENT, { isTracking: true }, 'main'));
      await act(async () => void (await vi.advanceTimersByTimeAsync(1_000)));
    }
    expect(wentOff).toBe(0);
    expect(reads).not.toHaveBeenCalled();
    // Quiet from here: the store is read three seconds after the last snapshot.
    await act(async () => void (await vi.advanceTimersByTimeAsync(1_999)));
    expect(reads).not.toHaveBeenCalled();
    await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
    expect(reads).toHaveBeenCalledTimes(1);
  });

  it('the widget asks for its pace with each ask for a snapshot', async () => {
    mount('mini');
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    const asks = () => fake.emitted.filter((e) => e.event === SNAPSHOT_REQUEST_EVENT).map((e) => [e.target, e.payload]);
    expect(asks()).toEqual([['main', { each: 'face' }]]);
    followSnapshotsEach('second');
    followSnapshotsEach('second');
    followSnapshotsEach('face');
    expect(asks()).toEqual([['main', { each: 'face' }], ['main', { each: 'second' }], ['main', { each: 'face' }]]);
  });
});
