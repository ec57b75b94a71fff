// Two devices of one account in the orderings that used to lose an edit, each
// read back row by row in the cloud and on both devices: a pull that reads the
// entries after another device uploaded a project it read before; an upload
// whose answer was lost, retried after the other device stored a newer edit;
// rows both devices edited, the earlier edit uploaded last; what a pull stores
// announced to the open windows; the pull's keyset read through an index.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import type { PageQuery, SyncCloud } from '../../src/sync/cloudRows';
import { CLOUD_PULL_TABLES } from '../../src/sync/syncPull';
import { cloudAccount, finishedEntry, startDevice, syncedState, type Device } from './devices';

let a: Device;
let b: Device;
const EMAIL = 'noor@example.com';
const { runs, cloud } = cloudAccount('the sync ordering tests', EMAIL);

/** What the tests do to one device's cloud: run something before a page read, lose an upsert's answer. */
interface Hooks {
  beforePage?: (query: PageQuery) => Promise<void>;
  loseAnswerOf?: string;
}
const hooks: Record<string, Hooks> = {};

function hooked(name: string) {
  return (live: SyncCloud): SyncCloud => ({
    ...live,
    async readPage(query) {
      const before = hooks[name]?.beforePage;
      if (before) {
        hooks[name].beforePage = undefined;
        await before(query);
      }
      return live.readPage(query);
    },
    async upsert(table, rows, onConflict) {
      const answer = await live.upsert(table, rows, onConflict);
      if (answer === null && hooks[name]?.loseAnswerOf === table) {
        hooks[name].loseAnswerOf = undefined;
        return { code: null, message: 'TypeError: fetch failed' };
      }
      return answer;
    },
  });
}

beforeEach(async () => {
  if (!runs) return;
  hooks.A = {};
  hooks.B = {};
  a = await startDevice(cloud(), 'A', EMAIL, { wrapCloud: hooked('A') });
  b = await startDevice(cloud(), 'B', EMAIL, { wrapCloud: hooked('B') });
  // Both profiles up and back, so each case starts with empty outboxes.
  for (const d of [a, b, a]) await round(d);
});
afterEach(async () => {
  await a?.close();
  await b?.close();
});

async function push(device: Device) {
  return device.push.run('test', { force: true });
}
async function pull(device: Device) {
  const pulled = await device.pull.runCloudPull('test');
  expect(pulled).not.toBeNull();
  return pulled!;
}
async function round(device: Device) {
  const pushed = await push(device);
  expect(pushed.passes.every((p) => p.failure === null)).toBe(true);
  return pull(device);
}

/** A finished entry of the project, `minutes` long. */

const setDuration = (device: Device, id: string, seconds: number) =>
  device.call('update_time_entry_local', { id, duration: seconds, productiveTime: seconds });

/** One entry as the cloud and each device hold it: [project, duration]. */
async function entryEverywhere(id: string) {
  const [[project, duration] = []] = await cloud().sql(`SELECT project_id, duration FROM time_entries WHERE id = '${id}'`);
  const local = (d: Device) => d.sql<{ project_id: string | null; duration: number }>(`SELECT project_id, duration FROM time_entries WHERE id = '${id}'`)[0];
  return { cloud: { project_id: project ?? null, duration: Number(duration) }, a: local(a), b: local(b) };
}

/** Releases the back-off of the events that a failed run left waiting, as if minutes had passed. */
const backOffOver = (d: Device) => d.sql(`UPDATE sync_outbox SET last_attempt_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-6 minutes') WHERE status IN ('failed', 'syncing')`);

