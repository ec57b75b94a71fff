// Two devices of one account converge through the sync engines and the local
// cloud service: created on A seen on B, renamed on B seen on A, deleted on A
// gone on B (with B's tombstone synced), an app category both devices made
// under their own ids ending with one id, a row that reaches the cloud after
// the other device's cursor passed its local time, and equal snapshots after
// a round.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import type { Row } from '../../src/sync/syncTypes';
import { cloudAccount, finishedEntry, startDevice, syncedState, type Device } from './devices';

let a: Device;
let b: Device;
const EMAIL = 'dana@example.com';
const { runs, cloud } = cloudAccount('the two-device sync tests', EMAIL);

beforeEach(async () => {
  if (!runs) return;
  a = await startDevice(cloud(), 'A', EMAIL);
  b = await startDevice(cloud(), 'B', EMAIL);
});
afterEach(async () => {
  await a?.close();
  await b?.close();
});

/** A push then a pull on one device, each forced. */
async function round(device: Device) {
  const push = await device.push.run('test', { force: true });
  expect(push.passes.every((p) => p.failure === null)).toBe(true);
  const pulled = await device.pull.runCloudPull('test');
  expect(pulled).not.toBeNull();
  return { push, pulled: pulled! };
}

/** A finished entry of the project, `minutes` long, from `start`. */

const projectNames = async (device: Device) =>
  (await device.call<{ id: string; name: string }[]>('get_projects_local')).filter((p) => p.name !== 'Personal Projects').map((p) => p.name).sort();

