// Time entries and their application segments become session records: one per
// tracked session, its minutes split into active, idle and break, its
// applications, and a strip of segments on the clock minutes of its day.
import { appDisplayName, appIdFromName } from '../services/knownApps';
import { clockMinutesOfDay, clockReader, offsetChangeBetween } from '../services/clockMinutes';
import { formatClock24, formatDateKey } from '../services/timeFormat';
import type { SessionAppFold, UsageRow, TimeEntry } from './records';
import { UNASSIGNED_ID } from './viewModels';
import type { LiveEntrySnapshot, SessionApp, SessionRecord, SessionSegment, SegmentType } from './sessionRecord';
import { nonNegative } from '../services/finite';

export { UNASSIGNED_ID };

export interface SessionOptions {
  live?: LiveEntrySnapshot | null;
  nowMs?: number;
  projectName?: (id: string) => string | undefined;
  /** Clock minutes of an instant on a day; one `clockReader` serves a whole list of entries. */
  minutesOfDay?: (ms: number, key: string) => number;
  /**
   * Each session's applications as the store folded them (a range summary), by session id: the
   * records take their applications from these instead of from rows, and their strips from
   * `strips`, else from their totals.
   */
  appFolds?: ReadonlyMap<string, readonly SessionAppFold[]>;
  /**
   * With `appFolds`: each session's strip as the store laid it from the session's rows (a range
   * summary), by session id; a session without one lays its strip from its totals.
   */
  strips?: ReadonlyMap<string, readonly SessionSegment[]>;
}

export interface SessionTotals {
  duration: number;
  productive: number;
  idle: number;
  breakTime: number;
}

// Rows may run on past the entry's own duration: a clock change this long after
// its end still cuts them.
const CHANGE_MARGIN_S = 6 * 3600;


/** Seconds of one entry; an open entry grows to the time elapsed since its start. */
export function sessionTotals(entry: TimeEntry, nowMs: number): SessionTotals {
  const startMs = Date.parse(entry.start_time);
  const endMs = entry.end_time ? Date.parse(entry.end_time) : Number.NaN;
  let duration = 0;
  if (typeof entry.duration === 'number' && Number.isFinite(entry.duration)) duration = Math.max(0, entry.duration);
  else if (Number.isFinite(startMs) && Number.isFinite(endMs)) duration = Math.max(0, (endMs - startMs) / 1000);
  let productive = nonNegative(entry.productive_time);
  const idle = nonNegative(entry.idle_time);
  let breakTime = nonNegative(entry.break_time);
  if (breakTime === 0 && entry.entry_type === 'break') breakTime = duration;
  const unexplained = Math.max(0, duration - (productive + idle + breakTime));
  if (!entry.end_time && Number.isFinite(startMs)) {
    const elapsed = Math.max(0, (nowMs - startMs) / 1000);
    const counted = productive + idle + breakTime + unexplained;
    if (elapsed > counted) {
      if (entry.entry_type === 'break') breakTime += elapsed - counted;
      else productive += elapsed - counted;
      duration = elapsed;
    }
  }
  return {
    duration: Math.max(duration, productive + idle + unexplained + breakTime),
    productive,
    idle: idle + unexplained,
    breakTime,
  };
}

// Application names repeat across thousands of segments: their ids are worked out once.
const appIds = new Map<string, string>();
export function appIdOf(name: string): string {
  let id = appIds.get(name);
  if (id === undefined) {
    id = appIdFromName(name);
    if (appIds.size > 5000) appIds.clear();
    appIds.set(name, id);
  }
  return id;
}

function appsOfEntry(rows: readonly UsageRow[]): SessionApp[] {
  const groups = new Map<string, SessionApp>();
  for (const row of rows) {
    const id = appIdOf(row.app_name);
    const productive = nonNegative(row.productive_time) / 60;
    const sum = nonNegative(row.productive_time) + nonNegative(row.idle_time) + nonNegative(row.break_time);
    const tracked = (sum > 0 ? sum : nonNegative(row.duration)) / 60;
    const g = groups.get(id) ?? { id, name: appDisplayName(id, row.app_name), minutes: 0, tracked: 0 };
    g.minutes += productive;
    g.tracked += tracked;
    if (!g.iconKey && row.icon_key) g.iconKey = row.icon_key;
    groups.set(id, g);
  }
  return shownApps(groups);
}

