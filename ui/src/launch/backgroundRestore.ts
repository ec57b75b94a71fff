// The tracker window's background cloud restore: once the tracker is ready on
// a signed-in device whose restore need not block, pull the account's rows,
// flush what is waiting, refresh the local views and say what changed. Every
// step is bounded and falls back to what is on this device; none throws.
import { countSyncedChanges, type SyncChipState } from '../cloud/syncChip';
import type { DataKind } from '../kit/services/dataChanged';

export const BACKGROUND_RESTORE_MS = 10_000;
export const POST_RESTORE_FLUSH_MS = 6_000;
export const LOCAL_REFRESH_MS = 4_000;

export interface StepClock {
  setTimeout: (fn: () => void, ms: number) => unknown;
  clearTimeout: (handle: unknown) => void;
}

export interface StepLog {
  info: (message: string) => void;
  warn: (message: string, error: unknown) => void;
}

/** One start-up step against its time-out: its value, or null on a failure or a time-out (logged). */
export async function startupStep<T>(label: string, ms: number, run: () => Promise<T>, clock: StepClock, log: StepLog): Promise<T | null> {
  log.info(`[APP] Startup restore: ${label} started`);
  let timer: unknown;
  const limit = new Promise<never>((_, reject) => {
    timer = clock.setTimeout(() => reject(new Error(`${label} timed out after ${ms}ms`)), ms);
  });
  try {
    const value = await Promise.race([run(), limit]);
    log.info(`[APP] Startup restore: ${label} completed`);
    return value;
  } catch (err) {
    log.warn(`[APP] Startup restore: ${label} failed; continuing locally`, err);
    return null;
  } finally {
    clock.clearTimeout(timer);
  }
}

export interface PulledRows {
  batches?: { entity_type?: string; applied_count?: number; deleted_count?: number }[];
}

export interface BackgroundRestoreDeps {
  accountId: string;
  reason: string;
  pull: (reason: string) => Promise<PulledRows | null>;
  flush: (reason: string) => Promise<unknown>;
  refreshTracking: () => Promise<unknown>;
  refreshTotals: () => Promise<unknown>;
  announce: (kind: DataKind) => void;
  setPhase: (state: SyncChipState) => void;
  now: () => number;
  clock: StepClock;
  log: StepLog;
}

export async function runBackgroundRestore(d: BackgroundRestoreDeps): Promise<SyncChipState> {
  const startedAt = d.now();
  d.setPhase({ phase: 'syncing', startedAt });
  d.log.info(`[APP] Background cloud restore started (${d.reason}, ${d.accountId.slice(0, 8)})`);
  const pulled = await startupStep('background cloud restore', BACKGROUND_RESTORE_MS, () => d.pull(`${d.reason}-background`), d.clock, d.log);
  await startupStep('post-restore sync flush', POST_RESTORE_FLUSH_MS, () => d.flush('startup-post-restore'), d.clock, d.log);
  const changes = countSyncedChanges(pulled);
  if (pulled) {
    await Promise.all([
      startupStep('tracking data refresh', LOCAL_REFRESH_MS, d.refreshTracking, d.clock, d.log),
      startupStep('project totals refresh', LOCAL_REFRESH_MS, d.refreshTotals, d.clock, d.log),
    ]);
    d.announce('profile');
    if (changes > 0) {
      d.announce('time-entries');
      d.announce('projects');
    }
  }
  const done: SyncChipState = { phase: 'done', startedAt, finishedAt: d.now(), changes, reachedCloud: pulled !== null };
  d.setPhase(done);
  return done;
}