describe.skipIf(!runs)('two devices of one account', () => {
  it('created on A is seen on B, renamed on B is seen on A, deleted on A is gone on B with its tombstone synced', async () => {
    const project = await a.call<{ id: string }>('create_project_local', { name: 'Orchard', color: '#3B82F6' });
    const entryId = await finishedEntry(a, project.id, '2026-12-14T09:00:00.000Z', 30);
    const pushed = await a.push.run('test', { force: true });
    expect(pushed.passes).toEqual([expect.objectContaining({ failure: null, parked: 0 })]);
    expect(a.sql(`SELECT status FROM sync_outbox WHERE entity_id IN ('${project.id}', '${entryId}')`)).toEqual([{ status: 'synced' }, { status: 'synced' }]);
    expect(await cloud().sql(`SELECT name, deleted FROM projects WHERE id = '${project.id}'`)).toEqual([['Orchard', 'f']]);
    expect(await cloud().sql(`SELECT project_id, duration FROM time_entries WHERE id = '${entryId}'`)).toEqual([[project.id, '1800']]);
    // Pulling its own rows back replaces them with the cloud's copy and leaves nothing to upload.
    await a.pull.runCloudPull('test');
    expect(a.sql(`SELECT count(*) AS n FROM sync_outbox WHERE status <> 'synced'`)).toEqual([{ n: 0 }]);

    await round(b);
    expect(await projectNames(b)).toContain('Orchard');
    expect(b.sql(`SELECT project_id, duration, status FROM time_entries WHERE id = '${entryId}'`)).toEqual([{ project_id: project.id, duration: 1800, status: 'FINALIZED' }]);
    // What B pulled is not sent back up.
    expect(b.sql(`SELECT count(*) AS n FROM sync_outbox WHERE entity_id IN ('${project.id}', '${entryId}') AND status <> 'synced'`)).toEqual([{ n: 0 }]);

    await b.call('update_project_local', { id: project.id, name: 'Orchard Lane' });
    await round(b);
    await round(a);
    expect(await projectNames(a)).toContain('Orchard Lane');
    expect(await projectNames(a)).not.toContain('Orchard');

    await a.call('delete_project_local', { id: project.id });
    await round(a);
    expect(a.sql(`SELECT synced FROM sync_tombstones WHERE entity_id = '${project.id}'`)).toEqual([{ synced: 1 }]);
    expect(await cloud().sql(`SELECT deleted FROM projects WHERE id = '${project.id}'`)).toEqual([['t']]);
    await round(b);
    expect(await projectNames(b)).not.toContain('Orchard Lane');
    expect(b.sql(`SELECT synced FROM sync_tombstones WHERE entity_id = '${project.id}'`)).toEqual([{ synced: 1 }]);
    expect(b.sql(`SELECT count(*) AS n FROM sync_outbox WHERE entity_id = '${project.id}' AND status <> 'synced'`)).toEqual([{ n: 0 }]);
  });

  it('an entry pulled on B reads with the seconds A tracked, and edited on B it goes back with them', async () => {
    const entry = await a.call<{ id: string }>('create_time_entry_local', { startTime: '2026-12-14T09:00:00.000Z' });
    await a.call('checkpoint_tracking_local', { id: entry.id, duration: 150, productiveTime: 109, idleTime: 41, endTime: '2026-12-14T09:02:30.000Z', isActive: false });
    const seconds = `SELECT duration, total_seconds, productive_seconds, idle_seconds FROM time_entries WHERE id = '${entry.id}'`;
    expect(a.sql(seconds)).toEqual([{ duration: 150, total_seconds: 150, productive_seconds: 109, idle_seconds: 41 }]);
    await round(a);
    await round(b);
    expect(b.sql(seconds)).toEqual(a.sql(seconds));
    const [record] = (await b.call<Row[]>('get_time_entries_range_local', { startDate: '2026-12-14', endDate: '2026-12-14' })).filter((e) => e.id === entry.id);
    expect(record).toEqual(expect.objectContaining({ total_seconds: 150, productive_seconds: 109, idle_seconds: 41 }));

    b.sql(`UPDATE time_entries SET note = 'Glazed', updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE id = '${entry.id}'`);
    await round(b);
    expect(await cloud().sql(`SELECT note, duration, productive_time, idle_time FROM time_entries WHERE id = '${entry.id}'`)).toEqual([['Glazed', '150', '109', '41']]);
    await round(a);
    expect(a.sql(`SELECT note, duration, total_seconds, productive_seconds, idle_seconds FROM time_entries WHERE id = '${entry.id}'`)).toEqual([
      { note: 'Glazed', duration: 150, total_seconds: 150, productive_seconds: 109, idle_seconds: 41 },
    ]);
  });

  it('an app category made on both devices under their own ids ends with one id on both', async () => {
    await a.call('upsert_app_category_local', { appName: 'Code', category: 'development' });
    await b.call('upsert_app_category_local', { appName: 'Code', category: 'work' });
    const idOf = (d: Device) => d.sql<{ id: string; category: string }>("SELECT id, category FROM app_category_map WHERE app_name = 'Code'");
    const [onA] = idOf(a);
    const [onB] = idOf(b);
    expect(onA.id).not.toBe(onB.id);

    await round(a);
    await round(b); // B's upsert meets A's cloud row on (user_id, app_name) and takes it over
    await round(a);
    await round(b);
    const cloudRows = await cloud().sql("SELECT id, category FROM app_category_map WHERE app_name = 'Code'");
    expect(cloudRows).toHaveLength(1);
    expect(idOf(a)).toEqual([{ id: cloudRows[0][0], category: cloudRows[0][1] }]);
    expect(idOf(b)).toEqual([{ id: cloudRows[0][0], category: cloudRows[0][1] }]);
  });

  it('after a sync round both devices hold the same rows', async () => {
    const p1 = await a.call<{ id: string }>('create_project_local', { name: 'North', rate: 40, billingMethod: 'hourly' });
    const p2 = await b.call<{ id: string }>('create_project_local', { name: 'South' });
    await finishedEntry(a, p1.id, '2026-12-10T08:00:00.000Z', 45);
    await finishedEntry(b, p2.id, '2026-12-11T13:30:00.000Z', 20);
    await a.call('upsert_app_category_local', { appName: 'Figma', category: 'design' });
    await round(a);
    await round(b);
    await round(a);
    const [onA, onB] = [await syncedState(a), await syncedState(b)];
    expect(onB).toEqual(onA);
    expect(onA.time_entry).toHaveLength(2);
    expect(onA.project.map((p) => p.name)).toEqual(expect.arrayContaining(['North', 'South']));
    expect(onA.app_category).toHaveLength(1);
  });
});

describe.skipIf(!runs)('a row that reaches the cloud late', () => {
  /**
   * A makes an entry first but uploads it only after B has uploaded a later
   * row and pulled past it (A was offline). Answers whether B ever sees A's entry.
   */
  async function lateRowReachesB(): Promise<boolean> {
    const project = await a.call<{ id: string }>('create_project_local', { name: 'Offline laptop' });
    const late = await finishedEntry(a, project.id, '2026-12-12T07:00:00.000Z', 25);
    await new Promise((r) => setTimeout(r, 20));
    const other = await b.call<{ id: string }>('create_project_local', { name: 'Desktop' });
    await finishedEntry(b, other.id, '2026-12-12T10:00:00.000Z', 15);
    await round(b); // B's cursors now stand at its own rows
    await round(a); // A comes online: its older rows arrive now
    await round(b);
    return b.sql(`SELECT id FROM time_entries WHERE id = '${late}'`).length === 1;
  }

  it('is pulled by the other device because the cloud stamps updated_at when it writes', async () => {
    expect(await lateRowReachesB()).toBe(true);
  });

  it('is never pulled there when rows keep the device stamp (the stamp switched off)', async () => {
    await cloud().test('POST', '/stamp', { enabled: false });
    try {
      expect(await lateRowReachesB()).toBe(false);
    } finally {
      await cloud().test('POST', '/stamp', { enabled: true });
    }
  });
});
