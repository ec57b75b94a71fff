// Writes the tracker window's snapshot into the dashboard stores on every
// render, and steps the live counters on its own between snapshots. It renders
// nothing.
import { createContext, useContext, useEffect, useState, useSyncExternalStore } from 'react';
import { useNotes, useProjects, useRecords } from '../../kit/data/hooks';
import { dashboardState, liveCounters } from '../../kit/data/dashboardStores';
import { computeLive } from '../../kit/relay/liveModel';
import type { TrackingSource } from '../../kit/relay/trackingSource';
import { liveSnapshotAt, useContextSnapshot, useFocusFrom } from './trackingContextSource';
import { useSteadyTracking } from '../../tracker/trackingContext';
import { useTrackerTick } from '../../tracker/live/useTrackerTick';
import { noteRender } from '../../tracker/live/renderCount';

/** A source given to the app (tests, benchmarks) instead of the window's tracking context. */
export const TrackingSourceContext = createContext<TrackingSource | null>(null);

const noSubscribe = () => () => {};
const MINUTE_MS = 60_000;

const noFlush = () => false;

/**
 * The snapshot the dashboard draws. From the window's tracking context: its figures at the bridge's
 * own steps, one at each moment they change. The provider renders only when the state, the entry or
 * a snapshot from the tracker window does, so a second of tracking renders this bridge and the
 * readers of the counters it moves, not the provider and every reader of its value.
 */
function useSnapshot() {
  const source = useContext(TrackingSourceContext);
  const { snapshot: fromContext, context } = useContextSnapshot();
  const steady = useSteadyTracking();
  const tick = useTrackerTick(fromContext.isTracking, noFlush, 'dashboard', steady.liveFaceAt, true);
  const focusFrom = useFocusFrom(context);
  const fromSource = useSyncExternalStore(source ? source.subscribe : noSubscribe, () => source?.get() ?? null);
  if (fromSource) return fromSource;
  return fromContext.isTracking ? liveSnapshotAt(context, steady.liveAt(Math.max(tick, Number(context.liveLastTickMs) || 0)), focusFrom) : fromContext;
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
  noteRender('bridge');
  const snapshot = useSnapshot();
  const { active } = useProjects();
  const { records } = useRecords('today');
  const { notes } = useNotes('today');
  useCountersClock();
  // On every render: the stores tell their readers only of what changed.
  useEffect(() => {
    const { state, counters } = computeLive({ snapshot, activeProjects: active, todayRecords: records, notes, nowMs: Date.now() });
    dashboardState.update(state);
    liveCounters.set(counters);
  });
  return null;
}
