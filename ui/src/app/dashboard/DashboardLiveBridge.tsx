// Writes the tracker window's snapshot into the dashboard stores on every
// render. It renders nothing.
import { createContext, useContext, useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { useNotes, useProjects, useRecords } from '../../kit/data/hooks';
import { dashboardState, liveCounters } from '../../kit/data/dashboardStores';
import { computeLive, followDayBase, type DayBase } from '../../kit/relay/liveModel';
import type { TrackingSource } from '../../kit/relay/trackingSource';
import { useContextSnapshot } from './trackingContextSource';

/** A source given to the app (tests, benchmarks) instead of the window's tracking context. */
export const TrackingSourceContext = createContext<TrackingSource | null>(null);

const noSubscribe = () => () => {};
const MINUTE_MS = 60_000;

function useSnapshot() {
  const source = useContext(TrackingSourceContext);
  const fromContext = useContextSnapshot().snapshot;
  const fromSource = useSyncExternalStore(source ? source.subscribe : noSubscribe, () => source?.get() ?? null);
  return fromSource ?? fromContext;
}

/**
 * The time the counters are computed at. The snapshot carries every figure
 * that moves with tracking; what moves with the clock alone is the rail's
 * wall clock and the time away, which the window shows to the minute at most.
 * So the time moves on once a minute, at the minute: a window that shows
 * nothing new is not redrawn every second.
 */
export function useCountersClock(now: () => number = Date.now): number {
  const [at, setAt] = useState(now);
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout>;
    const arm = () => {
      timer = setTimeout(
        () => {
          setAt(now());
          arm();
        },
        MINUTE_MS - (now() % MINUTE_MS),
      );
    };
    arm();
    return () => clearTimeout(timer);
  }, [now]);
  return at;
}

export function DashboardLiveBridge() {
  const snapshot = useSnapshot();
  const { active } = useProjects();
  const { records } = useRecords('today');
  const { notes } = useNotes('today');
  useCountersClock();
  const dayBase = useRef<DayBase | null>(null);
  // On every render: the stores tell their readers only of what changed.
  useEffect(() => {
    dayBase.current = followDayBase(dayBase.current, snapshot);
    const { state, counters } = computeLive({ snapshot, activeProjects: active, todayRecords: records, notes, nowMs: Date.now(), dayBase: dayBase.current });
    dashboardState.update(state);
    liveCounters.set(counters);
  });
  return null;
}
