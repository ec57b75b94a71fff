// The counters the screens show between engine reports: a baseline measured at
// a moment in a known state, and the seconds since, put into that state's bucket.
import type { Totals } from '../totals/totals';

export type LiveStatus = 'active' | 'idle' | 'away';

export interface LiveBaseline extends Totals {
  atMs: number;
  entryId: string | null;
  isTracking: boolean;
  activityStatus: LiveStatus;
  /** A break entry or a template break: the seconds count as break. */
  onBreak: boolean;
}

export interface LiveCounters extends Totals {
  session: number;
  total: number;
}

function bucketed(b: LiveBaseline, w: number): Totals {
  if (w <= 0) return { productive: b.productive, idle: b.idle, breakTime: b.breakTime };
  if (b.onBreak) return { productive: b.productive, idle: b.idle, breakTime: b.breakTime + w };
  if (b.activityStatus === 'active') return { productive: b.productive + w, idle: b.idle, breakTime: b.breakTime };
  return { productive: b.productive, idle: b.idle + w, breakTime: b.breakTime };
}

export function liveCounters(b: LiveBaseline, tickMs: number, entryStartMs: number | null, entryActive: boolean): LiveCounters {
  const running = entryActive && b.isTracking;
  const w = running ? Math.max(0, Math.floor((tickMs - b.atMs) / 1000)) : 0;
  const t = bucketed(b, w);
  const session = running && entryStartMs !== null ? Math.max(0, Math.floor((tickMs - entryStartMs) / 1000)) : 0;
  return { ...t, session, total: t.productive + t.idle + t.breakTime };
}

/**
 * A new baseline when the state changes. While the same entry keeps running the
 * seconds since the previous anchor go to the previous state first, and no
 * counter steps back; otherwise the displayed totals are taken as they are.
 */
export function reanchor(prev: LiveBaseline | null, displayed: Totals, next: Omit<LiveBaseline, keyof Totals | 'atMs'>, nowMs: number): LiveBaseline {
  if (prev && prev.isTracking && next.isTracking && prev.entryId === next.entryId) {
    const w = Math.max(0, Math.floor((nowMs - prev.atMs) / 1000));
    const carried = bucketed(prev, w);
    return {
      ...next,
      productive: Math.max(carried.productive, displayed.productive),
      idle: Math.max(carried.idle, displayed.idle),
      breakTime: Math.max(carried.breakTime, displayed.breakTime),
      // The part of a second not yet counted stays with the new anchor.
      atMs: prev.atMs + w * 1000,
    };
  }
  return { ...next, ...displayed, atMs: nowMs };
}

/** Whether the counters show the reported totals, each to within `slackSeconds`. */
export function showsTotals(shown: Totals, reported: Totals, slackSeconds: number): boolean {
  return (
    Math.abs(shown.productive - reported.productive) <= slackSeconds &&
    Math.abs(shown.idle - reported.idle) <= slackSeconds &&
    Math.abs(shown.breakTime - reported.breakTime) <= slackSeconds
  );
}
