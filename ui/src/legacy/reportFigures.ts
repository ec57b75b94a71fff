// The figures Analytics and Projects share: the focus heatmap and its insights,
// the project × app matrix, the top applications, each session's top app and
// the parts of a donut.
import type { AppEntry, AppEntrySummaryRow, Project, TimeEntry } from '../kit/data/records';
import { entryTotals } from '../user/appVersion';
import { legacyDuration } from './legacyFigures';
import { formatHour, type TimeFormat } from '../kit/services/timeFormat';

export const HEAT_DAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'] as const;
const DAY_NAMES = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];

/** "8 AM–10 AM" ("08:00–10:00" on a 24-hour clock): the two-hour row `row` (0..11). */
export const heatRowLabel = (row: number, format: TimeFormat = '12h') => `${formatHour(row * 2, format)}–${formatHour(row * 2 + 2, format)}`;

export interface FocusHeatmap {
  /** cells[row][day]: productive seconds, row = two-hour span, day = Monday first. */
  cells: number[][];
  max: number;
  strongest: string;
  consistent: string;
  drop: string;
}

/** Each entry's productive seconds go to the cell of its (local) start. */
export function focusHeatmap(entries: readonly Pick<TimeEntry, 'start_time' | 'productive_time'>[], format: TimeFormat = '12h'): FocusHeatmap {
  const cells = Array.from({ length: 12 }, () => new Array<number>(7).fill(0));
  for (const e of entries) {
    const at = new Date(Date.parse(e.start_time));
    if (Number.isNaN(at.getTime())) continue;
    cells[Math.floor(at.getHours() / 2)][(at.getDay() + 6) % 7] += Math.max(0, e.productive_time || 0);
  }
  let max = 0;
  let best: [number, number] | null = null;
  cells.forEach((row, r) =>
    row.forEach((v, d) => {
      if (v > max) {
        max = v;
        best = [r, d];
      }
    }),
  );
  const byDay = HEAT_DAYS.map((_, d) => cells.reduce((s, row) => s + row[d], 0));
  const top = byDay.reduce((b, v, d) => (v > 0 && (b < 0 || v > byDay[b]) ? d : b), -1);
  const low = byDay.reduce((b, v, d) => (v > 0 && (b < 0 || v < byDay[b]) ? d : b), -1);
  const at = best as [number, number] | null;
  return {
    cells,
    max,
    strongest: at ? `${DAY_NAMES[at[1]]} ${heatRowLabel(at[0], format)}` : 'No focus blocks yet',
    consistent: top >= 0 ? DAY_NAMES[top] : 'Track more days',
    drop: low >= 0 && low !== top ? DAY_NAMES[low] : 'No weak day yet',
  };
}

export const heatCellTitle = (row: number, day: number, seconds: number, format: TimeFormat = '12h') => `${HEAT_DAYS[day]} ${heatRowLabel(row, format)}: ${legacyDuration(seconds)} productive`;

type Timed = Pick<AppEntry, 'productive_time' | 'idle_time' | 'break_time' | 'duration'>;
/** A segment's time: its three parts, else its duration. */
export const segmentSeconds = (a: Timed) => entryTotals(a).total || Math.max(0, a.duration || 0);

/** The app segment of each time entry with the most seconds. */
export function topAppByEntry(segments: readonly AppEntry[]): Map<string, string> {
  const best = new Map<string, { app: string; s: number }>();
  for (const a of segments) {
    const s = segmentSeconds(a);
    const had = best.get(a.time_entry_id);
    if (!had || s > had.s) best.set(a.time_entry_id, { app: a.app_name, s });
  }
  return new Map([...best].map(([k, v]) => [k, v.app]));
}

export interface TopApp {
  name: string;
  iconKey: string | null;
  seconds: number;
  share: number;
}

/** The six applications with the most time in the summary, with their shares. */
export function topApps(summary: readonly AppEntrySummaryRow[], limit = 6): TopApp[] {
  const byName = new Map<string, TopApp>();
  for (const row of summary) {
    const had = byName.get(row.app_name) ?? { name: row.app_name, iconKey: row.icon_key ?? null, seconds: 0, share: 0 };
    had.seconds += segmentSeconds(row);
    had.iconKey ??= row.icon_key ?? null;
    byName.set(row.app_name, had);
  }
  const all = [...byName.values()].filter((a) => a.seconds > 0);
  const total = all.reduce((s, a) => s + a.seconds, 0);
  return all
    .sort((a, b) => b.seconds - a.seconds || a.name.localeCompare(b.name))
    .slice(0, limit)
    .map((a) => ({ ...a, share: total > 0 ? Math.round((a.seconds / total) * 100) : 0 }));
}

