// The older Dashboard's figures beyond the day's totals: the week's daily
// allocation, today's donut by project, and the notification centre's rows.
import type { Project, TimeEntry } from '../kit/data/records';
import type { NotificationLogEntry } from '../kit/notices/notificationManager';
import { addDays, parseDateKey, toDateKey } from '../kit/services/dateRange';
import { allocationBars, type AllocationBar } from './analyticsTrends';
import { entrySeconds } from './legacyFigures';
import { chartColor, UNASSIGNED, type DonutPart } from './reportFigures';

export const DASHBOARD_REFRESH_MS = 15_000;
export const NOTIFICATION_ROWS = 8;
export const OTHER_PROJECTS = 'Other projects';
const OTHER_COLOR = '#bdb3a8';

/** Monday to Sunday of the week holding `todayKey`. */
export function currentWeek(todayKey: string): { startKey: string; endKey: string } {
  const day = parseDateKey(todayKey);
  const monday = addDays(day, -((day.getDay() + 6) % 7));
  return { startKey: toDateKey(monday), endKey: toDateKey(addDays(monday, 6)) };
}

export interface WeekAllocation {
  bars: AllocationBar[];
  legend: { name: string; color: string; seconds: number }[];
}

/** One bar per day of the week (its five largest projects), and the week's five largest projects. */
export function weekAllocation(entries: readonly TimeEntry[], projects: readonly Project[], todayKey: string): WeekAllocation {
  const week = currentWeek(todayKey);
  const inWeek = entries.filter((e) => {
    const d = e.date_local || toDateKey(new Date(Date.parse(e.start_time)));
    return d >= week.startKey && d <= week.endKey;
  });
  const bars = allocationBars(inWeek, projects, { ...week, preset: 'week' });
  return { bars, legend: projectParts(inWeek, projects, 5).map((p) => ({ name: p.label, color: p.color, seconds: p.seconds })) };
}

/** The projects of the entries by time, largest first, at most `limit`. */
function projectParts(entries: readonly TimeEntry[], projects: readonly Project[], limit: number): DonutPart[] {
  const time = new Map<string | null, number>();
  for (const e of entries) time.set(e.project_id ?? null, (time.get(e.project_id ?? null) ?? 0) + entrySeconds(e));
  const byId = new Map(projects.map((p, i) => [p.id, { p, i }]));
  return [...time]
    .filter(([, s]) => s > 0)
    .sort((a, b) => b[1] - a[1])
    .slice(0, limit)
    .map(([id, seconds]) => {
      const known = id ? byId.get(id) : undefined;
      if (!id) return { label: UNASSIGNED.name, seconds, color: UNASSIGNED.color };
      return { label: known?.p.name ?? 'Project', seconds, color: chartColor(known?.p, known?.i ?? 0) };
    });
}

/** Today's seconds per known project: the five largest, the rest as "Other projects". */
export function todayProjectDonut(entries: readonly TimeEntry[], projects: readonly Project[]): DonutPart[] {
  const known = new Set(projects.map((p) => p.id));
  const mine = entries.filter((e) => e.project_id && known.has(e.project_id));
  const all = projectParts(mine, projects, Number.POSITIVE_INFINITY);
  const top = all.slice(0, 5);
  const rest = all.slice(5).reduce((s, p) => s + p.seconds, 0);
  return rest > 0 ? [...top, { label: OTHER_PROJECTS, seconds: rest, color: OTHER_COLOR }] : top;
}

export type NotificationStatus = 'Visible in app' | 'Delivered' | 'Failed' | 'Suppressed' | 'Info';

export interface NotificationRow {
  id: string;
  title: string;
  time: string;
  shortId: string;
  status: NotificationStatus;
}

/** "rule:idle-threshold:hit" reads "idle threshold • hit". */
export function notificationTitle(detail: string | undefined): string {
  const text = (detail ?? '').replace(/^rule:/, '').replace(/:/g, ' • ').replace(/-/g, ' ').trim();
  return text || 'Notification activity';
}

export function notificationStatus(e: Pick<NotificationLogEntry, 'status' | 'detail'>): NotificationStatus {
  if (e.status === 'success') return (e.detail ?? '').endsWith(':in-app-visible') ? 'Visible in app' : 'Delivered';
  if (e.status === 'failure') return 'Failed';
  if (e.status === 'skipped') return 'Suppressed';
  return 'Info';
}

/** The newest eight decisions of the manager's log. */
export function notificationRows(log: readonly NotificationLogEntry[]): NotificationRow[] {
  return log
    .filter((e) => e.type === 'decision')
    .sort((a, b) => Date.parse(b.timestamp) - Date.parse(a.timestamp))
    .slice(0, NOTIFICATION_ROWS)
    .map((e) => ({
      id: e.id,
      title: notificationTitle(e.detail),
      time: e.timestamp,
      shortId: `ID ${(e.notificationId ?? '').slice(0, 8)}`,
      status: notificationStatus(e),
    }));
}
