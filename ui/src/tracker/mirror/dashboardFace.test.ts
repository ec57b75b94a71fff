import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { computeLive } from '../../kit/relay/liveModel';
import { liveSnapshotAt, snapshotFromContext } from '../../app/dashboard/trackingContextSource';
import { engineSnapshots, T0, type Step } from '../../testing/engineSeconds';
import { liveCounters, reanchor, type LiveBaseline } from '../live/liveCounters';
import { liveFigures } from '../provider/providerValue';
import type { LiveTrackingSnapshot } from '../trackingContext';
import type { TimeEntry } from '../../kit/data/records';
import { entryFromSnapshot } from './useAuxiliaryMirror';
import { countersRunOn, createDashboardSnapshotGate, dashboardSnapshotFace } from './dashboardFace';
import { SNAPSHOT_KEEP_MS } from './snapshotGate';

/**
 * What the dashboard draws from the snapshots it took in: its provider's counters run on from the
 * last one between them (as between any two), read into the relay's snapshot and made into the
 * dashboard's state and counters.
 */
function dashboardView() {
  let baseline: LiveBaseline | null = null;
  let last: Partial<LiveTrackingSnapshot> | null = null;
  let entry: TimeEntry | null = null;
  let anchorKey = '';
  let renderedAt = 0;
  // The entry's seconds when the focus figures shown came (kept while they come again unchanged).
  let focus: { text: string; from: number } | null = null;
  const figuresAt = (ms: number) => {
    const start = entry ? Date.parse(entry.start_time) : NaN;
    return liveFigures(liveCounters(baseline!, ms, Number.isFinite(start) ? start : null, Boolean(entry?.is_active)), ms);
  };
  return {
    take(s: Partial<LiveTrackingSnapshot>, atMs: number) {
      last = s;
      entry = s.isTracking ? entryFromSnapshot(s, entry, new Date(atMs).toISOString()) : null;
      const onBreak = Boolean(s.templateBreakActive) || s.entryType === 'break';
      const next = { entryId: s.entryId ?? null, isTracking: Boolean(s.isTracking), activityStatus: s.activityStatus ?? 'away', onBreak };
      const displayed = { productive: s.productiveTime ?? 0, idle: s.idleTime ?? 0, breakTime: s.breakTime ?? 0 };
      const key = JSON.stringify([displayed, next]);
      if (key !== anchorKey) baseline = reanchor(baseline, displayed, next, atMs);
      anchorKey = key;
      const text = JSON.stringify(s.focusSessionInfo ?? null);
      if (!focus || focus.text !== text) focus = { text, from: figuresAt(atMs).liveSessionSeconds };
      renderedAt = atMs;
    },
    drawnAt(ms: number): string {
      if (!baseline || !last) return '';
      // The provider's value as it rendered taking the last snapshot in, read at `ms` by the bridge.
      const context = {
        ...figuresAt(renderedAt),
        isTracking: last.isTracking,
        currentEntry: entry,
        activityStatus: last.activityStatus,
        dailyGoalHours: last.dailyGoalHours,
        idleAnchorTime: last.idleAnchorAt,
        templateBreakActive: last.templateBreakActive,
        focusSessionInfo: last.focusSessionInfo,
        lastContextSwitchApp: last.lastContextSwitchApp,
      };
      const snapshot = last.isTracking ? liveSnapshotAt(context, figuresAt(ms), focus!.from) : snapshotFromContext(context);
      const { state, counters } = computeLive({ snapshot, activeProjects: [], todayRecords: [], notes: [], nowMs: ms });
      return JSON.stringify([state, counters]);
    },
  };
}

