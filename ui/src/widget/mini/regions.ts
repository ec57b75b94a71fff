// Click-through: the widget takes the pointer only over its visible shapes.
// Every 90 ms the page measures its regions and compares them with the cursor;
// this core decides when the inside/outside state changes.
//
//   outside ──cursor in a region──► inside (at once)
//   inside ──outside for 150 ms──► outside

export const REGION_ORDER = ['candle', 'capsule', 'popover', 'menu', 'note', 'bridge'] as const;
export type RegionName = (typeof REGION_ORDER)[number];

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface Region extends Rect {
  name: RegionName;
}

const GROW = 8;

/** Rects of the window in logical pixels to its regions in physical pixels, grown by 8 logical pixels a side. */
export function scaleRegions(rects: { name: RegionName; rect: Rect | null }[], dpr: number): Region[] {
  const s = Number.isFinite(dpr) && dpr > 0 ? dpr : 1;
  const out: Region[] = [];
  for (const name of REGION_ORDER) {
    const r = rects.find((x) => x.name === name)?.rect;
    if (!r || r.width <= 0 || r.height <= 0) continue;
    out.push({ name, x: (r.x - GROW) * s, y: (r.y - GROW) * s, width: (r.width + 2 * GROW) * s, height: (r.height + 2 * GROW) * s });
  }
  return out;
}

/** The gap between an open layer's bottom and the pill's top, when the pill lies below it. */
export function bridgeRect(layer: Rect | null, pill: Rect | null): Rect | null {
  if (!layer || !pill || pill.y <= layer.y + layer.height) return null;
  const x = Math.min(layer.x, pill.x);
  const right = Math.max(layer.x + layer.width, pill.x + pill.width);
  return { x, y: layer.y + layer.height, width: right - x, height: pill.y - (layer.y + layer.height) };
}

export const pointIn = (p: { x: number; y: number }, r: Rect) => p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;

export interface TrackerState {
  inside: boolean;
  regions: Region[];
  outsideSince: number | null;
  lastTakeAt: number;
  lastReportAt: number;
  lastCursor: { x: number; y: number } | null;
}

export const initialTracker = (): TrackerState => ({ inside: false, regions: [], outsideSince: null, lastTakeAt: 0, lastReportAt: 0, lastCursor: null });

export interface Reading {
  now: number;
  visible: boolean;
  /** The cursor relative to the window, physical pixels. */
  cursor: { x: number; y: number } | null;
  regions: Region[];
  /** Moving, or a drag began less than 2,000 ms ago: an empty measure keeps the previous regions. */
  holdRegions: boolean;
}

export interface TrackerEffects {
  /** Make the window take the pointer (true) or ignore it (false). */
  setTakesPointer?: boolean;
  publishRegions?: Region[];
  reportCursor?: { inside: boolean; movedAt: number };
}

const sameRegions = (a: Region[], b: Region[]) =>
  a.length === b.length && a.every((r, i) => r.name === b[i].name && r.x === b[i].x && r.y === b[i].y && r.width === b[i].width && r.height === b[i].height);

export function trackerStep(state: TrackerState, reading: Reading): { state: TrackerState; effects: TrackerEffects } {
  const { now } = reading;
  if (!reading.visible) {
    const effects: TrackerEffects = { publishRegions: [] };
    if (state.inside) effects.reportCursor = { inside: false, movedAt: now };
    return { state: initialTracker(), effects };
  }
  const regions = reading.regions.length === 0 && reading.holdRegions ? state.regions : reading.regions;
  const over = reading.cursor !== null && regions.some((r) => pointIn(reading.cursor!, r));
  const moved = reading.cursor !== null && (state.lastCursor === null || state.lastCursor.x !== reading.cursor.x || state.lastCursor.y !== reading.cursor.y);
  const next: TrackerState = { ...state, regions, lastCursor: reading.cursor ?? state.lastCursor };
  const effects: TrackerEffects = {};

  let inside = state.inside;
  if (over) {
    next.outsideSince = null;
    inside = true;
  } else if (state.inside) {
    next.outsideSince = state.outsideSince ?? now;
    if (now - next.outsideSince >= 150) inside = false;
  }
  if (inside !== state.inside) {
    next.inside = inside;
    next.outsideSince = null;
    next.lastTakeAt = now;
    next.lastReportAt = now;
    effects.setTakesPointer = inside;
    effects.publishRegions = regions;
    effects.reportCursor = { inside, movedAt: now };
    return { state: next, effects };
  }
  if (!sameRegions(regions, state.regions)) effects.publishRegions = regions;
  if (inside && now - state.lastTakeAt >= 400) {
    effects.setTakesPointer = true;
    next.lastTakeAt = now;
  }
  if (moved && now - state.lastReportAt >= 5_000) {
    effects.reportCursor = { inside, movedAt: now };
    next.lastReportAt = now;
  }
  return { state: next, effects };
}
