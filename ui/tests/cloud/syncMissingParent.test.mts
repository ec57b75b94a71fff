// Two devices of one account when a parent never reaches the cloud: device A's project is refused by
// the cloud for good (a CHECK it fails on every try), while its entry in that project and the rest
// of A's work are stored. Device B holds the entry back for a bounded number of pulls (the project
// may still come), then stores it without a project and lets its cursor move on; every other row of
// those pulls is there from the first one. Once the project does come, B's entry takes it.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { cloudAccount, finishedEntry, startDevice, type Device } from './devices';

// As many pulls as an upload has tries (src/commands/sync/pull_waits.h).
const PULLS_BEFORE_SETTLING = 10;

let a: Device;
let b: Device;
const EMAIL = 'mira@example.com';
const { runs, cloud } = cloudAccount('the missing-parent tests', EMAIL);

beforeEach(async () => {
  if (!runs) return;
  a = await startDevice(cloud(), 'A', EMAIL);
  b = await startDevice(cloud(), 'B', EMAIL);
  for (const d of [a, b, a]) {
    await d.push.run('setup', { force: true });
    await d.pull.runCloudPull('setup');
  }
});
afterEach(async () => {
  await a?.close();
  await b?.close();
  if (runs) await cloud().test('POST', '/check', { table: 'projects', enabled: false }).catch(() => undefined);
});

const entryOn = (d: Device, id: string) =>
  d.sql<{ project_id: string | null; duration: number }>(`SELECT project_id, duration FROM time_entries WHERE id = '${id}'`)[0] ?? null;
const cursorOf = (d: Device, type: string) =>
  d.sql<{ last_pulled_id: string | null }>(`SELECT last_pulled_id FROM sync_state WHERE entity_type = '${type}'`)[0]?.last_pulled_id ?? null;
const backOffOver = (d: Device) =>
  d.sql(`UPDATE sync_outbox SET last_attempt_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-6 minutes') WHERE status IN ('failed', 'syncing')`);

describe.skipIf(!runs)('a pulled row whose parent never arrives', () => {
  it('shows on the second device without its project within the bounded pulls, and nothing else of those pulls is lost', async () => {
    const refused = await a.call<{ id: string }>('create_project_local', { name: 'Refused for good' });
    const kept = await a.call<{ id: string }>('create_project_local', { name: 'Kept' });
    const orphan = await finishedEntry(a, refused.id, '2026-12-15T09:00:00.000Z', 25);
    const before = await finishedEntry(a, kept.id, '2026-12-15T08:00:00.000Z', 10);
    await cloud().test('POST', '/check', { table: 'projects', column: 'name', value: 'Refused for good', enabled: true });

    await a.push.run('test', { force: true });
    expect(await cloud().sql(`SELECT id FROM projects WHERE id = '${refused.id}'`)).toEqual([]);
    expect(await cloud().sql(`SELECT project_id FROM time_entries WHERE id = '${orphan}'`)).toEqual([[refused.id]]);
    // A entry after the orphan in the pull's order (a later write) is stored too.
    const after = await finishedEntry(a, kept.id, '2026-12-15T10:00:00.000Z', 5);
    await a.push.run('test', { force: true });
    expect(a.sql(`SELECT status FROM sync_outbox WHERE entity_id = '${refused.id}' ORDER BY created_at DESC LIMIT 1`)).toEqual([{ status: 'failed' }]);

    let shownAt = 0;
    for (let pull = 1; pull <= PULLS_BEFORE_SETTLING; pull += 1) {
      const summary = await b.pull.runCloudPull('test');
      expect(summary).not.toBeNull();
      // Every other row of the pull is there from the first pull on.
      expect(entryOn(b, before)).toEqual({ project_id: kept.id, duration: 600 });
      expect(entryOn(b, after)).toEqual({ project_id: kept.id, duration: 300 });
      expect(b.sql(`SELECT name FROM projects WHERE id = '${kept.id}'`)).toEqual([{ name: 'Kept' }]);
      if (entryOn(b, orphan)) {
        shownAt = pull;
        break;
      }
      // Held back: the cursor stays before it.
      expect(cursorOf(b, 'time_entry')).not.toBe(after);
    }
    expect(shownAt).toBe(PULLS_BEFORE_SETTLING);
    expect(entryOn(b, orphan)).toEqual({ project_id: null, duration: 1500 });
    expect(cursorOf(b, 'time_entry')).toBe(after);
    // Stored as pulled: nothing of it goes back up, and a later pull reads nothing again.
    expect(b.sql(`SELECT count(*) AS n FROM sync_outbox WHERE entity_id = '${orphan}' AND status <> 'synced'`)).toEqual([{ n: 0 }]);
    const quiet = await b.pull.runCloudPull('test');
    expect(quiet!.batches.find((x) => x.entity_type === 'time_entry')).toBeUndefined();
    expect(await cloud().sql(`SELECT project_id FROM time_entries WHERE id = '${orphan}'`)).toEqual([[refused.id]]);

    // The project comes after all (the refusal lifted, A's retry): B's entry takes it on the next pull.
    await cloud().test('POST', '/check', { table: 'projects', enabled: false });
    backOffOver(a);
    await a.push.run('test', { force: true });
    expect(await cloud().sql(`SELECT name FROM projects WHERE id = '${refused.id}'`)).toEqual([['Refused for good']]);
    await b.pull.runCloudPull('test');
    expect(entryOn(b, orphan)).toEqual({ project_id: refused.id, duration: 1500 });
    expect(b.sql(`SELECT duration FROM project_entries WHERE project_id = '${refused.id}'`)).toEqual([{ duration: 1500 }]);
    expect(b.sql(`SELECT count(*) AS n FROM sync_outbox WHERE entity_id = '${orphan}' AND status <> 'synced'`)).toEqual([{ n: 0 }]);
  });
});