describe.skipIf(!runs)('orderings between two devices', () => {
  it('an entry pulled before its project keeps the project: whole after the next pull, and an edit of it uploads the link', async () => {
    // B's pull reads projects; only then does A upload a new project and an entry in it.
    const project = await a.call<{ id: string }>('create_project_local', { name: 'Late arrival' });
    const entryId = await finishedEntry(a, project.id, '2026-12-14T09:00:00.000Z', 10);
    let pushedBetween = false;
    hooks.B.beforePage = async function between(query: PageQuery) {
      if (query.table !== 'time_entries') {
        hooks.B.beforePage = between; // not yet: wait for the entries' read
        return;
      }
      expect((await push(a)).passes[0].failure).toBeNull();
      pushedBetween = true;
    };
    await pull(b);
    expect(pushedBetween).toBe(true);
    expect(await cloud().sql(`SELECT project_id FROM time_entries WHERE id = '${entryId}'`)).toEqual([[project.id]]);
    // B never stores the entry without its project.
    expect(b.sql(`SELECT project_id FROM time_entries WHERE id = '${entryId}' AND project_id IS NULL`)).toEqual([]);

    await pull(b);
    expect(await entryEverywhere(entryId)).toEqual({
      cloud: { project_id: project.id, duration: 600 },
      a: { project_id: project.id, duration: 600 },
      b: { project_id: project.id, duration: 600 },
    });
    expect(b.sql(`SELECT duration FROM project_entries WHERE project_id = '${project.id}'`)).toEqual([{ duration: 600 }]);

    // B edits the entry; its upload carries the project, and A keeps it too.
    await setDuration(b, entryId, 720);
    await round(b);
    await round(a);
    expect(await entryEverywhere(entryId)).toEqual({
      cloud: { project_id: project.id, duration: 720 },
      a: { project_id: project.id, duration: 720 },
      b: { project_id: project.id, duration: 720 },
    });
    expect(await syncedState(b)).toEqual(await syncedState(a));
  });

  it("an upload whose answer was lost, retried after the other device stored a newer edit, does not replace it; the retrying device pulls the newer one", async () => {
    const project = await a.call<{ id: string }>('create_project_local', { name: 'Retry' });
    await round(a);
    const entryId = await finishedEntry(a, project.id, '2026-12-14T10:00:00.000Z', 10);
    hooks.A.loseAnswerOf = 'time_entries';
    const lost = await push(a);
    expect(lost.passes[0].failure).toMatch(/fetch failed/);
    expect(await cloud().sql(`SELECT duration FROM time_entries WHERE id = '${entryId}'`)).toEqual([['600']]);

    await pull(b);
    await setDuration(b, entryId, 900);
    await round(b);
    expect(await cloud().sql(`SELECT duration FROM time_entries WHERE id = '${entryId}'`)).toEqual([['900']]);

    // Minutes later A retries the 600 it still holds; the cloud keeps B's newer 900.
    backOffOver(a);
    const retry = await push(a);
    expect(retry.passes[0].failure).toBeNull();
    expect(await cloud().sql(`SELECT duration FROM time_entries WHERE id = '${entryId}'`)).toEqual([['900']]);
    await pull(a);
    await pull(b);
    expect(await entryEverywhere(entryId)).toEqual({
      cloud: { project_id: project.id, duration: 900 },
      a: { project_id: project.id, duration: 900 },
      b: { project_id: project.id, duration: 900 },
    });
    for (const d of [a, b]) expect(d.sql(`SELECT count(*) AS n FROM sync_outbox WHERE status <> 'synced'`)).toEqual([{ n: 0 }]);
  });

  it('ten rows both devices edited end with the later edit, though the earlier one is uploaded last', async () => {
    const project = await a.call<{ id: string }>('create_project_local', { name: 'Both' });
    const ids: string[] = [];
    for (let i = 0; i < 10; i += 1) ids.push(await finishedEntry(a, project.id, `2026-12-1${i}T08:00:00.000Z`, 5));
    await round(a);
    await pull(b);
    for (const id of ids) await setDuration(a, id, 1111); // A edits first, offline
    await new Promise((r) => setTimeout(r, 5));
    for (const id of ids) await setDuration(b, id, 2222); // then B, who uploads at once
    await round(b);
    await round(a); // A's earlier edits arrive last
    await pull(b);
    for (const id of ids) {
      expect(await entryEverywhere(id)).toEqual({
        cloud: { project_id: project.id, duration: 2222 },
        a: { project_id: project.id, duration: 2222 },
        b: { project_id: project.id, duration: 2222 },
      });
    }
  });

  it('an upload retried after the other device deleted the row does not bring it back', async () => {
    const project = await a.call<{ id: string }>('create_project_local', { name: 'Gone for good' });
    hooks.A.loseAnswerOf = 'projects';
    expect((await push(a)).passes[0].failure).toMatch(/fetch failed/);
    await pull(b);
    expect(b.sql(`SELECT name FROM projects WHERE id = '${project.id}'`)).toEqual([{ name: 'Gone for good' }]);
    await b.call('delete_project_local', { id: project.id });
    await round(b);
    expect(await cloud().sql(`SELECT deleted FROM projects WHERE id = '${project.id}'`)).toEqual([['t']]);

    // A's retry sends the row as it was before the deletion: the cloud keeps it deleted.
    backOffOver(a);
    expect((await push(a)).passes[0].failure).toBeNull();
    expect(await cloud().sql(`SELECT name, deleted FROM projects WHERE id = '${project.id}'`)).toEqual([['Gone for good', 't']]);
    await pull(a);
    await pull(b);
    for (const d of [a, b]) expect(d.sql(`SELECT id FROM projects WHERE id = '${project.id}'`)).toEqual([]);
  });

  it('a pull announces what it stored, table by table: a new project and a rename reach the windows as "projects"', async () => {
    const project = await a.call<{ id: string }>('create_project_local', { name: 'Seen everywhere' });
    await round(a);
    b.announced.length = 0;
    await pull(b);
    expect(b.announced).toContain('projects');
    expect(b.sql(`SELECT name FROM projects WHERE id = '${project.id}'`)).toEqual([{ name: 'Seen everywhere' }]);

    await b.call('update_project_local', { id: project.id, name: 'Seen and renamed' });
    await round(b);
    a.announced.length = 0;
    await pull(a);
    expect(a.announced).toEqual(['projects']);
    expect(a.sql(`SELECT name FROM projects WHERE id = '${project.id}'`)).toEqual([{ name: 'Seen and renamed' }]);

    // A pull that stores nothing announces nothing.
    a.announced.length = 0;
    await pull(a);
    expect(a.announced).toEqual([]);
  });
});

