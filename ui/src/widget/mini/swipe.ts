// The side swipe: a press on the candle or the pill, then a mostly horizontal
// move toward the other side; and the horizontal wheel gesture.

export type Side = 'left' | 'right';

export interface SwipeSample {
  x: number;
  y: number;
  t: number;
}

export interface Swipe {
  start: SwipeSample;
  samples: SwipeSample[];
  mode: 'pending' | 'swipe' | 'cancelled';
}

export const beginSwipe = (p: SwipeSample): Swipe => ({ start: p, samples: [p], mode: 'pending' });

/** Toward the other side: positive when moving away from `side`. */
const toward = (side: Side, dx: number) => (side === 'left' ? dx : -dx);

export function moveSwipe(s: Swipe, p: SwipeSample): Swipe {
  const dx = p.x - s.start.x;
  const dy = p.y - s.start.y;
  let mode = s.mode;
  if (mode === 'pending') {
    if (Math.abs(dx) > 8 && Math.abs(dx) > 1.5 * Math.abs(dy)) mode = 'swipe';
    else if (Math.abs(dy) > 8 && 1.5 * Math.abs(dy) >= Math.abs(dx)) mode = 'cancelled';
  }
  return { ...s, mode, samples: [...s.samples.filter((q) => p.t - q.t <= 200), p] };
}

/** How far the column follows the pointer: only toward the other side, at most 24 px. */
export function swipeOffset(s: Swipe, side: Side, x: number): number {
  if (s.mode !== 'swipe') return 0;
  const d = Math.min(24, Math.max(0, toward(side, x - s.start.x)));
  return side === 'left' ? d : -d;
}

/** On release: commit when ≥ 48 px toward the other side, or ≥ 0.5 px/ms over the last 80 ms with a positive distance. */
export function releaseSwipe(s: Swipe, side: Side, p: SwipeSample): boolean {
  if (s.mode !== 'swipe') return false;
  const distance = toward(side, p.x - s.start.x);
  if (distance >= 48) return true;
  const from = s.samples.find((q) => p.t - q.t <= 80) ?? p;
  const dt = p.t - from.t;
  const speed = dt > 0 ? toward(side, p.x - from.x) / dt : 0;
  return distance > 0 && speed >= 0.5;
}

export interface WheelState {
  x: number;
  y: number;
  lastAt: number;
  quietUntil: number;
}

export const initialWheel = (): WheelState => ({ x: 0, y: 0, lastAt: 0, quietUntil: 0 });

/** Adds a wheel delta; returns the side to move to when the gesture commits. */
export function wheelStep(w: WheelState, dx: number, dy: number, now: number): { state: WheelState; commit: 'left' | 'right' | null } {
  if (now < w.quietUntil) return { state: w, commit: null };
  const fresh = now - w.lastAt > 300;
  const x = (fresh ? 0 : w.x) + dx;
  const y = (fresh ? 0 : w.y) + dy;
  if (Math.abs(x) >= 80 && Math.abs(x) > 2 * Math.abs(y)) return { state: { x: 0, y: 0, lastAt: now, quietUntil: now + 900 }, commit: x > 0 ? 'right' : 'left' };
  return { state: { ...w, x, y, lastAt: now }, commit: null };
}

export const easeOutCubic = (t: number) => 1 - Math.pow(1 - Math.min(1, Math.max(0, t)), 3);
