// The dashboard window's root: the live bridge first, then the frame.
import { useEffect, useMemo, useRef, useState } from 'react';
import { useLiveReaders } from '../../tracker/trackingContext';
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
 * The tracking value of this window as the relay's source; one object for the window's life.
 * It holds the provider's live reader, which never changes, so the frame is not drawn again by
 * the seconds of tracking: its calls read the value the provider last rendered.
 */
export function useContextSource(): TrackingSource {
  const readers = useLiveReaders();
  const latest = useRef(readers);
  latest.current = readers;
  return useMemo<TrackingSource>(() => {
    const value = () => (latest.current?.readLive() ?? {}) as unknown as Bag;
    return {
      get: () => snapshotFromContext(value()),
      subscribe: () => () => {},
      refreshProjects: async () => {
        const refresh = value().refreshProjects;
        if (typeof refresh === 'function') await refresh();
      },
      syncActiveProject: (p: TrackedProject) => {
        const sync = value().syncActiveProject;
        if (typeof sync === 'function') sync(p);
      },
    };
  }, []);
}

export function DashboardApp({ initialPage, source }: { initialPage?: string; source?: TrackingSource }) {
  const [initial] = useState(() => initialPage || 'dashboard');
  const fromContext = useContextSource();
  const used = source ?? fromContext;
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
      <DashboardLiveBridge />
      <DashboardShell initialRoute={initial} source={used} applyLayout={applyLayout} />
    </TrackingSourceContext.Provider>
  );
}
