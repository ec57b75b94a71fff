// Random interleavings of edits, uploads, pulls, lost answers and killed apps
// on two devices of one account, through the interface's own engines against
// the local cloud service: once both devices have caught up, they and the
// cloud hold the same rows, and every edit the cloud acknowledged is still
// there or was replaced by a later edit.
import fc from 'fast-check';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { existsSync } from 'node:fs';
import type { SyncCloud } from '../../src/sync/cloudRows';
import { hostPath, startDevice, syncedState, type Device } from './devices';
import { startCloudService, type CloudService } from './service';

const runs = existsSync(hostPath());
if (!runs) console.warn(`vantory-host not built at ${hostPath()}; the convergence property is skipped`);

const EMAIL = 'ines@example.com';
const ENTRIES = 2;

type Name = 'A' | 'B';
type Action =
  | { kind: 'edit'; device: Name; entry: number }
  | { kind: 'push' | 'pull' | 'lostAnswer' | 'killAfterUpload' | 'kill'; device: Name };

/** What the next upload of a device does once the cloud stored its rows. */
const upsertFate: Record<Name, 'answer' | 'lose' | 'kill'> = { A: 'answer', B: 'answer' };
const devices = {} as Record<Name, Device>;
let cloud: CloudService;

function fated(name: Name) {
  return (live: SyncCloud): SyncCloud => ({
    ...live,
    async upsert(table, rows, onConflict) {
      const answer = await live.upsert(table, rows, onConflict);
      if (answer !== null || table !== 'time_entries' || upsertFate[name] === 'answer') return answer;
      if (upsertFate[name] === 'kill') await devices[name].kill();
      upsertFate[name] = 'answer';
      return { code: null, message: 'TypeError: fetch failed' };
    },
  });
}

// A service of its own, not the file service: the account and its two signed-in devices are made
// once here for every interleaving the property tries (each makes fresh entries), and the file
// service's reset before the test would take the account from under the devices.
beforeAll(async () => {
  if (!runs) return;
  cloud = await startCloudService();
  await cloud.createUser({ email: EMAIL, password: 'password123' });
  devices.A = await startDevice(cloud, 'A', EMAIL, { wrapCloud: fated('A') });
  devices.B = await startDevice(cloud, 'B', EMAIL, { wrapCloud: fated('B') });
}, 120_000);
afterAll(async () => {
  await devices.A?.close();
  await devices.B?.close();
  await cloud?.stop();
});

const open = (d: Device, id: string) =>
  d.sql<{ n: number }>(`SELECT count(*) AS n FROM sync_outbox WHERE entity_id = '${id}' AND status IN ('pending', 'syncing', 'failed')`)[0].n;
/** Lets the events a failed or killed run left behind be claimed again, as if minutes had passed. */
const backOffOver = (d: Device) =>
  d.sql(`UPDATE sync_outbox SET last_attempt_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-6 minutes') WHERE status IN ('failed', 'syncing')`);
const duration = (d: Device, id: string) => d.sql<{ duration: number }>(`SELECT duration FROM time_entries WHERE id = '${id}'`)[0]?.duration;

const device = fc.constantFrom<Name>('A', 'B');
const actionArb: fc.Arbitrary<Action> = fc.oneof(
  { weight: 3, arbitrary: fc.record({ kind: fc.constant('edit' as const), device, entry: fc.nat(ENTRIES - 1) }) },
  { weight: 3, arbitrary: fc.record({ kind: fc.constant('push' as const), device }) },
  { weight: 2, arbitrary: fc.record({ kind: fc.constant('pull' as const), device }) },
  { weight: 1, arbitrary: fc.record({ kind: fc.constantFrom('lostAnswer' as const, 'killAfterUpload' as const, 'kill' as const), device }) },
);

/** Interleavings that once lost an edit, run before the random ones. */
const KNOWN: Action[][] = [
  // A's upload is stored but its answer lost; B pulls and edits; A's retry comes last.
  [
    { kind: 'edit', device: 'A', entry: 0 },
    { kind: 'lostAnswer', device: 'A' },
    { kind: 'pull', device: 'B' },
    { kind: 'edit', device: 'B', entry: 0 },
    { kind: 'push', device: 'B' },
    { kind: 'push', device: 'A' },
  ],
  // Both edit; the later edit is uploaded first, the earlier one last.
  [
    { kind: 'edit', device: 'A', entry: 1 },
    { kind: 'edit', device: 'B', entry: 1 },
    { kind: 'push', device: 'B' },
    { kind: 'push', device: 'A' },
  ],
  // A is killed once its upload reached the cloud; B's later edit must survive A's restart and retry.
  [
    { kind: 'edit', device: 'A', entry: 0 },
    { kind: 'killAfterUpload', device: 'A' },
    { kind: 'edit', device: 'B', entry: 0 },
    { kind: 'push', device: 'B' },
    { kind: 'push', device: 'A' },
    { kind: 'pull', device: 'A' },
  ],
];

