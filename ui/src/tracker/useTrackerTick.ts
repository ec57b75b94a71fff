// The tracking provider's clock: while tracking, the time its live counters
// are drawn at, with the held input shown on each step.
import { useEffect, useState } from 'react';
import { onEverySecond } from './engine/secondBeat';
import { isPageHidden, watchPageVisibility } from './pageVisibility';

const VISIBLE_TICK_MS = 250;
// Hidden, the provider renders once a second for what runs on while no one
// looks (focus sessions, check-ins, goal milestones); the popup's view is held
// still (FrozenWhileHidden) and the snapshot for the other windows is computed
// from the anchors, not from renders. That second is the window's beat.
// The widget shows minutes and takes the tracker window's snapshot every second; hidden, it
// has no tick.
const WIDGET_TICK_MS = 5_000;

export function useTrackerTick(isTracking: boolean, flushActivity: () => void, role: string): number {
  const [tick, setTick] = useState(() => Date.now());
  useEffect(() => {
    if (!isTracking) {
      flushActivity();
      setTick(Date.now());
      return;
    }
    let timer: ReturnType<typeof setInterval> | undefined;
    let leaveBeat: (() => void) | undefined;
    const step = () => {
      flushActivity();
      setTick(Date.now());
    };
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
      // Hidden, the tick rides the window's beat with the engine's second: one wake-up, one render.
      if (hidden) leaveBeat = onEverySecond(step);
      else timer = setInterval(step, role === 'mini' ? WIDGET_TICK_MS : VISIBLE_TICK_MS);
      if (!hidden) step();
    };
    arm();
    const release = watchPageVisibility(arm);
    return () => {
      disarm();
      release();
    };
  }, [isTracking, flushActivity, role]);
  return tick;
}
