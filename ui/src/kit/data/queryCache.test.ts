import { describe, expect, it } from 'vitest';
import type { DataKind } from '../services/dataChanged';
import { FakeClock, settle } from '../../testing/fakeClock';
import { MAX_IDLE_ENTRIES, QueryCache, type CacheEnvironment } from './queryCache';

function deferred<T>() {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((a, b) => ((resolve = a), (reject = b)));
  return { promise, resolve, reject };
}

function setup() {
  const clock = new FakeClock();
  let hidden = false;
  const visibility = new Set<() => void>();
  const bus = new Set<(k: DataKind) => void>();
  const env: CacheEnvironment = {
    now: clock.now,
    setInterval: (fn, ms) => clock.setInterval(fn, ms),
    clearInterval: (h) => clock.clearInterval(h as number),
    hidden: () => hidden,
    onVisibility: (cb) => (visibility.add(cb), () => visibility.delete(cb)),
    onDataChanged: (cb) => (bus.add(cb), () => bus.delete(cb)),
  };
  const cache = new QueryCache(env);
  return {
    clock,
    cache,
    announce: (k: DataKind) => bus.forEach((cb) => cb(k)),
    setHidden(h: boolean) {
      hidden = h;
      visibility.forEach((cb) => cb());
    },
    busSize: () => bus.size,
  };
}

const counter = (value: unknown = 'data') => {
  const calls = { n: 0 };
  const loader = async () => {
    calls.n += 1;
    return typeof value === 'function' ? (value as () => unknown)() : value;
  };
  return { calls, loader };
};

