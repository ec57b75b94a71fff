// One tracked day as the rhythm page measures it: its stretches of active
// time and the pauses between them, first start and last end, the session that
// opened it, its project changes and whether it came in two parts.
// Times are minutes since the day's midnight, shifted so that work before
// 04:00 counts as the end of the night before.
import type { SessionApp, SessionRecord } from '../../../kit/data/sessionRecord';
import { UNASSIGNED_ID } from '../../../kit/data/viewModels';

export const WINDOW_DAYS = 28;
export const TRACKED_DAY_MINUTES = 15;
export const PATTERN_DAYS = 5;
export const DAY_START = 240;
export const PAUSE_MINUTES = 5;
export const MIN_STRETCH = 5;
export const DEEP_STRETCH = 45;
export const SPLIT_GAP = 120;

const EPS = 1e-9;

/** Minutes before 04:00 belong to the night before. */
export const shifted = (minute: number) => (minute < DAY_START ? minute + 1440 : minute);

export const isBreak = (r: SessionRecord) => r.entryType === 'break';
export const isRealProject = (id: string | null | undefined) => !!id && id !== UNASSIGNED_ID;

/** Dates whose sessions hold at least 15 active minutes, in order. */
export function trackedDaysOf(records: readonly SessionRecord[]): string[] {
  const byDay = new Map<string, number>();
  for (const r of records) byDay.set(r.date, (byDay.get(r.date) ?? 0) + r.active);
  return [...byDay].filter(([, m]) => m >= TRACKED_DAY_MINUTES - EPS).map(([d]) => d).sort();
}

export interface Stretch {
  start: number;
  end: number;
  active: number;
}

interface Interval {
  start: number;
  end: number;
  minutes: number;
  type: string;
}

function intervals(records: readonly SessionRecord[]): Interval[] {
  return records
    .flatMap((r) => r.segments.filter((s) => s.minutes > 0).map((s) => ({ start: shifted(s.start), end: shifted(s.start) + s.minutes, minutes: s.minutes, type: s.type })))
    .sort((a, b) => a.start - b.start);
}

/**
 * Active segments joined while each starts less than 5 minutes after the
 * stretch so far ends; idle and break segments only widen the gap.
 *   active [10][12]  [ 8]     [20]
 *   gaps       <5  <5      ≥5
 *   out    [  30      ]     [20]
 */
export function stretchesOf(records: readonly SessionRecord[], sorted: readonly Interval[] = intervals(records)): Stretch[] {
  const out: Stretch[] = [];
  for (const seg of sorted) {
    if (seg.type !== 'active') continue;
    const cur = out[out.length - 1];
    if (cur && seg.start < cur.end + PAUSE_MINUTES) {
      cur.end = Math.max(cur.end, seg.end);
      cur.active += seg.minutes;
    } else out.push({ start: seg.start, end: seg.end, active: seg.minutes });
  }
  return out;
}

function firstSegmentStart(r: SessionRecord): number {
  const first = r.segments.length ? r.segments.reduce((m, s) => Math.min(m, s.start), Infinity) : NaN;
  if (Number.isFinite(first)) return first;
  const [h, m] = r.start.split(':').map(Number);
  return Number.isFinite(h) ? h * 60 + (m || 0) : NaN;
}

/** Two blocks with two hours or more between them, each at least a quarter of the day. */
export function isSplitDay(records: readonly SessionRecord[]): boolean {
  const spans = records
    .filter((r) => r.duration > 0 && Number.isFinite(r.startMs) && Number.isFinite(r.endMs))
    .map((r) => {
      const start = shifted(firstSegmentStart(r));
      return { start, end: start + (r.endMs - r.startMs) / 60_000, tracked: r.duration };
    })
    .filter((s) => Number.isFinite(s.start))
    .sort((a, b) => a.start - b.start);
  if (spans.length < 2) return false;
  const blocks: { end: number; tracked: number }[] = [];
  for (const s of spans) {
    const last = blocks[blocks.length - 1];
    if (last && s.start < last.end + SPLIT_GAP) {
      last.end = Math.max(last.end, s.end);
      last.tracked += s.tracked;
    } else blocks.push({ end: s.end, tracked: s.tracked });
  }
  const total = spans.reduce((sum, s) => sum + s.tracked, 0);
  let before = 0;
  for (const b of blocks.slice(0, -1)) {
    before += b.tracked;
    if (before >= total / 4 && total - before >= total / 4) return true;
  }
  return false;
}

export interface Opener {
  app: { id: string; name: string; iconKey?: string } | null;
  projectId: string;
}

export interface DayRhythm {
  date: string;
  active: number;
  tracked: number;
  firstStart: number;
  lastEnd: number;
  stretches: Stretch[];
  pauses: number[];
  sessions: SessionRecord[];
  breakEntries: SessionRecord[];
  projects: string[];
  projectChanges: number;
  split: boolean;
  opener: Opener | null;
}

const mainApp = (apps: readonly SessionApp[]) => apps.reduce<SessionApp | null>((best, a) => (a.minutes > (best?.minutes ?? 0) ? a : best), null);

function firstActive(r: SessionRecord): number {
  let first = Infinity;
  for (const s of r.segments) if (s.type === 'active' && s.minutes > 0) first = Math.min(first, shifted(s.start));
  return first;
}

export function dayRhythm(date: string, records: readonly SessionRecord[]): DayRhythm {
  const all = intervals(records);
  const activeSegs = all.filter((s) => s.type === 'active');
  const stretches = stretchesOf(records, all);
  const worked = records.filter((r) => !isBreak(r) && r.duration > 0).sort((a, b) => a.startMs - b.startMs);
  const sessions = worked.filter((r) => r.active > 0);
  let openerRecord: SessionRecord | null = null;
  let openerStart = Infinity;
  for (const r of sessions) {
    const a = firstActive(r);
    if (!openerRecord || a < openerStart || (a === openerStart && r.startMs < openerRecord.startMs)) {
      openerRecord = r;
      openerStart = a;
    }
  }
  const app = openerRecord ? mainApp(openerRecord.apps) : null;
  let projectChanges = 0;
  for (let i = 1; i < worked.length; i++) if (worked[i].projectId !== worked[i - 1].projectId) projectChanges++;
  return {
    date,
    active: records.reduce((s, r) => s + r.active, 0),
    tracked: records.reduce((s, r) => s + r.duration, 0),
    firstStart: activeSegs.length ? activeSegs.reduce((m, s) => Math.min(m, s.start), Infinity) : 0,
    lastEnd: activeSegs.length ? activeSegs.reduce((m, s) => Math.max(m, s.end), -Infinity) : 0,
    stretches,
    pauses: stretches.slice(1).map((s, i) => s.start - stretches[i].end),
    sessions,
    breakEntries: records.filter((r) => isBreak(r) && r.duration > 0),
    projects: [...new Set(sessions.map((r) => r.projectId).filter(isRealProject))],
    projectChanges,
    split: isSplitDay(records),
    opener: openerRecord ? { app: app ? { id: app.id, name: app.name, iconKey: app.iconKey } : null, projectId: openerRecord.projectId } : null,
  };
}

export function median(values: readonly number[]): number | null {
  if (!values.length) return null;
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

/** The value at fraction q of the sorted list, interpolating linearly between ranks. */
export function quantile(values: readonly number[], q: number): number | null {
  if (!values.length) return null;
  const s = [...values].sort((a, b) => a - b);
  const pos = (s.length - 1) * q;
  const lo = Math.floor(pos);
  return s[lo] + (s[Math.min(s.length - 1, lo + 1)] - s[lo]) * (pos - lo);
}
