// What the dashboard draws of the tracker window's live snapshot that does not
// run on by itself. Its counters (today's totals by state, the session's and
// everything made of them) run on from the last snapshot it took in, in the
// state that snapshot shows; so it needs the next one only when the state, the
// entry, the project, a break, the goal, a focus session's phase or what its
// pages list changes, or when the counters or the focus session's figures are
// not where running on puts them.
import type { LiveTrackingSnapshot } from '../trackingContext';
import { createSnapshotGate } from './snapshotGate';

const n0 = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

type Info = Record<string, unknown>;
const isInfo = (v: unknown): v is Info => typeof v === 'object' && v !== null && typeof (v as Info).sessionSeconds === 'number';
// The focus session's figures that move with its clock (the entry's seconds); the day's total in
// it is not drawn.
const FOCUS_CLOCK = ['sessionSeconds', 'totalSeconds', 'focusElapsedSeconds', 'breakElapsedSeconds', 'blockCountdownSeconds', 'progress'];
const inBreak = (info: Info) => info.sessionState === 'break' || info.sessionState === 'break_complete';
const share = (part: number, whole: unknown) => (typeof whole === 'number' && whole > 0 ? Math.min(1, Math.max(0, part / whole)) : 0);

/**
 * The focus session's figures `seconds` of its clock later, as the tracker window steps them while
 * its phase runs: the phase's elapsed time and countdown, and its share done. A phase that ends
 * meanwhile changes its state, which only the tracker window knows: its next snapshot brings it.
 */
export function focusInfoRunOn(info: unknown, seconds: number): unknown {
  if (!isInfo(info) || !(seconds > 0)) return info;
  const brk = inBreak(info);
  const focusElapsed = n0(info.focusElapsedSeconds) + (brk ? 0 : seconds);
  const breakElapsed = n0(info.breakElapsedSeconds) + (brk ? seconds : 0);
  const left = info.blockCountdownSeconds;
  return {
    ...info,
    sessionSeconds: n0(info.sessionSeconds) + seconds,
    focusElapsedSeconds: focusElapsed,
    breakElapsedSeconds: breakElapsed,
    blockCountdownSeconds: typeof left === 'number' ? Math.max(0, left - seconds) : left,
    progress: brk ? share(breakElapsed, info.breakDurationSeconds) : share(focusElapsed, info.workDurationSeconds),
  };
}

const withoutClock = (info: unknown) => (isInfo(info) ? Object.fromEntries(Object.entries(info).filter(([k]) => !FOCUS_CLOCK.includes(k))) : info);

/**
 * The snapshot without what runs on or what the dashboard does not draw: the counters, the focus
 * session's clock, the input's last moment and, unless away, the moment the idle countdown runs
 * from. Equal faces, equal pictures once what runs on has.
 */
export function dashboardSnapshotFace(s: Partial<LiveTrackingSnapshot>): string {
  const { productiveTime: _p, idleTime: _i, breakTime: _b, sessionDuration: _d, lastActivityAt: _l, idleAnchorAt, focusSessionInfo, ...rest } = s;
  return JSON.stringify([rest, withoutClock(focusSessionInfo), s.activityStatus === 'away' ? (idleAnchorAt ?? null) : null]);
}

/**
 * Whether `next` shows what the dashboard draws from `last` run on by `seconds` (its face is
 * `next`'s): the totals in the state `last` shows, and the focus session's figures by its clock.
 */
export function countersRunOn(last: Partial<LiveTrackingSnapshot>, next: Partial<LiveTrackingSnapshot>, seconds: number): boolean {
  const w = last.isTracking ? seconds : 0;
  const onBreak = Boolean(last.templateBreakActive) || last.entryType === 'break';
  const into = onBreak ? 'breakTime' : last.activityStatus === 'active' ? 'productiveTime' : 'idleTime';
  if (!(['productiveTime', 'idleTime', 'breakTime'] as const).every((k) => n0(next[k]) === n0(last[k]) + (k === into ? w : 0))) return false;
  const [was, now] = [last.focusSessionInfo, next.focusSessionInfo];
  if (!isInfo(was) || !isInfo(now)) return true;
  // The dashboard runs the session's figures on by the entry's seconds: only a session whose clock they are.
  if (now.sessionSeconds !== n0(next.sessionDuration)) return false;
  const ran = focusInfoRunOn(was, n0(now.sessionSeconds) - n0(was.sessionSeconds)) as Info;
  return FOCUS_CLOCK.every((k) => k === 'totalSeconds' || Object.is(ran[k], now[k]));
}

/** Which of the tracker window's snapshots go to the dashboard. */
export function createDashboardSnapshotGate({ now, keepMs }: { now: () => number; keepMs?: number }) {
  return createSnapshotGate({ now, face: dashboardSnapshotFace, runsOn: countersRunOn, keepMs });
}
