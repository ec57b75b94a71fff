// Today's totals from stored entries, and the cache that shows them at launch
// before the store answers.
import type { TimeEntry } from '../../kit/data/records';
import { finiteOr } from '../../kit/services/finite';

export interface Totals {
  productive: number;
  idle: number;
  breakTime: number;
}

export const ZERO_TOTALS: Totals = { productive: 0, idle: 0, breakTime: 0 };
/** Restored totals above 24 h × 1.5 are not trusted. */
export const PLAUSIBLE_DAY_SECONDS = 129_600;
export const TOTALS_CACHE_KEY = 'candle:totals-cache';
export const TOTALS_CACHE_SPACING_MS = 2_000;

const nonNeg = (v: unknown) => Math.max(0, Math.floor(finiteOr(v, 0)));

export function entrySeconds(e: Pick<TimeEntry, 'duration' | 'start_time' | 'end_time'>): number {
  if (typeof e.duration === 'number' && Number.isFinite(e.duration)) return Math.max(0, Math.floor(e.duration));
  if (e.end_time) {
    const start = Date.parse(e.start_time);
    const end = Date.parse(e.end_time);
    if (!Number.isFinite(start) || !Number.isFinite(end)) return 0;
    return Math.max(0, Math.floor((end - start) / 1000));
  }
  return 0;
}

export function addEntryToTotals(t: Totals, e: TimeEntry): Totals {
  const seconds = entrySeconds(e);
  const productive = nonNeg(e.productive_time);
  const idle = nonNeg(e.idle_time);
  let brk = nonNeg(e.break_time);
  if (e.entry_type === 'break' && brk === 0 && !e.break_time) brk = seconds;
  const rest = Math.max(0, seconds - (productive + idle + brk));
  return { productive: t.productive + productive, idle: t.idle + idle + rest, breakTime: t.breakTime + brk };
}

export const isFinishedEntry = (e: TimeEntry) => !e.is_active && Boolean(e.end_time);

export const totalsOfEntries = (entries: TimeEntry[]): Totals => entries.reduce(addEntryToTotals, ZERO_TOTALS);

export const sumTotals = (t: Totals) => t.productive + t.idle + t.breakTime;

/** Totals fit to show: finite and at most the plausible day, else zero. */
export function plausibleTotals(t: Totals): Totals {
  const sum = sumTotals(t);
  return Number.isFinite(sum) && sum <= PLAUSIBLE_DAY_SECONDS ? t : ZERO_TOTALS;
}

export interface EngineDayTotals {
  isTracking(): boolean;
  getProductiveTime(): number;
  getIdleTime(): number;
  getBreakTime(): number;
  initializeDailyTime(productive: number, idle: number, brk?: number): void;
}

/** Puts the engine's day totals on the stored ones unless tracking, implausible or equal. */
export function reconcileTrackerDailyBaseline(tracker: EngineDayTotals, totals: Totals): boolean {
  if (tracker.isTracking()) return false;
  const t = { productive: nonNeg(totals.productive), idle: nonNeg(totals.idle), breakTime: nonNeg(totals.breakTime) };
  if (sumTotals(t) > PLAUSIBLE_DAY_SECONDS) return false;
  if (t.productive === nonNeg(tracker.getProductiveTime()) && t.idle === nonNeg(tracker.getIdleTime()) && t.breakTime === nonNeg(tracker.getBreakTime())) return false;
  tracker.initializeDailyTime(t.productive, t.idle, t.breakTime);
  return true;
}

export interface TotalsCache extends Totals {
  date: string;
  /** The profile the totals belong to. */
  profileId: string;
}

/** The cached totals when they are this profile's and today's. */
export function readTotalsCache(text: string | null, today: string, profileId: string): Totals | null {
  if (!text) return null;
  try {
    const v = JSON.parse(text) as Partial<TotalsCache>;
    if (v.date !== today || v.profileId !== profileId) return null;
    return { productive: Math.max(0, finiteOr(v.productive, 0)), idle: Math.max(0, finiteOr(v.idle, 0)), breakTime: Math.max(0, finiteOr(v.breakTime, 0)) };
  } catch {
    return null;
  }
}

/** Per project: finished seconds today, plus the live rest for the running project. */
export function projectTotalsToday(entries: TimeEntry[], running: { projectId: string | null; entryId: string | null; liveTotal: number } | null): Record<string, number> {
  const out: Record<string, number> = {};
  let finished = 0;
  for (const e of entries) {
    if (!isFinishedEntry(e)) continue;
    const s = typeof e.duration === 'number' && Number.isFinite(e.duration) ? Math.max(0, e.duration) : nonNeg(e.productive_time) + nonNeg(e.idle_time) + nonNeg(e.break_time);
    finished += s;
    if (e.project_id) out[e.project_id] = (out[e.project_id] ?? 0) + s;
  }
  if (running?.projectId && running.entryId && entries.some((e) => e.id === running.entryId)) {
    out[running.projectId] = (out[running.projectId] ?? 0) + Math.max(0, running.liveTotal - finished);
  }
  return out;
}
