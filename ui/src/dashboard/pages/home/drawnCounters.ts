// The live counters as the home page draws them: each snapshot's a moment after the rail draws its
// clock. Painted without compositing, WebKit repaints one changed box of a frame as that box, but
// two far apart (the rail's clock and the hero's total) as one region from the higher one down,
// most of the window. The hero's total, the breakdown's minutes and the project ring all read
// these, so what a snapshot changes on the page is drawn in a paint of its own, never in the
// rail's. A timer, not animation frames: each frame asked for keeps the display link of both
// processes running a while, some 0.3 % of a core for a double frame each second.
import { useEffect, useSyncExternalStore } from 'react';
import { createStore, nestedEqual } from '../../../kit/data/store';
import { liveCounters, type LiveCounters } from '../../../kit/data/dashboardStores';

/** After the snapshot's own paint (the rail's clock), also on a busy machine. */
export const PAGE_DRAW_DELAY_MS = 120;

const drawn = createStore<LiveCounters>(liveCounters.get(), nestedEqual);
/** How many page roots keep the drawn counters; until one does, the parts read the live ones. */
let following = 0;
const current = () => (following ? drawn.get() : liveCounters.get());

/**
 * Called by the page's root: from its mount the drawn counters follow the live ones, each change
 * PAGE_DRAW_DELAY_MS after it came (one timer at a time; it brings the latest counters).
 */
export function useFollowDrawnCounters(): void {
  useEffect(() => {
    drawn.set(liveCounters.get());
    following += 1;
    let timer: ReturnType<typeof setTimeout> | null = null;
    const later = () => {
      if (timer) return;
      timer = setTimeout(() => {
        timer = null;
        drawn.set(liveCounters.get());
      }, PAGE_DRAW_DELAY_MS);
    };
    const off = liveCounters.subscribe(later);
    return () => {
      following -= 1;
      off();
      if (timer) clearTimeout(timer);
    };
  }, []);
}

/** What `select` reads of the drawn counters; the reader renders when that changes. */
export function useDrawnCounters<S>(select: (c: LiveCounters) => S): S {
  return useSyncExternalStore(drawn.subscribe, () => select(current()));
}

const whole = (c: LiveCounters) => c;
export const useAllDrawnCounters = () => useDrawnCounters(whole);
