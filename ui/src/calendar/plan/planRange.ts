// Range arithmetic of the plan on the calendar grid. A range is clock minutes
// from the local midnight of the shown day (below 0 or past 1,440 for items
// that cross midnight). Every edit snaps to a quarter of an hour and is fitted
// so that no two items of a day overlap:
//
//   others      [09:00──10:00]          [11:00──12:00]
//   create      drawn at 09:30–10:30 →  [10:00─10:30]
//   move        dropped at 10:45–11:45 → nearest free gap: 10:00–11:00
import { clockMinutesOfDay, instantAtClockMinutes } from '../../kit/services/clockMinutes';
import { addDaysToKey } from '../../kit/services/timeFormat';

export const SNAP = 15;
export const SHORTEST = 15;
export const DEFAULT_LENGTH = 60;
export const DRAG_THRESHOLD_PX = 4;
export const TIME_BAR_STEP = 15;
export const TIME_BAR_MIN_WINDOW = 360;
const DAY = 1440;

export interface Range {
  startMinute: number;
  endMinute: number;
}

export type FitKind = 'create' | 'move' | 'resize-start' | 'resize-end';

export interface FrameMinutes {
  start: number;
  end: number;
}

export const down = (m: number) => Math.floor(m / SNAP) * SNAP;
export const up = (m: number) => Math.ceil(m / SNAP) * SNAP;
export const nearest = (m: number) => Math.round(m / SNAP) * SNAP;
const length = (r: Range) => r.endMinute - r.startMinute;
const overlaps = (a: Range, b: Range) => a.startMinute < b.endMinute && b.startMinute < a.endMinute;

/** The stored time text of a clock minute on a day: UTC with milliseconds and "Z". */
export function timeTextAt(date: string, minute: number): string {
  return new Date(instantAtClockMinutes(date, Math.round(minute))).toISOString();
}

/** Clock minute of a stored time text on a day; NaN when it does not parse. */
export function minuteOf(text: string, date: string): number {
  const ms = Date.parse(text);
  return Number.isFinite(ms) ? clockMinutesOfDay(ms, date) : Number.NaN;
}

export function rangeOf(item: { startTime: string; endTime: string }, date: string): Range {
  return { startMinute: minuteOf(item.startTime, date), endMinute: minuteOf(item.endTime, date) };
}

/** Items that touch the local day, ordered by their start text. */
export function itemsOfDay<T extends { startTime: string; endTime: string }>(items: readonly T[], date: string): T[] {
  const from = instantAtClockMinutes(date, 0);
  const to = instantAtClockMinutes(addDaysToKey(date, 1), 0);
  return items
    .filter((i) => Date.parse(i.startTime) < to && Date.parse(i.endTime) > from)
    .sort((a, b) => (a.startTime < b.startTime ? -1 : a.startTime > b.startTime ? 1 : 0));
}

export function plannedMinutesOfDay(items: readonly { startTime: string; endTime: string }[], date: string): number {
  return itemsOfDay(items, date).reduce((sum, i) => {
    const r = rangeOf(i, date);
    return sum + Math.max(0, Math.min(DAY, r.endMinute) - Math.max(0, r.startMinute));
  }, 0);
}

/** What the grid frame must hold of the day's plan. */
export function planSpans(items: readonly { startTime: string; endTime: string }[], date: string) {
  return itemsOfDay(items, date).map((i) => {
    const r = rangeOf(i, date);
    const startMinute = Math.max(0, r.startMinute);
    return { startMinute, wallMinutes: Math.max(0, Math.min(DAY, r.endMinute) - startMinute) };
  });
}

/** Draw to create, between two pointer minutes; `click` when the pointer barely moved. */
export function drawRange(fromMinute: number, toMinute: number, click: boolean, frame: FrameMinutes): Range {
  const hi = Math.min(fromMinute, toMinute);
  const lo = Math.max(fromMinute, toMinute);
  let start = down(hi);
  let end = click ? start + DEFAULT_LENGTH : Math.max(up(lo), start + SHORTEST);
  if (end > frame.end) {
    const old = end - start;
    end = frame.end;
    start = Math.max(frame.start, click ? end - old : Math.min(start, end - SHORTEST));
  }
  start = Math.max(frame.start, start);
  return { startMinute: start, endMinute: end };
}

export function moveRange(origin: Range, delta: number, frame: FrameMinutes): Range {
  const len = length(origin);
  const start = Math.min(Math.max(nearest(origin.startMinute + delta), frame.start), Math.max(frame.start, frame.end - len));
  return { startMinute: start, endMinute: start + len };
}

export function resizeEnd(origin: Range, delta: number, frame: FrameMinutes): Range {
  const min = origin.startMinute + SHORTEST;
  return { startMinute: origin.startMinute, endMinute: Math.min(Math.max(nearest(origin.endMinute + delta), min), Math.max(min, frame.end)) };
}

