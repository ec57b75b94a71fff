// Placing sessions on a time axis: which are too short to draw, how runs of
// short ones group, lanes for overlaps, coloured segments and their merging,
// and the gaps between spans. Times are epoch milliseconds.
import { formatClock24 } from '../services/timeFormat';
import type { SegmentType, SessionApp, SessionRecord } from '../data/sessionRecord';

export const MINUTE_MS = 60_000;
export const TOLERANCE_MS = 1;
export const MIN_SESSION_MS = 60_000;
export const MIN_SEGMENT_MS = 60_000;
export const MAX_JOIN_GAP_MS = 120_000;
export const SHORT_SESSION_MS = 300_000;
export const SHORT_SESSION_GAP_MS = 600_000;

export function splitVisibleSessions(records: readonly SessionRecord[], minimum = MIN_SESSION_MS) {
  const visible: SessionRecord[] = [];
  const hidden: SessionRecord[] = [];
  for (const r of records) {
    const ms = Math.max(0, r.duration || 0) * MINUTE_MS;
    // Shorter than the limit means shorter by more than the 1 ms tolerance.
    (!r.isLive && ms < minimum - TOLERANCE_MS ? hidden : visible).push(r);
  }
  return { visible, hidden };
}

export const visibleSessions = splitVisibleSessions;
/** The day timeline's and the calendar's name: {visible, hidden} at the minimum. */
export const splitShortSessions = splitVisibleSessions;
/** The sessions at least the minimum long (a live one always). */
export function dropShortSessions(records: readonly SessionRecord[], minimum = MIN_SESSION_MS): SessionRecord[] {
  return splitVisibleSessions(records, minimum).visible;
}

export interface SessionGroup {
  kind: 'group';
  key: string;
  count: number;
  start: string;
  end: string;
  startMs: number;
  endMs: number;
  members: SessionRecord[];
  minutes: number;
  projectIds: string[];
}

export interface SessionItem {
  kind: 'session';
  key: string;
  record: SessionRecord;
  startMs: number;
  endMs: number;
}

function makeGroup(members: SessionRecord[]): SessionGroup {
  const startMs = members[0].startMs;
  const endMs = Math.max(startMs, ...members.map((m) => m.endMs));
  const byProject = new Map<string, number>();
  for (const m of members) byProject.set(m.projectId, (byProject.get(m.projectId) ?? 0) + (m.duration || 0));
  return {
    kind: 'group',
    key: `group:${members[0].id}`,
    count: members.length,
    start: formatClock24(startMs),
    end: formatClock24(endMs),
    startMs,
    endMs,
    members,
    minutes: members.reduce((s, m) => s + (m.duration || 0), 0),
    projectIds: [...byProject.entries()].sort((a, b) => b[1] - a[1]).map(([id]) => id),
  };
}

const single = (record: SessionRecord): SessionItem => ({
  kind: 'session',
  key: record.id,
  record,
  startMs: record.startMs,
  endMs: record.endMs,
});

export function groupShortSessions(
  records: readonly SessionRecord[],
  options: { maxEachMs?: number; maxGapMs?: number; minRun?: number } = {},
): (SessionGroup | SessionItem)[] {
  const { maxEachMs = SHORT_SESSION_MS, maxGapMs = SHORT_SESSION_GAP_MS } = options;
  const minRun = Math.max(2, options.minRun ?? 2);
  const sorted = records.filter((r) => Number.isFinite(r.startMs)).sort((a, b) => a.startMs - b.startMs || a.endMs - b.endMs);
  const out: (SessionGroup | SessionItem)[] = [];
  let run: SessionRecord[] = [];
  let runEnd = -Infinity;
  const close = () => {
    if (run.length >= minRun) out.push(makeGroup(run));
    else out.push(...run.map(single));
    run = [];
    runEnd = -Infinity;
  };
  for (const r of sorted) {
    const length = Math.max((r.duration || 0) * MINUTE_MS, r.endMs - r.startMs);
    if (r.isLive || length >= maxEachMs) {
      close();
      out.push(single(r));
      continue;
    }
    if (run.length && r.startMs > runEnd + maxGapMs + TOLERANCE_MS) close();
    run.push(r);
    runEnd = Math.max(runEnd, r.endMs);
  }
  close();
  return out;
}

export const clusterShortSessions = groupShortSessions;

