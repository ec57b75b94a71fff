// Figures for the sync engines against the local cloud service on a fresh
// PostgreSQL and vantory-host (release builds by default): one push run of
// 200 events on a device holding a year of data (7,300 entries, 547,500
// usage segments), with the snapshot reply's bytes and the JS heap; a
// backlog of 50,000 events drained; one pull of 10,000 rows.
// Run: npm run bench:sync (prints figures; nothing is asserted).
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';

const bin = (name: string) => resolve(process.cwd(), '..', 'build', 'rel', name);
process.env.VANTORY_HOST ??= bin('vantory-host');
process.env.VANTORY_CLOUD_BIN ??= bin('vantory-cloud');

const { startCloudService } = await import('../tests/cloud/service');
const { seedFinishedEntries, startDevice } = await import('../tests/cloud/devices');
const { snapshotKeysFor } = await import('../src/sync/pushBatch');
type Device = Awaited<ReturnType<typeof startDevice>>;

const gc = (globalThis as { gc?: () => void }).gc ?? (() => {});
const ms = (t0: number) => performance.now() - t0;
const percentile = (values: number[], p: number) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.ceil((p / 100) * values.length) - 1)];
const mib = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MiB`;

/** A year of tracking straight into the store, with its outbox already uploaded. */
function fillYear(d: Device, projectId: string) {
  d.sql(`
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 7300)
    INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, productive_time, is_active, status,
                              date_local, tags, created_at, updated_at)
    SELECT printf('year-%05d', i), '${d.userId}', '${projectId}',
           strftime('%Y-%m-%dT%H:%M:%fZ', '2025-12-01 08:00:00', '+' || (i / 20) || ' days', '+' || (i % 20 * 30) || ' minutes'),
           strftime('%Y-%m-%dT%H:%M:%fZ', '2025-12-01 08:25:00', '+' || (i / 20) || ' days', '+' || (i % 20 * 30) || ' minutes'),
           1500, 1500, 0, 'FINALIZED', date('2025-12-01', '+' || (i / 20) || ' days'), '[]',
           strftime('%Y-%m-%dT%H:%M:%fZ', '2025-12-01 08:25:00', '+' || (i / 20) || ' days', '+' || (i % 20 * 30) || ' minutes'),
           strftime('%Y-%m-%dT%H:%M:%fZ', '2025-12-01 08:25:00', '+' || (i / 20) || ' days', '+' || (i % 20 * 30) || ' minutes')
    FROM n;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 547500)
    INSERT INTO app_entries (id, user_id, time_entry_id, project_id, app_name, window_title, start_time, end_time, duration,
                             created_at, updated_at)
    SELECT printf('seg-%06d', i), '${d.userId}', printf('year-%05d', i / 75), '${projectId}', 'App ' || (i % 12),
           'Document ' || (i % 97), '2025-12-01T08:00:00.000Z', '2025-12-01T08:00:20.000Z', 20,
           '2025-12-01T08:00:20.000Z', '2025-12-01T08:00:20.000Z'
    FROM n;
    UPDATE sync_outbox SET status = 'synced', synced_at = '2025-12-01T00:00:00Z' WHERE status <> 'synced';`);
}

/** 200 pending events: 200 entries of the year edited again. */
function edit200(d: Device, round: number) {
  d.sql(`UPDATE time_entries SET note = 'round ${round}', updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
         WHERE id IN (SELECT id FROM time_entries WHERE id LIKE 'year-%' ORDER BY id LIMIT 200 OFFSET ${(round * 200) % 7000})`);
}

async function pushWithAYear(cloud: Awaited<ReturnType<typeof startCloudService>>) {
  await cloud.createUser({ email: 'year@example.com', password: 'password123' });
  const d = await startDevice(cloud, 'year', 'year@example.com');
  try {
    await d.push.run('setup', { force: true });
    const project = await d.call<{ id: string }>('create_project_local', { name: 'Work' });
    await d.push.run('setup', { force: true });
    let t0 = performance.now();
    fillYear(d, project.id);
    console.log(`year filled in ${(ms(t0) / 1000).toFixed(1)} s: ${d.sql<{ n: number }>('SELECT count(*) AS n FROM app_entries')[0].n} segments, ${d.sql<{ n: number }>('SELECT count(*) AS n FROM time_entries')[0].n} entries`);

    // What one run reads of the snapshot now, and what the whole snapshot would be.
    edit200(d, 0);
    const events = await d.commands.claim(200);
    t0 = performance.now();
    const keyed = await d.commands.snapshot(snapshotKeysFor(events));
    const keyedMs = ms(t0);
    const keyedBytes = JSON.stringify(keyed).length;
    await d.commands.markFailed(events.map((e) => e.id), 'bench', false);
    d.sql("UPDATE sync_outbox SET last_attempt_at = NULL WHERE status = 'failed'");
    console.log(`snapshot of one claim of 200: ${(keyedBytes / 1024).toFixed(1)} KiB in ${keyedMs.toFixed(1)} ms`);
    // The whole snapshot, as every run read it before the key filter (minutes on a loaded machine).
    if (process.env.BENCH_WHOLE_SNAPSHOT === '1') {
      gc();
      const heapBefore = process.memoryUsage().heapUsed;
      t0 = performance.now();
      const whole = await d.commands.snapshot();
      const wholeMs = ms(t0);
      console.log(`the whole snapshot: ${mib(JSON.stringify(whole).length)} in ${(wholeMs / 1000).toFixed(1)} s, heap +${mib(process.memoryUsage().heapUsed - heapBefore)}`);
    }

    const times: number[] = [];
    const heaps: number[] = [];
    for (let round = 0; round < 25; round += 1) {
      if (round > 0) edit200(d, round);
      gc();
      const before = process.memoryUsage().heapUsed;
      t0 = performance.now();
      const run = await d.push.run('bench', { force: true });
      times.push(ms(t0));
      heaps.push(process.memoryUsage().heapUsed - before);
      // A full claim is followed at once by another, which finds nothing here.
      const claims = run.passes.map((p) => [p.claimed, p.synced]);
      if (JSON.stringify(claims) !== '[[200,200],[0,0]]') throw new Error(`unexpected push: ${JSON.stringify(run.passes)}`);
    }
    console.log(
      `push of 200 events with a year of data (25 runs): median ${percentile(times, 50).toFixed(0)} ms, p95 ${percentile(times, 95).toFixed(0)} ms, ` +
        `max ${Math.max(...times).toFixed(0)} ms; JS heap per run median +${mib(percentile(heaps, 50))}, max +${mib(Math.max(...heaps))}`,
    );
  } finally {
    await d.close();
  }
}

async function backlog(cloud: Awaited<ReturnType<typeof startCloudService>>) {
  await cloud.createUser({ email: 'backlog@example.com', password: 'password123' });
  const d = await startDevice(cloud, 'backlog', 'backlog@example.com');
  try {
    await d.push.run('setup', { force: true });
    const project = await d.call<{ id: string }>('create_project_local', { name: 'Backlog' });
    await d.push.run('setup', { force: true });
    seedFinishedEntries(d, project.id, 50_000);
    const t0 = performance.now();
    const run = await d.push.run('bench', { force: true });
    const seconds = ms(t0) / 1000;
    const synced = run.passes.reduce((n, p) => n + p.synced, 0);
    console.log(`backlog of 50,000 events drained in one run: ${seconds.toFixed(1)} s (${run.passes.length} claims, ${synced} synced, ${(synced / seconds).toFixed(0)} events/s)`);
  } finally {
    await d.close();
  }
}

async function pull10k(cloud: Awaited<ReturnType<typeof startCloudService>>) {
  await cloud.createUser({ email: 'pull@example.com', password: 'password123' });
  const d = await startDevice(cloud, 'pull', 'pull@example.com');
  try {
    await cloud.sql(`
      INSERT INTO time_entries (id, user_id, start_time, end_time, duration, duration_ms, productive_time, status, date_local, created_at, updated_at)
      SELECT 'cloud-' || lpad(i::text, 5, '0'), '${d.userId}', '2026-11-01T08:00:00Z', '2026-11-01T08:20:00Z', 1200, 1200000, 1200,
             'FINALIZED', '2026-11-01', now(), now()
      FROM generate_series(1, 10000) AS i`);
    const t0 = performance.now();
    const summary = await d.pull.runCloudPull('bench');
    const seconds = ms(t0) / 1000;
    const batch = summary?.batches.find((b) => b.entity_type === 'time_entry');
    console.log(`pull of 10,000 rows: ${seconds.toFixed(2)} s (50 pages of 200 and one batch; ${batch?.applied_count} applied)`);
  } finally {
    await d.close();
  }
}

if (!existsSync(process.env.VANTORY_HOST) || !existsSync(process.env.VANTORY_CLOUD_BIN)) {
  console.log(`SKIPPED: needs ${process.env.VANTORY_HOST} and ${process.env.VANTORY_CLOUD_BIN}`);
} else {
  const cloud = await startCloudService();
  try {
    await pushWithAYear(cloud);
    await backlog(cloud);
    await pull10k(cloud);
  } finally {
    await cloud.stop();
  }
}