export function resizeStart(origin: Range, delta: number, frame: FrameMinutes): Range {
  const max = origin.endMinute - SHORTEST;
  return { startMinute: Math.min(Math.max(nearest(origin.startMinute + delta), Math.min(frame.start, max)), max), endMinute: origin.endMinute };
}

export function dragRange(kind: Exclude<FitKind, 'create'>, origin: Range, delta: number, frame: FrameMinutes): Range {
  if (kind === 'move') return moveRange(origin, delta, frame);
  return kind === 'resize-end' ? resizeEnd(origin, delta, frame) : resizeStart(origin, delta, frame);
}

/** The range fitted among the other items of the day (sorted by start), or null when it cannot be. */
export function fitPlanRange(kind: FitKind, range: Range, others: readonly Range[]): Range | null {
  const sorted = [...others].sort((a, b) => a.startMinute - b.startMinute);
  if (!sorted.some((o) => overlaps(range, o))) return length(range) >= SHORTEST ? range : null;
  const ok = (r: Range | null) => (r && length(r) >= SHORTEST ? r : null);
  switch (kind) {
    case 'resize-end': {
      const next = sorted.find((o) => o.endMinute > range.startMinute);
      if (!next || next.startMinute < range.startMinute) return null;
      return ok({ startMinute: range.startMinute, endMinute: next.startMinute });
    }
    case 'resize-start': {
      const prev = [...sorted].reverse().find((o) => o.startMinute < range.endMinute);
      if (!prev || prev.endMinute > range.endMinute) return null;
      return ok({ startMinute: prev.endMinute, endMinute: range.endMinute });
    }
    case 'create': {
      const holder = sorted.find((o) => o.startMinute <= range.startMinute && range.startMinute < o.endMinute);
      const start = holder ? holder.endMinute : range.startMinute;
      const next = sorted.find((o) => o.startMinute >= start);
      return ok({ startMinute: start, endMinute: Math.min(range.endMinute, next ? next.startMinute : Infinity) });
    }
    default: {
      const len = length(range);
      const gaps: Range[] = [];
      let furthest = -Infinity;
      for (const o of sorted) {
        gaps.push({ startMinute: furthest, endMinute: o.startMinute });
        furthest = Math.max(furthest, o.endMinute);
      }
      gaps.push({ startMinute: furthest, endMinute: Infinity });
      let best: Range | null = null;
      let bestDistance = Infinity;
      for (const g of gaps) {
        if (g.endMinute - g.startMinute < len) continue;
        const start = Math.min(Math.max(range.startMinute, g.startMinute), g.endMinute - len);
        const distance = Math.abs(start - range.startMinute);
        if (distance < bestDistance) {
          best = { startMinute: start, endMinute: start + len };
          bestDistance = distance;
        }
      }
      return ok(best);
    }
  }
}

/** The next free hour for "Add a block". */
export function quickAddSlot(items: readonly Range[], frame: FrameMinutes, nowMinute: number | null): Range {
  let start = nowMinute === null ? frame.start : Math.max(frame.start, up(nowMinute));
  while (start + DEFAULT_LENGTH <= frame.end && items.some((i) => overlaps(i, { startMinute: start, endMinute: start + DEFAULT_LENGTH }))) start += SNAP;
  if (start + DEFAULT_LENGTH > frame.end) start = Math.max(frame.start, frame.end - DEFAULT_LENGTH);
  return { startMinute: start, endMinute: start + DEFAULT_LENGTH };
}

/** The time bar's fixed window around a range. */
export function timeBarWindow(range: Range): FrameMinutes {
  let start = Math.max(0, Math.floor((range.startMinute - 120) / 60) * 60);
  let end = Math.min(DAY, Math.ceil((range.endMinute + 120) / 60) * 60);
  while (end - start < TIME_BAR_MIN_WINDOW && (start > 0 || end < DAY)) {
    if (start > 0) start -= 60;
    if (end < DAY) end += 60;
  }
  return { start, end };
}

export type TimeBarEdge = 'start' | 'end' | 'move';

/** A provisional time-bar range for a pointer minute (`grab`: press minute − range start, for a move). */
export function timeBarRange(edge: TimeBarEdge, range: Range, minute: number, window: FrameMinutes, grab = 0): Range {
  const m = nearest(minute);
  if (edge === 'start') return { startMinute: Math.max(window.start, Math.min(m, range.endMinute - SHORTEST)), endMinute: range.endMinute };
  if (edge === 'end') return { startMinute: range.startMinute, endMinute: Math.min(window.end, Math.max(m, range.startMinute + SHORTEST)) };
  const len = length(range);
  const start = Math.max(window.start, Math.min(nearest(minute - grab), window.end - len));
  return { startMinute: start, endMinute: start + len };
}
