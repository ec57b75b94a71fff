// The tracking provider's clock: while tracking, the time its live counters
// are drawn at, with the held input shown on each step.
import { useEffect, useRef, useState, type MutableRefObject } from 'react';
import { onEverySecond } from '../engine/secondBeat';
import { isPageHidden, watchPageVisibility } from '../pageVisibility';

const VISIBLE_TICK_MS = 250;
// Hidden, the tick rides the window's beat, and renders only when what runs on
// while no one looks (focus sessions, check-ins, goal milestones) would read
// something new of the clock (`hiddenFaceAt`: about once a minute); the popup's
// view is held still (FrozenWhileHidden) and the snapshot for the other windows
// is computed from the anchors, not from renders.
// The widget shows minutes and takes the tracker window's snapshot every second; hidden, it
// has no tick.
const WIDGET_TICK_MS = 5_000;

/**
 * What a window would show at a moment, as a key: the tick advances on every
 * step, but a step whose key equals the one drawn renders nothing (the counters
 * move once a second, each on its own phase, so most steps change nothing).
 */
export type FaceAt = (ms: number) => string;

/** How long after a snapshot from the tracker window a window led by them takes no step of its own. */
export const SNAPSHOT_LEADS_MS = 1_500;

/**
 * `ledBy`: for a window whose face the tracker window's snapshots move, the time of the last
 * one drawn; while they come (one a second) its own steps only show held input.
 * `hiddenFaceAt`: what the window's own work reads of the clock while it is hidden; a hidden
 * step renders only when it changes (or held input is shown). Without it, hidden steps follow
 * `faceAt`.
 */
export function useTrackerTick(
  isTracking: boolean,
  flushActivity: () => boolean,
  role: string,
  faceAt: FaceAt,
  ledBy?: MutableRefObject<number>,
  hiddenFaceAt?: FaceAt,
): number {
  const [tick, setTick] = useState(() => Date.now());
  const drawn = useRef(tick);
  drawn.current = tick;
  useEffect(() => {
    if (!isTracking) {
      flushActivity();
      setTick(Date.now());
      return;
    }
    let timer: ReturnType<typeof setInterval> | undefined;
    let leaveBeat: (() => void) | undefined;
    let face = faceAt;
    const step = (always: boolean) => {
      // Input shown with the step is drawn at the step's time, so the countdown it restarts reads from now.
      const held = flushActivity();
      const now = Date.now();
      if (!always && ledBy && now - ledBy.current < SNAPSHOT_LEADS_MS) {
        if (held) setTick(now);
        return;
      }
      if (always || held || face(now) !== face(drawn.current)) setTick(now);
    };
    const onStep = () => step(false);
    const disarm = () => {
      if (timer) clearInterval(timer);
      leaveBeat?.();
      timer = leaveBeat = undefined;
    };
    const arm = () => {
      disarm();
      const hidden = isPageHidden();
      // A hidden widget (switched off) draws nothing and runs nothing on the tick: it rests until shown.
      if (hidden && role === 'mini') return;
      // Hidden, the tick rides the window's beat with the engine's second: one wake-up, and a render only when due.
      face = hidden ? (hiddenFaceAt ?? faceAt) : faceAt;
      if (hidden) leaveBeat = onEverySecond(onStep);
      else timer = setInterval(onStep, role === 'mini' ? WIDGET_TICK_MS : VISIBLE_TICK_MS);
      // Shown again, the view renders at once with the true time.
      if (!hidden) step(true);
    };
    arm();
    const release = watchPageVisibility(arm);
    return () => {
      disarm();
      release();
    };
  }, [isTracking, flushActivity, role, faceAt, ledBy, hiddenFaceAt]);
  return tick;
}
