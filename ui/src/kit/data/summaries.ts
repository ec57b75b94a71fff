// Summaries of session records: totals and earnings, per-day and per-hour
// breakdowns, peak hours and trends.
import { appDisplayName } from '../services/knownApps';
import { addDaysToKey, dateKeysBetween, weekdayIndex } from '../services/timeFormat';
import type { SessionRecord } from './sessionRecord';
import { getBillingPrefs, getCachedProjects, projectById, UNASSIGNED_ID } from './viewModels';

export interface Summary {
  total: number;
  active: number;
  idle: number;
  break: number;
  billable: number;
  earnings: number;
  sessions: number;
  activePercent: number;
}

const EPS = 0.000000001;

export function billableMinutes(record: Pick<SessionRecord, 'active' | 'idle'>, billIdle = getBillingPrefs().billIdle): number {
  return record.active + (billIdle ? record.idle : 0);
}

export function filterRecords(records: readonly SessionRecord[], range: { start: string; end: string }, projectId?: string) {
  return records.filter((r) => r.date >= range.start && r.date <= range.end && (!projectId || r.projectId === projectId));
}

export function summarizeRecords(records: readonly SessionRecord[]): Summary {
  const s = { total: 0, active: 0, idle: 0, break: 0, billable: 0, earnings: 0, sessions: records.length, activePercent: 0 };
  const fees = new Map<string, number>();
  for (const r of records) {
    s.total += r.duration;
    s.active += r.active;
    s.idle += r.idle;
    s.break += r.break;
    const p = projectById(r.projectId);
    if (p.billing === 'hourly' && p.rate > 0) {
      const b = billableMinutes(r);
      s.billable += b;
      s.earnings += (b / 60) * p.rate;
    } else if (p.billing === 'fixed' && p.fee > 0) {
      s.billable += billableMinutes(r);
      if (r.duration > 0) fees.set(p.id, p.fee);
    }
  }
  for (const fee of fees.values()) s.earnings += fee;
  s.activePercent = s.total > 0 ? Math.round((s.active / s.total) * 100) : 0;
  return s;
}

export function appTotals(records: readonly SessionRecord[]) {
  const byId = new Map<string, { id: string; name: string; minutes: number; iconKey?: string }>();
  for (const r of records) {
    for (const a of r.apps) {
      const t = byId.get(a.id) ?? { id: a.id, name: appDisplayName(a.id, a.name), minutes: 0 };
      t.minutes += a.minutes;
      if (!t.iconKey && a.iconKey) t.iconKey = a.iconKey;
      byId.set(a.id, t);
    }
  }
  return [...byId.values()].filter((a) => a.minutes > 0).sort((a, b) => b.minutes - a.minutes);
}

export interface DayRow extends Summary {
  date: string;
  projects: Record<string, number>;
}

export function dailyBreakdown(records: readonly SessionRecord[], range: { start: string; end: string }): DayRow[] {
  const ids = new Set<string>([...getCachedProjects().map((p) => p.id), UNASSIGNED_ID, ...records.map((r) => r.projectId)]);
  const byDate = new Map<string, SessionRecord[]>();
  for (const r of records) byDate.set(r.date, [...(byDate.get(r.date) ?? []), r]);
  return dateKeysBetween(range.start, range.end).map((date) => {
    const day = byDate.get(date) ?? [];
    const projects: Record<string, number> = {};
    for (const id of ids) projects[id] = 0;
    for (const r of day) projects[r.projectId] += r.duration;
    return { date, ...summarizeRecords(day), projects };
  });
}

/**
 * Active minutes per local day and hour of the records' strips. `into` holds
 * the hours of sessions before these (the store's active hours of earlier
 * days): these records add to them in place, after them.
 */
export function hourlyActivity(records: readonly SessionRecord[], into: Record<string, number[]> = {}): Record<string, number[]> {
  const out = into;
  for (const r of records) {
    for (const seg of r.segments) {
      if (seg.type !== 'active') continue;
      let pos = Math.max(0, seg.start);
      let left = seg.minutes;
      while (left >= EPS) {
        const offset = Math.floor(pos / 1440);
        const minuteOfDay = pos - offset * 1440;
        const hour = Math.min(23, Math.floor(minuteOfDay / 60));
        const take = Math.min(left, (hour + 1) * 60 - minuteOfDay);
        const key = offset ? addDaysToKey(r.date, offset) : r.date;
        (out[key] ??= new Array(24).fill(0))[hour] += take;
        pos += take;
        left -= take;
      }
    }
  }
  return out;
}

/** Active minutes per weekday and hour: of the records' strips, or of `activeHours` (the same records' active hours per day) when given. */
export function weekdayHourMatrix(records: readonly SessionRecord[], activeHours?: Record<string, number[]>): number[][] {
  const m = Array.from({ length: 7 }, () => new Array<number>(24).fill(0));
  for (const [date, hours] of Object.entries(activeHours ?? hourlyActivity(records))) {
    const row = m[weekdayIndex(date)];
    hours.forEach((v, h) => (row[h] += v));
  }
  return m;
}

export const hourTotals = (matrix: readonly number[][]) =>
  Array.from({ length: 24 }, (_, h) => matrix.reduce((sum, row) => sum + (row[h] ?? 0), 0));

export function peakHours(totals: readonly number[], daysWithData: number, minimumDays = 3) {
  if (daysWithData < minimumDays || totals.length !== 24) return null;
  let best = 0;
  let hour = -1;
  for (let h = 0; h < 24; h++) {
    const sum = totals[h] + totals[(h + 1) % 24];
    if (sum > best + EPS) {
      best = sum;
      hour = h;
    }
  }
  return hour < 0 || best === 0 ? null : { hour, minutes: best };
}

export function activityTrend(records: readonly SessionRecord[], range: { start: string; end: string }) {
  const days = dailyBreakdown(records, range);
  const pct = (active: number, total: number) => (total > 0 ? Math.round((active / total) * 100) : 0);
  if (days.length <= 7) return days.map((d) => ({ date: d.date, total: d.total, active: d.active, percent: pct(d.active, d.total) }));
  const weeks = new Map<string, { date: string; total: number; active: number }>();
  for (const d of days) {
    const monday = addDaysToKey(d.date, -weekdayIndex(d.date));
    const w = weeks.get(monday) ?? { date: monday, total: 0, active: 0 };
    w.total += d.total;
    w.active += d.active;
    weeks.set(monday, w);
  }
  return [...weeks.values()].map((w) => ({ ...w, percent: pct(w.active, w.total) }));
}

export function greeting(now: Date = new Date()): string {
  const h = now.getHours();
  return h < 12 ? 'Good morning' : h < 18 ? 'Good afternoon' : 'Good evening';
}
