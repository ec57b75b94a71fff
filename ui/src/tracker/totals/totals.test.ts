import { describe, expect, it } from 'vitest';
import type { TimeEntry } from '../../kit/data/records';
import { liveCounters, reanchor, type LiveBaseline } from '../live/liveCounters';
import { entrySeconds, plausibleTotals, projectTotalsToday, readTotalsCache, reconcileTrackerDailyBaseline, totalsOfEntries, ZERO_TOTALS } from './totals';

const entry = (p: Partial<TimeEntry>): TimeEntry =>
  ({ id: 'e', user_id: 'u', entry_type: 'work', start_time: '2026-03-04T09:00:00Z', productive_time: 0, idle_time: 0, break_time: 0, is_active: false, context_switches_count: 0, created_at: '', updated_at: '', synced: 0, sync_version: 1, end_time: '2026-03-04T10:00:00Z', ...p }) as TimeEntry;

describe('today totals', () => {
  it.each([
    [{ duration: 90.7 }, 90],
    [{ duration: undefined }, 3600],
    [{ duration: undefined, end_time: 'bad' }, 0],
    [{ duration: undefined, end_time: undefined }, 0],
  ])('entrySeconds(%o) = %s', (p, s) => expect(entrySeconds(entry(p))).toBe(s));

  it('puts the unclassified rest into idle, and a bare break entry into break', () => {
    expect(totalsOfEntries([entry({ duration: 100, productive_time: 60, idle_time: 10 }), entry({ entry_type: 'break', duration: 50 })])).toEqual({ productive: 60, idle: 40, breakTime: 50 });
  });

  it('shows 0 for a day over 129,600 s', () => {
    expect(plausibleTotals({ productive: 130_000, idle: 0, breakTime: 0 })).toBe(ZERO_TOTALS);
    expect(plausibleTotals({ productive: 129_600, idle: 0, breakTime: 0 }).productive).toBe(129_600);
  });

  it('reads the cache only for today and this profile', () => {
    const text = JSON.stringify({ date: '2026-03-04', profileId: 'p1', productive: 5, idle: -3, breakTime: 'x' });
    expect(readTotalsCache(text, '2026-03-04', 'p1')).toEqual({ productive: 5, idle: 0, breakTime: 0 });
    expect(readTotalsCache(text, '2026-03-05', 'p1')).toBeNull();
    expect(readTotalsCache(text, '2026-03-04', 'p2')).toBeNull();
    expect(readTotalsCache('{', '2026-03-04', 'p1')).toBeNull();
  });

  it('reconciles the engine unless tracking, implausible or equal', () => {
    const engine = (tracking: boolean, p = 0) => {
      const calls: number[][] = [];
      return { calls, isTracking: () => tracking, getProductiveTime: () => p, getIdleTime: () => 0, getBreakTime: () => 0, initializeDailyTime: (...a: number[]) => void calls.push(a) };
    };
    const t = { productive: 10, idle: 2, breakTime: 1 };
    const e = engine(false);
    expect(reconcileTrackerDailyBaseline(e, t)).toBe(true);
    expect(e.calls).toEqual([[10, 2, 1]]);
    expect(reconcileTrackerDailyBaseline(engine(true), t)).toBe(false);
    expect(reconcileTrackerDailyBaseline(engine(false, 10), { productive: 10, idle: 0, breakTime: 0 })).toBe(false);
    expect(reconcileTrackerDailyBaseline(engine(false), { productive: 200_000, idle: 0, breakTime: 0 })).toBe(false);
  });

  it('gives the running project the live rest', () => {
    const done = entry({ id: 'a', project_id: 'p1', duration: 100 });
    const open = entry({ id: 'b', project_id: 'p1', is_active: true, end_time: undefined });
    expect(projectTotalsToday([done, open], { projectId: 'p1', entryId: 'b', liveTotal: 160 })).toEqual({ p1: 160 });
  });
});

describe('live counters', () => {
  const b: LiveBaseline = { productive: 10, idle: 5, breakTime: 0, atMs: 0, entryId: 'e', isTracking: true, activityStatus: 'active', onBreak: false };
  it.each<[Partial<LiveBaseline>, boolean, object]>([
    [{}, true, { productive: 13, idle: 5, breakTime: 0, total: 18, session: 13 }],
    [{ activityStatus: 'idle' }, true, { productive: 10, idle: 8, total: 18 }],
    [{ onBreak: true }, true, { breakTime: 3, total: 18 }],
    [{}, false, { productive: 10, total: 15, session: 0 }],
  ])('baseline %o, entry active %s, 3.5 s later', (patch, active, out) => {
    expect(liveCounters({ ...b, ...patch }, 3_500, -10_000 + 0, active)).toMatchObject({ ...out, ...(active && 'session' in out ? {} : {}) });
  });

  it('re-anchoring the same entry carries the seconds and never steps back', () => {
    const next = reanchor(b, { productive: 11, idle: 5, breakTime: 0 }, { entryId: 'e', isTracking: true, activityStatus: 'idle', onBreak: false }, 4_500);
    expect(next).toMatchObject({ productive: 14, idle: 5, atMs: 4_000, activityStatus: 'idle' });
    const other = reanchor(b, { productive: 11, idle: 5, breakTime: 0 }, { entryId: 'f', isTracking: true, activityStatus: 'active', onBreak: false }, 4_500);
    expect(other).toMatchObject({ productive: 11, atMs: 4_500 });
  });
});
