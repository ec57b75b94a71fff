// The calendar grid's frame (which hours show) and where each session block
// goes in a day column. Minutes are clock minutes of the day; a block's top
// and height are pixels of the frame.
import { instantAtClockMinutes } from '../../kit/services/clockMinutes';
import { assignLanes, clusterShortSessions, SHORT_SESSION_MS, splitVisibleSessions, type SessionGroup, type SessionItem } from '../../kit/timeline/geometry';
import type { SessionRecord } from '../../kit/data/sessionRecord';

export const MIN_HOURS = 9;
export const PX_PER_NINE_HOURS = 608;
export const DEFAULT_WINDOW = { startMinutes: 540, endMinutes: 1020 };
export const MIN_BLOCK_PX = 28;
export const BLOCK_GAP_PX = 4;
export const MIN_SQUEEZED_PX = 10;

export interface Frame {
  startHour: number;
  endHour: number;
  span: number;
  height: number;
}

export interface WorkWindow {
  startMinutes: number;
  endMinutes: number;
}

export const pxPerMinute = (f: Frame) => f.height / Math.max(1, f.span);
export const minGapMs = (f: Frame) => ((MIN_BLOCK_PX + BLOCK_GAP_PX) / pxPerMinute(f)) * 60_000;

export function gridFrame(items: readonly { startMinute: number; wallMinutes: number }[], windows: readonly WorkWindow[]): Frame {
  let from = windows.length ? Math.min(...windows.map((w) => w.startMinutes)) : DEFAULT_WINDOW.startMinutes;
  let to = windows.length ? Math.max(...windows.map((w) => w.endMinutes)) : DEFAULT_WINDOW.endMinutes;
  for (const i of items) {
    from = Math.min(from, i.startMinute);
    to = Math.max(to, i.startMinute + i.wallMinutes);
  }
  let startHour = Math.min(23, Math.max(0, Math.floor(from / 60)));
  let endHour = Math.min(24, Math.max(startHour + 1, Math.ceil(to / 60)));
  if (endHour - startHour < MIN_HOURS) {
    endHour = Math.min(24, startHour + MIN_HOURS);
    startHour = Math.max(0, endHour - MIN_HOURS);
  }
  return { startHour, endHour, span: (endHour - startHour) * 60, height: Math.round((PX_PER_NINE_HOURS * (endHour - startHour)) / MIN_HOURS) };
}

export type SizeClass = 'slim' | 'short' | 'medium' | 'tall';
const SIZES = { day: { short: 48, medium: 72, tall: 98, line: 16 }, week: { short: 44, medium: 64, tall: 90, line: 15 } };

export function sizeClass(height: number, week: boolean): SizeClass {
  const s = week ? SIZES.week : SIZES.day;
  return height >= s.tall ? 'tall' : height >= s.medium ? 'medium' : height >= s.short ? 'short' : 'slim';
}

export function noteLines(height: number, week: boolean): number {
  const s = week ? SIZES.week : SIZES.day;
  return height < s.tall ? 0 : Math.max(0, Math.floor((height - s.tall - 6) / s.line));
}

export type Positioned = (SessionGroup | SessionItem) & { lane: number; lanes: number; top: number; height: number };

/** Pixel spans of [startMs, endMs] in the frame of a day. */
export function placeSpan(startMs: number, endMs: number, frame: Frame, date: string): { top: number; height: number } {
  const base = instantAtClockMinutes(date, frame.startHour * 60);
  const ppm = pxPerMinute(frame);
  const y = (t: number) => Math.min(frame.span, Math.max(0, (t - base) / 60_000)) * ppm;
  const height = Math.min(frame.height, Math.max(MIN_BLOCK_PX, y(endMs) - y(startMs) - BLOCK_GAP_PX));
  return { top: Math.max(0, Math.min(y(startMs), frame.height - height)), height };
}

/**
 * Blocks stacked in one column that would overlap are pushed up and squeezed.
 * Where the room above is already taken (a run of short sessions close
 * together) the squeezed block keeps its least height and the next one moves
 * down below it, so no block is drawn over another; `limit` (the frame's
 * height) then pulls the run back up from the foot when it reaches past it.
 */
export function squeezeLane<T extends { lane: number; lanes: number; top: number; height: number }>(blocks: readonly T[], limit = Infinity): T[] {
  const out = blocks.map((b) => ({ ...b }));
  const groups = new Map<string, T[]>();
  for (const b of out) {
    const key = `${b.lane}/${b.lanes}`;
    groups.set(key, [...(groups.get(key) ?? []), b]);
  }
  for (const group of groups.values()) {
    group.sort((a, b) => a.top - b.top);
    for (let i = 0; i < group.length - 1; i++) {
      const b = group[i];
      const next = group[i + 1];
      if (b.top + b.height <= next.top - BLOCK_GAP_PX) continue;
      const before = i > 0 ? group[i - 1].top + group[i - 1].height + BLOCK_GAP_PX : 0;
      b.top = Math.max(before, next.top - BLOCK_GAP_PX - b.height);
      b.height = Math.max(MIN_SQUEEZED_PX, next.top - BLOCK_GAP_PX - b.top);
      next.top = Math.max(next.top, b.top + b.height + BLOCK_GAP_PX);
    }
    let foot = limit;
    for (let i = group.length - 1; i >= 0 && group[i].top + group[i].height > foot; i--) {
      group[i].top = Math.max(0, foot - group[i].height);
      foot = group[i].top - BLOCK_GAP_PX;
    }
  }
  return out;
}

/** A block squeezed below the least height has no room for a line of text: it shows its colour alone. */
export const isThin = (height: number) => height < MIN_BLOCK_PX;

const HINT_PX = 20;
const HINT_MARGIN_PX = 8;

/**
 * Where the empty plan's hint goes in a day column: the first stretch from the top that no block
 * covers, or null when the blocks leave none (the hint is never drawn over a session).
 */
export function hintTop(blocks: readonly { top: number; height: number }[], height: number): number | null {
  let y = HINT_MARGIN_PX;
  for (const b of [...blocks].sort((a, c) => a.top - c.top)) {
    if (b.top >= y + HINT_PX + HINT_MARGIN_PX) break;
    y = Math.max(y, b.top + b.height + HINT_MARGIN_PX);
  }
  return y + HINT_PX <= height ? y : null;
}

export function layoutSessions(sessions: readonly SessionRecord[], frame: Frame, date: string, week: boolean): Positioned[] {
  const gap = minGapMs(frame);
  const longestShort = week ? Math.max(SHORT_SESSION_MS, gap) : SHORT_SESSION_MS;
  const { visible } = splitVisibleSessions(sessions);
  const items = clusterShortSessions(visible, { maxEachMs: longestShort, maxGapMs: gap });
  const laned = assignLanes(items);
  return squeezeLane(
    laned.map((item) => ({ ...item, ...placeSpan(item.startMs, item.endMs, frame, date) })),
    frame.height,
  );
}
