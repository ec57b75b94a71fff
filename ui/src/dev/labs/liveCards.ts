// The charts lab's cards computed from the user's own entries: per-day totals
// over the range and the weekly focus score.
import type { AppEntrySummaryRow, Project, TimeEntry } from '../../kit/data/records';
import { addDays, parseDateKey, toDateKey } from '../../kit/services/dateRange';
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

const SEGMENT_COLORS = ['#C77D4C', '#4C93FF', '#51D982', '#8A8F98'];

export interface AllocationBar {
  id: string | null;
  name: string;
  seconds: number;
  segments: { app: string; seconds: number; color: string }[];
}

export interface DailyAllocation {
  bars: AllocationBar[];
  legend: string[];
  totalApps: number;
  topProject: { name: string; share: number } | null;
  totalSeconds: number;
}

type SummaryRow = Pick<AppEntrySummaryRow, 'app_name' | 'project_id' | 'productive_time' | 'idle_time' | 'break_time' | 'duration'>;
const rowSeconds = (r: SummaryRow) => entryTotals(r).total || Math.max(0, r.duration || 0);

/** App usage by project: the four largest projects, each its three biggest apps and "Other". */
export function dailyAllocation(summary: readonly SummaryRow[], projects: readonly Pick<Project, 'id' | 'name'>[]): DailyAllocation {
  const byProject = new Map<string | null, Map<string, number>>();
  for (const r of summary) {
    const key = r.project_id ?? null;
    const apps = byProject.get(key) ?? new Map<string, number>();
    apps.set(r.app_name, (apps.get(r.app_name) ?? 0) + rowSeconds(r));
    byProject.set(key, apps);
  }
  const names = new Map(projects.map((p) => [p.id, p.name]));
  const nameOf = (id: string | null) => (id === null ? 'Unassigned' : (names.get(id) ?? 'Project'));
  const all = [...byProject].map(([id, apps]) => ({ id, apps: [...apps].sort((a, b) => b[1] - a[1]), seconds: [...apps.values()].reduce((a, b) => a + b, 0) })).filter((p) => p.seconds > 0);
  all.sort((a, b) => b.seconds - a.seconds);
  const totalSeconds = all.reduce((s, p) => s + p.seconds, 0);
  const bars = all.slice(0, 4).map((p) => {
    const segments = p.apps.slice(0, 3).map(([app, seconds], i) => ({ app, seconds, color: SEGMENT_COLORS[i] }));
    const rest = p.apps.slice(3).reduce((s, [, v]) => s + v, 0);
    if (rest > 0) segments.push({ app: 'Other', seconds: rest, color: SEGMENT_COLORS[3] });
    return { id: p.id, name: nameOf(p.id), seconds: p.seconds, segments };
  });
  const legend = [...new Set(bars.flatMap((b) => b.segments.map((s) => s.app)))].slice(0, 4);
  const top = all[0];
  return {
    bars,
    legend,
    totalApps: new Set(summary.map((r) => r.app_name)).size,
    topProject: top ? { name: nameOf(top.id), share: Math.round((top.seconds / totalSeconds) * 100) } : null,
    totalSeconds,
  };
}

const hourLabel = (h: number) => `${h % 12 === 0 ? 12 : h % 12} ${h % 24 < 12 ? 'AM' : 'PM'}`;

export interface FocusProof {
  day: string;
  totalFocus: number;
  appsUsed: number;
  activityScore: number;
  window: { from: number; to: number; labels: string[] };
  blocks: { label: string; color: string; left: number; width: number; start: string; end: string | null }[];
  peaks: { label: string; value: number }[];
  peakIndex: number;
}

type LiveEntry = Pick<TimeEntry, 'start_time' | 'productive_time' | 'idle_time' | 'break_time' | 'project_id'> & Partial<Pick<TimeEntry, 'duration' | 'end_time' | 'date_local'>>;

/** The latest day of the range with entries, else its last day. */
export function proofDay(entries: readonly LiveEntry[], keys: readonly string[]): string {
  const days = new Set(entries.map((e) => entryDay(e)));
  return [...keys].reverse().find((k) => days.has(k)) ?? keys[keys.length - 1];
}