/** The columns each synced table needs beyond id, user_id and updated_at, with their values for row g. */
const REQUIRED: Record<string, [string, string]> = {
  onboarding_responses: ['question_key', "'q' || g"],
  clients: ['name', "'c' || g"],
  projects: ['name', "'p' || g"],
  focus_templates: ['name, template_type', "'f' || g, 'pomodoro'"],
  autostart_rules: ['app_name', "'a' || g"],
  time_entries: ['start_time', "'2026-01-01T00:00:00Z'"],
  activity_entries: ['time_entry_id', "'e' || g"],
  app_icons: ['app_name', "'a' || g"],
  app_entries: ['time_entry_id, app_name, start_time', "'e' || g, 'a', '2026-01-01T00:00:00Z'"],
  app_category_map: ['app_name', "'a' || g"],
};

describe.skipIf(!runs)("the pull's keyset in the cloud", () => {
  it('reads a page of every synced table through the (user_id, updated_at, id) index', async () => {
    const paged = CLOUD_PULL_TABLES.filter((t) => !t.singleton);
    expect(paged.map((t) => t.table).sort()).toEqual(Object.keys(REQUIRED).sort());
    for (const { table } of paged) {
      // 40 accounts of 500 rows each; the plan is read as the signed-in account under row-level security.
      const [columns, values] = REQUIRED[table];
      await cloud().sql(`
        SET vantory.stamp_updated_at = 'off';
        INSERT INTO public.${table} (id, user_id, updated_at, ${columns})
        SELECT 'r' || g, 'u' || (g % 40), timestamptz '2026-01-01' + g * interval '1 second', ${values}
        FROM generate_series(1, 20000) g;
        ANALYZE public.${table};`);
      // The pull's two reads: the first page, and the usual one after a cursor near the account's newest rows.
      const cursor = '2026-01-01T05:30:07+00:00';
      const reads = [
        '',
        `AND (_t.updated_at > '${cursor}' OR (_t.updated_at = '${cursor}' AND _t.id > 'r19807'))`,
      ];
      for (const after of reads) {
        const plan = await cloud().sql(`
          BEGIN;
          SET LOCAL ROLE authenticated;
          SELECT set_config('request.jwt.claims', '{"sub":"u7"}', true);
          EXPLAIN SELECT * FROM public.${table} AS _t WHERE _t.user_id = 'u7' ${after}
            ORDER BY _t.updated_at ASC, _t.id ASC LIMIT 200;
          COMMIT;`);
        const text = plan.map((r) => r.join(' ')).join('\n');
        // An index range of the account's rows, never a scan of every account's; after a cursor,
        // one that starts at the cursor's time, which only the pull's index holds.
        expect(text, `${table} ${after}`).not.toMatch(/Seq Scan/);
        expect(text, `${table} ${after}`).toMatch(/Index Cond: \(+user_id = 'u7'::text\)/);
        const fromCursor = String.raw`(Index Scan using|Bitmap Index Scan on) ${table}_pull[^\n]*\n\s*Index Cond: \(\(user_id = 'u7'::text\) AND \(updated_at`;
        if (after) expect(text, `${table} ${after}`).toMatch(new RegExp(fromCursor));
      }
    }
  });
});
