// The tracker window answers the dashboard's sync tab (see syncRelay.ts).
import { useEffect } from 'react';
import { emitTo, listenFrom, type Unlisten } from '../../shell';
import { getSyncDiagnostics, syncNow } from '../../sync';
import { serveSyncRequests } from './syncRelay';

export function useSyncRelay(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    let live = true;
    let off: Unlisten | null = null;
    serveSyncRequests({ listenFrom, emitTo, getSyncDiagnostics, syncNow })
      .then((u) => (live ? (off = u) : u()))
      .catch((err: unknown) => console.error('[DEBUG_OVERLAY] sync requests not heard:', err));
    return () => {
      live = false;
      off?.();
    };
  }, [active]);
}
