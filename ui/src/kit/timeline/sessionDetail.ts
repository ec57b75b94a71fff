// What a session's (or a group's) detail panel shows: its split inside a
// window, its applications and its notes.
import { appIdFromName } from '../services/knownApps';
import { formatClock24 } from '../services/timeFormat';
import type { SessionApp, SessionRecord } from '../data/sessionRecord';
import { recordSegments, sortApps, type SessionGroup, type SessionItem } from './geometry';
import { notesInWindow, type NoteLike, type NoteSpan } from './noteSpans';

export interface SessionDetail<N extends NoteLike = NoteLike> {
  kind: 'group' | 'session';
  title: string;
  projectId: string | null;
  start: string;
  end: string;
  startMs: number;
  endMs: number;
  active: number;
  idle: number;
  break: number;
  apps: SessionApp[];
  notes: NoteSpan<N>[];
  isLive: boolean;
  count: number;
}

export interface DetailOptions {
  nowMs?: number;
  range?: { startMs: number; endMs: number };
}

function mergeApps(records: readonly SessionRecord[]): SessionApp[] {
  const byId = new Map<string, SessionApp>();
  for (const r of records) {
    for (const a of r.apps) {
      const id = a.id || appIdFromName(a.name);
      const m = byId.get(id);
      if (m) {
        m.minutes += a.minutes || 0;
        m.tracked += a.tracked || 0;
      } else byId.set(id, { id, name: a.name, minutes: a.minutes || 0, tracked: a.tracked || 0, iconKey: a.iconKey });
    }
  }
  return sortApps([...byId.values()]);
}

/** Minutes per type of the record's segments inside [a, b]. */
function minutesInWindow(record: SessionRecord, a: number, b: number, nowMs: number) {
  const out = { active: 0, idle: 0, break: 0 };
  for (const s of recordSegments(record, { nowMs })) {
    const part = Math.min(s.endMs, b) - Math.max(s.startMs, a);
    if (part > 0) out[s.type] += part / 60_000;
  }
  return out;
}

export function sessionDetail<N extends NoteLike>(
  item: SessionGroup | SessionItem | SessionRecord,
  apps?: readonly SessionApp[] | null,
  spans: readonly NoteSpan<N>[] = [],
  options: DetailOptions = {},
): SessionDetail<N> {
  const nowMs = options.nowMs ?? Date.now();
  if ('kind' in item && item.kind === 'group') {
    const projects = new Set(item.members.map((m) => m.projectId));
    return {
      kind: 'group',
      title: `${item.count} short sessions`,
      projectId: projects.size === 1 ? item.members[0].projectId : null,
      start: item.start,
      end: item.end,
      startMs: item.startMs,
      endMs: item.endMs,
      active: item.members.reduce((s, m) => s + m.active, 0),
      idle: item.members.reduce((s, m) => s + m.idle, 0),
      break: item.members.reduce((s, m) => s + m.break, 0),
      apps: apps ? sortApps(apps) : mergeApps(item.members),
      notes: notesInWindow(spans, item.startMs, item.endMs, { homeIds: item.members.map((m) => m.entryId) }),
      isLive: item.members.some((m) => m.isLive),
      count: item.count,
    };
  }
  const record = 'kind' in item && item.kind === 'session' ? item.record : (item as SessionRecord);
  const extended = record.isLive && nowMs > record.endMs;
  const endMs = extended ? nowMs : record.endMs;
  const a = options.range?.startMs ?? record.startMs;
  const b = options.range?.endMs ?? endMs;
  const split = !options.range && !extended ? { active: record.active, idle: record.idle, break: record.break } : minutesInWindow(record, a, b, nowMs);
  return {
    kind: 'session',
    title: record.title,
    projectId: record.projectId,
    start: formatClock24(a),
    end: formatClock24(b),
    startMs: a,
    endMs: b,
    ...split,
    apps: sortApps(apps ?? record.apps),
    notes: notesInWindow(spans, a, b, { homeIds: record.entryId }),
    isLive: record.isLive,
    count: 1,
  };
}

/** The name the drawer and the calendar use for the same function. */
export const blockDetails = sessionDetail;

/** Active stretches of a record at the current time, as {startMs, endMs}; the longest is the "longest active stretch". */
export function sessionTimeSlices(record: SessionRecord, nowMs = Date.now()) {
  return recordSegments(record, { nowMs }).filter((s) => s.type === 'active');
}

export function longestActiveMinutes(record: SessionRecord, nowMs = Date.now()): number {
  return sessionTimeSlices(record, nowMs).reduce((best, s) => Math.max(best, (s.endMs - s.startMs) / 60_000), 0);
}
