// The facts of the Focus & productivity page for a range: the daily concept
// score, its averages, the weekday-by-hour buckets and the peak two hours.
import type { SessionRecord } from '../../data/sessionRecord';
import { hourTotals, peakHours, summarizeRecords, weekdayHourMatrix } from '../../data/summaries';
import type { AppEntry } from '../../../data/records';
import { dayScore } from '../shared/productivity';
import { visitFacts } from './appVisits';

export function focusPeriodFacts(range: { start: string; end: string; days: string[] }, records: readonly SessionRecord[], goalMinutes = 480, rows?: readonly AppEntry[] | null) {
  const kept = records.filter((r) => r.date >= range.start && r.date <= range.end);
  const byDay = new Map<string, SessionRecord[]>();
  for (const r of kept) byDay.set(r.date, [...(byDay.get(r.date) ?? []), r]);
  const days = range.days.map((date) => {
    const day = byDay.get(date) ?? [];
    return { date, ...summarizeRecords(day), ...dayScore(day, goalMinutes > 0 ? goalMinutes : 480) };
  });
  const scored = days.filter((d) => d.total > 0);
  const avg = (f: (d: (typeof days)[number]) => number) => (scored.length ? Math.round(scored.reduce((s, d) => s + f(d), 0) / scored.length) : 0);
  const buckets = weekdayHourMatrix(kept);
  const hours = hourTotals(buckets);
  return {
    records: kept,
    days,
    score: avg((d) => d.score ?? 0),
    goal: avg((d) => d.goal),
    sustained: avg((d) => d.sustained),
    work: avg((d) => d.work),
    buckets,
    hours,
    peak: peakHours(hours, scored.length),
    observedDays: scored.length,
    ...visitFacts(rows, range, records),
  };
}

/** Days of each weekday (Monday first) inside the range. */
export function weekdayCounts(days: readonly string[]): number[] {
  const counts = new Array<number>(7).fill(0);
  for (const d of days) counts[(new Date(`${d}T12:00:00`).getDay() + 6) % 7] += 1;
  return counts;
}

/** A heatmap cell: the bucket averaged over that weekday's days in the range. */
export const cellValue = (minutes: number, days: number) => (days > 0 ? Math.round(minutes / days) : 0);

/** Arrow keys move by a weekday or an hour, clamped; Home and End go to the row's ends. */
export function moveCell(cell: { day: number; hour: number }, key: string): { day: number; hour: number } | null {
  const clamp = (v: number, hi: number) => Math.max(0, Math.min(hi, v));
  switch (key) {
    case 'ArrowUp':
      return { ...cell, day: clamp(cell.day - 1, 6) };
    case 'ArrowDown':
      return { ...cell, day: clamp(cell.day + 1, 6) };
    case 'ArrowLeft':
      return { ...cell, hour: clamp(cell.hour - 1, 23) };
    case 'ArrowRight':
      return { ...cell, hour: clamp(cell.hour + 1, 23) };
    case 'Home':
      return { ...cell, hour: 0 };
    case 'End':
      return { ...cell, hour: 23 };
    default:
      return null;
  }
}

export type FocusFacts = ReturnType<typeof focusPeriodFacts>;
