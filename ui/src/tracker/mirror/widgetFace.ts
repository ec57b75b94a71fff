// What the widget draws of the tracker window's live snapshot. The snapshot
// moves every second while tracking, but the widget shows minutes: the tracker
// window sends it one when what it draws changes, each second only while a
// message on it shows the figures, and otherwise now and then as a sign that
// the tracker window is there. Between snapshots the widget's counters run on
// from the last one, as they do between any two.
import type { LiveTrackingSnapshot } from '../trackingContext';
import { finiteOr } from '../../kit/services/finite';

/** The candle's stage for today's seconds against the goal: 1 to 9, twelve steps to the goal. */
export function candleStage(totalSeconds: number, goalHours: number): number {
  const goal = (goalHours > 0 ? goalHours : 8) * 3600;
  return Math.min(9, Math.floor((totalSeconds / goal) * 12) + 1);
}


/**
 * Everything of a snapshot the widget shows when no message is on it: the
 * state, the entry and its project, the break and its countdown, the goal,
 * the candle's stage and the minutes of today's total. Equal faces, equal pictures.
 */
export function widgetSnapshotFace(s: Partial<LiveTrackingSnapshot>): string {
  const focus = (s.focusSessionInfo ?? null) as { sessionState?: unknown; blockCountdownSeconds?: unknown } | null;
  const state = focus?.sessionState ?? null;
  const onBreak = Boolean(s.isTracking) && (s.entryType === 'break' || Boolean(s.templateBreakActive) || state === 'break' || state === 'break_complete');
  const total = finiteOr(s.productiveTime, 0) + finiteOr(s.idleTime, 0) + finiteOr(s.breakTime, 0);
  const goal = finiteOr(s.dailyGoalHours, 0);
  return JSON.stringify([
    Boolean(s.isTracking), s.activityStatus ?? null, s.entryId ?? null, s.entryType ?? null, s.projectId ?? null, s.sessionStart ?? null,
    Boolean(s.templateBreakActive), goal, state, onBreak ? (focus?.blockCountdownSeconds ?? null) : null,
    Math.floor(total / 60), candleStage(total, goal),
  ]);
}

/** How often the widget hears from the tracker window while nothing it draws changes. */
export const WIDGET_SNAPSHOT_KEEP_MS = 15_000;
/** Snapshots quiet this long: the widget reads the store itself (two sign-of-life snapshots missed). */
export const WIDGET_SNAPSHOT_QUIET_MS = 2 * WIDGET_SNAPSHOT_KEEP_MS + 3_000;

/** What the widget asks of the snapshot: each second while its figures show to the second, else its face. */
export type WidgetSnapshotPace = 'second' | 'face';

export function paceOf(payload: unknown): WidgetSnapshotPace {
  return payload && typeof payload === 'object' && (payload as { each?: unknown }).each === 'second' ? 'second' : 'face';
}

/**
 * Which of the tracker window's snapshots go to the widget. `repeatMs`: at the
 * pace of seconds, a snapshot that repeats the last one sent goes only this
 * long after it (as for the dashboard).
 */
export function createWidgetSnapshotGate({ now, repeatMs, keepMs = WIDGET_SNAPSHOT_KEEP_MS }: { now: () => number; repeatMs: number; keepMs?: number }) {
  let last: { key: string; at: number } | null = null;
  let pace: WidgetSnapshotPace = 'face';
  return {
    /** Whether the widget gets this snapshot (`text`: its JSON); noted as sent when it does. */
    pass(snapshot: Partial<LiveTrackingSnapshot>, text: string): boolean {
      const key = pace === 'second' ? `s${text}` : `f${widgetSnapshotFace(snapshot)}`;
      const at = now();
      if (last && last.key === key && at - last.at < (pace === 'second' ? repeatMs : keepMs)) return false;
      last = { key, at };
      return true;
    },
    pace(next: WidgetSnapshotPace): void {
      pace = next;
    },
    /** The widget reported in (shown again, or ready): its next snapshot goes whatever it repeats. */
    forget(): void {
      last = null;
    },
  };
}
