// The order of the apps recorded in a range's sessions, as visits: a change of
// project is a context change, a change of app inside one project a supporting
// handoff. Rows of break sessions never form visits.
import type { AppEntry } from '../../../data/records';
import { appDisplayName } from '../../../services/knownApps';
import { appIdOf } from '../../data/sessionAdapter';
import { formatDateKey } from '../../../services/timeFormat';
import type { SessionRecord } from '../../data/sessionRecord';
import { UNASSIGNED_ID } from '../../data/viewModels';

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

const QUARTER_MS = 900_000;

/**
 * The local day and clock minute of an instant. Local-time getters are slow
 * next to the rest of the trace, and a month holds tens of thousands of rows:
 * each quarter hour is worked out once (clocks change on quarter hours).
 */
function localClock(cache: Map<number, { date: string; minute: number }>, ms: number) {
  const q = Math.floor(ms / QUARTER_MS) * QUARTER_MS;
  let at = cache.get(q);
  if (!at) {
    const d = new Date(q);
    at = { date: formatDateKey(d), minute: d.getHours() * 60 + d.getMinutes() };
    cache.set(q, at);
  }
  return { date: at.date, minute: at.minute + (ms - q) / 60_000 };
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
  const clocks = new Map<number, { date: string; minute: number }>();
  const timed = rows
    .filter((r) => !breaks.has(r.time_entry_id))
    .map((r) => ({ r, ms: Date.parse(r.start_time) }))
    .filter((x) => Number.isFinite(x.ms))
    .sort((a, b) => a.ms - b.ms);
  for (const { r, ms } of timed) {
    const { date, minute } = localClock(clocks, ms);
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

/** The most frequent supporting handoff; the first pair met wins a tie. */
export function topHandoff(days: readonly Visit[][]) {
  const pairs = new Map<string, { from: Visit; to: Visit; count: number }>();
  for (const v of days.flat()) {
    if (v.kind !== 'supporting' || !v.previous) continue;
    const key = `${v.previous.app}\u0000${v.app}`;
    const p = pairs.get(key) ?? { from: v.previous, to: v, count: 0 };
    p.count++;
    pairs.set(key, p);
  }
  let best: { from: Visit; to: Visit; count: number } | null = null;
  for (const p of pairs.values()) if (p.count > (best?.count ?? 0)) best = p;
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
  const all = days.flat();
  return {
    contextChanges: all.filter((v) => v.kind === 'context').length,
    appHandoffs: all.filter((v) => v.kind === 'supporting').length,
    latestTrace: days.length ? days[days.length - 1] : [],
    handoff: topHandoff(days),
    hasVisits: true,
  };
}
