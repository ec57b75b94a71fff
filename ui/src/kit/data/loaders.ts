// Loaders of the cache's keys. The records of a range that reaches today are
// read in two parts: the days before yesterday come from an entry of their own
// that only a change announcement invalidates, so a poll while tracking reads
// yesterday and today again and nothing older.
import { localData } from './localData';
import { appDisplayName, appIdFromName } from '../services/knownApps';
import { addDaysToKey } from '../services/timeFormat';
import { prefetchQuery } from './cache';
import { sharedRangeRead } from './sharedReads';
import { currentDayKey } from './ranges';
import { entriesToSessions } from './sessionAdapter';
import { hourlyActivity } from './summaries';
import type { LiveEntrySnapshot, SessionRecord } from './sessionRecord';
import { getWorkbookNotesRange } from './workbookNotes';
import { getPlanBlocksRange, getTasks } from './planWrappers';
import { projectById, setClientsCache, setProjectsCache, type ProjectView } from './viewModels';
import type { NoteView } from './dashboardStores';
import type { UsageRow } from './records';
import { formatClock24, formatDateKey } from '../services/timeFormat';
import type { DataKind } from '../services/dataChanged';

export const KINDS: Record<string, readonly DataKind[]> = {
  projects: ['projects'],
  clients: ['clients'],
  records: ['time-entries', 'projects'],
  apps: ['time-entries'],
  notes: ['workbook-notes', 'projects'],
  plan: ['plan', 'projects'],
  tasks: ['plan', 'projects'],
};

export const LIVE_POLL_MS = 30_000;

let currency = 'USD';
export function setProjectCurrency(code: string): void {
  currency = code || 'USD';
}

export const loadProjectRows = () => localData.getProjects();
export const loadClientRows = () => localData.getClients().catch(() => []);

/** The project and client caches, failures ignored. */
export async function primeViewCaches(): Promise<void> {
  const [clients, projects] = await Promise.all([
    prefetchQuery('clients', loadClientRows, KINDS.clients).catch(() => null),
    prefetchQuery('projects', loadProjectRows, KINDS.projects).catch(() => null),
  ]);
  if (clients) setClientsCache(clients);
  if (projects) setProjectsCache(projects, currency);
}

// A start time with its date, clock and zone written out, which the store's
// date(start_time, 'localtime') and the page's clock read as the same moment.
const ZONED_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d+)?)?(Z|[+-]\d{2}:\d{2})$/;

/**
 * The rows of a wider read that started on the local days `start`..`end`,
 * in its order; null when a start time is not one the page can place on a
 * day as the store does.
 */
export function rowsOfDays<T extends Pick<UsageRow, 'start_time'>>(rows: readonly T[], start: string, end: string): T[] | null {
  const out: T[] = [];
  for (const r of rows) {
    if (!ZONED_TIME.test(r.start_time)) return null;
    const at = Date.parse(r.start_time);
    if (!Number.isFinite(at)) return null;
    const day = formatDateKey(at);
    if (day >= start && day <= end) out.push(r);
  }
  return out;
}

/**
 * The application rows of the local days, oldest start first, with the
 * columns the sessions are made from. The home
 * page's read of its last days holds the frame rail's read of today: while
 * it runs, the rail takes its rows of those days from it. Nobody changes
 * the rows.
 */
const appRows = (start: string, end: string) =>
  sharedRangeRead(
    'app-rows',
    start,
    end,
    () => localData.getUsageRows({ startDate: start, endDate: end }),
    (wider) => rowsOfDays(wider, start, end),
  );

/**
 * The application rows of the local days `start`..`end` as the timeline lays them out (the columns
 * `getUsageRows` answers), taken from a read of wider days running meanwhile (a page's records of
 * those days) instead of a read of their own.
 */
export const usageRowsOfDays = (start: string, end: string): Promise<UsageRow[]> => appRows(start, end);

/**
 * Starts the read of the application rows `weekLoader` reads for a range:
 * what asks for those rows, or for rows of days within them, meanwhile
 * waits for that read.
 */
export function readWeekRows(start: string, end: string): void {
  const { openStart } = cutAtYesterday(start, end);
  if (openStart <= end) appRows(addDaysToKey(openStart, -1), addDaysToKey(end, 1)).catch(() => {});
}

/** The records of the days, and the application rows they were made from (the days and one either side). */
async function readRecords(start: string, end: string, live: LiveEntrySnapshot | null): Promise<{ records: SessionRecord[]; rows: UsageRow[] }> {
  const [entries, rows] = await Promise.all([
    localData.getTimeEntriesRange(start, end),
    appRows(addDaysToKey(start, -1), addDaysToKey(end, 1)),
    primeViewCaches(),
  ]);
  return { records: entriesToSessions(entries, rows, { live, nowMs: Date.now(), projectName: (id) => projectById(id).name }), rows };
}

