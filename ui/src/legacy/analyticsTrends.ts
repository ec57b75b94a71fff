// Analytics' trend cards: the daily allocation, the peak focus window, the
// energy trend, sessions by time of day and switching by hour.
import type { AppEntry, Project, TimeEntry } from '../kit/data/records';
import { addDays, dateKeysInRange, parseDateKey, toDateKey } from '../kit/services/dateRange';
import { entryTotals } from '../user/appVersion';
import { formatHour, type TimeFormat } from '../kit/services/timeFormat';
import { entryDay, entrySeconds } from './legacyFigures';
import { chartColor, UNASSIGNED } from './reportFigures';

export interface AllocationBar {
  label: string;
  parts: { name: string; color: string; seconds: number }[];
}

/** One bar a day, or a month when the range is "This Year" or longer than 45 days; the last 14 bars. */
export function allocationBars(entries: readonly TimeEntry[], projects: readonly Project[], range: { startKey: string; endKey: string; preset: string }): AllocationBar[] {
  const keys = dateKeysInRange(range.startKey, range.endKey);
  const byMonth = range.preset === 'year' || keys.length > 45;
  const bucketOf = (day: string) => (byMonth ? day.slice(0, 7) : day);
  const buckets = [...new Set(keys.map(bucketOf))];
  const label = (b: string) => {
    if (byMonth) return new Date(Number(b.slice(0, 4)), Number(b.slice(5, 7)) - 1, 1).toLocaleDateString('en-US', { month: 'short' });
    return keys.length <= 8 ? parseDateKey(b).toLocaleDateString('en-US', { weekday: 'short' }) : String(parseDateKey(b).getDate());
  };
  const byId = new Map(projects.map((p, i) => [p.id, { name: p.name, color: chartColor(p, i) }]));
  const time = new Map<string, Map<string | null, number>>();
  for (const e of entries) {
    const b = bucketOf(entryDay(e));
    const m = time.get(b) ?? new Map<string | null, number>();
    m.set(e.project_id ?? null, (m.get(e.project_id ?? null) ?? 0) + entrySeconds(e));
    time.set(b, m);
  }
  return buckets.slice(-14).map((b) => ({
    label: label(b),
    parts: [...(time.get(b) ?? new Map<string | null, number>())]
      .filter(([, s]) => s > 0)
      .sort((x, y) => y[1] - x[1])
      .slice(0, 5)
      .map(([id, seconds]) => ({ ...(id ? (byId.get(id) ?? { name: 'Project', color: chartColor(undefined, 0) }) : UNASSIGNED), seconds })),
  }));
}

/** "9 AM", or "09:00" on a 24-hour clock. */
export const hourText = (h: number, format: TimeFormat = '12h') => formatHour(h, format);

/** The best two consecutive start hours of productive time (earliest on ties), else 9 AM to 11 AM. */
export function peakFocusWindow(entries: readonly TimeEntry[], format: TimeFormat = '12h'): { from: number; label: string; productive: number; blocks: number } {
  const hours = new Array<number>(24).fill(0);
  const starts = entries.filter((e) => e.entry_type !== 'break').map((e) => ({ h: new Date(Date.parse(e.start_time)).getHours(), p: entryTotals(e).productive }));
  for (const s of starts) hours[s.h] += s.p;
  let from = -1;
  for (let h = 0; h < 23; h++) if (hours[h] + hours[h + 1] > 0 && (from < 0 || hours[h] + hours[h + 1] > hours[from] + hours[from + 1])) from = h;
  if (from < 0) return { from: 9, label: `${hourText(9, format)} – ${hourText(11, format)}`, productive: 0, blocks: 0 };
  return { from, label: `${hourText(from, format)} – ${hourText(from + 2, format)}`, productive: hours[from] + hours[from + 1], blocks: starts.filter((s) => (s.h === from || s.h === from + 1) && s.p > 0).length };
}

const WEEKDAY_NAMES = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];

/** The last seven days' focus scores, and how the worst compares with the best. */
export function energyTrend(entries: readonly TimeEntry[], endKey: string): { days: { key: string; score: number | null }[]; pill: string | null; line: string } {
  const end = parseDateKey(endKey);
  const days = Array.from({ length: 7 }, (_, i) => {
    const k = toDateKey(addDays(end, i - 6));
    const mine = entries.filter((e) => entryDay(e) === k);
    const total = mine.reduce((s, e) => s + entryTotals(e).total, 0);
    return { key: k, score: total > 0 ? Math.round((mine.reduce((s, e) => s + entryTotals(e).productive, 0) / total) * 100) : null };
  });
  const scored = days.filter((d) => d.score !== null) as { key: string; score: number }[];
  if (scored.length < 2) return { days, pill: null, line: 'Track a few days to compare energy trends.' };
  const best = scored.reduce((a, b) => (b.score > a.score ? b : a));
  const worst = scored.reduce((a, b) => (b.score < a.score ? b : a));
  const gap = worst.score - best.score;
  const name = (k: string) => WEEKDAY_NAMES[parseDateKey(k).getDay()];
  return { days, pill: `${gap}% vs best day`, line: `${name(worst.key)}s are ${Math.abs(gap)}% below ${name(best.key)}s.` };
}

/** Sessions counted by their start hour. */
export const sessionsByHour = (entries: readonly Pick<TimeEntry, 'start_time'>[]) =>
  entries.reduce((hours, e) => {
    hours[new Date(Date.parse(e.start_time)).getHours()]++;
    return hours;
  }, new Array<number>(24).fill(0));

/** Segments by start hour whose app or window title differs from the segment before. */
export function switchesByHour(segments: readonly Pick<AppEntry, 'start_time' | 'app_name' | 'window_title'>[]): number[] {
  const out = new Array<number>(24).fill(0);
  const sorted = [...segments].sort((a, b) => Date.parse(a.start_time) - Date.parse(b.start_time));
  sorted.forEach((s, i) => {
    const before = sorted[i - 1];
    if (before && (before.app_name !== s.app_name || (before.window_title ?? '') !== (s.window_title ?? ''))) out[new Date(Date.parse(s.start_time)).getHours()]++;
  });
  return out;
}
