// The figures of a report range.
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { dailyBreakdown, summarizeRecords } from '../../../kit/data/summaries';
import { DEEP_MINUTES } from '../shared/productivity';

export function reportSummary(records: readonly SessionRecord[], range: { start: string; end: string }, goalMinutes: number | null) {
  const s = summarizeRecords(records);
  const counted = records.filter((r) => r.entryType !== 'break' && (r.isLive || r.duration >= 1) && r.active > 0);
  const days = dailyBreakdown(records, range);
  return {
    total: s.total,
    active: s.active,
    idle: s.idle,
    break: s.break,
    billable: s.billable,
    earnings: s.earnings,
    sessions: counted.length,
    blockMinutes: counted.filter((r) => r.active >= DEEP_MINUTES).reduce((sum, r) => sum + r.active, 0),
    goalDays: goalMinutes && goalMinutes > 0 ? days.filter((d) => d.total >= goalMinutes).length : null,
    days: days.length,
    trends: days.map((d) => ({ date: d.date, active: d.active, idle: d.idle, break: d.break })),
  };
}

/** The day the report's timeline shows: the chosen one inside the range, else the last day with time. */
export function timelineDay(selected: string | null, range: { start: string; end: string }, records: readonly SessionRecord[]): string | null {
  if (selected && selected >= range.start && selected <= range.end) return selected;
  const days = records.filter((r) => r.duration > 0 && r.date >= range.start && r.date <= range.end).map((r) => r.date);
  return days.length ? days.reduce((a, b) => (b > a ? b : a)) : null;
}

/** Scale of the allocation chart: at least 4 hours, else the busiest day rounded up to 2 hours. */
export const allocationMax = (largest: number) => Math.max(240, Math.ceil(largest / 120) * 120);
