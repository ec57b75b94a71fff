// The push and the pull on one device against the local cloud service, in the
// cases that fix their behaviour: a bad row among 120 halves its batch down to
// itself; other failures and a service that is down release the claim without
// counting an attempt; a backlog larger than one claim drains in one run;
// pages of 200 keyed on (updated_at, id) with many rows sharing one stamp; a
// full last page asks once more; a cloud without `clients`.
import { afterEach, describe, expect, it } from 'vitest';

import { createSyncCloud } from '../../src/sync/cloudRows';
import { CLIENTS_NOT_IN_CLOUD } from '../../src/sync/syncPush';
import { syncQueueLine } from '../../src/settings/help/feedback';
import { cloudClient } from './client';
import { cloudAccount, seedFinishedEntries, startDevice, type Device, type DeviceOptions } from './devices';
import type { LoggedRequest } from './service';

let device: Device | undefined;
const EMAIL = 'sam@example.com';
const { runs, cloud } = cloudAccount('the sync examples', EMAIL);

afterEach(async () => {
  await device?.close();
  device = undefined;
});

async function open(options: DeviceOptions = {}) {
  device = await startDevice(cloud(), 'device', EMAIL, options);
  // The link's own events (the profile) go first, so each case starts with an empty outbox.
  await device.push.run('setup', { force: true });
  await cloud().test('DELETE', '/requests');
  return device;
}

const rowCalls = async (method: string, table: string) =>
  (await cloud().requests()).filter((r: LoggedRequest) => r.method === method && r.path === `/rest/v1/${table}`);

const outbox = (d: Device, where = '1') =>
  d.sql<{ status: string; attempt_count: number; last_error: string | null }>(
    `SELECT status, attempt_count, last_error FROM sync_outbox WHERE ${where} ORDER BY created_at, id`,
  );