describe('the snapshots the dashboard gets', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(T0);
  });
  afterEach(() => vi.useRealTimers());

  it.each<[string, { seconds: number; start?: number; steps?: Record<number, Step> }, number]>([
    // Received: the first, each change of what the dashboard draws beyond its counters running
    // on (the status, the entry and project, a break, a second of a focus break's countdown,
    // where the user went away, a stop) and a sign of life 15 s after the last.
    ['tracking, active for three minutes', { seconds: 180, start: 3_610 }, 1 + 11],
    ['going idle, then away', { seconds: 120, start: 600, steps: { 40: { status: 'idle' }, 90: { status: 'away' } } }, 1 + 2 + 1 + 3 + 1 + 1],
    ['a switch of project and entry mid-minute', { seconds: 90, start: 0, steps: { 33: { entry: 'e2', project: 'p2' } } }, 1 + 2 + 1 + 3],
    ['a template break, then back to work', { seconds: 90, start: 900, steps: { 20: { templateBreak: true }, 50: { templateBreak: false } } }, 1 + 1 + 1 + 1 + 1 + 2],
    ["a focus break off the entry's clock: each second", { seconds: 40, start: 600, steps: { 10: { focusBreak: 20 } } }, 1 + 30],
    ['a freeform focus session running on', { seconds: 90, start: 600, steps: { 0: { focusBlock: null } } }, 1 + 5],
    ['a focus block counting down, then done mid-minute', { seconds: 90, start: 600, steps: { 5: { focusBlock: 40 } } }, 1 + 1 + 2 + 1 + 2],
    ['a stop, then nothing moves', { seconds: 120, start: 900, steps: { 30: { tracking: false } } }, 1 + 1 + 1 + 5],
  ])('%s', (_name, { seconds, start = 0, steps = {} }, received) => {
    const snapshots = engineSnapshots(seconds, start, 8, steps);
    const gate = createDashboardSnapshotGate({ now: () => Date.now() });
    const every = dashboardView();
    const gated = dashboardView();
    let got = 0;
    snapshots.forEach((s, k) => {
      vi.setSystemTime(T0 + k * 1_000 + 10);
      every.take(s, Date.now());
      if (gate.pass(s, JSON.stringify(s))) {
        got += 1;
        gated.take(s, Date.now());
      }
      // The dashboard draws on each second what it drew when every snapshot reached it.
      for (const after of [20, 500, 990]) expect(gated.drawnAt(T0 + k * 1_000 + after), `second ${k} + ${after} ms`).toBe(every.drawnAt(T0 + k * 1_000 + after));
    });
    expect(got).toBe(received);
  });

  it('sends at once what does not run on: totals put right by the tracker window, and what the dashboard was told it forgets', () => {
    const [a, b] = engineSnapshots(2, 120, 8, {});
    const gate = createDashboardSnapshotGate({ now: () => Date.now() });
    expect(gate.pass(a, JSON.stringify(a))).toBe(true);
    vi.advanceTimersByTime(1_000);
    expect(gate.pass(b, JSON.stringify(b))).toBe(false);
    vi.advanceTimersByTime(1_000);
    const putRight = { ...b, productiveTime: b.productiveTime! + 5 };
    expect(gate.pass(putRight, JSON.stringify(putRight))).toBe(true);
    expect(gate.pass(putRight, JSON.stringify(putRight))).toBe(false);
    gate.forget();
    expect(gate.pass(putRight, JSON.stringify(putRight))).toBe(true);
    vi.advanceTimersByTime(SNAPSHOT_KEEP_MS);
    const ranOn = { ...putRight, productiveTime: putRight.productiveTime + SNAPSHOT_KEEP_MS / 1000 };
    expect(gate.pass(ranOn, JSON.stringify(ranOn))).toBe(true);
  });
});

describe('dashboardSnapshotFace and countersRunOn', () => {
  const [base] = engineSnapshots(1, 125, 8, {});
  it.each<[string, Partial<LiveTrackingSnapshot>, boolean]>([
    ['the counters and the input moving on', { productiveTime: 190, sessionDuration: 99, lastActivityAt: '2026-03-02T09:10:00.000Z', idleAnchorAt: T0 + 70_000 }, false],
    ['the switches', { contextSwitchesEffective: 4, lastContextSwitchApp: 'Editor' }, true],
    ['the goal', { dailyGoalHours: 6 }, true],
    ['a template break', { templateBreakActive: true }, true],
    ['the status', { activityStatus: 'idle' }, true],
    ['a focus block counting down', { focusSessionInfo: { sessionState: 'focus', blockCountdownSeconds: 100 } }, true],
    ['the entry as stored', { sessionProductiveTime: 60 }, true],
  ])('%s changes it: %s', (_name, change, changes) => {
    expect(dashboardSnapshotFace({ ...base, ...change }) !== dashboardSnapshotFace(base)).toBe(changes);
  });

  it('away, where the user went is drawn', () => {
    const away = { ...base, activityStatus: 'away' as const };
    expect(dashboardSnapshotFace({ ...away, idleAnchorAt: 1 })).not.toBe(dashboardSnapshotFace({ ...away, idleAnchorAt: 2 }));
  });

  it.each<[string, Partial<LiveTrackingSnapshot>, Partial<LiveTrackingSnapshot>, number, boolean]>([
    ['active: productive seconds', { activityStatus: 'active' }, { productiveTime: 13 }, 3, true],
    ['active: a second short', { activityStatus: 'active' }, { productiveTime: 12 }, 3, false],
    ['idle: idle seconds', { activityStatus: 'idle' }, { idleTime: 3 }, 3, true],
    ['away: idle seconds', { activityStatus: 'away' }, { idleTime: 3 }, 3, true],
    ['a break: break seconds', { templateBreakActive: true }, { breakTime: 3 }, 3, true],
    ['a break entry: break seconds', { entryType: 'break' }, { breakTime: 3 }, 3, true],
    ['not tracking: nothing', { isTracking: false }, {}, 3, true],
    ['not tracking, yet moved', { isTracking: false }, { idleTime: 1 }, 3, false],
  ])('%s', (_name, state, moved, seconds, runsOn) => {
    const last = { isTracking: true, activityStatus: 'active' as const, productiveTime: 10, idleTime: 0, breakTime: 0, ...state };
    expect(countersRunOn(last, { ...last, ...moved }, seconds)).toBe(runsOn);
  });
});
