// A session's time cut by its check-ins into described slices and the gaps
// between them, plus the labels the calendar and the drawer write from them.
//
//   09:00 ───check-in───09:20   gap   09:40 ───check-in─── 10:00
//   slices: [check_in 09:00–09:20] [none 09:20–09:40] [check_in 09:40–10:00]
import { formatClockRange, formatTime, formatClock24, type TimeFormat } from '../services/timeFormat';
import { formatMinutesShort } from '../data/ranges';
import type { SessionRecord } from '../data/sessionRecord';
import type { ProjectView } from '../data/viewModels';
import { notesInSpan, type NoteLike, type NoteSpan } from './noteSpans';

export const MIN_GAP_MS = 120_000;

export interface Slice<N extends NoteLike = NoteLike> {
  key: string;
  kind: 'check_in' | 'manual' | 'none' | 'open';
  startMs: number;
  endMs: number;
  span: NoteSpan<N> | null;
}

const noteText = (span: NoteSpan | null | undefined) => String(span?.note.text ?? span?.note.body ?? '').trim();

export function noteSlices<N extends NoteLike>(
  spans: readonly NoteSpan<N>[],
  startMs: number,
  endMs: number,
  options: { live?: boolean; minGapMs?: number } = {},
): Slice<N>[] {
  if (!Number.isFinite(startMs) || !Number.isFinite(endMs) || endMs < startMs) return [];
  const minGap = options.minGapMs ?? MIN_GAP_MS;
  const checkIns = spans
    .filter((s) => s.kind === 'check_in' && s.endMs > s.startMs)
    .map((s) => ({ s, a: Math.max(s.startMs, startMs), b: Math.min(s.endMs, endMs) }))
    .filter((c) => c.b > c.a)
    .sort((x, y) => x.a - y.a || x.b - y.b);
  const ranged: Slice<N>[] = [];
  const gaps: Slice<N>[] = [];
  let cursor = startMs;
  const gap = (a: number, b: number) => {
    if (b > a) gaps.push({ key: `gap:${a}`, kind: 'none', startMs: a, endMs: b, span: null });
  };
  for (const c of checkIns) {
    if (c.a > cursor) gap(cursor, c.a);
    const from = Math.max(cursor, c.a);
    if (c.b > from) ranged.push({ key: `note:${c.s.id}`, kind: 'check_in', startMs: from, endMs: c.b, span: c.s });
    cursor = Math.max(cursor, c.b);
  }
  gap(cursor, endMs);
  const points: Slice<N>[] = spans
    .filter((s) => !(s.kind === 'check_in' && s.endMs > s.startMs))
    .map((s) => {
      const at = Math.min(endMs, Math.max(startMs, s.endMs));
      return { key: `note:${s.id}`, kind: s.kind === 'check_in' ? 'check_in' : 'manual', startMs: at, endMs: at, span: s };
    });
  const last = gaps[gaps.length - 1];
  const kept = gaps
    .filter((g) => g.endMs - g.startMs >= minGap)
    .map((g) => (g === last && g.endMs === endMs && options.live ? { ...g, kind: 'open' as const } : g))
    .filter((g) => g.kind === 'open' || !points.some((p) => p.startMs >= g.startMs && p.startMs <= g.endMs));
  return [...ranged, ...kept, ...points].sort((x, y) => x.startMs - y.startMs || y.endMs - y.startMs - (x.endMs - x.startMs));
}

export function latestCheckIn<N extends NoteLike>(spans: readonly NoteSpan<N>[]): NoteSpan<N> | null {
  let best: NoteSpan<N> | null = null;
  for (const s of spans) {
    if (s.kind !== 'check_in' || s.reached || !noteText(s)) continue;
    if (!best || s.atMs >= best.atMs) best = s;
  }
  return best;
}

export function sliceText(slice: Slice): string {
  if (slice.span) return noteText(slice.span) || 'No note';
  return slice.kind === 'open' ? 'In progress' : 'No note';
}

