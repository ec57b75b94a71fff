// The live counters as the home page draws them: each snapshot's in the frame after the one that
// draws the rail's clock (see frameAfter.ts). The hero's total, the breakdown's minutes and the
// project ring all read them, so what a snapshot changes on the page is drawn in one frame of its
// own, never in the rail's: the two together repaint the window from the rail's session down.
import { useEffect, useSyncExternalStore } from 'react';
import { createStore, nestedEqual } from '../../../kit/data/store';
import { liveCounters, type LiveCounters } from '../../../kit/data/dashboardStores';
import { afterNextFrame } from '../shared/frameAfter';

const drawn = createStore<LiveCounters>(liveCounters.get(), nestedEqual);
/** How many page roots keep the drawn counters; until one does, the parts read the live ones. */
let following = 0;
const current = () => (following ? drawn.get() : liveCounters.get());

/**
 * Called by the page's root: from its mount the drawn counters follow the live ones, each change a
 * frame after it came (one frame asked for at a time; it brings the latest counters).
 */
export function useFollowDrawnCounters(): void {
  useEffect(() => {
    drawn.set(liveCounters.get());
    following += 1;
    let cancel: (() => void) | null = null;
    const later = () => {
      if (cancel) return;
      cancel = afterNextFrame(() => {
        cancel = null;
        drawn.set(liveCounters.get());
      });
    };
    const off = liveCounters.subscribe(later);
    later();
    return () => {
      following -= 1;
      off();
      cancel?.();
    };
  }, []);
}

/** What `select` reads of the drawn counters; the reader renders when that changes. */
export function useDrawnCounters<S>(select: (c: LiveCounters) => S): S {
  return useSyncExternalStore(drawn.subscribe, () => select(current()));
}
