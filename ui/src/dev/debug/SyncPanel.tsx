// The debug overlay's sync tab: the sync diagnostics of this window, read
// again every few seconds while shown, and one forced push/pull cycle.
import { useCallback, useEffect, useRef, useState } from 'react';
import { getNotificationManager } from '../../nudges/notificationManager';
import { getSyncDiagnostics, syncNow, type SyncDiagnostics } from '../../sync';
import { canRunSync, SYNC_REASON, syncCycleMessage, syncModeText, syncStatusRows } from './syncStatus';

const messageOf = (err: unknown) => (err instanceof Error ? err.message : String(err));

export function SyncPanel({ everyMs }: { everyMs: number | null }) {
  const [diag, setDiag] = useState<SyncDiagnostics | null>(null);
  const [running, setRunning] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const reread = useCallback(async () => {
    try {
      const next = await getSyncDiagnostics();
      if (live.current) setDiag(next);
    } catch (err) {
      console.error('[DEBUG_OVERLAY] sync diagnostics:', err);
    }
  }, []);

  useEffect(() => {
    void reread();
    if (everyMs === null) return;
    const timer = window.setInterval(() => void reread(), everyMs);
    return () => window.clearInterval(timer);
  }, [reread, everyMs]);

  const run = async () => {
    setRunning(true);
    setMessage('Running push/pull sync cycle...');
    try {
      const summary = await syncNow(SYNC_REASON);
      await reread();
      const text = syncCycleMessage(summary);
      if (live.current) setMessage(text);
      void getNotificationManager().showSimple('Sync Complete', text, 'success');
    } catch (err) {
      const text = messageOf(err);
      if (live.current) setMessage(text);
      void getNotificationManager().showSimple('Sync Failed', text, 'error');
    } finally {
      if (live.current) setRunning(false);
    }
  };

  return (
    <div className="dev-sync">
      <h4>Cloud Sync</h4>
      <p data-testid="sync-mode">{syncModeText(diag?.mode)}</p>
      {(diag?.error || message) && (
        <p className="dev-sync-message" role="status">
          {diag?.error ?? message}
        </p>
      )}
      <div className="dev-row">
        <button type="button" disabled={!canRunSync(diag, running)} onClick={() => void run()}>
          {running ? 'Syncing...' : 'Run push/pull sync'}
        </button>
        <button type="button" onClick={() => void reread()}>
          Refresh status
        </button>
      </div>
      <h4>Sync Status</h4>
      <dl className="dev-facts" aria-label="Sync Status">
        {syncStatusRows(diag).map(([label, value]) => (
          <div key={label} className="dev-fact">
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
      </dl>
    </div>
  );
}