export function assignLanes<T extends { startMs: number; endMs: number }>(
  items: readonly T[],
  options: { minDurationMs?: number } = {},
): (T & { lane: number; lanes: number })[] {
  const min = options.minDurationMs ?? 0;
  const out = items.map((item) => ({ ...item, lane: 0, lanes: 1 }));
  const order = out
    .map((item, index) => ({ item, index, s: item.startMs, e: Math.max(item.endMs, item.startMs + min) }))
    .filter((x) => Number.isFinite(x.s) && Number.isFinite(x.e))
    .sort((a, b) => a.s - b.s || b.e - b.s - (a.e - a.s) || a.index - b.index);
  let cluster: typeof order = [];
  let laneEnds: number[] = [];
  let clusterEnd = -Infinity;
  const closeCluster = () => {
    for (const m of cluster) m.item.lanes = laneEnds.length;
    cluster = [];
    laneEnds = [];
    clusterEnd = -Infinity;
  };
  for (const x of order) {
    if (cluster.length && x.s >= clusterEnd) closeCluster();
    let lane = laneEnds.findIndex((end) => end <= x.s);
    if (lane < 0) {
      lane = laneEnds.length;
      laneEnds.push(x.e);
    } else laneEnds[lane] = x.e;
    x.item.lane = lane;
    cluster.push(x);
    clusterEnd = Math.max(clusterEnd, x.e);
  }
  closeCluster();
  return out;
}

export interface Segment {
  startMs: number;
  endMs: number;
  type: SegmentType;
  recordId: string;
}

export function recordSegments(record: SessionRecord, options: { nowMs?: number } = {}): Segment[] {
  if (!Number.isFinite(record.startMs)) return [];
  const nowMs = options.nowMs ?? Date.now();
  const parts = record.segments.some((s) => s.minutes > 0)
    ? record.segments.map((s) => ({ type: s.type, minutes: s.minutes }))
    : [
        { type: 'active' as const, minutes: record.active },
        { type: 'idle' as const, minutes: record.idle },
        { type: 'break' as const, minutes: record.break },
      ];
  const out: Segment[] = [];
  let sofar = 0;
  for (const p of parts) {
    if (!(p.minutes > 0)) continue;
    const startMs = Math.round(record.startMs + sofar * MINUTE_MS);
    sofar += p.minutes;
    const endMs = Math.round(record.startMs + sofar * MINUTE_MS);
    const last = out[out.length - 1];
    if (last && last.type === p.type) last.endMs = endMs;
    else out.push({ startMs, endMs, type: p.type, recordId: record.id });
  }
  if (record.isLive) {
    const last = out[out.length - 1];
    if (last) last.endMs = Math.max(last.endMs, record.endMs, nowMs);
    return out;
  }
  return out.filter((s) => s.startMs < record.endMs).map((s) => ({ ...s, endMs: Math.min(s.endMs, record.endMs) }));
}

export interface MergedSegment extends Segment {
  split: Record<SegmentType, number>;
  members: Segment[];
}

interface Work {
  start: number;
  end: number;
  real: number;
  split: Record<SegmentType, number>;
  first: number;
  last: number;
  recordId: string;
  members: Segment[];
  prev: Work | null;
  next: Work | null;
  alive: boolean;
  version: number;
}

const TYPES: SegmentType[] = ['active', 'idle', 'break'];
const leading = (split: Record<SegmentType, number>) =>
  TYPES.reduce((best, t) => (split[t] > split[best] ? t : best), TYPES[0]);