/** The same applications from the store's fold of the session's rows (one fold per application name). */
function appsOfFolds(folds: readonly SessionAppFold[]): SessionApp[] {
  const groups = new Map<string, SessionApp>();
  for (const f of folds) {
    const id = appIdOf(f.app_name);
    const g = groups.get(id) ?? { id, name: appDisplayName(id, f.app_name), minutes: 0, tracked: 0 };
    g.minutes += f.minutes;
    g.tracked += f.tracked;
    if (!g.iconKey && f.icon_key) g.iconKey = f.icon_key;
    groups.set(id, g);
  }
  return shownApps(groups);
}

const shownApps = (groups: Map<string, SessionApp>) =>
  [...groups.values()].filter((g) => g.tracked > 0 || g.minutes > 0).sort((a, b) => b.minutes - a.minutes || b.tracked - a.tracked);

/** Drops empty segments and joins same-type neighbours that touch within half a minute. */
export function mergeAdjacentSegments(segments: readonly SessionSegment[]): SessionSegment[] {
  const out: SessionSegment[] = [];
  for (const s of segments) {
    if (!(s.minutes > 0)) continue;
    const last = out[out.length - 1];
    if (last && last.type === s.type && Math.abs(s.start - (last.start + last.minutes)) <= 0.5) last.minutes += s.minutes;
    else out.push({ ...s });
  }
  return out;
}

/**
 * The session's strip on the clock of its day: each application row from its
 * own start, its active, idle and break minutes one after another, then what
 * the rows do not account for. A stretch that runs over a clock change (the
 * clocks going forward or back) is cut there, so that each part sits at the
 * clock time it was tracked at:
 *
 *   tracked  01:30 ──── 60 min ────                (29 March, Berlin)
 *   clock    01:30–02:00 | 03:00–03:30
 */
function sessionSegments(date: string, startMs: number, totals: SessionTotals, rows: readonly UsageRow[], minutesOfDay: (ms: number, key: string) => number): SessionSegment[] {
  let cursor = minutesOfDay(startMs, date);
  let cursorMs = startMs;
  const change = offsetChangeBetween(startMs, startMs + (totals.duration + CHANGE_MARGIN_S) * 1000);
  const placed: SessionSegment[] = [];
  const sums = { active: 0, idle: 0, break: 0 };
  const place = (type: SegmentType, minutes: number) => {
    if (!(minutes > 0)) return;
    const endMs = cursorMs + minutes * 60_000;
    sums[type] += minutes;
    if (change !== null && cursorMs < change && endMs >= change) {
      const before = (change - cursorMs) / 60_000;
      placed.push({ start: cursor, minutes: before, type });
      cursor = minutesOfDay(change, date);
      minutes -= before;
    }
    if (minutes > 0) placed.push({ start: cursor, minutes, type });
    cursor += minutes;
    cursorMs = endMs;
  };
  const sorted = rows.map((row) => ({ row, at: Date.parse(row.start_time) })).sort((a, b) => (a.at || 0) - (b.at || 0));
  for (const { row, at } of sorted) {
    if (Number.isFinite(at)) {
      const clock = minutesOfDay(at, date);
      // Past a clock going back, a later row may read an earlier clock time.
      if (clock > cursor || (change !== null && cursorMs < change && at >= change)) {
        cursor = clock;
        cursorMs = at;
      }
    }
    place('active', nonNegative(row.productive_time) / 60);
    place('idle', nonNegative(row.idle_time) / 60);
    place('break', nonNegative(row.break_time) / 60);
  }
  place('active', Math.max(0, totals.productive / 60 - sums.active));
  place('idle', Math.max(0, totals.idle / 60 - sums.idle));
  place('break', Math.max(0, totals.breakTime / 60 - sums.break));
  return mergeAdjacentSegments(placed);
}

