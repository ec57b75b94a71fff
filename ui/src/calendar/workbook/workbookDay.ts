// One local day as the workbook shows it: sessions in time order with their
// notes, the untracked gaps between them and the notes outside every session.
//
//   09:00 [session ── note 09:20 ── note 09:45] 10:00   gap 30m   10:30 [session]
//   loose note at 10:15 sits between the gap and the second session
import type { AppEntry, TimeEntry } from '../../kit/data/records';
import type { WorkbookNote } from '../../kit/data/workbookNotes';
import { formatDateKey } from '../../kit/services/timeFormat';
import { nonNegative } from '../../kit/services/finite';

export const MIN_GAP_SECONDS = 60;
export const TOP_APPS = 3;

export interface TopApp {
  name: string;
  iconKey: string | null;
  seconds: number;
}

export interface WorkbookBlock {
  id: string;
  projectId: string | null;
  entryType: string;
  startMs: number;
  endMs: number | null;
  durationSeconds: number;
  productiveSeconds: number;
  idleSeconds: number;
  breakSeconds: number;
  topApps: TopApp[];
  notes: { note: WorkbookNote; atMs: number }[];
  isLive: boolean;
  sessionNote: string;
}

export type WorkbookItem =
  | { kind: 'block'; block: WorkbookBlock; atMs: number }
  | { kind: 'gap'; startMs: number; endMs: number; seconds: number; atMs: number }
  | { kind: 'note'; note: WorkbookNote; atMs: number };

export interface WorkbookDay {
  blocks: WorkbookBlock[];
  items: WorkbookItem[];
  liveBlockId: string | null;
  totals: { trackedSeconds: number; idleSeconds: number; breakSeconds: number; sessions: number; notes: number };
}

export interface LiveSession {
  id: string | null;
  projectId: string | null;
  entryType: string;
  startTime: string;
}

const UUID_HEAD = /^[0-9a-f]{8}-[0-9a-f]{4}-/i;

export function entryDay(e: Pick<TimeEntry, 'date_local' | 'start_time'>): string {
  if (e.date_local) return e.date_local;
  const ms = Date.parse(e.start_time);
  return Number.isFinite(ms) ? formatDateKey(ms) : '';
}

function entrySeconds(e: TimeEntry): number {
  const sum = nonNegative(e.productive_time) + nonNegative(e.idle_time) + nonNegative(e.break_time);
  if (sum > 0) return sum;
  if (nonNegative(e.duration) > 0) return nonNegative(e.duration);
  const span = e.end_time ? Math.floor((Date.parse(e.end_time) - Date.parse(e.start_time)) / 1000) : 0;
  return Number.isFinite(span) && span > 0 ? span : 0;
}

export function topAppsOfEntry(entryId: string, apps: readonly AppEntry[]): TopApp[] {
  const byName = new Map<string, TopApp>();
  for (const a of apps) {
    if (a.time_entry_id !== entryId) continue;
    const sum = nonNegative(a.productive_time) + nonNegative(a.idle_time) + nonNegative(a.break_time);
    const seconds = sum > 0 ? sum : nonNegative(a.duration);
    const got = byName.get(a.app_name) ?? { name: a.app_name, iconKey: null, seconds: 0 };
    got.seconds += seconds;
    if (!got.iconKey && a.icon_key) got.iconKey = a.icon_key;
    byName.set(a.app_name, got);
  }
  return [...byName.values()]
    .filter((a) => a.seconds > 0)
    .sort((a, b) => b.seconds - a.seconds || (a.name < b.name ? -1 : a.name > b.name ? 1 : 0))
    .slice(0, TOP_APPS);
}

