// Writes the tracker window's snapshot into the dashboard stores. It renders
// nothing, and not with the snapshots: it takes each one in a listener, so a
// second of tracking draws only the figures that read the stores.
import { createContext, useContext, useEffect, useRef, useState } from 'react';
import { useNotes, useProjects, useRecords } from '../../kit/data/hooks';
import { dashboardState, liveCounters } from '../../kit/data/dashboardStores';
import { computeLive, followDayBase, type DayBase } from '../../kit/relay/liveModel';
import type { TrackingSnapshot, TrackingSource } from '../../kit/relay/trackingSource';
import { useLiveReaders, type LiveReaders } from '../../tracker/trackingContext';
import { snapshotFromContext } from './trackingContextSource';

/** A source given to the app (tests, benchmarks) instead of the window's tracking context. */
export const TrackingSourceContext = createContext<TrackingSource | null>(null);

const MINUTE_MS = 60_000;

/** The given source's snapshot, else the one of the window's tracking value as the provider last rendered it. */
function readSnapshot(source: TrackingSource | null, readers: LiveReaders | null): TrackingSnapshot {
  return source?.get() ?? snapshotFromContext((readers?.readLive() ?? {}) as unknown as Record<string, unknown>);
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
  const source = useContext(TrackingSourceContext);
  const readers = useLiveReaders();
  const { active } = useProjects();
  const { records } = useRecords('today');
  const { notes } = useNotes('today');
  useCountersClock();
  const dayBase = useRef<DayBase | null>(null);
  const write = () => {
    const snapshot = readSnapshot(source, readers);
    dayBase.current = followDayBase(dayBase.current, snapshot);
    const { state, counters } = computeLive({ snapshot, activeProjects: active, todayRecords: records, notes, nowMs: Date.now(), dayBase: dayBase.current });
    dashboardState.update(state);
    liveCounters.set(counters);
  };
  const latestWrite = useRef(write);
  latestWrite.current = write;
  // After each render (a project, a record, a note, the minute): the stores tell their readers only of what changed.
  useEffect(() => {
    latestWrite.current();
  });
  // And with each snapshot, without a render of this part.
  useEffect(() => {
    const take = () => latestWrite.current();
    const releases = [source?.subscribe(take), readers?.subscribeLive(take)];
    return () => releases.forEach((release) => release?.());
  }, [source, readers]);
  return null;
}
