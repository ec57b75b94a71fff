// The backend's sync commands, one typed function each, over a given transport.
import type { Invoke, Row, SnapshotKeys } from './syncTypes';

export interface ApplyBatchRequest {
  authUserId: string;
  entityType: string;
  rows: Row[];
  cursorUpdatedAt: string | null;
  cursorId: string | null;
}

export function syncCommands(invoke: Invoke) {
  return {
    claim: (limit: number) => invoke('claim_sync_outbox_events', { limit }),
    markSynced: async (eventIds: string[]) => void (await invoke('mark_sync_outbox_events_synced', { eventIds })),
    markFailed: async (eventIds: string[], error: string, countAttempt: boolean) =>
      void (await invoke('mark_sync_outbox_events_failed', { eventIds, error, countAttempt })),
    /** The whole snapshot, or with `keys` only the listed rows of the named tables. */
    snapshot: (keys?: SnapshotKeys) => invoke('get_sync_snapshot_local', keys ? { keys } : {}),
    outboxStatus: () => invoke('get_sync_outbox_status', {}),
    pullState: (authUserId: string) => invoke('get_cloud_pull_state_local', { authUserId }),
    applyBatch: (request: ApplyBatchRequest) => invoke('apply_cloud_sync_batch', { ...request }),
  };
}

export type SyncCommands = ReturnType<typeof syncCommands>;
