// The charts lab's cards computed from the user's own entries: per-day totals
// over the range and the weekly focus score.
import type { TimeEntry } from '../../data/records';
import { addDays, parseDateKey, toDateKey } from '../../services/dateRange';
import { entryDay } from '../../legacy/legacyFigures';
import { entryTotals } from '../../user/appVersion';

export const LAB_RANGES = [
  { days: 7, label: 'Last 7 days' },
  { days: 14, label: 'Last 14 days' },
  { days: 30, label: 'Last 30 days' },
] as const;

export function labRange(days: number, today: Date): { startKey: string; endKey: string; keys: string[] } {
  const end = toDateKey(today);
  const keys = Array.from({ length: days }, (_, i) => toDateKey(addDays(parseDateKey(end), i - (days - 1))));
  return { startKey: keys[0], endKey: end, keys };
}

export interface DayTotals {
  total: number;
  productive: number;
  idle: number;
  breakTime: number;
  switches: number;
}

/** Duration: a stored duration ≥ 0, else end minus start, else the three parts. */
export function labEntrySeconds(e: Pick<TimeEntry, 'start_time' | 'productive_time' | 'idle_time' | 'break_time'> & Partial<Pick<TimeEntry, 'duration' | 'end_time'>>): number {
  if (typeof e.duration === 'number' && e.duration >= 0) return e.duration;
  if (e.end_time) return Math.max(0, Math.floor((Date.parse(e.end_time) - Date.parse(e.start_time)) / 1000));
  return entryTotals(e).total;
}

export function dayTotals(entries: readonly TimeEntry[], keys: readonly string[]): Record<string, DayTotals> {
  const out: Record<string, DayTotals> = Object.fromEntries(keys.map((k) => [k, { total: 0, productive: 0, idle: 0, breakTime: 0, switches: 0 }]));
  for (const e of entries) {
    const day = out[entryDay(e)];
    if (!day) continue;
    const t = entryTotals(e);
    day.total += labEntrySeconds(e);
    day.productive += t.productive;
    day.idle += t.idle;
    day.breakTime += t.breakTime;
    day.switches += e.context_switches_count || 0;
  }
  return out;
}

export interface WeeklyFocus {
  days: { key: string; label: string; focus: number; lost: number }[];
  score: number;
  delta: string;
}

const share = (part: number, whole: number) => (whole > 0 ? Math.round((part / whole) * 100) : 0);

export function weeklyFocus(totals: Record<string, DayTotals>, keys: readonly string[]): WeeklyFocus {
  const last = keys.slice(-7);
  const days = last.map((key) => {
    const d = totals[key];
    return { key, label: parseDateKey(key).toLocaleDateString('en-US', { weekday: 'short' }), focus: d.productive, lost: d.idle + d.breakTime };
  });
  const sum = days.reduce((a, d) => ({ focus: a.focus + d.focus, lost: a.lost + d.lost }), { focus: 0, lost: 0 });
  const dayFocus = (d: (typeof days)[number]) => share(d.focus, d.focus + d.lost);
  const change = days.length ? dayFocus(days[days.length - 1]) - dayFocus(days[0]) : 0;
  return { days, score: share(sum.focus, sum.focus + sum.lost), delta: `${change >= 0 ? '+' : '-'}${Math.abs(change)}% vs last week` };
}
