// What the dashboard draws of the tracker window's live snapshot that does not
// run on by itself. Its counters (today's totals by state, the session's and
// everything made of them) run on from the last snapshot it took in, in the
// state that snapshot shows; so it needs the next one only when the state, the
// entry, the project, a break, the goal, a focus session's figures or what its
// pages list changes, or when the counters are not where running on puts them.
import type { LiveTrackingSnapshot } from '../trackingContext';
import { createSnapshotGate } from './snapshotGate';

const n0 = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/**
 * The snapshot without what runs on or what the dashboard does not draw: the counters, the input's
 * last moment and, unless away, the moment the idle countdown runs from. Equal faces, equal pictures
 * once the counters have run on.
 */
export function dashboardSnapshotFace(s: Partial<LiveTrackingSnapshot>): string {
  const { productiveTime: _p, idleTime: _i, breakTime: _b, sessionDuration: _d, lastActivityAt: _l, idleAnchorAt, ...rest } = s;
  return JSON.stringify([rest, s.activityStatus === 'away' ? (idleAnchorAt ?? null) : null]);
}

/** Whether `next`'s totals are `last`'s run on by `seconds` in the state `last` shows (its face is `next`'s). */
export function countersRunOn(last: Partial<LiveTrackingSnapshot>, next: Partial<LiveTrackingSnapshot>, seconds: number): boolean {
  const w = last.isTracking ? seconds : 0;
  const onBreak = Boolean(last.templateBreakActive) || last.entryType === 'break';
  const into = onBreak ? 'breakTime' : last.activityStatus === 'active' ? 'productiveTime' : 'idleTime';
  return (['productiveTime', 'idleTime', 'breakTime'] as const).every((k) => n0(next[k]) === n0(last[k]) + (k === into ? w : 0));
}

/** Which of the tracker window's snapshots go to the dashboard. */
export function createDashboardSnapshotGate({ now, keepMs }: { now: () => number; keepMs?: number }) {
  return createSnapshotGate({ now, face: dashboardSnapshotFace, runsOn: countersRunOn, keepMs });
}
