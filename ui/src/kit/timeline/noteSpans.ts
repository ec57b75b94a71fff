// Which session a note belongs to and what stretch of time it speaks for.
// A manual note is a point; a check-in covers back to the previous check-in,
// the session start or its interval, whichever is latest:
//
//   session     |==========[check-in]
//   interval          <----15 min---|
//   span        |<--------------------|   (bound "session-start" when it started later)
import { formatDateKey } from '../services/timeFormat';
import type { SessionRecord } from '../data/sessionRecord';
import { UNASSIGNED_ID } from '../data/viewModels';

export interface NoteLike {
  id: string;
  noteTime?: string | null;
  source?: string | null;
  timeEntryId?: string | null;
  projectId?: string | null;
  text?: string;
  body?: string;
}

export type SpanBound = 'point' | 'previous-check-in' | 'session-start' | 'interval';

export interface NoteSpan<N extends NoteLike = NoteLike> {
  note: N;
  id: string;
  kind: 'check_in' | 'manual';
  atMs: number;
  homeId: string | null;
  projectId: string | null;
  startMs: number;
  endMs: number;
  bound: SpanBound;
  reachIds?: string[];
  reached?: boolean;
}

interface NoteItem<N extends NoteLike> {
  note: N;
  atMs: number;
  kind: 'check_in' | 'manual';
  home: SessionRecord | null;
  projectId: string | null;
  projectKey: string | null;
}

const MINUTE = 60_000;

/** The check-in interval setting: non-numeric or 0 gives 15, else rounded into 5..240 minutes. */
export function checkInIntervalMinutes(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  if (!Number.isFinite(n) || n === 0) return 15;
  return Math.min(240, Math.max(5, Math.round(n)));
}

const contains = (r: SessionRecord, t: number) => r.startMs <= t && (t <= r.endMs || r.isLive);

function homeOf(note: NoteLike, atMs: number, records: readonly SessionRecord[]): SessionRecord | null {
  if (note.timeEntryId) {
    const byEntry = records.find((r) => r.entryId === note.timeEntryId);
    if (byEntry) return byEntry;
  }
  if (!Number.isFinite(atMs)) return null;
  return records.find((r) => contains(r, atMs)) ?? null;
}

