// The blocking cloud restore: before a signed-in device shows its first screen
// (a sign-in on a new device, a launch whose onboarding is not done here), the
// account's rows are pulled with a card that says so. Every step is bounded;
// the card goes in every case and the window goes on with what is local.
import { BACKGROUND_RESTORE_MS, LOCAL_REFRESH_MS, POST_RESTORE_FLUSH_MS, startupStep, type PulledRows, type StepClock, type StepLog } from './backgroundRestore';

export interface RestoreCard {
  title: string;
  detail: string;
  progress: number;
}

export const RESTORE_TITLE = 'Restoring your data';
export const RESTORE_FIRST = 'Bringing your projects and history from the cloud.';
export const RESTORE_CAME_BACK = 'Almost ready.';
export const RESTORE_LOCAL = 'Opening what is already on this device.';

export interface BlockingRestoreDeps {
  reason: string;
  pull: (reason: string) => Promise<PulledRows | null>;
  flush: (reason: string) => Promise<unknown>;
  refreshTracking: () => Promise<unknown>;
  refreshTotals: () => Promise<unknown>;
  setCard: (card: RestoreCard | null) => void;
  clock: StepClock;
  log: StepLog & { warnFailure: (message: string, error: unknown) => void };
  /**
   * Runs between the pull and the flush. After a sign-in the cloud profile is read here: on a
   * new device the flush uploads the profile made at sign-in, which would otherwise replace the
   * cloud's word that onboarding was done on another device before it is read.
   */
  afterPull?: () => Promise<unknown>;
}

/** Rows of any kind came back from the cloud. */
const cameBack = (pulled: PulledRows | null) => (pulled?.batches ?? []).some((b) => (b.applied_count ?? 0) + (b.deleted_count ?? 0) > 0);

export async function runBlockingRestore(d: BlockingRestoreDeps): Promise<void> {
  const card = (detail: string, progress: number) => d.setCard({ title: RESTORE_TITLE, detail, progress });
  try {
    card(RESTORE_FIRST, 18);
    const pulled = await startupStep('cloud restore', BACKGROUND_RESTORE_MS, () => d.pull(d.reason), d.clock, d.log);
    card(cameBack(pulled) ? RESTORE_CAME_BACK : RESTORE_LOCAL, 84);
    await d.afterPull?.();
    await startupStep('post-restore sync flush', POST_RESTORE_FLUSH_MS, () => d.flush('startup-post-restore'), d.clock, d.log);
    await Promise.all([
      startupStep('tracking data refresh', LOCAL_REFRESH_MS, d.refreshTracking, d.clock, d.log),
      startupStep('project totals refresh', LOCAL_REFRESH_MS, d.refreshTotals, d.clock, d.log),
    ]);
    card(RESTORE_CAME_BACK, 100);
  } catch (err) {
    d.log.warnFailure('[APP] Startup cloud restore failed; continuing from local SQLite:', err);
    card(RESTORE_LOCAL, 100);
  } finally {
    d.setCard(null);
  }
}
