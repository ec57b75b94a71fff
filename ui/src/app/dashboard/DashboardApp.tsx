// The dashboard window's root: the live bridge first, then the frame.
import { useEffect, useLayoutEffect, useMemo, useRef, useState, type MutableRefObject, type ReactNode } from 'react';
import { useSteadyTracking, type SteadyTracking } from '../../tracker/trackingContext';
import { currentWindow } from '../../kit/shell/window';
import { detectPlatform } from '../../kit/services/platform';
import { sizeDashboardWindow } from '../../kit/services/windowChrome';
import { type TrackedProject, type TrackingSource } from '../../kit/relay/trackingSource';
import { DashboardLiveBridge, TrackingSourceContext } from './DashboardLiveBridge';
import { DashboardShell } from './DashboardShell';
import { snapshotFromContext } from './trackingContextSource';
import { noteDashboardSized } from '../../cloud/dashboardReady';
import { markStart } from './marks';

type Bag = Record<string, unknown>;

/**
 * Keeps the window's latest tracking value where the relay's source reads it.
 * It renders nothing: the context's readers are woken on every second of
 * tracking, and the frame reads the value only when it calls the source.
 */
function TrackingValueKeeper({ into }: { into: MutableRefObject<SteadyTracking | null> }) {
  const steady = useSteadyTracking();
  // Laid down before the frame's own effects run (the keeper comes first).
  useLayoutEffect(() => {
    into.current = steady;
  }, [into, steady]);
  return null;
}

/** The tracking context of this window as the relay's source; one object for the window's life. */
export function useContextSource(): { source: TrackingSource; keeper: ReactNode } {
  const latest = useRef<SteadyTracking | null>(null);
  const source = useMemo<TrackingSource>(() => {
    const steady = () => (latest.current ?? {}) as unknown as Bag;
    return {
      get: () => snapshotFromContext((latest.current?.readLive() ?? {}) as unknown as Bag),
      subscribe: () => () => {},
      refreshProjects: async () => {
        const refresh = steady().refreshProjects;
        if (typeof refresh === 'function') await refresh();
      },
      syncActiveProject: (p: TrackedProject) => {
        const sync = steady().syncActiveProject;
        if (typeof sync === 'function') sync(p);
      },
    };
  }, []);
  return { source, keeper: <TrackingValueKeeper into={latest} /> };
}

export function DashboardApp({ initialPage, source }: { initialPage?: string; source?: TrackingSource }) {
  const [initial] = useState(() => initialPage || 'dashboard');
  const fromContext = useContextSource();
  const used = source ?? fromContext.source;
  useEffect(() => {
    document.documentElement.classList.add('nl-dashboard');
    return () => document.documentElement.classList.remove('nl-dashboard');
  }, []);
  const applyLayout = useMemo(
    () => async () => {
      const win = currentWindow();
      try {
        if (win) await sizeDashboardWindow(win, detectPlatform());
      } finally {
        markStart('dashboard:sized');
        noteDashboardSized();
      }
    },
    [],
  );
  return (
    <TrackingSourceContext.Provider value={source ?? null}>
      {fromContext.keeper}
      <DashboardLiveBridge />
      <DashboardShell initialRoute={initial} source={used} applyLayout={applyLayout} />
    </TrackingSourceContext.Provider>
  );
}
