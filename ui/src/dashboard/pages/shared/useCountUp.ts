// Numbers that count up from zero when first shown and then glide to each new
// value, through the number animator of `services/numberFrame`. Reduced motion,
// or a hidden page where animation frames stop, shows the value at once.
import { useEffect, useReducer, useRef } from 'react';
import { createNumberAnimator, NUMBER_FRAME_DURATION_MS, tweenNumber, type NumberAnimatorHost } from '../../../kit/services/numberFrame';
import { prefersReducedMotion } from '../../../kit/services/motion';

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

const pageHidden = () => typeof document !== 'undefined' && document.visibilityState === 'hidden';

/** Frames from the page, the clock of the frames, and no motion when the user asked for less or the page is hidden. */
function frameHost(onFrame: (value: number) => void): NumberAnimatorHost {
  return {
    onFrame,
    requestFrame: (callback) => requestAnimationFrame(callback),
    cancelFrame: (handle) => cancelAnimationFrame(handle as number),
    now: () => performance.now(),
    get reducedMotion() {
      return prefersReducedMotion() || pageHidden();
    },
  };
}

type Animator = ReturnType<typeof createNumberAnimator>;

/**
 * The number to display for `value`. Until `ready` it shows the value as it is.
 * Once ready with a finite value above 0 it counts from 0 to the value, and from
 * then on glides from the number shown to each new value (a new value during a
 * glide starts the next glide from where the number stands). Whole targets show
 * whole numbers.
 */
export function useCountUp(value: number, { ready = true }: { ready?: boolean } = {}): number {
  const startable = ready && Number.isFinite(value) && value > 0;
  const animator = useRef<Animator | null>(null);
  const frames = useRef<NumberAnimatorHost | null>(null);
  const target = useRef(value);
  target.current = value;
  // The number on the page: set by the count's frames (each draws the reader again) and by a step
  // shown at once, in the render that brings it (see below). Null until the count starts.
  const shown = useRef<number | null>(null);
  const [, redraw] = useReducer((n: number) => n + 1, 0);

  useEffect(() => {
    if (!startable || animator.current) return;
    const host = frameHost((v) => {
      shown.current = Number.isInteger(target.current) ? Math.round(v) : v;
      redraw();
    });
    frames.current = host;
    animator.current = createNumberAnimator(0, host);
    shown.current = host.reducedMotion ? value : 0;
    redraw();
    // A page hidden mid-glide gets no more frames: end on the value itself.
    const onHidden = () => {
      if (!pageHidden() || !animator.current) return;
      animator.current.stop();
      animator.current = createNumberAnimator(target.current, host);
      shown.current = target.current;
      redraw();
    };
    document.addEventListener('visibilitychange', onHidden);
    return () => {
      document.removeEventListener('visibilitychange', onHidden);
      animator.current?.stop();
      animator.current = null;
      shown.current = null;
      redraw();
    };
    // Started once; later values reach the animator through the effect below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [startable]);

  const before = shown.current;
  const started = before !== null;
  // A whole number one step from the whole number shown has nothing to show on the way: it is
  // shown at once, in this render, with no frames asked for and no render after it (the home
  // page's total steps a second each second; a glide of 400 ms drew some 24 frames of the same
  // figures, and a state set after the step drew the reader a second time each second).
  if (started && frames.current && Number.isInteger(value) && Number.isInteger(before) && Math.abs(value - before) === 1) shown.current = value;
  useEffect(() => {
    const standing = animator.current?.shown();
    if (!started || !animator.current || standing === undefined || !Number.isFinite(value)) return;
    if (frames.current && shown.current === value && standing !== value) {
      // Stepped in the render: the count stands there from now on.
      animator.current.stop();
      animator.current = createNumberAnimator(value, frames.current);
      return;
    }
    animator.current.setTarget(value);
  }, [value, started]);

  if (shown.current === null) return startable && !prefersReducedMotion() && !pageHidden() ? 0 : value;
  return shown.current;
}
