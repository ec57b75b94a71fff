// The push's batch rules over a recording hosted backend and a faked backend:
// rows gone since the claim, the profile group, delete markers and how each
// event is reported. (The same rules against the real service are in
// tests/cloud.)
import { describe, expect, it } from 'vitest';
import type { CloudError } from './cloudErrors';
import type { SyncCloud } from './cloudRows';
import type { SyncCommands } from './syncCommands';
import { createSyncPush, MISSING_PROFILE, MISSING_ROW } from './syncPush';
import type { Row, SyncOutboxEvent, SyncSnapshot } from './syncTypes';

const event = (id: string, entityType: string, entityId: string, operation: 'upsert' | 'delete' = 'upsert', payload: string | null = null): SyncOutboxEvent => ({
  id, entityType, entityId, operation, createdAt: null, attemptCount: 0, lastError: null, payload,
});

function setup(events: SyncOutboxEvent[], tables: Record<string, Row[]>, answers: { profiles?: CloudError } = {}) {
  const sent: { call: string; table: string; arg: unknown }[] = [];
  const marks: unknown[][] = [];
  const snapshot: SyncSnapshot = {
    localCacheProfileId: 'acct', auth_user_id: 'acct', localDeviceId: 'dev', generated_at: 'G',
    outbox: { pending_count: 0, deferred_count: 0, failed_count: 0, dead_count: 0, oldest_pending_at: null },
    tables: Object.entries(tables).map(([entity_type, rows]) => ({ entity_type, rows })),
  };
  const commands = {
    claim: async () => events,
    snapshot: async () => snapshot,
    markSynced: async (ids: string[]) => void marks.push(['synced', ids]),
    markFailed: async (ids: string[], error: string, count: boolean) => void marks.push(['failed', ids, error, count]),
  } as unknown as SyncCommands;
  const cloud: SyncCloud = {
    readSession: async () => ({ userId: 'acct', email: 'a@example.com' }),
    upsert: async (table, rows) => (sent.push({ call: 'upsert', table, arg: rows }), table === 'profiles' ? answers.profiles ?? null : null),
    markDeleted: async (table, match) => (sent.push({ call: 'delete', table, arg: match }), null),
    probe: async () => null,
    readSingle: async () => ({ rows: [] }),
    readPage: async () => ({ rows: [] }),
  };
  const push = createSyncPush({ commands, cloud, inShell: () => true, cloudConfigured: true, now: () => 0, log: { info: () => {}, warn: () => {} } });
  return { push, sent, marks };
}

describe('one push batch', () => {
  it('parks an upsert whose row was deleted since the claim, and sends the rest', async () => {
    const s = setup([event('e1', 'project', 'p1'), event('e2', 'project', 'gone')], { project: [{ id: 'p1', name: 'P' }] });
    const run = await s.push.run('t', { force: true });
    expect(run.passes[0]).toEqual({ claimed: 2, synced: 1, parked: 1, deferred: 0, failure: null });
    expect(s.sent.map((c) => [c.table, (c.arg as Row[]).map((r) => r.id)])).toEqual([['projects', ['p1']]]);
    expect(s.marks).toEqual([['synced', ['e1']], ['failed', ['e2'], MISSING_ROW, true]]);
  });

  it('parks the whole profile group when the snapshot has no profile row', async () => {
    const s = setup([event('e1', 'onboarding_response', 'o1'), event('e2', 'privacy_consent', 'c1')], { profile: [], onboarding_response: [{ id: 'o1', question_key: 'k' }], privacy_consent: [{ id: 'c1' }] });
    await s.push.run('t', { force: true });
    expect(s.sent).toEqual([]);
    expect(s.marks).toEqual([['failed', ['e1', 'e2'], MISSING_PROFILE, true]]);
  });

  it('on a refused profile row parks the profile and its consent but still uploads the answers', async () => {
    const s = setup(
      [event('e1', 'profile', 'acct'), event('e2', 'privacy_consent', 'c1'), event('e3', 'onboarding_response', 'o1')],
      { profile: [{ id: 'acct' }], onboarding_response: [{ id: 'o1', question_key: 'k', response_value: '1' }], privacy_consent: [{ id: 'c1', policy_version: 'v', accepted_at: 'A' }] },
      { profiles: { code: '23514', message: 'new row violates check constraint (daily_goal_hours)' } },
    );
    await s.push.run('t', { force: true });
    expect(s.sent.map((c) => c.table)).toEqual(['profiles', 'onboarding_responses']);
    expect(s.marks).toEqual([['synced', ['e3']], ['failed', ['e1', 'e2'], 'profiles upsert failed: new row violates check constraint (…)', true]]);
  });

  it('marks deleted rows by their natural key or id, and parks a delete of a type without a cloud table', async () => {
    const s = setup(
      [event('e1', 'app_icon', 'i1', 'delete', '{"id":"i1","app_name":"Code","deleted":1}'), event('e2', 'time_entry', 't1', 'delete', '{"id":"t1"}'), event('e3', 'profile', 'acct', 'delete')],
      {},
    );
    await s.push.run('t', { force: true });
    expect(s.sent).toEqual([
      { call: 'delete', table: 'app_icons', arg: { user_id: 'acct', app_name: 'Code' } },
      { call: 'delete', table: 'time_entries', arg: { user_id: 'acct', id: 't1' } },
    ]);
    expect(s.marks).toEqual([['synced', ['e1', 'e2']], ['failed', ['e3'], 'profile delete marker failed: Unsupported delete sync entity type: profile', true]]);
  });
});
