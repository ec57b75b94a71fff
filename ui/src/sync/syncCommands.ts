// The backend's sync commands, one typed function each, over a given transport.
import type {
  CloudPullState,
  CloudSyncApplyResult,
  Invoke,
  Row,
  SnapshotKeys,
  SyncOutboxEvent,
  SyncOutboxStats,
  SyncSnapshot,
} from './syncTypes';

export interface ApplyBatchRequest {
  authUserId: string;
  entityType: string;
  rows: Row[];
  cursorUpdatedAt: string | null;
  cursorId: string | null;
}

export function syncCommands(invoke: Invoke) {
  return {
    claim: async (limit: number) => (await invoke('claim_sync_outbox_events', { limit })) as SyncOutboxEvent[],
    markSynced: async (eventIds: string[]) => void (await invoke('mark_sync_outbox_events_synced', { eventIds })),
    markFailed: async (eventIds: string[], error: string, countAttempt: boolean) =>
      void (await invoke('mark_sync_outbox_events_failed', { eventIds, error, countAttempt })),
    /** The whole snapshot, or with `keys` only the listed rows of the named tables. */
    snapshot: async (keys?: SnapshotKeys) =>
      (await invoke('get_sync_snapshot_local', keys ? { keys } : {})) as SyncSnapshot,
    outboxStatus: async () => (await invoke('get_sync_outbox_status', {})) as SyncOutboxStats,
    pullState: async (authUserId: string) =>
      (await invoke('get_cloud_pull_state_local', { authUserId })) as CloudPullState,
    applyBatch: async (request: ApplyBatchRequest) =>
      (await invoke('apply_cloud_sync_batch', { ...request })) as CloudSyncApplyResult,
  };
}

export type SyncCommands = ReturnType<typeof syncCommands>;
