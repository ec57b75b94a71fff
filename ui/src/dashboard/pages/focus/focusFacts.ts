// The facts of the Focus & productivity page for a range: the daily concept
// score, its averages, the weekday-by-hour buckets and the peak two hours.
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { hourTotals, peakHours, summarizeRecords, weekdayHourMatrix } from '../../../kit/data/summaries';
import type { AppVisits } from '../../../kit/data/records';
import { dayScore } from '../shared/productivity';
import { visitFacts } from './appVisits';

/** `activeHours`: the records' active hours per day, when their strips were laid from their totals (a range summary). */
export function focusPeriodFacts(
  range: { start: string; end: string; days: string[] },
  records: readonly SessionRecord[],
  goalMinutes = 480,
  visits?: AppVisits | null,
  activeHours?: Record<string, number[]>,
) {
  const kept = records.filter((r) => r.date >= range.start && r.date <= range.end);
  const byDay = new Map<string, SessionRecord[]>();
  for (const r of kept) byDay.set(r.date, [...(byDay.get(r.date) ?? []), r]);
  const days = range.days.map((date) => {
    const day = byDay.get(date) ?? [];
    return { date, ...summarizeRecords(day), ...dayScore(day, goalMinutes > 0 ? goalMinutes : 480) };
  });
  const scored = days.filter((d) => d.total > 0);
  const avg = (f: (d: (typeof days)[number]) => number) => (scored.length ? Math.round(scored.reduce((s, d) => s + f(d), 0) / scored.length) : 0);
  const buckets = weekdayHourMatrix(kept, activeHours);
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
    ...visitFacts(visits),
  };
}

export type FocusFacts = ReturnType<typeof focusPeriodFacts>;
