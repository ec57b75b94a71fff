// Writes the tracker window's snapshot into the dashboard stores on every
// render and at least once a second. It renders nothing.
import { createContext, useContext, useEffect, useState, useSyncExternalStore } from 'react';
import { useNotes, useProjects, useRecords } from '../../data/hooks';
import { dashboardState, liveCounters } from '../../data/dashboardStores';
import { computeLive } from '../../relay/liveModel';
import type { TrackingSource } from '../../relay/trackingSource';
import { useContextSnapshot } from './trackingContextSource';

/** A source given to the app (tests, benchmarks) instead of the window's tracking context. */
export const TrackingSourceContext = createContext<TrackingSource | null>(null);

const noSubscribe = () => () => {};

function useSnapshot() {
  const source = useContext(TrackingSourceContext);
  const fromContext = useContextSnapshot().snapshot;
  const fromSource = useSyncExternalStore(source ? source.subscribe : noSubscribe, () => source?.get() ?? null);
  return fromSource ?? fromContext;
}

export function DashboardLiveBridge() {
  const snapshot = useSnapshot();
  const { active } = useProjects();
  const { records } = useRecords('today');
  const { notes } = useNotes('today');
  const [, setTick] = useState(0);
  useEffect(() => {
    const id = window.setInterval(() => setTick((n) => (n + 1) % 1_000_000), 1000);
    return () => window.clearInterval(id);
  }, []);
  useEffect(() => {
    const { state, counters } = computeLive({ snapshot, activeProjects: active, todayRecords: records, notes, nowMs: Date.now() });
    dashboardState.update(state);
    liveCounters.set(counters);
  });
  return null;
}