const buildRecords = async (start: string, end: string, live: LiveEntrySnapshot | null) => (await readRecords(start, end, live)).records;

/**
 * The range cut where its days stop changing: the closed days end the day
 * before yesterday (read once, then cached), the open ones start yesterday
 * (read again on a poll). A part whose first day is after its last is empty.
 *   range   [start ........................ end]
 *   closed  [start ... today-2]
 *   open                      [today-1 ... end]
 */
function yesterdayCut(start: string, end: string, today: string) {
  const closedEnd = end < addDaysToKey(today, -2) ? end : addDaysToKey(today, -2);
  const openStart = start > addDaysToKey(today, -1) ? start : addDaysToKey(today, -1);
  return { closedEnd, openStart };
}

function cutAtYesterday(start: string, end: string) {
  const today = currentDayKey();
  return { today, ...yesterdayCut(start, end, today) };
}

export function recordsLoader(start: string, end: string, live: () => LiveEntrySnapshot | null) {
  return async (): Promise<SessionRecord[]> => {
    const { today, closedEnd, openStart } = cutAtYesterday(start, end);
    const parts: Promise<SessionRecord[]>[] = [];
    if (start <= closedEnd) {
      parts.push(prefetchQuery(`records-closed:${start}:${closedEnd}`, () => buildRecords(start, closedEnd, null), KINDS.records));
    }
    if (openStart <= end) parts.push(buildRecords(openStart, end, start <= today && today <= end ? live() : null));
    return (await Promise.all(parts)).flat();
  };
}

/**
 * A report range's records for its totals, and the active minutes per local
 * day and hour of its sessions. The days before yesterday come from the
 * store as its totals-only records (no applications, no strip) and its active
 * hours, not as every usage segment; yesterday and today are full records,
 * read again on a poll as `recordsLoader` reads them. `todayRows`: today's
 * application rows (as `getUsageRows` answers for today) when the range
 * ends today, taken from the rows those records were made from; else null.
 */
export interface WeekRecords {
  records: SessionRecord[];
  hours: Record<string, number[]>;
  todayRows: UsageRow[] | null;
}

async function closedWeek(start: string, end: string): Promise<Omit<WeekRecords, 'todayRows'>> {
  const nowMs = Date.now();
  const [entries, hours] = await Promise.all([
    localData.getTimeEntriesRange(start, end),
    localData.getActiveHours({ startDate: start, endDate: end, nowMs }),
    primeViewCaches(),
  ]);
  return { records: entriesToSessions(entries, [], { live: null, nowMs, projectName: (id) => projectById(id).name }), hours };
}

/** The closed days' records and hours as `readClosed` answers them (cached as `name`), then the open days' full records added. */
async function closedThenOpen(
  name: string,
  start: string,
  end: string,
  live: () => LiveEntrySnapshot | null,
  readClosed: (start: string, end: string) => Promise<Omit<WeekRecords, 'todayRows'>>,
) {
  const { today, closedEnd, openStart } = cutAtYesterday(start, end);
  const [closed, open] = await Promise.all([
    start <= closedEnd ? prefetchQuery(`${name}-closed:${start}:${closedEnd}`, () => readClosed(start, closedEnd), KINDS.records) : null,
    openStart <= end ? readRecords(openStart, end, start <= today && today <= end ? live() : null) : { records: [], rows: [] },
  ]);
  // The cached hours are copied before the open days add to them.
  const hours: Record<string, number[]> = {};
  for (const [date, values] of Object.entries(closed?.hours ?? {})) hours[date] = [...values];
  return { today, openStart, openRows: open.rows, records: [...(closed?.records ?? []), ...open.records], hours: hourlyActivity(open.records, hours) };
}

export function weekLoader(start: string, end: string, live: () => LiveEntrySnapshot | null) {
  return async (): Promise<WeekRecords> => {
    const { today, openStart, openRows, records, hours } = await closedThenOpen('week', start, end, live, closedWeek);
    // The rows come oldest start first; those that start on today's local day are today's read.
    const todayRows = end === today && openStart <= today ? openRows.filter((r) => formatDateKey(Date.parse(r.start_time)) === today) : null;
    return { records, hours, todayRows };
  };
}

/**
 * A report range's records and active hours (see `WeekRecords`), from the store's summary of its
 * days: their sessions, each session's applications folded from its segments and its strip, and
 * their active hours; not every usage segment. The records are those `recordsLoader` makes of the
 * raw rows; a page that draws a day's application rows (its timeline) reads those rows itself.
 * The days before yesterday are one cached read that only a change announcement invalidates;
 * yesterday and today are a read of their own, made again on a poll.
 */
export type ReportRecords = Omit<WeekRecords, 'todayRows'>;

