// The debug overlay's database list: one line per time entry, local or from
// the hosted backend, and when the list is read again.
import type { GlyphName } from './devGlyphs';

export const ENTRIES_REFRESH_MS = 5000;

/** The fields read from a local row or a hosted `time_entries` row. */
export interface EntryLike {
  id: string;
  entry_type?: string | null;
  start_time: string;
  end_time?: string | null;
  duration?: number | null;
  productive_time?: number | null;
  idle_time?: number | null;
  context_switches_count?: number | null;
  is_active?: boolean | number | null;
  synced?: number | null;
}

export interface EntryRow {
  id: string;
  icon: GlyphName;
  type: string;
  badges: ('ACTIVE' | 'UNSYNCED')[];
  start: string;
  end: string;
  duration: string;
  productive: string;
  idle: string;
  switches: number;
}

const ICONS: Record<string, GlyphName> = { work: 'briefcase', break: 'coffee', meeting: 'users' };

const whole = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? Math.max(0, Math.floor(v)) : 0);

/** "12m 5s" (minutes may run past 60). */
export function minutesSeconds(seconds: number): string {
  const s = whole(seconds);
  return `${Math.floor(s / 60)}m ${s % 60}s`;
}

const clock = (iso: string | null | undefined) => {
  const t = iso ? Date.parse(iso) : NaN;
  return Number.isFinite(t) ? new Date(t).toLocaleTimeString() : '—';
};

/** The stored duration, else end minus start, else (while it runs) now minus start. */
function durationOf(e: EntryLike, nowMs: number): number {
  if (typeof e.duration === 'number' && e.duration > 0) return e.duration;
  const start = Date.parse(e.start_time);
  const end = e.end_time ? Date.parse(e.end_time) : e.is_active ? nowMs : NaN;
  return Number.isFinite(start) && Number.isFinite(end) ? (end - start) / 1000 : 0;
}

export function entryRow(e: EntryLike, nowMs: number): EntryRow {
  const type = e.entry_type || 'work';
  const badges: EntryRow['badges'] = [];
  if (e.is_active) badges.push('ACTIVE');
  if (e.synced === 0) badges.push('UNSYNCED');
  return {
    id: e.id,
    icon: ICONS[type] ?? 'timer',
    type,
    badges,
    start: clock(e.start_time),
    end: e.end_time ? clock(e.end_time) : '—',
    duration: minutesSeconds(durationOf(e, nowMs)),
    productive: minutesSeconds(whole(e.productive_time)),
    idle: minutesSeconds(whole(e.idle_time)),
    switches: whole(e.context_switches_count),
  };
}

export const unsyncedCount = (entries: readonly EntryLike[]) => entries.filter((e) => e.synced === 0).length;

/** The first day of the hosted rows shown: today's date in UTC. */
export const cloudSince = (nowMs: number) => new Date(nowMs).toISOString().slice(0, 10);

/** The list is read again every few seconds only while its tab is shown and the overlay is unfolded. */
export const refreshEvery = (shown: boolean, folded: boolean): number | null => (shown && !folded ? ENTRIES_REFRESH_MS : null);
