// The timed rules of the tracker window's nudges: extended idle at 15 and 30
// minutes, the break interval, and when the daily summary and the weekly
// report are due, with the week's figures.
import { workWindowForDay } from '../kit/services/workWindow';

export const EXTENDED_IDLE_CHECK_MS = 30_000;
export const SUMMARY_CHECK_MS = 60_000;
export const LAST_DAILY_SUMMARY_KEY = 'candle:notifications:last-daily-summary';
export const LAST_WEEKLY_REPORT_KEY = 'candle:notifications:last-weekly-report';

// --- extended idle -------------------------------------------------------------------------------
export interface IdleFlags {
  fifteen: boolean;
  thirty: boolean;
}
export type ExtendedIdleRule = 'idle-extended-15' | 'idle-extended-30';
export const freshIdleFlags = (): IdleFlags => ({ fifteen: false, thirty: false });

/** The notices due at this many idle seconds, each once until the user is active again. */
export function extendedIdleStep(flags: IdleFlags, idleSeconds: number): { flags: IdleFlags; due: ExtendedIdleRule[] } {
  const next = { ...flags };
  const due: ExtendedIdleRule[] = [];
  if (!next.fifteen && idleSeconds >= 900) {
    next.fifteen = true;
    due.push('idle-extended-15');
  }
  if (!next.thirty && idleSeconds >= 1_800) {
    next.thirty = true;
    due.push('idle-extended-30');
  }
  return { flags: next, due };
}

// --- break interval ------------------------------------------------------------------------------
export interface BreakIntervalState {
  entryId: string;
  nextAt: number;
}

/** The profile's interval in minutes: 50 when unset, rounded, at least 5. */
export function breakIntervalMinutes(value: unknown): number {
  const n = Math.round(Number(value));
  return value === null || value === undefined || !Number.isFinite(n) ? 50 : Math.max(5, n);
}

/** A reminder is due each interval of session seconds; a new entry starts over. */
export function breakIntervalStep(state: BreakIntervalState | null, r: { entryId: string; sessionSeconds: number; intervalMinutes: number }): { state: BreakIntervalState; dueMinutes: number | null } {
  const every = r.intervalMinutes * 60;
  const s = state && state.entryId === r.entryId ? state : { entryId: r.entryId, nextAt: every };
  if (r.sessionSeconds < s.nextAt) return { state: s, dueMinutes: null };
  // Session seconds that jump past several due points at once (back from a long absence) give
  // one reminder, of the latest point passed, not one stale reminder per point: the person
  // reads "100 minutes in this session", not "50" and then "100". The next is one interval on.
  const passed = s.nextAt + Math.floor((r.sessionSeconds - s.nextAt) / every) * every;
  return { state: { entryId: r.entryId, nextAt: passed + every }, dueMinutes: Math.max(1, Math.round(passed / 60)) };
}

// --- work days -----------------------------------------------------------------------------------
const FALLBACK_END = 18 * 60;
const LAST_MINUTE = 23 * 60 + 59;

export const localDateKey = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
const at = (day: Date, minutes: number) => new Date(day.getFullYear(), day.getMonth(), day.getDate(), Math.floor(minutes / 60), minutes % 60);

/** The end of a day's work: its schedule end when the day is enabled (midnight is 23:59), else 18:00. */
export function workdayEnd(schedule: unknown, day: Date): Date {
  const w = workWindowForDay(schedule, localDateKey(day));
  return at(day, w ? Math.min(w.endMinutes, LAST_MINUTE) : FALLBACK_END);
}

/** Monday of the week of the day, at midnight. */
export function weekStart(day: Date): Date {
  const back = (day.getDay() + 6) % 7;
  return new Date(day.getFullYear(), day.getMonth(), day.getDate() - back);
}

/** The end of the week's last enabled workday (Friday when the schedule names none). */
export function weekEnd(schedule: unknown, start: Date): Date {
  const days = [0, 1, 2, 3, 4, 5, 6].map((i) => new Date(start.getFullYear(), start.getMonth(), start.getDate() + i));
  const enabled = days.filter((d) => workWindowForDay(schedule, localDateKey(d)));
  return workdayEnd(schedule, enabled.length ? enabled[enabled.length - 1] : days[4]);
}


// --- summaries -----------------------------------------------------------------------------------
export function dailySummaryDue(r: { tracking: boolean; enabled: boolean; totalSeconds: number; date: string; lastSent: string | null; now: Date; schedule: unknown }): boolean {
  if (r.tracking || !r.enabled || !(r.totalSeconds > 0) || !r.date || r.lastSent === r.date) return false;
  const [y, m, d] = r.date.split('-').map(Number);
  const day = new Date(y, (m || 1) - 1, d || 1);
  return r.now.getTime() >= workdayEnd(r.schedule, day).getTime();
}

export interface WeekEntry {
  productive_time?: number | null;
  idle_time?: number | null;
  break_time?: number | null;
  duration?: number | null;
  date_local?: string | null;
  start_time: string;
}

/** Tracked seconds (productive + idle + break, else the duration) and the distinct local days. */
export function weekFigures(entries: WeekEntry[]): { seconds: number; days: number } {
  let seconds = 0;
  const days = new Set<string>();
  for (const e of entries) {
    const parts = (e.productive_time ?? 0) + (e.idle_time ?? 0) + (e.break_time ?? 0);
    const s = parts > 0 ? parts : Math.max(0, e.duration ?? 0);
    if (s <= 0) continue;
    seconds += s;
    days.add(e.date_local || localDateKey(new Date(e.start_time)));
  }
  return { seconds, days: days.size };
}