describe.skipIf(!runs)('the push', () => {
  it('splits 120 entries with a bad first row down to it: 119 acknowledged, 1 parked with a redacted text', async () => {
    const d = await open();
    const project = await d.call<{ id: string }>('create_project_local', { name: 'Split' });
    await d.push.run('setup', { force: true });
    seedFinishedEntries(d, project.id, 120, 'refused (entry-00000)');
    await cloud().test('POST', '/check', { table: 'time_entries', column: 'note', value: 'refused (entry-00000)', enabled: true });
    await cloud().test('DELETE', '/requests');

    const run = await d.push.run('test', { force: true });
    expect(run.passes).toEqual([{ claimed: 120, synced: 119, parked: 1, deferred: 0, failure: null }]);
    const calls = await rowCalls('POST', 'time_entries');
    expect(calls.filter((c) => c.status >= 400).map((c) => c.rows)).toEqual([120, 60, 30, 15, 8, 4, 2, 1]);
    expect(calls.filter((c) => c.status < 400).map((c) => c.rows)).toEqual([1, 2, 4, 7, 15, 30, 60]);
    expect(Number((await cloud().sql('SELECT count(*) FROM time_entries'))[0][0])).toBe(119);

    const events = outbox(d, "entity_type = 'time_entry'");
    expect(events.filter((e) => e.status === 'synced')).toHaveLength(119);
    const parked = events.filter((e) => e.status === 'failed');
    expect(parked).toHaveLength(1);
    expect(parked[0].attempt_count).toBe(1);
    expect(parked[0].last_error).toMatch(/^time_entries upsert failed: /);
    expect(parked[0].last_error).not.toContain('entry-00000');
    expect(parked[0].last_error!.length).toBeLessThanOrEqual(300);
    expect(d.sql("SELECT id FROM sync_outbox WHERE status = 'failed'")).toHaveLength(1);
    expect(d.sql("SELECT entity_id FROM sync_outbox WHERE status = 'failed'")).toEqual([{ entity_id: 'entry-00000' }]);
  });

  it('drains a backlog larger than one claim in one run, claiming again while a claim comes back full', async () => {
    const d = await open();
    const project = await d.call<{ id: string }>('create_project_local', { name: 'Backlog' });
    await d.push.run('setup', { force: true });
    seedFinishedEntries(d, project.id, 450);
    const run = await d.push.run('test', { force: true });
    expect(run.passes.map((p) => [p.claimed, p.synced])).toEqual([[200, 200], [200, 200], [50, 50]]);
    expect(Number((await cloud().sql('SELECT count(*) FROM time_entries'))[0][0])).toBe(450);
    expect(d.sql("SELECT count(*) AS n FROM sync_outbox WHERE status <> 'synced'")).toEqual([{ n: 0 }]);
    // Each claim read only the rows it claimed.
    expect((await rowCalls('POST', 'time_entries')).map((c) => c.rows)).toEqual([200, 200, 50]);
  });

  it.each([
    ['a 500 from the service', { kind: '500' }],
    ['a reset connection', { kind: 'reset' }],
  ])('releases the whole claim without counting an attempt on %s', async (_name, fault) => {
    const d = await open();
    const project = await d.call<{ id: string }>('create_project_local', { name: 'Refused' });
    await cloud().test('POST', '/faults', { path: '/rest/v1/projects', method: 'POST', ...fault });
    const run = await d.push.run('test', { force: true });
    expect(run.passes).toHaveLength(1);
    expect(run.passes[0].failure).toMatch(/^projects upsert failed: /);
    expect(outbox(d, `entity_id = '${project.id}'`)).toEqual([{ status: 'failed', attempt_count: 0, last_error: run.passes[0].failure }]);
    expect(d.logs.some((l) => l.level === 'warn' && l.message === '[SYNC_PUSH] Sync failed:')).toBe(true);
  });

  it('counts nothing while the service is down, and uploads the same events once it is back', async () => {
    const dead = createSyncCloud(cloudClient({ ...cloud(), url: 'http://127.0.0.1:9' }));
    let down = true;
    const d = await open({
      wrapCloud: (live) => ({
        ...live,
        upsert: (...a) => (down ? dead.upsert(...a) : live.upsert(...a)),
        probe: (...a) => (down ? dead.probe(...a) : live.probe(...a)),
      }),
    });
    const project = await d.call<{ id: string }>('create_project_local', { name: 'Offline' });
    const run = await d.push.run('test', { force: true });
    expect(run.passes[0].failure).toMatch(/fetch failed/);
    expect(outbox(d, `entity_id = '${project.id}'`)).toEqual([expect.objectContaining({ status: 'failed', attempt_count: 0 })]);
    // What the settings' diagnostics read meanwhile: the released events wait as retrying, none pending.
    const rows = outbox(d);
    const failed = rows.filter((r) => r.status === 'failed').length;
    expect(failed).toBeGreaterThan(0);
    expect(rows.filter((r) => r.status === 'pending')).toEqual([]);
    const waiting = await d.call('get_sync_outbox_status');
    expect(waiting).toEqual(expect.objectContaining({ pending_count: 0, failed_count: failed, dead_count: 0 }));
    expect(syncQueueLine(waiting)).toBe(`0 pending · ${failed} retrying`);

    // Back online: the released event is due after its back-off; here it is made due at once.
    down = false;
    d.sql(`UPDATE sync_outbox SET last_attempt_at = NULL WHERE entity_id = '${project.id}'`);
    const again = await d.push.run('test', { force: true });
    expect(again.passes[0]).toEqual(expect.objectContaining({ synced: 1, failure: null }));
    expect(await cloud().sql(`SELECT name FROM projects WHERE id = '${project.id}'`)).toEqual([['Offline']]);
  });

  it('holds clients back while the cloud has no clients table, and sends their projects without a client', async () => {
    const d = await open();
    await cloud().test('POST', '/drop-table', { table: 'clients' });
    const client = await d.call<{ id: string }>('create_client_local', { name: 'Acme' });
    const project = await d.call<{ id: string }>('create_project_local', { name: 'Acme site', clientId: client.id });
    const run = await d.push.run('test', { force: true });
    expect(run.passes[0]).toEqual(expect.objectContaining({ deferred: 1, failure: null }));
    expect(outbox(d, `entity_id = '${client.id}'`)).toEqual([{ status: 'failed', attempt_count: 0, last_error: CLIENTS_NOT_IN_CLOUD }]);
    expect(await cloud().sql(`SELECT name, client_id IS NULL FROM projects WHERE id = '${project.id}'`)).toEqual([['Acme site', 't']]);
    const [upsert] = await rowCalls('POST', 'projects');
    expect(decodeURIComponent(upsert.query)).not.toContain('client_id');

    // The pull skips the missing table and goes on with the others.
    const pulled = await d.pull.runCloudPull('test');
    expect(pulled).not.toBeNull();
    expect(pulled!.batches.map((b) => b.entity_type)).toContain('project');
    const reads = (await rowCalls('GET', 'clients')).filter((c) => decodeURIComponent(c.query).includes('select=*'));
    expect(reads.map((c) => c.status)).toEqual([404]);
  });
});