export function mergeShortSegments(
  segments: readonly Segment[],
  minimum = MIN_SEGMENT_MS,
  options: { maxJoinGapMs?: number } = {},
): MergedSegment[] {
  const gap = options.maxJoinGapMs ?? MAX_JOIN_GAP_MS;
  const valid = segments
    .filter((s) => Number.isFinite(s.startMs) && Number.isFinite(s.endMs) && s.endMs > s.startMs)
    .sort((a, b) => a.startMs - b.startMs || a.endMs - b.endMs);
  const joinable = (a: Work | null, b: Work | null) => !!a && !!b && a.recordId === b.recordId && b.start - a.end <= gap;
  const absorb = (into: Work, from: Work) => {
    into.start = Math.min(into.start, from.start);
    into.end = Math.max(into.end, from.end);
    into.real += from.real;
    for (const t of TYPES) into.split[t] += from.split[t];
    into.first = Math.min(into.first, from.first);
    into.last = Math.max(into.last, from.last);
    into.members.push(...from.members);
    into.version += 1;
    from.alive = false;
    // unlink `from`
    if (from.prev) from.prev.next = from.next;
    if (from.next) from.next.prev = from.prev;
  };
  let items: Work[] = valid.map((s, i) => {
    const split = { active: 0, idle: 0, break: 0 };
    split[s.type] = s.endMs - s.startMs;
    return { start: s.startMs, end: s.endMs, real: s.endMs - s.startMs, split, first: i, last: i, recordId: s.recordId, members: [s], prev: null, next: null, alive: true, version: 0 };
  });
  const link = () => {
    items.forEach((w, i) => {
      w.prev = items[i - 1] ?? null;
      w.next = items[i + 1] ?? null;
    });
  };
  const coalesce = () => {
    link();
    for (const w of [...items]) {
      if (!w.alive) continue;
      const p = w.prev;
      if (p && joinable(p, w) && leading(p.split) === leading(w.split)) absorb(p, w);
    }
    items = items.filter((w) => w.alive);
    link();
  };
  coalesce();
  const queue: { w: Work; real: number; first: number; version: number }[] = [];
  const hasJoinable = (w: Work) => joinable(w.prev, w) || joinable(w, w.next);
  const push = (w: Work) => {
    if (w.real < minimum - TOLERANCE_MS && hasJoinable(w)) queue.push({ w, real: w.real, first: w.first, version: w.version });
  };
  items.forEach(push);
  while (queue.length) {
    queue.sort((a, b) => a.real - b.real || a.first - b.first);
    const q = queue.shift()!;
    const w = q.w;
    if (!w.alive || w.version !== q.version) continue;
    const left = joinable(w.prev, w) ? w.prev : null;
    const right = joinable(w, w.next) ? w.next : null;
    const target = left && right ? (right.real > left.real ? right : left) : (left ?? right);
    if (!target) continue;
    absorb(target, w);
    push(target);
  }
  items = items.filter((w) => w.alive);
  coalesce();
  return items.map((w) => {
    const type = leading(w.split);
    const longest = w.members
      .filter((m) => m.type === type)
      .reduce((best, m) => (m.endMs - m.startMs > best.endMs - best.startMs ? m : best));
    return { ...longest, startMs: w.start, endMs: w.end, type, split: { ...w.split }, members: w.members };
  });
}

export function findGaps(spans: readonly { startMs: number; endMs: number }[]): { startMs: number; endMs: number }[] {
  const valid = spans.filter((s) => Number.isFinite(s.startMs) && Number.isFinite(s.endMs)).sort((a, b) => a.startMs - b.startMs);
  const gaps: { startMs: number; endMs: number }[] = [];
  let furthest = -Infinity;
  for (const s of valid) {
    if (furthest > -Infinity && s.startMs > furthest) gaps.push({ startMs: furthest, endMs: s.startMs });
    furthest = Math.max(furthest, s.endMs);
  }
  return gaps;
}

export function longSpans<T extends { startMs: number; endMs: number }>(spans: readonly T[], minimum = MAX_JOIN_GAP_MS): T[] {
  return spans.filter((s) => Number.isFinite(s.startMs) && Number.isFinite(s.endMs) && s.endMs - s.startMs >= minimum - TOLERANCE_MS);
}

/** The day timeline's names for the same functions. */
export const mergeShortSlices = mergeShortSegments;
export const gapsBetween = findGaps;
export const longGaps = longSpans;

export function sortApps<A extends Pick<SessionApp, 'minutes' | 'tracked' | 'name'>>(apps: readonly A[]): A[] {
  return apps
    .filter((a) => (a.minutes || 0) > 0 || (a.tracked || 0) > 0)
    .sort((a, b) => (b.minutes || 0) - (a.minutes || 0) || (b.tracked || 0) - (a.tracked || 0) || a.name.localeCompare(b.name));
}

export function topApps<A extends Pick<SessionApp, 'minutes' | 'tracked' | 'name'>>(apps: readonly A[], max = 3) {
  const sorted = sortApps(apps);
  const n = Math.max(0, max);
  const shown = sorted.slice(0, n);
  const more = sorted.length - shown.length;
  return { shown, more, label: more > 0 ? `+${more}` : null, total: sorted.length };
}
