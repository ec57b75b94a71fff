// Runs the background cloud restore once per pending restore, when the
// tracker is ready for the account it was asked for, and keeps the sync chip's
// view current.
import { useEffect, useRef, useState } from 'react';
import { nextSyncChipChange, syncChipView, type SyncChipState } from '../../cloud/syncChip';
import { broadcastDataChanged } from '../../kit/services/dataChanged';
import { pullCloudChanges, requestSyncPush } from '../../sync';
import { runBackgroundRestore } from '../../launch/backgroundRestore';
import type { LaunchRestore } from '../../launch/launchRestoreContext';

export type PendingRestore = LaunchRestore;

const clock = { setTimeout: (fn: () => void, ms: number) => setTimeout(fn, ms), clearTimeout: (h: unknown) => clearTimeout(h as ReturnType<typeof setTimeout>) };
const log = { info: (m: string) => console.info(m), warn: (m: string, e: unknown) => console.warn(m, e) };

export function useBackgroundRestore({
  pending,
  sessionAccountId,
  ready,
  refreshTracking,
  refreshTotals,
  onDone,
}: {
  pending: PendingRestore | null;
  sessionAccountId: string | null;
  ready: boolean;
  refreshTracking: () => Promise<unknown>;
  refreshTotals: () => Promise<unknown>;
  onDone?: () => void;
}) {
  const [phase, setPhase] = useState<SyncChipState>({ phase: 'idle' });
  const ran = useRef<PendingRestore | null>(null);
  const live = useRef({ refreshTracking, refreshTotals, onDone });
  live.current = { refreshTracking, refreshTotals, onDone };

  useEffect(() => {
    if (!pending || !ready || ran.current === pending) return;
    // A restore asked for another account than the session's is dropped.
    if (pending.accountId !== sessionAccountId) {
      ran.current = pending;
      return;
    }
    ran.current = pending;
    void runBackgroundRestore({
      accountId: pending.accountId,
      reason: pending.reason,
      pull: (reason) => pullCloudChanges(reason),
      flush: (reason) => requestSyncPush(reason),
      refreshTracking: () => live.current.refreshTracking(),
      refreshTotals: () => live.current.refreshTotals(),
      announce: broadcastDataChanged,
      setPhase,
      now: () => Date.now(),
      clock,
      log,
    }).then(() => live.current.onDone?.());
  }, [pending, sessionAccountId, ready]);

  // The chip's view changes at known moments only.
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const at = nextSyncChipChange(phase, Date.now());
    if (at === null) return;
    const timer = setTimeout(() => setNow(Date.now()), Math.max(0, at - Date.now()));
    return () => clearTimeout(timer);
  }, [phase, now]);
  return syncChipView(phase, now);
}