const FALLBACK_COLORS = ['#f59e2f', '#ef4c45', '#8f5bd6', '#2f7bd6', '#a49587'];
export const UNASSIGNED = { name: 'Unassigned', color: '#a49587' };

/** A project's chart colour: its own, else one of five by position. */
export const chartColor = (p: Pick<Project, 'color'> | undefined, index: number) => p?.color || FALLBACK_COLORS[index % FALLBACK_COLORS.length];

export interface AppMatrix {
  apps: string[];
  rows: { id: string | null; name: string; color: string; cells: number[]; total: number }[];
  max: number;
}

/** The five apps with the most time as columns, the five largest projects as rows. */
export function appMatrix(segments: readonly AppEntry[], projects: readonly Project[]): AppMatrix {
  const appTime = new Map<string, number>();
  const projectTime = new Map<string | null, number>();
  for (const a of segments) {
    const s = segmentSeconds(a);
    appTime.set(a.app_name, (appTime.get(a.app_name) ?? 0) + s);
    projectTime.set(a.project_id ?? null, (projectTime.get(a.project_id ?? null) ?? 0) + s);
  }
  const largest = <K>(m: Map<K, number>) =>
    [...m]
      .filter(([, s]) => s > 0)
      .sort((a, b) => b[1] - a[1])
      .slice(0, 5)
      .map(([k]) => k);
  const apps = largest(appTime);
  const byId = new Map(projects.map((p) => [p.id, p]));
  const rows = largest(projectTime).map((id, i) => {
    const p = id ? byId.get(id) : undefined;
    const cells = apps.map((app) => segments.filter((a) => (a.project_id ?? null) === id && a.app_name === app).reduce((s, a) => s + segmentSeconds(a), 0));
    return { id, name: id ? (p?.name ?? 'Project') : UNASSIGNED.name, color: id ? chartColor(p, i) : UNASSIGNED.color, cells, total: projectTime.get(id) ?? 0 };
  });
  return { apps, rows, max: Math.max(0, ...rows.flatMap((r) => r.cells)) };
}

export interface DonutPart {
  label: string;
  seconds: number;
  color: string;
}

/** The parts' shares as whole percentages, and the conic gradient that draws them. */
export function donutShares(parts: readonly DonutPart[]): { shares: number[]; gradient: string } {
  const total = parts.reduce((s, p) => s + Math.max(0, p.seconds), 0);
  if (total <= 0) return { shares: parts.map(() => 0), gradient: 'conic-gradient(color-mix(in srgb, currentColor 10%, transparent) 0 100%)' };
  let at = 0;
  const stops = parts.map((p) => {
    const from = at;
    at += (Math.max(0, p.seconds) / total) * 100;
    return `${p.color} ${from.toFixed(2)}% ${at.toFixed(2)}%`;
  });
  return { shares: parts.map((p) => Math.round((Math.max(0, p.seconds) / total) * 100)), gradient: `conic-gradient(${stops.join(', ')})` };
}

/** The six largest projects of the entries, for the breakdown donut. */
export function projectBreakdown(entries: readonly TimeEntry[], projects: readonly Project[], seconds: (e: TimeEntry) => number): DonutPart[] {
  const time = new Map<string | null, number>();
  for (const e of entries) time.set(e.project_id ?? null, (time.get(e.project_id ?? null) ?? 0) + seconds(e));
  const byId = new Map(projects.map((p) => [p.id, p]));
  return [...time]
    .filter(([, s]) => s > 0)
    .sort((a, b) => b[1] - a[1])
    .slice(0, 6)
    .map(([id, s], i) => (id ? { label: byId.get(id)?.name ?? 'Project', seconds: s, color: chartColor(byId.get(id), i) } : { label: UNASSIGNED.name, seconds: s, color: UNASSIGNED.color }));
}

/** The highest and the lowest scored session, or null without scores. */
export function bestAndWorst<T extends { score: number | null }>(rows: readonly T[]): { best: T; worst: T } | null {
  const scored = rows.filter((r) => r.score !== null);
  if (!scored.length) return null;
  return {
    best: scored.reduce((a, b) => (b.score! > a.score! ? b : a)),
    worst: scored.reduce((a, b) => (b.score! < a.score! ? b : a)),
  };
}
