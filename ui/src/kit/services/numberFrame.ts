// Glides a displayed number to a new target. It owns no timer: the host gives
// the frame scheduler and the clock.

export const NUMBER_FRAME_DURATION_MS = 400;

// The ease-out curve: a cubic Bézier with control points (0, 0) and (0.2, 1).
const X1 = 0;
const Y1 = 0;
const X2 = 0.2;
const Y2 = 1;

const bezier = (t: number, p1: number, p2: number) => 3 * (1 - t) * (1 - t) * t * p1 + 3 * (1 - t) * t * t * p2 + t * t * t;
const slope = (t: number, p1: number, p2: number) => 3 * (1 - t) * (1 - t) * p1 + 6 * (1 - t) * t * (p2 - p1) + 3 * t * t * (1 - p2);

export function easeOut(x: number): number {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  const EPS = 1e-6;
  let t = x;
  for (let i = 0; i < 8; i++) {
    const err = bezier(t, X1, X2) - x;
    if (Math.abs(err) < EPS) return bezier(t, Y1, Y2);
    const d = slope(t, X1, X2);
    if (Math.abs(d) < EPS) break;
    t -= err / d;
  }
  let lo = 0;
  let hi = 1;
  t = x;
  for (let i = 0; i < 40; i++) {
    const v = bezier(t, X1, X2);
    if (Math.abs(v - x) < EPS) break;
    if (v < x) lo = t;
    else hi = t;
    t = (lo + hi) / 2;
  }
  return bezier(t, Y1, Y2);
}

export function tweenNumber(from: number, to: number, elapsedMs: number, durationMs = NUMBER_FRAME_DURATION_MS): { value: number; done: boolean } {
  if (!Number.isFinite(from) || !(durationMs > 0) || elapsedMs >= durationMs || from === to) return { value: to, done: true };
  const progress = Math.max(0, elapsedMs) / durationMs;
  return { value: from + (to - from) * easeOut(progress), done: false };
}

export interface NumberAnimatorHost {
  onFrame(value: number): void;
  requestFrame(callback: (timestampMs: number) => void): unknown;
  cancelFrame(handle: unknown): void;
  now(): number;
  reducedMotion: boolean;
}

export function createNumberAnimator(initialValue: number, host: NumberAnimatorHost) {
  let shown = initialValue;
  let pending: unknown = null;
  const stop = () => {
    if (pending !== null) host.cancelFrame(pending);
    pending = null;
  };
  const show = (value: number) => {
    shown = value;
    host.onFrame(value);
  };
  return {
    shown: () => shown,
    stop,
    setTarget(target: number) {
      stop();
      if (shown === target) return;
      if (host.reducedMotion) return show(target);
      const start = host.now();
      const from = shown;
      const frame = (timestamp: number) => {
        const { value, done } = tweenNumber(from, target, timestamp - start);
        show(value);
        pending = done ? null : host.requestFrame(frame);
      };
      pending = host.requestFrame(frame);
    },
  };
}
