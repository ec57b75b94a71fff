// The dashboard window's root: the live bridge first, then the frame.
import { useEffect, useMemo, useState } from 'react';
import { useTimeTracking } from '../../tracker/trackingContext';
import { currentWindow } from '../../shell/window';
import { detectPlatform } from '../../services/platform';
import { sizeDashboardWindow } from '../../services/windowChrome';
import { type TrackedProject, type TrackingSource } from '../../relay/trackingSource';
import { DashboardLiveBridge, TrackingSourceContext } from './DashboardLiveBridge';
import { DashboardShell } from './DashboardShell';
import { snapshotFromContext } from './trackingContextSource';

/** The tracking context of this window as the relay's source. */
function useContextSource(): TrackingSource {
  const ctx = useTimeTracking() as unknown as Record<string, unknown>;
  return useMemo(
    () => ({
      get: () => snapshotFromContext(ctx),
      subscribe: () => () => {},
      refreshProjects: async () => {
        const refresh = ctx.refreshProjects;
        if (typeof refresh === 'function') await refresh();
      },
      syncActiveProject: (p: TrackedProject) => {
        const sync = ctx.syncActiveProject;
        if (typeof sync === 'function') sync(p);
      },
    }),
    [ctx],
  );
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
      if (win) await sizeDashboardWindow(win, detectPlatform());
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
