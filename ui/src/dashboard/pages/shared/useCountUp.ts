// Numbers that count up from zero when first shown, once per mount, with the
// number tween of the tracker window scaled to the duration. Reduced motion, or
// a hidden page where animation frames stop, shows the final value at once.
import { useEffect, useRef, useState } from 'react';
import { NUMBER_FRAME_DURATION_MS, tweenNumber } from '../../../services/numberFrame';
import { prefersReducedMotion } from '../../../data/dashboardFormat';

export const COUNT_UP_MS = NUMBER_FRAME_DURATION_MS;

/** The counted number at `elapsedMs` of a count to `target` lasting `durationMs`; integer targets show whole numbers. */
export function countUpValue(target: number, elapsedMs: number, durationMs = COUNT_UP_MS): number {
  const v = tweenNumber(0, target, elapsedMs, durationMs).value;
  return Number.isInteger(target) ? Math.round(v) : v;
}

/** Ease-out cubic progress at elapsed time t of ms. */
export const countUpProgress = (t: number, ms = COUNT_UP_MS) => (t >= ms ? 1 : t <= 0 ? 0 : 1 - (1 - t / ms) ** 3);

/** The shown part of a value at a progress: value × progress, rounded. */
export const countedValue = (value: number, progress: number) => Math.round(value * progress);

/** The progress 0..1 of a counted number towards its target (1 without a target). */
export const countProgress = (counted: number, target: number) => (target > 0 ? Math.min(1, Math.max(0, counted / target)) : 1);

type Phase = 'waiting' | 'counting' | 'done';

/**
 * The number to display for `value`. It waits until `ready` and a finite value
 * above 0, then counts from 0 to the value once over `durationMs`; a new value
 * during the count retargets it, one of 0 or less ends it there. Before the
 * count it shows 0 when the count is about to start, else the value; after it,
 * the value itself.
 */
export function useCountUp(value: number, { ready = true, durationMs = COUNT_UP_MS }: { ready?: boolean; durationMs?: number } = {}): number {
  const [phase, setPhase] = useState<Phase>('waiting');
  const [shown, setShown] = useState(0);
  const target = useRef(value);
  target.current = value;
  const startable = ready && Number.isFinite(value) && value > 0;

  useEffect(() => {
    if (phase !== 'waiting' || !startable) return;
    if (prefersReducedMotion() || document.visibilityState === 'hidden' || !(durationMs > 0)) {
      setPhase('done');
      return;
    }
    setPhase('counting');
  }, [phase, startable, durationMs]);

  useEffect(() => {
    if (phase !== 'counting') return;
    const t0 = performance.now();
    let frame = 0;
    // A timer backs the frames up: a page hidden mid-count still ends on the real value.
    const done = window.setTimeout(() => setPhase('done'), durationMs + 50);
    const step = (now: number) => {
      const goal = target.current;
      if (!(goal > 0) || now - t0 >= durationMs) {
        setPhase('done');
        return;
      }
      setShown(countUpValue(goal, now - t0, durationMs));
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(done);
    };
  }, [phase, durationMs]);

  if (phase === 'done') return value;
  if (phase === 'counting') return value > 0 ? Math.min(shown, value) : value;
  return startable && !prefersReducedMotion() ? 0 : value;
}
