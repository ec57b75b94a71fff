// The tracker window answers the dashboard's sync tab (see syncRelay.ts). The
// answering side is fetched once the tracker is up: the tab is asked for later.
import { useEffect } from 'react';
import { emitTo, listenFrom, type Unlisten } from '../../kit/shell';
import { getSyncDiagnostics, syncNow } from '../../sync';

export function useSyncRelay(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    let live = true;
    let off: Unlisten | null = null;
    import('./syncRelay')
      .then(({ serveSyncRequests }) => serveSyncRequests({ listenFrom, emitTo, getSyncDiagnostics, syncNow }))
      .then((u) => (live ? (off = u) : u()))
      .catch((err: unknown) => console.error('[DEBUG_OVERLAY] sync requests not heard:', err));
    return () => {
      live = false;
      off?.();
    };
  }, [active]);
}
