// The figures every page of the older dashboard shell shares: duration texts,
// entry totals and days, session scoring, the greeting name and the goal maths.
import type { TimeEntry } from '../kit/data/records';
import { toDateKey } from '../kit/services/dateRange';
import { entryTotals } from '../user/appVersion';

/** "2h 05m" from an hour on, "12m" from a minute, else "40s". */
export function legacyDuration(seconds: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  if (s >= 3600) return `${Math.floor(s / 3600)}h ${String(Math.floor((s % 3600) / 60)).padStart(2, '0')}m`;
  if (s >= 60) return `${Math.floor(s / 60)}m`;
  return `${s}s`;
}

export const clampPercent = (n: number) => Math.min(100, Math.max(0, Math.round(Number.isFinite(n) ? n : 0)));

type EntryLike = Pick<TimeEntry, 'productive_time' | 'idle_time' | 'break_time' | 'start_time'> & Partial<Pick<TimeEntry, 'duration' | 'end_time' | 'date_local'>>;

/** The three parts when they add up to something, else the stored duration, else end minus start. */
export function entrySeconds(e: EntryLike): number {
  const t = entryTotals(e);
  if (t.total > 0) return t.total;
  if (typeof e.duration === 'number' && e.duration >= 0) return e.duration;
  if (!e.end_time) return 0;
  return Math.max(0, Math.floor((Date.parse(e.end_time) - Date.parse(e.start_time)) / 1000));
}

export function entryDay(e: Pick<TimeEntry, 'start_time'> & Partial<Pick<TimeEntry, 'date_local'>>): string {
  return e.date_local || toDateKey(new Date(Date.parse(e.start_time)));
}

export type SessionType = 'Productive' | 'Low Focus' | 'Idle' | 'Break';

/** A break has no score; an entry without time is Idle; else scored by its productive share. */
export function scoreSession(e: EntryLike & Pick<TimeEntry, 'entry_type'>): { score: number | null; type: SessionType } {
  if (e.entry_type === 'break') return { score: null, type: 'Break' };
  const total = entrySeconds(e);
  if (total <= 0) return { score: null, type: 'Idle' };
  const t = entryTotals(e);
  const score = Math.round((t.productive / total) * 100);
  if (score >= 70) return { score, type: 'Productive' };
  if (score <= 39 || t.idle > t.productive) return { score, type: 'Low Focus' };
  return { score, type: 'Productive' };
}

export type ScoreBand = 'Productive (70+)' | 'Medium (40-69)' | 'Low (0-39)';
export const scoreBand = (score: number): ScoreBand => (score >= 70 ? 'Productive (70+)' : score >= 40 ? 'Medium (40-69)' : 'Low (0-39)');

const PLACEHOLDER_NAMES = ['local user', 'vantory user'];

/** The profile's name unless it is a placeholder, else the e-mail's local part, else `fallback`. */
export function accountName(displayName: string | null | undefined, email: string | null | undefined, fallback: string): string {
  const name = (displayName ?? '').trim();
  if (name && !PLACEHOLDER_NAMES.includes(name.toLowerCase())) return name;
  const local = (email ?? '').split('@')[0]?.trim();
  return local || fallback;
}

export function greeting(hour: number, name: string): string {
  const part = hour < 12 ? 'Good morning' : hour < 18 ? 'Good afternoon' : 'Good evening';
  return `${part}, ${name}`;
}

export interface DailyGoalView {
  percent: number;
  goalText: string;
  note: string;
}

const hoursText = (h: number) => {
  const whole = Math.floor(h);
  const minutes = Math.round((h - whole) * 60);
  return minutes ? `${whole}h ${minutes}m` : `${whole}h`;
};

/** The dashboard's daily goal: share of the goal, the goal, and what is left. */
export function dailyGoalView(totalSeconds: number, goalHours: number): DailyGoalView {
  if (!(goalHours > 0)) return { percent: 0, goalText: '', note: 'Set a daily goal to track progress' };
  const goalSeconds = goalHours * 3600;
  const percent = Math.min(100, Math.round((totalSeconds / goalSeconds) * 100));
  const left = goalSeconds - totalSeconds;
  return { percent, goalText: `of ${hoursText(goalHours)}`, note: left > 0 ? `${legacyDuration(left)} left today` : 'Goal met today' };
}

/** Candle stage of the sidebar: 3 without a goal, else 2..12 by the day's share. */
export function sidebarCandleStage(totalSeconds: number, goalHours: number): number {
  if (!(goalHours > 0)) return 3;
  return Math.min(12, Math.max(2, Math.floor((totalSeconds / (goalHours * 3600)) * 12) + 1));
}

/** The settings page's goals: weekly = daily × workdays (rounded), monthly = weekly × 4. */
export function scheduleGoals(dailyHours: number, workdays: number): { weekly: number; monthly: number } {
  const weekly = Math.round(dailyHours * workdays);
  return { weekly, monthly: weekly * 4 };
}
