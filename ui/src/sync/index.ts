// The sync module's entry points for the rest of the interface.
export {
  evaluateBackgroundSync,
  getSyncDiagnostics,
  getSyncOutboxStatus,
  initAppServices,
  pullCloudChanges,
  requestSyncPush,
  runSyncPush,
  startCloudPull,
  startSyncSchedule,
  stopSyncSchedule,
  syncNow,
} from './windowSync';
export { useSyncSchedule } from './useSyncSchedule';
export type { CloudPullSummary } from './syncPull';
export type { PushRun, PushPass } from './syncPush';
export type { SyncDiagnostics } from './diagnostics';
