// A number that counts up from zero when first shown (once per mount): the
// progress 0..1 eases out over `ms`. Reduced motion, or a hidden page where
// animation frames stop, shows the final value at once.
import { useEffect, useRef, useState } from 'react';
import { prefersReducedMotion } from '../../../data/dashboardFormat';

export const COUNT_UP_MS = 900;

/** Ease-out cubic progress at elapsed time t of ms. */
export const countUpProgress = (t: number, ms = COUNT_UP_MS) => (t >= ms ? 1 : t <= 0 ? 0 : 1 - (1 - t / ms) ** 3);

/** The shown part of a value at a progress: value × progress, rounded. */
export const countedValue = (value: number, progress: number) => Math.round(value * progress);

export function useCountUp(ready = true, ms = COUNT_UP_MS): number {
  const [progress, setProgress] = useState(() => (prefersReducedMotion() ? 1 : 0));
  const started = useRef(false);
  useEffect(() => {
    if (!ready || started.current) return;
    started.current = true;
    if (prefersReducedMotion() || document.visibilityState === 'hidden') {
      setProgress(1);
      return;
    }
    const t0 = performance.now();
    let frame = 0;
    // A timer backs the frames up: a page hidden mid-count still ends on the real value.
    const done = window.setTimeout(() => setProgress(1), ms + 50);
    const step = (now: number) => {
      const p = countUpProgress(now - t0, ms);
      setProgress(p);
      if (p < 1) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => {
      cancelAnimationFrame(frame);
      window.clearTimeout(done);
      setProgress(1);
    };
  }, [ready, ms]);
  return progress;
}
