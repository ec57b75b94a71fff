// Replies of the backend's sync commands (commands/sync/).
import { listOf, nullable, number, oneOf, record, reply, row, text } from './read';

export interface SyncOutboxEvent {
  id: string;
  entityType: string;
  entityId: string;
  operation: 'upsert' | 'delete';
  createdAt: string | null;
  attemptCount: number;
  lastError: string | null;
  /** The stored payload text, not parsed. */
  payload: string | null;
}

export interface SyncOutboxStats {
  pending_count: number;
  deferred_count: number;
  failed_count: number;
  dead_count: number;
  oldest_pending_at: string | null;
}

export interface SyncSnapshotTable {
  entity_type: string;
  /** Each row a plain object of its columns. */
  rows: Record<string, unknown>[];
}

export interface SyncSnapshot {
  localCacheProfileId: string;
  auth_user_id: string | null;
  localDeviceId: string;
  generated_at: string;
  outbox: SyncOutboxStats;
  tables: SyncSnapshotTable[];
}

export interface CloudPullCursor {
  entity_type: string;
  last_pulled_at: string | null;
  last_pulled_id: string | null;
}

export interface CloudPullState {
  productUserId: string;
  auth_user_id: string;
  generated_at: string;
  cursors: CloudPullCursor[];
}

export interface CloudSyncApplyResult {
  entity_type: string;
  applied_count: number;
  skipped_count: number;
  deleted_count: number;
  cursor_updated_at: string | null;
  cursor_id: string | null;
}

const optText = nullable(text);

const outboxStats = record<SyncOutboxStats>({
  pending_count: number,
  deferred_count: number,
  failed_count: number,
  dead_count: number,
  oldest_pending_at: optText,
});

export const syncOutboxStats = reply(outboxStats);

export const syncOutboxEvents = reply(
  listOf(
    record<SyncOutboxEvent>({
      id: text,
      entityType: text,
      entityId: text,
      operation: oneOf('upsert', 'delete'),
      createdAt: optText,
      attemptCount: number,
      lastError: optText,
      payload: optText,
    }),
  ),
);

export const syncSnapshot = reply(
  record<SyncSnapshot>({
    localCacheProfileId: text,
    auth_user_id: optText,
    localDeviceId: text,
    generated_at: text,
    outbox: outboxStats,
    tables: listOf(record<SyncSnapshotTable>({ entity_type: text, rows: listOf(row) })),
  }),
);

export const cloudPullState = reply(
  record<CloudPullState>({
    productUserId: text,
    auth_user_id: text,
    generated_at: text,
    cursors: listOf(record<CloudPullCursor>({ entity_type: text, last_pulled_at: optText, last_pulled_id: optText })),
  }),
);

export const cloudSyncApplyResult = reply(
  record<CloudSyncApplyResult>({
    entity_type: text,
    applied_count: number,
    skipped_count: number,
    deleted_count: number,
    cursor_updated_at: optText,
    cursor_id: optText,
  }),
);
