import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { dashboardState, liveCounters, resetDashboardStores } from '../../kit/data/dashboardStores';
import { setProjectsCache, projectById } from '../../kit/data/viewModels';
import { computeLive } from '../../kit/relay/liveModel';
import { IDLE_SNAPSHOT, type TrackingSnapshot } from '../../kit/relay/trackingSource';
import { secondBeat } from '../../tracker/engine/secondBeat';
import { useCountersClock } from './DashboardLiveBridge';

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
