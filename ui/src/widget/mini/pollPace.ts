// How soon the click-through poll asks the shell for the cursor again. Over
// the widget it asks every 90 ms (it must let go 150 ms after the pointer
// leaves); away from it the pointer cannot arrive sooner than its distance at
// a brisk hand speed allows, a pointer that has not moved for a few readings
// is asked less often, and one at rest for some ten seconds once a second
// (the hand takes a moment to get going). A hidden widget asks nothing.
import { type Region } from './regions';

export const FAST_POLL_MS = 90;
/** A pointer left still for this many readings is asked at the still pace. */
export const STILL_READINGS = 3;
export const STILL_POLL_MS = 360;
/** A pointer left still for about ten seconds (at the still pace) is at rest: asked once a second. */
export const RESTING_READINGS = 30;
export const FAR_POLL_MS = 1_000;
export const HIDDEN_POLL_MS = 1_000;
/** Logical pixels a millisecond: a fast, deliberate move across the screen. */
const HAND_SPEED = 3;

export interface PaceReading {
  visible: boolean;
  /** The pointer is taken (over a region), or a press or move holds the regions. */
  inside: boolean;
  held: boolean;
  /** The cursor relative to the window and the regions, physical pixels. */
  cursor: { x: number; y: number } | null;
  regions: Region[];
  /** Readings in a row that found the cursor where it was. */
  stillReadings: number;
  dpr: number;
}

/** Physical pixels from the point to the nearest region (0 inside one). */
export function distanceToRegions(p: { x: number; y: number }, regions: Region[]): number {
  let best = Infinity;
  for (const r of regions) {
    const dx = Math.max(r.x - p.x, 0, p.x - (r.x + r.width));
    const dy = Math.max(r.y - p.y, 0, p.y - (r.y + r.height));
    best = Math.min(best, Math.hypot(dx, dy));
  }
  return best;
}

export function nextPollDelay(r: PaceReading): number {
  if (!r.visible) return HIDDEN_POLL_MS;
  if (r.inside || r.held || !r.cursor || r.regions.length === 0) return FAST_POLL_MS;
  const dpr = Number.isFinite(r.dpr) && r.dpr > 0 ? r.dpr : 1;
  const reach = distanceToRegions(r.cursor, r.regions) / (HAND_SPEED * dpr);
  const still = r.stillReadings >= RESTING_READINGS ? FAR_POLL_MS : r.stillReadings >= STILL_READINGS ? STILL_POLL_MS : FAST_POLL_MS;
  return Math.round(Math.min(FAR_POLL_MS, Math.max(FAST_POLL_MS, reach, still)));
}
