// When the engines run: a cycle (push, then pull) at once and every 45 s while
// the schedule runs, and the entry points other screens call to force a push
// or a whole sync. Overlapping triggers meet the push's in-flight guard and
// the pull's single flight; nothing is queued.
import type { CloudPull, CloudPullSummary } from './syncPull';
import type { PushRun, SyncPush } from './syncPush';

export const SCHEDULE_INTERVAL_MS = 45_000;

export interface Timers {
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

export interface ScheduleDeps {
  push: SyncPush;
  pull: CloudPull;
  inShell: () => boolean;
  cloudConfigured: boolean;
  timers: Timers;
}

export function createSyncSchedule(deps: ScheduleDeps) {
  const { push, pull, timers } = deps;
  let interval: unknown = null;

  /** A push (the 10-second gap applies), then a pull, with one reason. */
  async function runSyncCycle(reason: string): Promise<void> {
    await push.run(reason);
    await pull.startCloudPull(reason);
  }

  function startSyncSchedule(): void {
    if (interval !== null || !deps.inShell() || !deps.cloudConfigured) return;
    void runSyncCycle('startup');
    interval = timers.setInterval(() => void runSyncCycle('interval'), SCHEDULE_INTERVAL_MS);
  }

  /** Clears the interval; a cycle in progress finishes. */
  function stopSyncSchedule(): void {
    if (interval === null) return;
    timers.clearInterval(interval);
    interval = null;
  }

  /** One forced push (skips the gap, not a push in flight); resolves when it is over. */
  function requestSyncPush(reason = 'manual'): Promise<PushRun> {
    return push.run(reason, { force: true });
  }

  /** A forced push, then a pull: the pull's summary, or null when it did not run or failed. */
  async function syncNow(reason = 'manual'): Promise<CloudPullSummary | null> {
    await push.run(reason, { force: true });
    return pull.startCloudPull(reason);
  }

  function pullCloudChanges(reason = 'restore'): Promise<CloudPullSummary | null> {
    return pull.startCloudPull(reason);
  }

  return {
    runSyncCycle,
    startSyncSchedule,
    stopSyncSchedule,
    requestSyncPush,
    syncNow,
    pullCloudChanges,
    isScheduled: () => interval !== null,
  };
}

export type SyncSchedule = ReturnType<typeof createSyncSchedule>;
