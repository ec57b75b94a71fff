// The rail's break clock. The tracker window's snapshot does not always move
// during a focus break (it may carry the break's elapsed time and countdown only
// when they change state), so the rail counts on from the last figures it was
// given: elapsed grows and the time left shrinks with the wall clock until the
// tracker sends new figures, which then win.
import { useEffect, useRef, useState } from 'react';
import { onEverySecond } from '../../tracker/engine/secondBeat';

export interface BreakAnchor {
  /** The figures last received, seconds. */
  elapsed: number;
  left: number;
  /** When they were received, epoch ms. */
  atMs: number;
}

/** Keeps the anchor while the figures are the same; new figures start a new one. */
export function followBreak(anchor: BreakAnchor | null, elapsed: number, left: number, nowMs: number): BreakAnchor {
  if (anchor && anchor.elapsed === elapsed && anchor.left === left && nowMs >= anchor.atMs) return anchor;
  return { elapsed, left, atMs: nowMs };
}

/** The break's elapsed and remaining seconds at `nowMs`. */
export function breakAt(anchor: BreakAnchor, nowMs: number): { elapsed: number; left: number } {
  const passed = Math.max(0, Math.floor((nowMs - anchor.atMs) / 1000));
  return { elapsed: anchor.elapsed + passed, left: Math.max(0, anchor.left - passed) };
}

/** While on a break, the window's second beat over the received figures. */
export function useBreakClock(onBreak: boolean, elapsed: number, left: number, now: () => number = Date.now): { elapsed: number; left: number } {
  const anchor = useRef<BreakAnchor | null>(null);
  const [, setBeat] = useState(0);
  useEffect(() => {
    // On the window's beat, with its other once-a-second work.
    if (!onBreak) return;
    return onEverySecond(() => setBeat((b) => b + 1));
  }, [onBreak]);
  if (!onBreak) {
    anchor.current = null;
    return { elapsed, left };
  }
  const t = now();
  anchor.current = followBreak(anchor.current, elapsed, left, t);
  return breakAt(anchor.current, t);
}