describe.skipIf(!runs)('the pull', () => {
  /** `count` projects of the account in the cloud, the first `shared` with one updated_at. */
  async function cloudProjects(d: Device, count: number, shared = 0) {
    await cloud().test('POST', '/stamp', { enabled: false });
    await cloud().sql(`
      INSERT INTO projects (id, user_id, name, created_at, updated_at)
      SELECT 'cp-' || lpad(i::text, 4, '0'), '${d.userId}', 'Cloud ' || i, '2026-10-01T00:00:00Z',
             CASE WHEN i <= ${shared} THEN timestamptz '2026-10-02T09:00:00.123456Z'
                  ELSE timestamptz '2026-10-02T09:00:00.123456Z' + (i || ' seconds')::interval END
      FROM generate_series(1, ${count}) AS i`);
    await cloud().test('POST', '/stamp', { enabled: true });
  }
  const projectPages = async () => (await rowCalls('GET', 'projects')).map((c) => c.rows);
  const cursorOf = (d: Device, type: string) =>
    d.sql<{ last_pulled_at: string | null; last_pulled_id: string | null }>(`SELECT last_pulled_at, last_pulled_id FROM sync_state WHERE entity_type = '${type}'`)[0];

  it('reads 450 projects, 250 of them sharing one stamp, in pages of 200, 200 and 50 and applies them in one batch', async () => {
    const d = await open();
    await cloudProjects(d, 450, 250);
    const summary = await d.pull.runCloudPull('test');
    expect(await projectPages()).toEqual([200, 200, 50]);
    const batch = summary!.batches.find((b) => b.entity_type === 'project')!;
    expect(batch.applied_count).toBe(450);
    const [last] = await cloud().sql("SELECT id, to_json(updated_at)#>>'{}' FROM projects ORDER BY updated_at DESC, id DESC LIMIT 1");
    expect(batch.cursor_id).toBe(last[0]);
    expect(cursorOf(d, 'project')).toEqual({ last_pulled_at: last[1], last_pulled_id: last[0] });
    expect(d.sql("SELECT count(*) AS n FROM projects WHERE id LIKE 'cp-%'")).toEqual([{ n: 450 }]);

    // The next pull starts after the stored cursor and finds nothing new.
    await cloud().test('DELETE', '/requests');
    const again = await d.pull.runCloudPull('test');
    expect(await projectPages()).toEqual([0]);
    expect(again!.batches.map((b) => b.entity_type)).not.toContain('project');
  });

  it('asks once more after a full page: exactly 200 rows give a second, empty page', async () => {
    const d = await open();
    await cloudProjects(d, 200);
    const summary = await d.pull.runCloudPull('test');
    expect(await projectPages()).toEqual([200, 0]);
    expect(summary!.batches.find((b) => b.entity_type === 'project')!.applied_count).toBe(200);
  });

  it('fails a run whose stored cursor holds a space at that table, after pulling the tables before it', async () => {
    const d = await open();
    await cloudProjects(d, 3);
    d.sql("UPDATE sync_state SET last_pulled_at = '2026-10-02 09:00:00' WHERE entity_type = 'focus_template'");
    expect(await d.pull.startCloudPull('test')).toBeNull();
    expect(d.logs).toContainEqual({ level: 'warn', message: '[SYNC_PULL] Pull failed:', data: 'Unsafe updated_at cursor value for cloud cursor filter.' });
    expect(d.sql("SELECT count(*) AS n FROM projects WHERE id LIKE 'cp-%'")).toEqual([{ n: 3 }]);
  });
});
