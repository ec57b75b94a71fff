// The rail's progress bar is drawn in a frame of its own. Painted without
// compositing, WebKit repaints one changed box of a frame as that box, but two
// far apart (the rail's clock and the bar under it, which steps every 15 s of a
// 25-minute block) as one region from the higher down to the rail's foot: about
// 0.2 Mpx instead of the bar's few pixels. The clock is drawn in the snapshot's
// frame and the home page's figures two frames on (see frameAfter.ts): the bar
// comes two frames after those. (The line under the clock, which changes once a
// minute, stays with the clock.)
import { useEffect, useRef, useState } from 'react';
import { afterNextFrame } from '../../dashboard/pages/shared/frameAfter';

/** `value` as shown: the first at once, each change four animation frames after it came. */
export function useDrawnLater<T>(value: T): T {
  const [shown, setShown] = useState(value);
  const latest = useRef(value);
  latest.current = value;
  const changed = !Object.is(shown, value);
  // Asked once for a change; the frames show the latest value when they come.
  useEffect(() => {
    if (!changed) return;
    let cancel = afterNextFrame(() => {
      cancel = afterNextFrame(() => setShown(latest.current));
    });
    return () => cancel();
  }, [changed]);
  return shown;
}