export function sliceTimeLabel(slice: Slice, format: TimeFormat | string): string {
  if (slice.startMs === slice.endMs) return formatTime(slice.startMs, format);
  return formatClockRange(formatClock24(slice.startMs), formatClock24(slice.endMs), format);
}

export function minutesLabel(minutes: number): string {
  return minutes > 0 && minutes < 0.5 ? '<1m' : formatMinutesShort(minutes);
}

export interface CalendarSession<N extends NoteLike = NoteLike> extends SessionRecord {
  projectName: string;
  startMinute: number;
  wallMinutes: number;
  detail: string;
  durationLabel: string;
  notes: NoteSpan<N>[];
  slices: Slice<N>[];
  described: string | null;
  describedId: string | null;
  appName: string | null;
}

export function decorateSessions<N extends NoteLike>(
  records: readonly SessionRecord[],
  lookup: (id: string) => ProjectView | undefined,
  spans: readonly NoteSpan<N>[],
  startMinuteOf: (r: SessionRecord) => number,
): CalendarSession<N>[] {
  return records
    .map((r) => {
      // A running session's end is the moment its record was read; a note written since
      // then still belongs to it (its span was placed with no upper bound).
      const notes = notesInSpan(spans, r.startMs, r.isLive ? Infinity : r.endMs, { homeIds: r.entryId });
      const latest = latestCheckIn(notes);
      const wall = (r.endMs - r.startMs) / 60_000;
      const start = startMinuteOf(r);
      return {
        ...r,
        projectName: lookup(r.projectId)?.name ?? 'Unassigned',
        startMinute: Number.isFinite(start) ? start : 0,
        wallMinutes: Number.isFinite(wall) ? Math.max(0, wall) : r.duration,
        detail: (
          [
            [r.active, 'active'],
            [r.idle, 'idle'],
            [r.break, 'break'],
          ] as const
        )
          .filter(([m]) => m > 0)
          .map(([m, name]) => `${minutesLabel(m)} ${name}`)
          .join(' / '),
        durationLabel: minutesLabel(r.duration),
        notes,
        slices: noteSlices(notes, r.startMs, r.endMs, { live: r.isLive }),
        described: latest ? noteText(latest) : null,
        describedId: latest?.id ?? null,
        appName: r.apps[0]?.name ?? null,
      };
    })
    .sort((a, b) => a.startMs - b.startMs);
}

/**
 * What a session block is called: its describing check-in, else its own note, else the latest
 * note written in it (a session that holds a note never reads "No note"), else "Break" or "No note".
 * `id` names the note used, so a note log does not list it twice.
 */
export function sessionLabel(s: Pick<CalendarSession, 'described' | 'note' | 'entryType'> & { describedId?: string | null; notes?: readonly NoteSpan[] }): { text: string; noted: boolean; id: string | null } {
  if (s.described) return { text: s.described, noted: true, id: s.describedId ?? null };
  const note = (s.note ?? '').trim();
  if (note) return { text: note, noted: true, id: null };
  const written = [...(s.notes ?? [])].reverse().find((n) => !n.reached && noteText(n));
  if (written) return { text: noteText(written), noted: true, id: written.id };
  if (s.entryType === 'break') return { text: 'Break', noted: true, id: null };
  return { text: 'No note', noted: false, id: null };
}

export const sessionHeadline = (s: Pick<CalendarSession, 'described' | 'title'>) => s.described || s.title;

/** A block's notes as slices: check-ins over the stretch they describe, manual notes as points. */
export function detailSlices<N extends NoteLike>(details: { notes: readonly NoteSpan<N>[] }): Slice<N>[] {
  return details.notes.map((n) => ({ key: `note:${n.id}`, kind: n.kind === 'check_in' ? 'check_in' : 'manual', startMs: n.startMs, endMs: n.endMs, span: n }));
}
