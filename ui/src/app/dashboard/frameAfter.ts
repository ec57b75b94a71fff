// The rail's ticking figures are drawn a frame after the page's. Painted
// without compositing, WebKit draws one changed box of a frame as that box,
// but two changed boxes of one frame (the rail's clock and the home page's
// total, changed by the same live snapshot) as the whole view from the higher
// one down: about 1.8 Mpx a second instead of 20 kpx. Each in a frame of its
// own, every second paints only the two small boxes.
import { useEffect, useState } from 'react';

/**
 * Calls `fn` in a task posted after the page's current work: WebKit draws what
 * that work changed before it delivers the message. A posted message, not a
 * timer or an animation frame, so a page whose clock stands still (a test's)
 * still draws it. Answers the cancel.
 */
export function afterPaint(fn: () => void): () => void {
  let live = true;
  const run = () => {
    if (live) fn();
  };
  if (typeof MessageChannel !== 'function') {
    const timer = setTimeout(run, 0);
    return () => clearTimeout(timer);
  }
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    run();
  };
  channel.port2.postMessage(null);
  return () => {
    live = false;
    channel.port1.close();
  };
}

/** `value` as drawn a frame after the one it came in. */
export function useFrameAfter<T>(value: T): T {
  const [shown, setShown] = useState(value);
  useEffect(() => {
    if (Object.is(value, shown)) return undefined;
    return afterPaint(() => setShown(() => value));
  }, [value, shown]);
  return shown;
}
