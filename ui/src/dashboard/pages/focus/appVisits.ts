// The order of the apps recorded in a range's sessions, as visits: a change of
// project is a context change, a change of app inside one project a supporting
// handoff. Rows of break sessions never form visits.
import type { AppEntry } from '../../../kit/data/records';
import { appDisplayName } from '../../../kit/services/knownApps';
import { appIdOf } from '../../../kit/data/sessionAdapter';
import { clockReader } from '../../../kit/services/clockMinutes';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { UNASSIGNED_ID } from '../../../kit/data/viewModels';

export type VisitKind = 'start' | 'context' | 'supporting';

export interface Visit {
  app: string;
  name: string;
  iconKey?: string;
  context: string;
  minute: number;
  date: string;
  kind: VisitKind;
  previous: Visit | null;
}

/**
 *   rows   code/A  code/A  slack/A  code/B
 *   visits code/A          slack/A  code/B
 *   kind   start           supporting context
 */
export function appVisitTrace(rows: readonly AppEntry[], range: { start: string; end: string }, records: readonly SessionRecord[]): Visit[][] {
  const breaks = new Set(records.filter((r) => r.entryType === 'break').map((r) => r.entryId));
  const projectOf = new Map(records.map((r) => [r.entryId, r.projectId]));
  const byDay = new Map<string, Visit[]>();
  const clock = clockReader();
  for (const { r, ms } of inStartOrder(rows.filter((r) => !breaks.has(r.time_entry_id)))) {
    const { date, minute } = clock.at(ms);
    if (date < range.start || date > range.end) continue;
    const app = appIdOf(r.app_name);
    const context = r.project_id || projectOf.get(r.time_entry_id) || UNASSIGNED_ID;
    const day = byDay.get(date) ?? [];
    const last = day[day.length - 1];
    if (last && last.app === app && last.context === context) continue;
    day.push({ app, name: appDisplayName(app, r.app_name), iconKey: r.icon_key || undefined, context, minute: Math.max(0, Math.round(minute)), date, kind: 'start', previous: null });
    byDay.set(date, day);
  }
  return [...byDay.keys()].sort().map((date) => {
    const day = byDay.get(date) ?? [];
    day.forEach((v, i) => {
      v.previous = i ? day[i - 1] : null;
      v.kind = !v.previous ? 'start' : v.previous.context === v.context ? 'supporting' : 'context';
    });
    return day;
  });
}

/** The rows with a valid start, by start (a stable sort: rows of equal start keep their order). */
function inStartOrder(rows: readonly AppEntry[]): { r: AppEntry; ms: number }[] {
  const timed: { r: AppEntry; ms: number }[] = [];
  for (const r of rows) {
    const ms = Date.parse(r.start_time);
    if (Number.isFinite(ms)) timed.push({ r, ms });
  }
  return timed.sort((a, b) => a.ms - b.ms);
}

/** The most frequent supporting handoff; the first pair met wins a tie. */
export function topHandoff(days: readonly Visit[][]) {
  type Pair = { from: Visit; to: Visit; count: number; order: number };
  const pairs = new Map<string, Map<string, Pair>>();
  let met = 0;
  for (const day of days) {
    for (const v of day) {
      if (v.kind !== 'supporting' || !v.previous) continue;
      const from = pairs.get(v.previous.app) ?? new Map<string, Pair>();
      pairs.set(v.previous.app, from);
      const p = from.get(v.app) ?? { from: v.previous, to: v, count: 0, order: met++ };
      p.count++;
      from.set(v.app, p);
    }
  }
  let best: Pair | null = null;
  for (const from of pairs.values()) {
    for (const p of from.values()) if (!best || p.count > best.count || (p.count === best.count && p.order < best.order)) best = p;
  }
  if (!best) return null;
  const side = (v: Visit) => ({ app: v.app, name: v.name, iconKey: v.iconKey });
  return { from: side(best.from), to: side(best.to), count: best.count };
}

// The cached rows of a range keep their identity across visits to the page:
// their trace is worked out once for the same range and records.
const traces = new WeakMap<readonly AppEntry[], { range: string; records: readonly SessionRecord[]; days: Visit[][] }>();

function tracedDays(rows: readonly AppEntry[], range: { start: string; end: string }, records: readonly SessionRecord[]): Visit[][] {
  const key = `${range.start}:${range.end}`;
  const hit = traces.get(rows);
  if (hit && hit.range === key && hit.records === records) return hit.days;
  const days = appVisitTrace(rows, range, records);
  traces.set(rows, { range: key, records, days });
  return days;
}

export function visitFacts(rows: readonly AppEntry[] | null | undefined, range: { start: string; end: string }, records: readonly SessionRecord[]) {
  if (!rows) return { contextChanges: 0, appHandoffs: 0, latestTrace: [] as Visit[], handoff: null, hasVisits: false };
  const days = tracedDays(rows, range, records);
  let contextChanges = 0;
  let appHandoffs = 0;
  for (const day of days) {
    for (const v of day) {
      if (v.kind === 'context') contextChanges++;
      else if (v.kind === 'supporting') appHandoffs++;
    }
  }
  return {
    contextChanges,
    appHandoffs,
    latestTrace: days.length ? days[days.length - 1] : [],
    handoff: topHandoff(days),
    hasVisits: true,
  };
}