/** One interleaving from fresh entries, then both devices catching up and the checks. */
async function interleaving(actions: Action[]): Promise<void> {
  const { A: a, B: b } = devices;
  const project = await a.call<{ id: string }>('create_project_local', { name: `Run ${Date.now()}` });
  const ids: string[] = [];
  for (let i = 0; i < ENTRIES; i += 1) {
    const entry = await a.call<{ id: string }>('create_time_entry_local', { projectId: project.id, startTime: `2026-12-0${i + 1}T09:00:00.000Z` });
    await a.call('checkpoint_tracking_local', { id: entry.id, duration: 60, productiveTime: 60, endTime: `2026-12-0${i + 1}T09:01:00.000Z`, isActive: false });
    ids.push(entry.id);
  }
  await a.push.run('setup', { force: true });
  await a.pull.runCloudPull('setup');
  await b.pull.runCloudPull('setup');
  expect(ids.map((id) => duration(b, id))).toEqual(ids.map(() => 60));

  // Every edit writes a value of its own; its place in `edits` is its age.
  const edits: { device: Name; id: string; value: number; acked: boolean }[] = [];
  for (const step of actions) {
    const d = devices[step.device];
    switch (step.kind) {
      case 'edit': {
        await new Promise((r) => setTimeout(r, 2)); // edits a clock tick apart
        const value = 1000 + edits.length;
        await d.call('update_time_entry_local', { id: ids[step.entry], duration: value, productiveTime: value });
        edits.push({ device: step.device, id: ids[step.entry], value, acked: false });
        break;
      }
      case 'push':
      case 'lostAnswer':
      case 'killAfterUpload': {
        backOffOver(d);
        upsertFate[step.device] = step.kind === 'push' ? 'answer' : step.kind === 'lostAnswer' ? 'lose' : 'kill';
        const run = await d.push.run('test', { force: true });
        upsertFate[step.device] = 'answer';
        if (step.kind === 'killAfterUpload') await d.restart();
        // Acknowledged: the run succeeded and nothing of the entry is left to upload.
        if (run.passes.length > 0 && run.passes.every((p) => p.failure === null)) {
          for (const e of edits) if (e.device === step.device && open(d, e.id) === 0) e.acked = true;
        }
        break;
      }
      case 'pull':
        await d.pull.runCloudPull('test');
        break;
      case 'kill':
        await d.restart();
        break;
    }
  }

  // Both catch up: uploads and pulls until nothing is left to send.
  for (let i = 0; i < 3; i += 1) {
    for (const d of [a, b]) {
      backOffOver(d);
      await d.push.run('settle', { force: true });
      await d.pull.runCloudPull('settle');
    }
  }
  for (const d of [a, b]) expect(ids.map((id) => open(d, id)), `${d.name}'s outbox`).toEqual(ids.map(() => 0));

  const inCloud = new Map((await cloud.sql(`SELECT id, duration FROM time_entries WHERE id IN ('${ids.join("','")}')`)).map(([id, v]) => [id, Number(v)]));
  for (const id of ids) {
    const final = inCloud.get(id);
    expect([duration(a, id), duration(b, id)], `entry ${id}`).toEqual([final, final]);
    const ofEntry = edits.filter((e) => e.id === id);
    const lastAcked = ofEntry.map((e) => e.acked).lastIndexOf(true);
    if (lastAcked >= 0) {
      // The final value is that acknowledged edit or one made after it.
      const kept = ofEntry.slice(lastAcked).map((e) => e.value);
      expect(kept, `entry ${id}: final ${final} after ${JSON.stringify(ofEntry)}`).toContain(final);
    }
  }
  expect(await syncedState(b)).toEqual(await syncedState(a));
}

describe.skipIf(!runs)('two devices under random interleavings', () => {
  it('end equal with the cloud, every acknowledged edit kept or replaced by a later one', async () => {
    await fc.assert(fc.asyncProperty(fc.array(actionArb, { minLength: 4, maxLength: 12 }), interleaving), {
      numRuns: 10,
      examples: KNOWN.map((actions) => [actions] as [Action[]]),
      // A failure is reported as found: shrinking through live devices would run unbounded.
      endOnFailure: true,
    });
  }, 600_000);
});
