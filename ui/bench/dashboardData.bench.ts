// Figures for the dashboard's data layer on a typical and a heavy month: the
// first load of a month's session records, a poll while tracking (the days
// before yesterday come from their own cache entry), and the heap after paging
// through 50 heavy weeks. Rows cross a JSON boundary as they do over the bridge.
// Run: npm run bench (prints figures; nothing is asserted).
type Row = Record<string, unknown>;

const g = globalThis as unknown as { window: unknown; gc?: () => void };
g.window = globalThis;

const HEAVY_SEGMENTS_PER_DAY = 1430;
const TYPICAL_SEGMENTS_PER_DAY = 120;
const ENTRIES_PER_DAY = 12;
const APPS = ['code', 'chrome', 'slack', 'figma', 'Terminal', 'notion', 'Files', 'Spotify'];

function pad(n: number) {
  return String(n).padStart(2, '0');
}

function dayRows(key: string, segments: number) {
  const [y, m, d] = key.split('-').map(Number);
  const start = Date.UTC(y, m - 1, d, 7, 0, 0);
  const entries: Row[] = [];
  const apps: Row[] = [];
  const perEntry = Math.ceil(segments / ENTRIES_PER_DAY);
  let at = start;
  for (let e = 0; e < ENTRIES_PER_DAY; e++) {
    const id = `${key}-e${e}`;
    const entryStart = at;
    for (let s = 0; s < perEntry && apps.length < segments; s++) {
      const dur = 25;
      apps.push({
        id: `${id}-s${s}`,
        user_id: 'u',
        project_id: 'p1',
        time_entry_id: id,
        app_name: APPS[(s * 7 + e) % APPS.length],
        window_title: `Window title number ${s} of a fairly long document name - Application`,
        icon_key: `icon-${(s * 7 + e) % APPS.length}`,
        start_time: new Date(at).toISOString(),
        end_time: new Date(at + dur * 1000).toISOString(),
        duration: dur,
        productive_time: 20,
        idle_time: 5,
        break_time: 0,
        avg_intensity: 0.42,
        peak_intensity: 0.9,
      });
      at += dur * 1000;
    }
    entries.push({
      id,
      user_id: 'u',
      project_id: 'p1',
      entry_type: 'work',
      date_local: key,
      start_time: new Date(entryStart).toISOString(),
      end_time: new Date(at).toISOString(),
      productive_time: ((at - entryStart) / 1000) * 0.8,
      idle_time: ((at - entryStart) / 1000) * 0.2,
      break_time: 0,
      duration: (at - entryStart) / 1000,
      is_active: 0,
      context_switches_count: 3,
      created_at: new Date(entryStart).toISOString(),
      updated_at: new Date(at).toISOString(),
      synced: 1,
      sync_version: 1,
    });
    at += 5 * 60_000;
  }
  return { entries, apps };
}

function keysBetween(a: string, b: string) {
  const out: string[] = [];
  for (let t = Date.parse(`${a}T12:00:00Z`); t <= Date.parse(`${b}T12:00:00Z`); t += 86_400_000) {
    const d = new Date(t);
    out.push(`${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`);
  }
  return out;
}

async function main() {
  const { installFakeBridge } = await import('../src/testing/fakeBridge');
  const { recordsLoader } = await import('../src/kit/data/loaders');
  const { queryCache } = await import('../src/kit/data/cache');
  const { MAX_IDLE_ENTRIES } = await import('../src/kit/data/queryCache');
  const { addDaysToKey, todayKey } = await import('../src/kit/services/timeFormat');

  const fake = installFakeBridge('dashboard');
  const days = new Map<string, ReturnType<typeof dayRows>>();
  let perDay = HEAVY_SEGMENTS_PER_DAY;
  const rowsOf = (key: string) => {
    const k = `${perDay}:${key}`;
    if (!days.has(k)) days.set(k, dayRows(key, perDay));
    return days.get(k)!;
  };
  let bytes = 0;
  let rowsRead = 0;
  const wire = (rows: Row[]) => {
    const text = JSON.stringify(rows);
    bytes += text.length;
    rowsRead += rows.length;
    return JSON.parse(text) as Row[];
  };
  fake.handlers.set('get_projects_local', () => wire([{ id: 'p1', user_id: 'u', name: 'Website', color: '#e9a45a', billing_method: 'hourly', rate: 90, status: 'active' }]));
  fake.handlers.set('get_clients_local', () => wire([]));
  fake.handlers.set('get_time_entries_range_local', (a) => wire(keysBetween(a.startDate as string, a.endDate as string).flatMap((k) => rowsOf(k).entries)));
  fake.handlers.set('get_app_entries_range_local', (a) => wire(keysBetween(a.startDate as string, a.endDate as string).flatMap((k) => rowsOf(k).apps)));

  const today = todayKey();
  const monthStart = addDaysToKey(today, -30);
  const live = () => ({ id: `${today}-e11`, startTime: new Date(Date.now() - 600_000).toISOString(), projectId: 'p1', entryType: 'work' as const });

  for (const [label, segments] of [
    ['typical', TYPICAL_SEGMENTS_PER_DAY],
    ['heavy', HEAVY_SEGMENTS_PER_DAY],
  ] as const) {
    perDay = segments;
    queryCache.clear();
    const load = recordsLoader(monthStart, today, live);
    // The rows exist before the clock starts, as they do in the store.
    for (const k of keysBetween(addDaysToKey(monthStart, -1), addDaysToKey(today, 1))) rowsOf(k);
    bytes = 0;
    rowsRead = 0;
    let t = performance.now();
    const first = await load();
    const firstMs = performance.now() - t;
    const firstBytes = bytes;
    const firstRows = rowsRead;
    bytes = 0;
    rowsRead = 0;
    t = performance.now();
    await load();
    const pollMs = performance.now() - t;
    console.log(
      `[dashboard bench] month ${label} (${segments} segments a day): first load ${firstMs.toFixed(0)} ms, ${first.length} sessions, ${firstRows} rows, ${(firstBytes / 1e6).toFixed(1)} MB JSON; ` +
        `poll while tracking ${pollMs.toFixed(0)} ms, ${rowsRead} rows, ${(bytes / 1e6).toFixed(2)} MB JSON (longest task of the poll at most ${pollMs.toFixed(0)} ms)`,
    );
  }

  // Paging through 50 heavy weeks: every week's entry is read once and left.
  perDay = HEAVY_SEGMENTS_PER_DAY;
  queryCache.clear();
  days.clear();
  g.gc?.();
  const before = process.memoryUsage().heapUsed;
  for (let w = 0; w < 50; w++) {
    const end = addDaysToKey(today, -7 * (w + 1));
    const start = addDaysToKey(end, -6);
    const key = `records:${start}:${end}`;
    queryCache.entry(key, recordsLoader(start, end, () => null), ['time-entries', 'projects']);
    for (const k of keysBetween(addDaysToKey(start, -1), addDaysToKey(end, 1))) rowsOf(k);
    const release = queryCache.subscribe(key, () => {});
    await queryCache.load(key).catch(() => {});
    release();
    days.clear();
  }
  g.gc?.();
  const after = process.memoryUsage().heapUsed;
  const recordKeys = queryCache.keys().filter((k) => k.startsWith('records:')).length;
  console.log(
    `[dashboard bench] heap after paging 50 heavy weeks: ${((after - before) / 1e6).toFixed(1)} MB more than before (${g.gc ? 'after gc' : 'no gc exposed'}); ` +
      `${queryCache.size} cache entries kept (${recordKeys} week entries; bound ${MAX_IDLE_ENTRIES} idle)`,
  );
  fake.uninstall();
}

main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
