// What the widget draws of the tracker window's live snapshot. The snapshot
// moves every second while tracking, but the widget shows minutes: the tracker
// window sends it one when what it draws changes, each second only while a
// message on it shows the figures (see snapshotGate.ts).
import type { LiveTrackingSnapshot } from '../trackingContext';
import { createSnapshotGate } from './snapshotGate';

/** The candle's stage for today's seconds against the goal: 1 to 9, twelve steps to the goal. */
export function candleStage(totalSeconds: number, goalHours: number): number {
  const goal = (goalHours > 0 ? goalHours : 8) * 3600;
  return Math.min(9, Math.floor((totalSeconds / goal) * 12) + 1);
}

const n0 = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/**
 * Everything of a snapshot the widget shows when no message is on it: the
 * state, the entry and its project, the break and its countdown, the goal,
 * the candle's stage and the minutes of today's total. Equal faces, equal pictures.
 */
export function widgetSnapshotFace(s: Partial<LiveTrackingSnapshot>): string {
  const focus = (s.focusSessionInfo ?? null) as { sessionState?: unknown; blockCountdownSeconds?: unknown } | null;
  const state = focus?.sessionState ?? null;
  const onBreak = Boolean(s.isTracking) && (s.entryType === 'break' || Boolean(s.templateBreakActive) || state === 'break' || state === 'break_complete');
  const total = n0(s.productiveTime) + n0(s.idleTime) + n0(s.breakTime);
  const goal = n0(s.dailyGoalHours);
  return JSON.stringify([
    Boolean(s.isTracking), s.activityStatus ?? null, s.entryId ?? null, s.entryType ?? null, s.projectId ?? null, s.sessionStart ?? null,
    Boolean(s.templateBreakActive), goal, state, onBreak ? (focus?.blockCountdownSeconds ?? null) : null,
    Math.floor(total / 60), candleStage(total, goal),
  ]);
}

/** What the widget asks of the snapshot: each second while its figures show to the second, else its face. */
export type WidgetSnapshotPace = 'second' | 'face';

export function paceOf(payload: unknown): WidgetSnapshotPace {
  return payload && typeof payload === 'object' && (payload as { each?: unknown }).each === 'second' ? 'second' : 'face';
}

/** Which of the tracker window's snapshots go to the widget: its face's changes, or each second at its ask. */
export function createWidgetSnapshotGate({ now, repeatMs, keepMs }: { now: () => number; repeatMs?: number; keepMs?: number }) {
  const gate = createSnapshotGate({ now, face: widgetSnapshotFace, repeatMs, keepMs });
  return {
    pass: gate.pass,
    pace: (next: WidgetSnapshotPace) => gate.each(next === 'second'),
    forget: gate.forget,
  };
}