function localMidnight(ms: number): number {
  const d = new Date(ms);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

export function attachNotesToSessions<N extends NoteLike>(
  notes: readonly N[],
  records: readonly SessionRecord[],
  options: { checkInIntervalMin?: unknown } = {},
): NoteSpan<N>[] {
  const intervalMs = checkInIntervalMinutes(options.checkInIntervalMin) * MINUTE;
  const items: NoteItem<N>[] = [];
  for (const note of notes) {
    const atMs = Date.parse(note.noteTime ?? '');
    if (!Number.isFinite(atMs)) continue;
    const home = homeOf(note, atMs, records);
    const projectId = note.projectId || home?.projectId || null;
    items.push({
      note,
      atMs,
      kind: note.source === 'check_in' ? 'check_in' : 'manual',
      home,
      projectId,
      projectKey: projectId && projectId !== UNASSIGNED_ID ? projectId : null,
    });
  }
  items.sort((a, b) => a.atMs - b.atMs || (a.note.id < b.note.id ? -1 : a.note.id > b.note.id ? 1 : 0));

  return items.map((item, k) => {
    const { home } = item;
    const lo = home ? home.startMs : -Infinity;
    const hi = !home || home.isLive ? Infinity : Math.max(home.endMs, home.startMs);
    const u = Math.min(hi, Math.max(lo, item.atMs));
    const base = {
      note: item.note,
      id: item.note.id,
      kind: item.kind,
      atMs: item.atMs,
      homeId: home?.entryId ?? null,
      projectId: item.projectId,
    };
    const point: NoteSpan<N> = { ...base, startMs: u, endMs: u, bound: 'point' };
    if (item.kind === 'manual') return point;

    const i = item.atMs - intervalMs;
    const previousCheckIn = (from: number, floor: number, sameAs: (o: NoteItem<N>) => boolean) => {
      for (let j = from - 1; j >= 0; j--) {
        const o = items[j];
        if (o.atMs < floor) break;
        if (o.kind !== 'check_in' || o.atMs >= item.atMs) continue;
        if (sameAs(o)) return o.atMs;
      }
      return null;
    };
    const prev = previousCheckIn(k, i, (o) => (!!home && o.home === home) || (!!item.projectKey && o.projectKey === item.projectKey));
    const candidates: [number, SpanBound][] = [];
    if (prev !== null) candidates.push([prev, 'previous-check-in']);
    if (home) candidates.push([home.startMs, 'session-start']);
    candidates.push([i, 'interval']);
    let [start, bound] = candidates.reduce((best, c) => (c[0] > best[0] ? c : best));
    let reachIds: string[] | undefined;

    if (home && bound === 'session-start') {
      let needed = intervalMs - Math.max(0, u - home.startMs);
      if (needed > 0) {
        const midnight = localMidnight(item.atMs);
        const day = formatDateKey(item.atMs);
        const others = records
          .filter((r) => r !== home && r.entryType !== 'break' && r.date === day)
          .map((r) => ({ r, s: Math.max(r.startMs, midnight), e: Math.min(r.endMs, home.startMs) }))
          .filter((c) => c.e > c.s)
          .sort((a, b) => b.e - a.e || b.s - a.s);
        let limit = home.startMs;
        let found: number | null = null;
        let foundBound: SpanBound = 'interval';
        let lastStart: number | null = null;
        for (const c of others) {
          const e = Math.min(c.e, limit);
          if (e <= c.s) continue;
          const part = e - c.s;
          if (part >= needed) {
            found = e - needed;
            foundBound = 'interval';
            break;
          }
          needed -= part;
          limit = c.s;
          lastStart = c.s;
        }
        if (found === null && lastStart !== null) {
          found = lastStart;
          foundBound = 'session-start';
        }
        if (found !== null) {
          start = found;
          bound = foundBound;
          for (let j = k - 1; j >= 0; j--) {
            const o = items[j];
            if (o.atMs < found) break;
            if (o.kind === 'check_in' && o.atMs < home.startMs) {
              start = o.atMs;
              bound = 'previous-check-in';
              break;
            }
          }
          const reach = records
            .filter((r) => r !== home && r.entryType !== 'break' && r.startMs < home.startMs && r.endMs > start)
            .map((r) => r.entryId);
          if (reach.length) reachIds = [...new Set(reach)];
        }
      }
    }
    if (start < u) return { ...base, startMs: start, endMs: u, bound, ...(reachIds ? { reachIds } : {}) };
    return point;
  });
}

function overlaps(span: { startMs: number; endMs: number }, a: number, b: number): boolean {
  if (span.endMs > span.startMs && b > a) return Math.min(span.endMs, b) - Math.max(span.startMs, a) > 0;
  return span.startMs <= b && span.endMs >= a;
}

/** Spans overlapping [a, b]; with home ids, others' spans stay only when they reach in (marked `reached`). */
export function notesInWindow<N extends NoteLike>(
  spans: readonly NoteSpan<N>[],
  a: number,
  b: number,
  options: { homeIds?: string | readonly string[] } = {},
): NoteSpan<N>[] {
  const homes = options.homeIds === undefined ? null : new Set(typeof options.homeIds === 'string' ? [options.homeIds] : options.homeIds);
  const out: NoteSpan<N>[] = [];
  for (const s of spans) {
    if (!overlaps(s, a, b)) continue;
    if (!homes || !s.homeId || homes.has(s.homeId)) out.push(s);
    else if (s.reachIds?.some((id) => homes.has(id))) out.push({ ...s, reached: true });
  }
  return out.sort((x, y) => x.atMs - y.atMs || x.startMs - y.startMs || (x.id < y.id ? -1 : x.id > y.id ? 1 : 0));
}

/** The calendar's name for the same function. */
export const notesInSpan = notesInWindow;