export function buildWorkbookDay(
  day: string,
  entries: readonly TimeEntry[],
  apps: readonly AppEntry[],
  notes: readonly WorkbookNote[],
  live: LiveSession | null,
): WorkbookDay {
  const ofDay = entries.filter((e) => entryDay(e) === day);
  let liveId = live?.id ?? null;
  if (live && !(liveId && UUID_HEAD.test(liveId))) {
    const open = ofDay.filter((e) => !e.end_time);
    if (open.length === 1) liveId = open[0].id;
  }
  const liveStart = live ? Date.parse(live.startTime) : Number.NaN;
  const isLiveEntry = (e: TimeEntry) => e.id === liveId || Date.parse(e.start_time) === liveStart;
  const showLive = !!live && Number.isFinite(liveStart) && formatDateKey(liveStart) === day && !ofDay.some((e) => e.end_time && isLiveEntry(e));

  const blocks: WorkbookBlock[] = [];
  for (const e of ofDay) {
    if (showLive && isLiveEntry(e)) continue;
    const startMs = Date.parse(e.start_time);
    if (!Number.isFinite(startMs)) continue;
    const seconds = entrySeconds(e);
    const endParsed = e.end_time ? Date.parse(e.end_time) : Number.NaN;
    blocks.push({
      id: e.id,
      projectId: e.project_id || null,
      entryType: e.entry_type,
      startMs,
      endMs: Number.isFinite(endParsed) ? endParsed : startMs + seconds * 1000,
      durationSeconds: seconds,
      productiveSeconds: nonNegative(e.productive_time),
      idleSeconds: nonNegative(e.idle_time),
      breakSeconds: nonNegative(e.break_time),
      topApps: topAppsOfEntry(e.id, apps),
      notes: [],
      isLive: false,
      sessionNote: (e.note ?? '').trim(),
    });
  }
  let liveBlockId: string | null = null;
  if (showLive && live) {
    liveBlockId = liveId ?? live.id ?? `live-${live.startTime}`;
    blocks.push({
      id: liveBlockId,
      projectId: live.projectId,
      entryType: live.entryType,
      startMs: liveStart,
      endMs: null,
      durationSeconds: 0,
      productiveSeconds: 0,
      idleSeconds: 0,
      breakSeconds: 0,
      topApps: topAppsOfEntry(liveBlockId, apps),
      notes: [],
      isLive: true,
      sessionNote: '',
    });
  }
  blocks.sort((a, b) => a.startMs - b.startMs || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));

  const loose: { note: WorkbookNote; atMs: number }[] = [];
  for (const note of notes) {
    const atMs = Date.parse(note.noteTime);
    if (!Number.isFinite(atMs)) continue;
    const holding = blocks.filter((b) => b.startMs <= atMs && (b.endMs === null || atMs <= b.endMs));
    const home = holding.find((b) => b.id === note.timeEntryId) ?? holding[0];
    (home ? home.notes : loose).push({ note, atMs });
  }
  for (const b of blocks) b.notes.sort((x, y) => x.atMs - y.atMs);

  const items: WorkbookItem[] = [];
  let latestEnd = -Infinity;
  for (const b of blocks) {
    if (latestEnd > -Infinity && b.startMs > latestEnd && Math.round((b.startMs - latestEnd) / 1000) >= MIN_GAP_SECONDS) {
      items.push({ kind: 'gap', startMs: latestEnd, endMs: b.startMs, seconds: Math.round((b.startMs - latestEnd) / 1000), atMs: latestEnd });
    }
    items.push({ kind: 'block', block: b, atMs: b.startMs });
    if (b.isLive) break;
    latestEnd = Math.max(latestEnd, b.endMs ?? b.startMs);
  }
  for (const b of blocks) if (!items.some((i) => i.kind === 'block' && i.block === b)) items.push({ kind: 'block', block: b, atMs: b.startMs });
  for (const n of loose) items.push({ kind: 'note', note: n.note, atMs: n.atMs });
  items.sort((a, b) => a.atMs - b.atMs || (a.kind === 'note' ? 1 : 0) - (b.kind === 'note' ? 1 : 0));

  const totals = { trackedSeconds: 0, idleSeconds: 0, breakSeconds: 0, sessions: 0, notes: notes.length };
  for (const b of blocks) {
    if (!b.isLive) {
      totals.trackedSeconds += b.durationSeconds;
      totals.idleSeconds += b.idleSeconds;
      totals.breakSeconds += b.breakSeconds;
    }
    if (b.entryType !== 'break') totals.sessions += 1;
  }
  return { blocks, items, liveBlockId, totals };
}

/** The first block whose span holds the instant. */
export function findBlockAt(blocks: readonly WorkbookBlock[], atMs: number): WorkbookBlock | null {
  return blocks.find((b) => b.startMs <= atMs && (b.endMs === null || atMs <= b.endMs)) ?? null;
}

export interface TimesheetRow {
  noteId: string;
  atMs: number;
  blockId: string | null;
  periodStartMs: number | null;
  periodEndMs: number | null;
  periodSeconds: number | null;
  projectId: string | null;
  source: 'manual' | 'check_in';
  body: string;
  noteTimeUtc: string;
}

export function buildTimesheetRows(day: WorkbookDay): TimesheetRow[] {
  const rows: TimesheetRow[] = [];
  for (const b of day.blocks) {
    let from = b.startMs;
    for (const { note, atMs } of b.notes) {
      const start = Math.max(from, b.startMs);
      rows.push({
        noteId: note.id,
        atMs,
        blockId: b.id,
        periodStartMs: start,
        periodEndMs: atMs,
        periodSeconds: Math.max(0, Math.round((atMs - start) / 1000)),
        projectId: note.projectId ?? b.projectId,
        source: note.source,
        body: note.body,
        noteTimeUtc: note.noteTime,
      });
      from = atMs;
    }
  }
  for (const i of day.items) {
    if (i.kind !== 'note') continue;
    rows.push({ noteId: i.note.id, atMs: i.atMs, blockId: null, periodStartMs: null, periodEndMs: null, periodSeconds: null, projectId: i.note.projectId, source: i.note.source, body: i.note.body, noteTimeUtc: i.note.noteTime });
  }
  return rows.sort((a, b) => a.atMs - b.atMs);
}
