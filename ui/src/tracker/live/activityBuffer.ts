// The user's input as the tracking provider shows it. Input arrives up to once
// a second while someone works; it is held here and shown with the next tick
// rather than rendering on its own (at once while nothing is tracked). The tick
// is told when input starts being held, so it can take a step for it soon.
import { useCallback, useRef, useState, type MutableRefObject, type SetStateAction } from 'react';
import type { RecentActivityEvent } from '../trackingContext';

export function useActivityBuffer(trackingRef: MutableRefObject<boolean>) {
  const [recentActivityEvents, setRecent] = useState<RecentActivityEvent[]>([]);
  const [lastActivityTime, setLastActivityState] = useState(() => Date.now());
  const activity = useRef({ last: lastActivityTime, recent: recentActivityEvents, lastDirty: false, recentDirty: false });
  const onHeld = useRef<(() => void) | null>(null);

  /** Shows what was held since the last tick; whether anything was. */
  const flushActivity = useCallback((): boolean => {
    const a = activity.current;
    const held = a.lastDirty || a.recentDirty;
    if (a.lastDirty) setLastActivityState(a.last);
    if (a.recentDirty) setRecent(a.recent);
    a.lastDirty = false;
    a.recentDirty = false;
    return held;
  }, []);

  /** Sets the known last activity outright (a reset). */
  const setLastActivity = useCallback((atMs: number) => {
    activity.current.last = atMs;
    activity.current.lastDirty = false;
    setLastActivityState(atMs);
  }, []);

  const noteActivity = useCallback(
    (atMs: number, event: RecentActivityEvent | null) => {
      const a = activity.current;
      const wasHeld = a.lastDirty || a.recentDirty;
      if (atMs > a.last) {
        a.last = atMs;
        a.lastDirty = true;
      }
      if (event) {
        a.recent = [event, ...a.recent].slice(0, 50);
        a.recentDirty = true;
      }
      if (!trackingRef.current) flushActivity();
      else if (!wasHeld && (a.lastDirty || a.recentDirty)) onHeld.current?.();
    },
    [flushActivity, trackingRef],
  );

  const setRecentEvents = useCallback((next: SetStateAction<RecentActivityEvent[]>) => {
    const a = activity.current;
    a.recent = typeof next === 'function' ? next(a.recent) : next;
    a.recentDirty = false;
    setRecent(a.recent);
  }, []);

  /** Calls `wake` whenever input starts being held (nothing held before it); answers the release. */
  const watchHeld = useCallback((wake: () => void) => {
    onHeld.current = wake;
    return () => {
      if (onHeld.current === wake) onHeld.current = null;
    };
  }, []);

  return { lastActivityTime, recentActivityEvents, flushActivity, setLastActivity, noteActivity, setRecentEvents, watchHeld };
}