describe('query cache', () => {
  it('keeps at most 40 idle entries, oldest idle first out, watched ones always', async () => {
    const { cache } = setup();
    cache.entry('watched', async () => 1);
    const release = cache.subscribe('watched', () => {});
    for (let week = 0; week < 50; week++) {
      cache.entry(`records:${week}`, async () => week);
      await cache.load(`records:${week}`);
    }
    expect(cache.size).toBe(MAX_IDLE_ENTRIES);
    expect(cache.keys()).toContain('watched');
    expect(cache.keys()).not.toContain('records:0');
    expect(cache.keys()).toContain('records:49');
    release();
  });

  it('never drops an entry whose load is running, so the map may pass 40', async () => {
    const { cache } = setup();
    const held = Array.from({ length: 45 }, () => deferred<number>());
    held.forEach((d, i) => {
      cache.entry(`k${i}`, () => d.promise);
      cache.load(`k${i}`).catch(() => {});
    });
    expect(cache.size).toBe(45);
    held.forEach((d) => d.resolve(1));
    await settle();
    cache.entry('one-more', async () => 0);
    expect(cache.size).toBe(MAX_IDLE_ENTRIES);
  });

  it('collapses five notices during one load into exactly one more load', async () => {
    const { cache, announce } = setup();
    const gates: ReturnType<typeof deferred<string>>[] = [];
    let calls = 0;
    cache.entry('records:a:b', () => {
      calls += 1;
      const d = deferred<string>();
      gates.push(d);
      return d.promise;
    }, ['time-entries']);
    cache.subscribe('records:a:b', () => {});
    expect(calls).toBe(1);
    for (let i = 0; i < 5; i++) announce('time-entries');
    expect(calls).toBe(1);
    gates[0].resolve('first');
    await settle();
    expect(calls).toBe(2);
    gates[1].resolve('second');
    await settle();
    expect(calls).toBe(2);
    expect(cache.snapshot('records:a:b')?.data).toBe('second');
  });

  it('keeps the previous data beside the error of a failed reload', async () => {
    const { cache } = setup();
    let fail = false;
    cache.entry('projects', async () => {
      if (fail) throw new Error('database is locked');
      return ['p1'];
    });
    cache.subscribe('projects', () => {});
    await settle();
    fail = true;
    await expect(cache.load('projects')).rejects.toThrow('database is locked');
    expect(cache.snapshot('projects')).toEqual({ data: ['p1'], loading: false, error: 'database is locked' });
  });

  it.each([
    ['clients', 'clients', true, false],
    ['time-entries', 'time-entries', false, true],
    ['projects', 'both', true, true],
  ] as const)('a %s notice reloads %s', async (kind, _what, clientsReload, recordsReload) => {
    const { cache, announce } = setup();
    const clients = counter([]);
    const records = counter([]);
    cache.entry('clients', clients.loader, ['clients', 'projects']);
    cache.entry('records:x:y', records.loader, ['time-entries', 'projects']);
    cache.subscribe('clients', () => {});
    cache.subscribe('records:x:y', () => {});
    await settle();
    announce(kind);
    await settle();
    expect(clients.calls.n).toBe(clientsReload ? 2 : 1);
    expect(records.calls.n).toBe(recordsReload ? 2 : 1);
  });

  it('marks an unwatched entry stale on a notice: the next reader sees the cached data and it reloads once', async () => {
    const { cache, announce } = setup();
    let version = 1;
    const notes = counter(() => `notes v${version}`);
    cache.entry('notes:2026-03-02:2026-03-08', notes.loader, ['workbook-notes']);
    const release = cache.subscribe('notes:2026-03-02:2026-03-08', () => {});
    await settle();
    release();
    version = 2;
    announce('workbook-notes');
    announce('workbook-notes');
    await settle();
    expect(notes.calls.n).toBe(1);
    const seen: unknown[] = [];
    cache.subscribe('notes:2026-03-02:2026-03-08', () => seen.push(cache.snapshot('notes:2026-03-02:2026-03-08')?.data));
    expect(cache.snapshot('notes:2026-03-02:2026-03-08')?.data).toBe('notes v1');
    await settle();
    expect(notes.calls.n).toBe(2);
    expect(seen.at(-1)).toBe('notes v2');
  });

  it('an entry with data and no notice is not reloaded by a new reader', async () => {
    const { cache } = setup();
    const c = counter();
    cache.entry('tasks', c.loader, ['plan']);
    cache.subscribe('tasks', () => {})();
    await settle();
    cache.subscribe('tasks', () => {});
    await settle();
    expect(c.calls.n).toBe(1);
  });

  it('runs one poll timer per entry whatever the number of readers, and none while hidden', async () => {
    const { cache, clock, setHidden } = setup();
    const c = counter();
    cache.entry('records:today', c.loader);
    const readers = [Symbol('a'), Symbol('b'), Symbol('c')];
    const releases = readers.map((r) => {
      cache.subscribe('records:today', () => {});
      return cache.poll('records:today', r, 30_000);
    });
    await settle();
    expect(cache.pollTimers).toBe(1);
    await clock.advance(90_000);
    expect(c.calls.n).toBe(4);
    setHidden(true);
    expect(cache.pollTimers).toBe(0);
    await clock.advance(300_000);
    expect(c.calls.n).toBe(4);
    setHidden(false);
    await settle();
    expect(c.calls.n).toBe(5);
    expect(cache.pollTimers).toBe(1);
    releases.forEach((r) => r());
    expect(cache.pollTimers).toBe(0);
  });

  it('prefetch joins a running load and answers cached data without loading', async () => {
    const { cache } = setup();
    const d = deferred<string>();
    let calls = 0;
    const loader = () => {
      calls += 1;
      return d.promise;
    };
    const a = cache.prefetch('projects', loader);
    const b = cache.prefetch('projects', loader);
    d.resolve('rows');
    expect(await a).toBe('rows');
    expect(await b).toBe('rows');
    expect(await cache.prefetch('projects', loader)).toBe('rows');
    expect(calls).toBe(1);
  });

  it('refreshes watched entries by prefix only', async () => {
    const { cache } = setup();
    const a = counter();
    const b = counter();
    cache.entry('notes:1:2', a.loader);
    cache.entry('records:1:2', b.loader);
    cache.subscribe('notes:1:2', () => {});
    cache.subscribe('records:1:2', () => {});
    await settle();
    cache.refreshPrefix('notes:');
    await settle();
    expect([a.calls.n, b.calls.n]).toEqual([2, 1]);
  });

  it('with the data-changed refresh disabled no notice reloads anything', async () => {
    const { cache, announce, busSize } = setup();
    cache.disableDataChangedRefresh();
    const c = counter();
    cache.entry('projects', c.loader, ['projects']);
    cache.subscribe('projects', () => {});
    await settle();
    announce('projects');
    await settle();
    expect(c.calls.n).toBe(1);
    expect(busSize()).toBe(0);
  });
});
