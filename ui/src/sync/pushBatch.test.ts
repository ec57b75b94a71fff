import { describe, expect, it } from 'vitest';
import { deleteMatch, groupParked, indexSnapshot, missingRowEvents, snapshotKeysFor } from './pushBatch';
import type { SyncOutboxEvent, SyncSnapshot } from './syncTypes';

const event = (id: string, entityType: string, entityId: string, operation: 'upsert' | 'delete' = 'upsert', payload: string | null = null): SyncOutboxEvent => ({
  id,
  entityType,
  entityId,
  operation,
  createdAt: null,
  attemptCount: 0,
  lastError: null,
  payload,
});

describe('what a batch reads of the snapshot', () => {
  it('names the upserted ids of every type, and leaves the profile group whole when the batch holds one of it', () => {
    const batch = [event('1', 'time_entry', 't1'), event('2', 'time_entry', 't2', 'delete'), event('3', 'project', 'p1')];
    const keys = snapshotKeysFor(batch);
    expect(keys.time_entry).toEqual(['t1']);
    expect(keys.project).toEqual(['p1']);
    expect(keys.profile).toEqual([]);
    expect(Object.keys(keys)).toHaveLength(12);

    const withAnswer = snapshotKeysFor([...batch, event('4', 'onboarding_response', 'o1')]);
    for (const type of ['profile', 'onboarding_response', 'privacy_consent']) expect(withAnswer).not.toHaveProperty(type);
    expect(withAnswer.time_entry).toEqual(['t1']);
  });

  it('finds the upserts whose row is gone; deletes never count', () => {
    const snapshot = { tables: [{ entity_type: 'project', rows: [{ id: 'p1' }] }, { entity_type: 'profile', rows: [{ id: ' ', auth_user_id: 'acct' }] }] } as unknown as SyncSnapshot;
    const index = indexSnapshot(snapshot);
    const batch = [event('1', 'project', 'p1'), event('2', 'project', 'gone'), event('3', 'time_entry', 't1'), event('4', 'client', 'c1', 'delete'), event('5', 'profile', 'acct')];
    expect(missingRowEvents(batch, index)).toEqual(['2', '3']);
  });
});

describe('where a delete marker goes', () => {
  it.each([
    ['app_icon', '{"id":"i1","app_name":"Code","deleted":1}', { app_name: 'Code' }],
    ['app_icon', '{"id":"i1","app_name":"  ","deleted":1}', { id: 'local-id' }],
    ['app_icon', '{"id":"i1"}', { id: 'local-id' }],
    ['app_icon', 'not json', { id: 'local-id' }],
    ['activity_entry', '{"time_entry_id":"t9"}', { time_entry_id: 't9' }],
    ['app_category', '{"app_name":"Figma"}', { app_name: 'Figma' }],
    ['project', '{"app_name":"x"}', { id: 'local-id' }],
  ])('%s with payload %s matches %o', (type, payload, match) => {
    expect(deleteMatch(event('e', type, 'local-id', 'delete', payload))).toEqual(match);
  });
});

it('groups parked events by their text in first-parked order', () => {
  const parked = new Map([['a', 'x'], ['b', 'y'], ['c', 'x']]);
  expect(groupParked(parked)).toEqual([{ error: 'x', ids: ['a', 'c'] }, { error: 'y', ids: ['b'] }]);
});