async function summaryRecords(start: string, end: string, live: LiveEntrySnapshot | null): Promise<ReportRecords> {
  const nowMs = Date.now();
  const [summary] = await Promise.all([localData.getRangeSummary({ startDate: start, endDate: end, nowMs }), primeViewCaches()]);
  const records = entriesToSessions(summary.entries, [], { live, nowMs, projectName: (id) => projectById(id).name, appFolds: summary.apps, strips: summary.strips });
  // The running session when the store holds none of it for these days (not written yet, or begun
  // on a day before them): its hours are its record's, as the live snapshot makes it.
  const liveStart = live?.startTime ? Date.parse(live.startTime) : Number.NaN;
  const unstored = live?.startTime && !summary.entries.some((e) => (live.id && e.id === live.id) || Date.parse(e.start_time) === liveStart);
  return { records, hours: unstored ? hourlyActivity(records.filter((r) => r.isLive && r.startMs === liveStart), summary.hours) : summary.hours };
}

/** Adds the active minutes of `more` into `into`, day by day and hour by hour. */
function addHours(into: Record<string, number[]>, more: Record<string, number[]>): Record<string, number[]> {
  for (const [date, values] of Object.entries(more)) {
    const day = into[date];
    if (!day) into[date] = [...values];
    else values.forEach((v, h) => (day[h] += v));
  }
  return into;
}

/**
 * The days `start`..`end` cut where a poll begins to read again: the days before yesterday
 * (`closed`, null when there are none) and yesterday and today (`open`, null when the range ends
 * before them).
 */
export function splitAtYesterday(start: string, end: string, today = currentDayKey()) {
  const { closedEnd, openStart } = yesterdayCut(start, end, today);
  return {
    closed: start <= closedEnd ? { start, end: closedEnd } : null,
    open: openStart <= end ? { start: openStart, end } : null,
  };
}

export function reportLoader(start: string, end: string, live: () => LiveEntrySnapshot | null) {
  return async (): Promise<ReportRecords> => {
    const today = currentDayKey();
    const { closed: shut, open: running } = splitAtYesterday(start, end, today);
    const [closed, open] = await Promise.all([
      shut ? prefetchQuery(`report-closed:${shut.start}:${shut.end}`, () => summaryRecords(shut.start, shut.end, null), KINDS.records) : null,
      running ? summaryRecords(running.start, running.end, start <= today && today <= end ? live() : null) : null,
    ]);
    // The cached hours are copied before the open days add to them.
    const hours = addHours(addHours({}, closed?.hours ?? {}), open?.hours ?? {});
    return { records: [...(closed?.records ?? []), ...(open?.records ?? [])], hours };
  };
}

export interface AppUsageRow {
  id: string;
  name: string;
  minutes: number;
  tracked: number;
  idle: number;
  break: number;
  openCount: number;
  category: string;
  iconKey?: string;
}

export function appsLoader(start: string, end: string) {
  return async (): Promise<AppUsageRow[]> => {
    const rows = await localData.getAppEntriesSummary({ scope: 'all', groupByWindow: false, startDate: start, endDate: end });
    const byId = new Map<string, AppUsageRow>();
    for (const r of rows) {
      const id = appIdFromName(r.app_name);
      const sum = r.productive_time + r.idle_time + r.break_time;
      const a = byId.get(id) ?? { id, name: appDisplayName(id, r.app_name), minutes: 0, tracked: 0, idle: 0, break: 0, openCount: 0, category: r.category || 'Uncategorized' };
      a.minutes += r.productive_time / 60;
      a.tracked += (sum > 0 ? sum : r.duration) / 60;
      a.idle += r.idle_time / 60;
      a.break += r.break_time / 60;
      a.openCount += r.open_count || 0;
      if (!a.iconKey && r.icon_key) a.iconKey = r.icon_key;
      byId.set(id, a);
    }
    return [...byId.values()].filter((a) => a.tracked > 0).sort((a, b) => b.minutes - a.minutes || b.tracked - a.tracked);
  };
}

export function notesLoader(start: string, end: string) {
  return async (): Promise<NoteView[]> => {
    const [notes] = await Promise.all([getWorkbookNotesRange(start, end), primeViewCaches()]);
    return notes
      .map((n) => {
        const p: ProjectView = projectById(n.projectId);
        const at = Date.parse(n.noteTime);
        return {
          id: n.id,
          text: n.body,
          time: Number.isFinite(at) ? formatClock24(at) : '',
          date: n.dateLocal || (Number.isFinite(at) ? formatDateKey(at) : ''),
          project: p.real ? p.name : '',
          projectId: n.projectId,
          source: n.source === 'check_in' ? ('check_in' as const) : ('note' as const),
          timeEntryId: n.timeEntryId,
          noteTime: n.noteTime,
        };
      })
      .sort((a, b) => (a.noteTime < b.noteTime ? 1 : a.noteTime > b.noteTime ? -1 : 0));
  };
}

export const planLoader = (start: string, end: string) => () => getPlanBlocksRange(start, end);
export const tasksLoader = () => getTasks();
export const iconsDirLoader = () => localData.getAppIconsDir();