const stripOf = (options: SessionOptions, id: string) => (options.appFolds ? options.strips?.get(id)?.map((s) => ({ ...s })) : undefined);

export function entryToSession(entry: TimeEntry, appRows: readonly UsageRow[], options: SessionOptions = {}): SessionRecord {
  const nowMs = options.nowMs ?? Date.now();
  const live = !entry.end_time;
  const totals = sessionTotals(entry, nowMs);
  const startMs = Date.parse(entry.start_time);
  let endMs: number;
  if (live) endMs = Math.max(startMs, nowMs);
  else {
    endMs = Date.parse(entry.end_time!);
    if (!Number.isFinite(endMs)) endMs = startMs + totals.duration * 1000;
  }
  const isBreak = entry.entry_type === 'break';
  const own = isBreak ? [] : appRows.filter((r) => r.time_entry_id === entry.id);
  const date = entry.date_local || formatDateKey(startMs);
  const folds = options.appFolds;
  const apps = folds ? (isBreak ? [] : appsOfFolds(folds.get(entry.id) ?? [])) : appsOfEntry(own);
  const note = (entry.note ?? '').trim();
  const projectId = entry.project_id || UNASSIGNED_ID;
  const title =
    note || (isBreak ? 'Break' : '') || apps[0]?.name || (options.projectName ? options.projectName(projectId) : '') || 'Session';
  const record: SessionRecord = {
    id: entry.id,
    entryId: entry.id,
    date,
    projectId,
    title,
    start: formatClock24(startMs),
    end: formatClock24(endMs),
    startMs,
    endMs,
    duration: totals.duration / 60,
    active: totals.productive / 60,
    idle: totals.idle / 60,
    break: totals.breakTime / 60,
    apps,
    segments: stripOf(options, entry.id) ?? sessionSegments(date, startMs, totals, own, options.minutesOfDay ?? clockMinutesOfDay),
    entryType: entry.entry_type,
    isLive: live,
  };
  if (note) record.note = note;
  return record;
}

export function liveEntryFromSnapshot(live: LiveEntrySnapshot, nowMs: number): TimeEntry {
  return {
    id: live.id || `live-${live.startTime}`,
    user_id: '',
    project_id: live.projectId ?? undefined,
    entry_type: live.entryType ?? 'work',
    start_time: live.startTime,
    created_at: live.startTime,
    is_active: true,
    productive_time: nonNegative(live.productive),
    idle_time: nonNegative(live.idle),
    break_time: nonNegative(live.break),
    context_switches_count: 0,
    updated_at: new Date(nowMs).toISOString(),
    synced: 0,
    sync_version: 0,
  };
}

export function entriesToSessions(
  entries: readonly TimeEntry[],
  appRows: readonly UsageRow[],
  options: SessionOptions = {},
): SessionRecord[] {
  const nowMs = options.nowMs ?? Date.now();
  const list = entries.map((e) => ({ ...e }));
  const live = options.live;
  if (live?.startTime) {
    const liveStart = Date.parse(live.startTime);
    const found = list.find((e) => (live.id && e.id === live.id) || Date.parse(e.start_time) === liveStart);
    if (!found) list.push(liveEntryFromSnapshot(live, nowMs));
    else if (!found.end_time) {
      found.productive_time = Math.max(nonNegative(found.productive_time), nonNegative(live.productive));
      found.idle_time = Math.max(nonNegative(found.idle_time), nonNegative(live.idle));
      found.break_time = Math.max(nonNegative(found.break_time), nonNegative(live.break));
    }
  }
  const byEntry = new Map<string, UsageRow[]>();
  for (const row of appRows) {
    const group = byEntry.get(row.time_entry_id) ?? [];
    group.push(row);
    byEntry.set(row.time_entry_id, group);
  }
  const each = { ...options, nowMs, minutesOfDay: options.minutesOfDay ?? clockReader().minutesOfDay };
  return list
    .filter((e) => Number.isFinite(Date.parse(e.start_time)))
    .map((e) => entryToSession(e, byEntry.get(e.id) ?? [], each))
    .sort((a, b) => a.startMs - b.startMs);
}
