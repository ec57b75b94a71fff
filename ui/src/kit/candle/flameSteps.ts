// The flame's sway as a few discrete steps a second, set from a timer: a CSS
// animation, even a stepped one, keeps the page drawing at the display's rate.

/** One step of the flame every 400 ms: 2.5 frames a second. */
export const FLAME_STEP_MS = 400;
/** Steps from one side to the other; the sway goes there and back. */
const SWAY_STEPS = 8;
/** The wick moves one step in every two of the flame's, over a wider cycle. */
const WICK_STEPS = 8;

/** 0..1 and back, over 2 × steps steps. */
function pingPong(index: number, steps: number): number {
  const i = ((index % (2 * steps)) + 2 * steps) % (2 * steps);
  return (i <= steps ? i : 2 * steps - i) / steps;
}

/** The steps after which the flame's and the wick's poses both come round again. */
export const POSE_CYCLE = 4 * WICK_STEPS;

/** One step's pose as numbers: the flame's turn (degrees) and height, the wick's turn. */
export function flamePoseParts(step: number): { flame: { turn: number; stretch: number }; wick: { turn: number } } {
  const f = pingPong(step, SWAY_STEPS);
  const w = pingPong(Math.floor(step / 2), WICK_STEPS);
  const rot = (x: number, span: number) => Number((-span + 2 * span * x).toFixed(2));
  return { flame: { turn: rot(f, 3), stretch: Number((0.97 + 0.06 * f).toFixed(3)) }, wick: { turn: rot(w, 1) } };
}

export function flamePose(step: number): { flame: string; wick: string } {
  const p = flamePoseParts(step);
  return {
    flame: `rotate(${p.flame.turn.toFixed(2)}deg) scaleY(${p.flame.stretch.toFixed(3)})`,
    wick: `rotate(${p.wick.turn.toFixed(2)}deg)`,
  };
}
