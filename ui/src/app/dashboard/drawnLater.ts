// The rail's progress bar is drawn in a paint of its own. Painted without
// compositing, WebKit repaints one changed box of a frame as that box, but two
// far apart (the rail's clock and the bar under it, which steps every 15 s of a
// 25-minute block) as one region from the higher down to the rail's foot: about
// 0.2 Mpx instead of the bar's few pixels. The clock is drawn in the snapshot's
// paint and the home page's figures 120 ms on (pages/home/drawnCounters.ts): the
// bar comes as long again after those, by a timer (animation frames would keep
// the display link running). The line under the clock, which changes once a
// minute, stays with the clock.
import { useEffect, useRef, useState } from 'react';

/** Past the home page's figures, which come 120 ms after the snapshot. */
export const BAR_DRAW_DELAY_MS = 240;

/** `value` as shown: the first at once, each change BAR_DRAW_DELAY_MS after it came. */
export function useDrawnLater<T>(value: T): T {
  const [shown, setShown] = useState(value);
  const latest = useRef(value);
  latest.current = value;
  const changed = !Object.is(shown, value);
  // Asked once for a change; the timer shows the latest value when it comes.
  useEffect(() => {
    if (!changed) return;
    const timer = setTimeout(() => setShown(latest.current), BAR_DRAW_DELAY_MS);
    return () => clearTimeout(timer);
  }, [changed]);
  return shown;
}
