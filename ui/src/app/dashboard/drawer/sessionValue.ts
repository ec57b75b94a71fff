// A drawer "session" value made whole: a record-like object with usable times
// becomes a session record, filling what it lacks.
import { formatClock24, formatDateKey } from '../../../kit/services/timeFormat';
import type { SessionApp, SessionRecord } from '../../../kit/data/sessionRecord';

export function normaliseSession(value: unknown): SessionRecord | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Partial<SessionRecord> & { apps?: unknown[] };
  if (typeof v.startMs !== 'number' || !Number.isFinite(v.startMs) || typeof v.endMs !== 'number') return null;
  const id = v.id ?? v.entryId ?? '';
  const apps: SessionApp[] = (v.apps ?? []).map((a) =>
    typeof a === 'string' ? { id: a, name: a, minutes: 0, tracked: 0 } : (a as SessionApp),
  );
  return {
    id,
    entryId: v.entryId ?? id,
    date: v.date ?? formatDateKey(v.startMs),
    projectId: v.projectId ?? 'unassigned',
    title: v.title ?? '',
    start: v.start ?? formatClock24(v.startMs),
    end: v.end ?? formatClock24(v.endMs),
    startMs: v.startMs,
    endMs: v.endMs,
    duration: v.duration ?? 0,
    active: v.active ?? 0,
    idle: v.idle ?? 0,
    break: v.break ?? 0,
    apps,
    segments: v.segments ?? [],
    note: v.note,
    entryType: v.entryType ?? 'work',
    isLive: !!v.isLive,
  };
}