const endOf = (e: LiveEntry) => (e.end_time ? Date.parse(e.end_time) : Date.parse(e.start_time) + 3_600_000);

export function focusProof(entries: readonly LiveEntry[], summary: readonly SummaryRow[], keys: readonly string[], projects: readonly Pick<Project, 'id' | 'name' | 'color'>[]): FocusProof {
  const day = proofDay(entries, keys);
  const today = entries.filter((e) => entryDay(e) === day).sort((a, b) => Date.parse(a.start_time) - Date.parse(b.start_time));
  const range = entries.reduce((a, e) => {
    const t = entryTotals(e);
    return { productive: a.productive + t.productive, total: a.total + t.total };
  }, { productive: 0, total: 0 });
  let from = 8;
  let to = 18;
  if (today.length) {
    from = Math.max(6, Math.min(...today.map((e) => new Date(Date.parse(e.start_time)).getHours())));
    to = Math.min(22, Math.max(...today.map((e) => new Date(endOf(e)).getHours())) + 1);
    if (to <= from) to = Math.min(24, from + 1);
  }
  const base = parseDateKey(day).getTime();
  const span = (to - from) * 3_600_000;
  const byId = new Map(projects.map((p) => [p.id, p]));
  const blocks = today.slice(0, 4).map((e) => {
    const start = Date.parse(e.start_time);
    const left = Math.min(100, Math.max(0, ((start - base - from * 3_600_000) / span) * 100));
    const width = Math.max(4, Math.min(100 - left, ((endOf(e) - start) / span) * 100));
    const p = e.project_id ? byId.get(e.project_id) : undefined;
    return { label: p?.name ?? 'Focus', color: p?.color ?? '#C77D4C', left, width, start: e.start_time, end: e.end_time ?? null };
  });
  const peaks = Array.from({ length: 12 }, (_, i) => ({ label: `${hourLabel(i * 2)}–${hourLabel(i * 2 + 2)}`, value: 0 }));
  for (const e of today) {
    const start = Date.parse(e.start_time);
    const end = endOf(e);
    const seconds = labEntrySeconds(e);
    const share = seconds > 0 ? entryTotals(e).productive / seconds : 0;
    peaks.forEach((b, i) => {
      const lo = base + i * 7_200_000;
      const overlap = Math.max(0, Math.min(end, lo + 7_200_000) - Math.max(start, lo)) / 1000;
      b.value += share * overlap;
    });
  }
  const peakIndex = peaks.reduce((best, b, i) => (b.value > peaks[best].value ? i : best), 0);
  return {
    day,
    totalFocus: today.reduce((s, e) => s + entryTotals(e).productive, 0),
    appsUsed: new Set(summary.map((r) => r.app_name)).size,
    activityScore: range.total > 0 ? Math.min(100, Math.max(0, Math.round((range.productive / range.total) * 100))) : 0,
    window: { from, to, labels: Array.from({ length: 7 }, (_, i) => hourLabel(Math.round(from + ((to - from) * i) / 6))) },
    blocks,
    peaks,
    peakIndex,
  };
}

export interface AuditRow {
  label: 'Deep Work Session' | 'No Input Detected' | 'Extended Break';
  seconds: number;
  start: string;
}

/** The entry with the most of each kind on the day; rows under a minute are left out. */
export function dailyAudit(dayEntries: readonly LiveEntry[]): { totalIdle: number; rows: AuditRow[] } {
  const most = (value: (e: LiveEntry) => number) => dayEntries.reduce<{ e: LiveEntry; v: number } | null>((b, e) => (b && b.v >= value(e) ? b : { e, v: value(e) }), null);
  const kinds: [AuditRow['label'], (e: LiveEntry) => number][] = [
    ['Deep Work Session', (e) => entryTotals(e).productive || labEntrySeconds(e)],
    ['No Input Detected', (e) => entryTotals(e).idle],
    ['Extended Break', (e) => entryTotals(e).breakTime],
  ];
  const rows = kinds.flatMap(([label, value]) => {
    const m = most(value);
    return m && m.v >= 60 ? [{ label, seconds: m.v, start: m.e.start_time }] : [];
  });
  return { totalIdle: dayEntries.reduce((s, e) => s + entryTotals(e).idle, 0), rows };
}
