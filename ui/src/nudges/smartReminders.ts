// The three smart reminders of the work schedule, as pure rules: the workday
// started and nothing is tracked, the goal falls behind pace, and nothing is
// tracked inside work hours. Each answers due with the day, or why not.
import { workWindowForDay } from '../kit/services/workWindow';
import { parseStoredJson } from '../kit/services/storedJson';

export const BOOT_GRACE_MS = 120_000;
export const RECENTLY_STOPPED_MS = 600_000;
export const NUDGE_DAILY_CAP = 6;
export const NUDGE_SPACING_MS = 1_800_000;
export const PRESENCE_MS = 120_000;

export type ReminderVerdict = { due: true; dateKey: string } | { due: false; reason: string };

export interface NudgeLedger {
  dateKey: string;
  count: number;
  lastSentAtMs: number | null;
}

export function readLedger(value: unknown): NudgeLedger | null {
  const r = parseStoredJson(value) as Partial<Record<keyof NudgeLedger, unknown>> | null;
  if (!r || typeof r !== 'object' || typeof r.dateKey !== 'string' || typeof r.count !== 'number' || !Number.isFinite(r.count)) return null;
  const last = typeof r.lastSentAtMs === 'number' && Number.isFinite(r.lastSentAtMs) ? r.lastSentAtMs : null;
  return { dateKey: r.dateKey, count: Math.max(0, Math.floor(r.count)), lastSentAtMs: last };
}

export const incrementLedger = (ledger: NudgeLedger | null, dateKey: string, now: number): NudgeLedger => ({
  dateKey, count: ledger && ledger.dateKey === dateKey ? ledger.count + 1 : 1, lastSentAtMs: now,
});

export interface ReminderInput {
  now: Date;
  dateKey: string;
  schedule: unknown;
  tracking: boolean;
  active: boolean;
  onBreak: boolean;
  /** Today's tracked seconds (0 when the totals are of another date). */
  totalSeconds: number;
  goalSeconds: number;
  /** The date stored by the rule's key. */
  sentOn: string | null;
  sinceBootMs: number;
  sinceTrackingChangeMs: number;
  present: boolean;
  ledger: NudgeLedger | null;
  /** Seconds of today's total tracked before the night cutoff, when known. */
  beforeCutoffSeconds?: number;
}

const minuteOf = (d: Date) => d.getHours() * 60 + d.getMinutes() + d.getSeconds() / 60;
const no = (reason: string): ReminderVerdict => ({ due: false, reason });

/** The night cutoff: time before it belongs to the night before. */
export const cutoffMinutes = (startMinutes: number) => Math.min(5 * 60, startMinutes);

export function workdayStarted(r: ReminderInput): ReminderVerdict {
  const w = workWindowForDay(r.schedule, r.dateKey);
  if (!w) return no('no-window');
  const m = minuteOf(r.now);
  if (m < w.startMinutes + 20 || m >= w.endMinutes - 30) return no('outside-window');
  if (r.sentOn === r.dateKey) return no('already-sent-today');
  if (r.tracking) return no('tracking');
  if (r.totalSeconds - (r.beforeCutoffSeconds ?? 0) > 60) return no('already-tracked');
  if (r.sinceBootMs < BOOT_GRACE_MS) return no('boot-grace');
  if (r.sinceTrackingChangeMs < RECENTLY_STOPPED_MS) return no('recently-stopped');
  if (!r.present) return no('user-away');
  return { due: true, dateKey: r.dateKey };
}

export function behindPace(r: ReminderInput): ReminderVerdict {
  const w = workWindowForDay(r.schedule, r.dateKey);
  if (!w || !(r.goalSeconds > 0)) return no('no-window');
  const m = minuteOf(r.now);
  if (m < w.startMinutes || m >= w.endMinutes) return no('outside-window');
  if (r.sentOn === r.dateKey) return no('already-sent-today');
  if (r.sinceBootMs < BOOT_GRACE_MS) return no('boot-grace');
  if (r.onBreak) return no('on-break');
  if (r.tracking && !r.active) return no('idle');
  if (m >= w.endMinutes - 60) return no('too-late');
  const share = (m - w.startMinutes) / (w.endMinutes - w.startMinutes);
  if (share < 0.4) return no('not-enough-elapsed');
  if (r.totalSeconds < 900) return no('not-enough-tracked');
  const expected = r.goalSeconds * share;
  if (r.totalSeconds >= 0.7 * expected || expected - r.totalSeconds < 2_700) return no('on-pace');
  if (!r.present) return no('user-away');
  return { due: true, dateKey: r.dateKey };
}

export function notTrackingNudge(r: ReminderInput): ReminderVerdict {
  const w = workWindowForDay(r.schedule, r.dateKey);
  if (!w) return no('no-window');
  const m = minuteOf(r.now);
  if (m < w.startMinutes || m >= w.endMinutes) return no('outside-window');
  if (r.tracking) return no('tracking');
  if (r.sinceTrackingChangeMs < RECENTLY_STOPPED_MS) return no('recently-stopped');
  if (r.ledger && r.ledger.dateKey === r.dateKey && r.ledger.count >= NUDGE_DAILY_CAP) return no('daily-cap');
  if (r.ledger?.lastSentAtMs != null && r.now.getTime() - r.ledger.lastSentAtMs < NUDGE_SPACING_MS) return no('too-soon');
  if (!r.present) return no('user-away');
  return { due: true, dateKey: r.dateKey };
}

/** Seconds of entries before the cutoff; an entry across it counts in proportion. */
export function secondsBeforeCutoff(entries: { start_time: string; end_time?: string | null; productive_time?: number | null; idle_time?: number | null; break_time?: number | null; duration?: number | null }[], cutoff: Date, now: Date): number {
  let total = 0;
  for (const e of entries) {
    const start = Date.parse(e.start_time);
    if (!Number.isFinite(start) || start >= cutoff.getTime()) continue;
    const end = e.end_time ? Date.parse(e.end_time) : now.getTime();
    const parts = (e.productive_time ?? 0) + (e.idle_time ?? 0) + (e.break_time ?? 0);
    const tracked = parts > 0 ? parts : Math.max(0, e.duration ?? 0);
    const span = end - start;
    total += span > 0 && end > cutoff.getTime() ? tracked * ((cutoff.getTime() - start) / span) : tracked;
  }
  return total;
}

/** The coach's hourly budget: at most 6 lines an hour, 5 minutes apart (break-left needs no spacing). */
export function coachAllows(deliveredAt: number[], now: number, kind: string): boolean {
  const lastHour = deliveredAt.filter((t) => now - t < 3_600_000);
  if (lastHour.length >= 6) return false;
  if (kind === 'break-left') return true;
  const last = lastHour.length ? Math.max(...lastHour) : null;
  return last === null || now - last >= 300_000;
}
