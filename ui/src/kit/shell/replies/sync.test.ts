// The sync replies as a module reads them through invoke.
import { describe } from 'vitest';
import { replyCases } from '../../../testing/replyCases';

const OUTBOX = { pending_count: 2, deferred_count: 0, failed_count: 1, dead_count: 0, oldest_pending_at: null };
const EVENT = {
  id: 'e1',
  entityType: 'project',
  entityId: 'p1',
  operation: 'upsert',
  createdAt: '2026-03-02T09:00:00Z',
  attemptCount: 0,
  lastError: null,
  payload: '{}',
};
const PULL = { productUserId: 'p1', auth_user_id: 'acct', generated_at: '2026-03-02T09:00:00Z', cursors: [{ entity_type: 'project', last_pulled_at: null, last_pulled_id: null }] };
const APPLIED = { entity_type: 'project', applied_count: 3, skipped_count: 0, deleted_count: 1, cursor_updated_at: '2026-03-02T09:00:00Z', cursor_id: 'p9' };
const SNAPSHOT = {
  localCacheProfileId: 'p1',
  auth_user_id: null,
  localDeviceId: 'd1',
  generated_at: '2026-03-02T09:00:00Z',
  outbox: OUTBOX,
  tables: [{ entity_type: 'project', rows: [{ id: 'p1', any_column: 1 }] }],
};

describe('the sync replies', () => {
  replyCases(
    [
      ['get_sync_outbox_status', { ...OUTBOX, oldest_pending_at: '2026-03-02T09:00:00Z' }, { ...OUTBOX, oldest_pending_at: '2026-03-02T09:00:00Z' }],
      ['claim_sync_outbox_events', [EVENT, { ...EVENT, id: 'e2', operation: 'delete', payload: null }], [EVENT, { ...EVENT, id: 'e2', operation: 'delete', payload: null }]],
      ['claim_sync_outbox_events', [], []],
      // A table's rows are taken whole: their readers go by the column names.
      ['get_sync_snapshot_local', SNAPSHOT, SNAPSHOT],
      ['get_cloud_pull_state_local', PULL, PULL],
      ['apply_cloud_sync_batch', APPLIED, APPLIED],
    ],
    [
      ['get_sync_outbox_status', { ...OUTBOX, dead_count: '0' }, 'get_sync_outbox_status answered a record whose dead_count is a string'],
      ['claim_sync_outbox_events', { events: [] }, 'claim_sync_outbox_events answered a record, not a list'],
      ['claim_sync_outbox_events', [EVENT, { ...EVENT, operation: 'merge' }], 'claim_sync_outbox_events answered a list whose [1].operation is a string'],
      ['get_sync_snapshot_local', { ...SNAPSHOT, outbox: { ...OUTBOX, pending_count: null } }, 'get_sync_snapshot_local answered a record whose outbox.pending_count is null'],
      ['get_sync_snapshot_local', { ...SNAPSHOT, tables: [{ entity_type: 'project', rows: [7] }] }, 'get_sync_snapshot_local answered a record whose tables[0].rows[0] is a number'],
      ['get_cloud_pull_state_local', { ...PULL, cursors: [{ entity_type: 'project', last_pulled_at: 5, last_pulled_id: null }] }, 'get_cloud_pull_state_local answered a record whose cursors[0].last_pulled_at is a number'],
      ['apply_cloud_sync_batch', { ...APPLIED, cursor_id: undefined }, 'apply_cloud_sync_batch answered a record whose cursor_id is missing'],
    ],
  );
});
