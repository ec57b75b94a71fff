// The debug overlay's sync tab: the sync diagnostics, read again every few
// seconds while shown, and one forced push/pull cycle. In the dashboard window
// both go through the tracker window, which holds the session.
import { useCallback, useEffect, useRef, useState } from 'react';
import { borrowsSession } from '../../cloud/cloudClient';
import { getNotificationManager } from '../../kit/notices/notificationManager';
import { emitTo, isInsideShell, listenFrom } from '../../kit/shell';
import { getSyncDiagnostics, syncNow, type SyncDiagnostics } from '../../sync';
import { Facts } from './Facts';
import { relayedSyncAccess, type SyncAccess } from './syncRelay';
import { canRunSync, SYNC_REASON, syncCycleMessage, syncModeText, syncStatusRows } from './syncStatus';
import { errorMessage } from '../../kit/services/errorMessage';

const localAccess: SyncAccess = {
  diagnostics: getSyncDiagnostics,
  run: async (reason) => {
    const summary = await syncNow(reason);
    return { summary, diagnostics: await getSyncDiagnostics() };
  },
};

function windowAccess(): SyncAccess {
  if (!isInsideShell() || !borrowsSession()) return localAccess;
  return relayedSyncAccess({ listenFrom, emitTo }, () => crypto.randomUUID());
}


export function SyncPanel({ everyMs, access: given }: { everyMs: number | null; access?: SyncAccess }) {
  const [access] = useState(() => given ?? windowAccess());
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
      const next = await access.diagnostics();
      if (live.current) setDiag(next);
    } catch (err) {
      console.error('[DEBUG_OVERLAY] sync diagnostics:', err);
    }
  }, [access]);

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
      const { summary, diagnostics } = await access.run(SYNC_REASON);
      const text = syncCycleMessage(summary);
      if (live.current) {
        setDiag(diagnostics);
        setMessage(text);
      }
      void getNotificationManager().showSimple('Sync Complete', text, 'success');
    } catch (err) {
      const text = errorMessage(err);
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
      <Facts label="Sync Status" items={syncStatusRows(diag)} />
    </div>
  );
}
