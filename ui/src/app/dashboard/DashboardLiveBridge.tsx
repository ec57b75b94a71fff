// Writes the tracker window's snapshot into the dashboard stores on every
// render. It renders nothing.
import { createContext, useContext, useEffect, useState, useSyncExternalStore } from 'react';
import { useNotes, useProjects, useRecords } from '../../data/hooks';
import { dashboardState, liveCounters } from '../../data/dashboardStores';
import { computeLive } from '../../relay/liveModel';
import type { TrackingSnapshot, TrackingSource } from '../../relay/trackingSource';
import { onEverySecond } from '../../tracker/engine/secondBeat';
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

/** Whether the counters read the clock every second: the time away counts on while the user is away. */
export const countsAwayTime = (s: Pick<TrackingSnapshot, 'activityStatus' | 'idleAnchorMs'>) =>
  s.activityStatus === 'away' && typeof s.idleAnchorMs === 'number' && Number.isFinite(s.idleAnchorMs) && s.idleAnchorMs > 0;

/**
 * The time the counters are computed at. The snapshot carries every figure
 * that moves with tracking; what moves with the clock alone is the rail's
 * wall clock (its minute) and, while away, the time away (its second). So the
 * time moves on once a minute, at the minute, or on the window's second beat
 * while away: a window that shows nothing new is not redrawn every second.
 */
export function useCountersClock(everySecond: boolean, now: () => number = Date.now): number {
  const [at, setAt] = useState(now);
  useEffect(() => {
    if (everySecond) return onEverySecond(() => setAt(now()));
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
  }, [everySecond, now]);
  return at;
}

export function DashboardLiveBridge() {
  const snapshot = useSnapshot();
  const { active } = useProjects();
  const { records } = useRecords('today');
  const { notes } = useNotes('today');
  useCountersClock(countsAwayTime(snapshot));
  // On every render: the stores tell their readers only of what changed.
  useEffect(() => {
    const { state, counters } = computeLive({ snapshot, activeProjects: active, todayRecords: records, notes, nowMs: Date.now() });
    dashboardState.update(state);
    liveCounters.set(counters);
  });
  return null;
}
