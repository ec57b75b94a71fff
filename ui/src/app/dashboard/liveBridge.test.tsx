import { act, render, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dashboardState, liveCounters, resetDashboardStores } from '../../kit/data/dashboardStores';
import { setProjectsCache, projectById } from '../../kit/data/viewModels';
import { computeLive } from '../../kit/relay/liveModel';
import { IDLE_SNAPSHOT, type TrackingSnapshot } from '../../kit/relay/trackingSource';
import { secondBeat } from '../../tracker/engine/secondBeat';
import { liveCounters as countersAt, type LiveBaseline } from '../../tracker/live/liveCounters';
import { faceAt, liveFigures, type FaceInputs } from '../../tracker/provider/providerValue';
import { SteadyTrackingContext, TimeTrackingContext, type SteadyTracking, type TimeTrackingValue } from '../../tracker/trackingContext';
import { UserContext, type UserContextValue } from '../../kit/data/userContext';
import { DashboardLiveBridge, useCountersClock } from './DashboardLiveBridge';

afterEach(() => {
  vi.useRealTimers();
  resetDashboardStores();
});

describe("the dashboard counters' clock", () => {
  it('moves once a minute, at the minute, and rides no second beat', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-05-04T10:00:20.000Z'));
    let renders = 0;
    const { result, unmount } = renderHook(() => {
      renders += 1;
      return useCountersClock();
    });
    const first = renders;
    act(() => void vi.advanceTimersByTime(39_000));
    expect(renders).toBe(first);
    expect(result.current).toBe(Date.parse('2026-05-04T10:00:20.000Z'));
    act(() => void vi.advanceTimersByTime(1_000));
    expect(result.current).toBe(Date.parse('2026-05-04T10:01:00.000Z'));
    act(() => void vi.advanceTimersByTime(60_000));
    expect(result.current).toBe(Date.parse('2026-05-04T10:02:00.000Z'));
    expect(renders).toBe(first + 2);
    // It rides no once-a-second beat meanwhile.
    expect(secondBeat.size()).toBe(0);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('the dashboard stores', () => {
  const live = (over: Partial<TrackingSnapshot> = {}, nowMs = Date.parse('2026-05-04T10:00:20.000Z')) =>
    computeLive({ snapshot: { ...IDLE_SNAPSHOT, ...over }, activeProjects: [projectById('p1')], todayRecords: [], notes: [], nowMs });

  it('tell no reader of a snapshot that repeats the last, and tell them of one that differs', () => {
    setProjectsCache([{ id: 'p1', name: 'Website', color: '#e9a45a', billing_method: 'none', status: 'active' }]);
    const template = { id: 't1', name: 'Classic', color: '#c77d4c', workMinutes: 25, breakMinutes: 5 } as TrackingSnapshot['template'];
    const first = live({ template, activityStatus: 'active' });
    dashboardState.update(first.state);
    liveCounters.set(first.counters);
    const state = vi.fn();
    const counters = vi.fn();
    const releases = [dashboardState.subscribe(state), liveCounters.subscribe(counters)];
    // The same snapshot a second later: the technique and the figures are made again, equal.
    const again = live({ template, activityStatus: 'active' }, Date.parse('2026-05-04T10:00:21.000Z'));
    expect(again.state.technique).not.toBe(first.state.technique);
    dashboardState.update(again.state);
    liveCounters.set(again.counters);
    expect(state).not.toHaveBeenCalled();
    expect(counters).not.toHaveBeenCalled();
    // Another technique, and the next minute on the rail's clock, are news.
    dashboardState.update(live({ template: { ...template!, workMinutes: 50 }, activityStatus: 'active' }).state);
    expect(state).toHaveBeenCalledTimes(1);
    expect(dashboardState.get().technique.label).toBe('50 / 5');
    liveCounters.set(live({ template, activityStatus: 'active' }, Date.parse('2026-05-04T10:01:00.000Z')).counters);
    expect(counters).toHaveBeenCalledTimes(1);
    releases.forEach((r) => r());
  });
});

describe("the bridge over the window's tracking context", () => {
  it("steps the live counters on its own at each second they turn, while the provider's value stands still", async () => {
    vi.useFakeTimers();
    const start = Date.parse('2026-05-04T10:00:20.000Z');
    vi.setSystemTime(start + 400);
    const baseline: LiveBaseline = { productive: 600, idle: 0, breakTime: 0, atMs: start, entryId: 'e1', isTracking: true, activityStatus: 'active', onBreak: false };
    const face: FaceInputs = { baseline, entryStartMs: start - 30_000, entryActive: true, isTracking: true, anchor: start, idleThresholdSeconds: 300, micHeldAt: null };
    const liveAt = (ms: number) => liveFigures(countersAt(baseline, ms, face.entryStartMs, true), ms);
    const entry = { id: 'e1', project_id: null, entry_type: 'work', start_time: new Date(start - 30_000).toISOString(), is_active: true };
    const value = { isTracking: true, currentEntry: entry, activityStatus: 'active', projects: [], ...liveAt(start) } as unknown as TimeTrackingValue;
    const steady = { liveDayKey: '2026-05-04', readLive: () => value, subscribeLive: () => () => {}, liveAt, liveFaceAt: (ms: number) => faceAt(face, ms) } as unknown as SteadyTracking;
    const view = render(
      <UserContext.Provider value={{ currentUser: null } as unknown as UserContextValue}>
        <SteadyTrackingContext.Provider value={steady}>
          <TimeTrackingContext.Provider value={value}>
            <DashboardLiveBridge />
          </TimeTrackingContext.Provider>
        </SteadyTrackingContext.Provider>
      </UserContext.Provider>,
    );
    await act(async () => void (await vi.advanceTimersByTimeAsync(0)));
    expect(liveCounters.get().totalSeconds).toBe(600);
    expect(liveCounters.get().sessionSeconds).toBe(30);
    for (const k of [1, 2, 3]) {
      await act(async () => void (await vi.advanceTimersByTimeAsync(start + k * 1_000 - 1 - Date.now())));
      expect(liveCounters.get().totalSeconds, `just before second ${k}`).toBe(600 + k - 1);
      await act(async () => void (await vi.advanceTimersByTimeAsync(1)));
      expect(liveCounters.get().totalSeconds, `at second ${k}`).toBe(600 + k);
      expect(liveCounters.get().sessionSeconds).toBe(30 + k);
    }
    view.unmount();
  });
});
