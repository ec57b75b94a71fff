// The sync module's entry points for the rest of the interface. The engines
// (windowSync.ts: the cloud pull, the push, the schedule, the diagnostics) are
// fetched and started with the first call, so a window's first frame never
// waits for them; every entry point here answers a promise. The tracker
// window's schedule is tied to its screen by useSyncSchedule.ts.
import type { CloudPullSummary } from './syncPull';
import type { PushRun } from './syncPush';
import type { SyncDiagnostics } from './diagnostics';

const engines = () => import('./windowSync');

/** The account's rows pulled now (a restore); always resolves. */
export const pullCloudChanges = async (reason?: string): Promise<CloudPullSummary | null> => (await engines()).pullCloudChanges(reason);
/** A forced push now, e.g. `requestSyncPush('onboarding-complete')`; always resolves. */
export const requestSyncPush = async (reason?: string): Promise<PushRun> => (await engines()).requestSyncPush(reason);
export const syncNow = async (reason?: string): Promise<CloudPullSummary | null> => (await engines()).syncNow(reason);
export const getSyncDiagnostics = async (): Promise<SyncDiagnostics> => (await engines()).getSyncDiagnostics();

export type { CloudPullSummary } from './syncPull';
export type { PushRun, PushPass } from './syncPush';
export type { SyncDiagnostics } from './diagnostics';
