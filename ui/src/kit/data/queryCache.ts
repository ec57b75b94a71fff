// The dashboard window's keyed query cache. Each entry holds the last data of
// one loader, reloads when a data-changed kind it watches is announced, and
// polls on one timer of its own while some mounted reader asks for it.
//
//   readers  A ─┐                 ┌─ notice "time-entries" → reload (watched)
//   readers  B ─┼─ entry "records:…" ┤                       → stale  (unwatched)
//   poll 30 s ──┘   (one timer)    └─ hidden window → timers stop, resume on show
//
// At most 40 idle entries (no reader, no load running) stay; older idle ones go
// first. Concurrent reloads collapse into the running load plus one more.
import type { DataKind } from '../services/dataChanged';
import { errorMessage } from '../services/errorMessage';

export interface Snapshot<T = unknown> {
  data: T | undefined;
  loading: boolean;
  error: string | null;
}

export type Loader<T = unknown> = () => Promise<T>;

interface Entry {
  key: string;
  loader: Loader;
  kinds: readonly DataKind[];
  snapshot: Snapshot;
  listeners: Set<() => void>;
  inFlight: Promise<unknown> | null;
  again: boolean;
  loadedAt: number;
  /** A watched kind was announced while nobody read the entry. */
  stale: boolean;
  /** Poll intervals asked by mounted readers, by reader token. */
  polls: Map<symbol, number>;
  timer: unknown;
  timerMs: number;
}

export interface CacheEnvironment {
  now(): number;
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
  /** Whether the window is hidden now. */
  hidden(): boolean;
  /** Calls back when the window is shown or hidden; returns the release. */
  onVisibility(callback: () => void): () => void;
  /** Follows the data-changed bus; returns the release. */
  onDataChanged(callback: (kind: DataKind) => void): () => void;
}

export const MAX_IDLE_ENTRIES = 40;


export class QueryCache {
  private readonly entries = new Map<string, Entry>();
  private followingBus = false;
  private busDisabled = false;
  private releaseBus: (() => void) | null = null;
  private releaseVisibility: (() => void) | null = null;
  /** Counts loader calls, for benchmarks and tests. */
  loads = 0;

  constructor(private readonly env: CacheEnvironment) {}

  get size(): number {
    return this.entries.size;
  }

  keys(): string[] {
    return [...this.entries.keys()];
  }

  snapshot<T>(key: string): Snapshot<T> | undefined {
    return this.entries.get(key)?.snapshot as Snapshot<T> | undefined;
  }

  /** Takes or makes the entry, with the given loader and kinds. */
  entry(key: string, loader: Loader, kinds: readonly DataKind[] = []): void {
    const found = this.entries.get(key);
    if (found) {
      found.loader = loader;
      found.kinds = kinds;
      return;
    }
    this.entries.set(key, {
      key,
      loader,
      kinds,
      snapshot: { data: undefined, loading: false, error: null },
      listeners: new Set(),
      inFlight: null,
      again: false,
      loadedAt: 0,
      stale: false,
      polls: new Map(),
      timer: null,
      timerMs: 0,
    });
    this.prune(key);
  }

  /** Removes idle entries, oldest first, down to the bound; `keep` (the entry just made) stays. */
  private prune(keep?: string): void {
    if (this.entries.size <= MAX_IDLE_ENTRIES) return;
    for (const e of [...this.entries.values()]) {
      if (this.entries.size <= MAX_IDLE_ENTRIES) break;
      if (e.key !== keep && e.listeners.size === 0 && !e.inFlight && e.polls.size === 0) this.entries.delete(e.key);
    }
  }

  private publish(e: Entry, patch: Partial<Snapshot>): void {
    e.snapshot = { ...e.snapshot, ...patch };
    for (const l of [...e.listeners]) l();
  }

  /** Loads the entry; a load asked for during a running one joins it and runs once more after it. */
  load(key: string): Promise<unknown> {
    const e = this.entries.get(key);
    if (!e) return Promise.reject(new Error(`No query ${key}`));
    if (e.inFlight) {
      e.again = true;
      return e.inFlight;
    }
    e.stale = false;
    this.publish(e, { loading: true });
    this.loads += 1;
    const run = (async () => {
      try {
        const data = await e.loader();
        e.loadedAt = this.env.now();
        this.publish(e, { data, loading: false, error: null });
        return data;
      } catch (err) {
        // The previous data stays beside the error.
        this.publish(e, { loading: false, error: errorMessage(err) });
        throw err;
      } finally {
        e.inFlight = null;
        if (e.again) {
          e.again = false;
          this.load(key).catch(() => {});
        }
      }
    })();
    e.inFlight = run;
    return run;
  }

  /** Adds a reader; loads when the entry has no data or went stale while unread. */
  subscribe(key: string, listener: () => void): () => void {
    const e = this.entries.get(key);
    if (!e) return () => {};
    e.listeners.add(listener);
    this.followBus();
    if (!e.inFlight && (e.snapshot.data === undefined || e.stale)) this.load(key).catch(() => {});
    return () => {
      e.listeners.delete(listener);
      this.prune();
    };
  }

  /** Resolves the entry's data, joining a running load or starting one when there is none or it is stale. */
  prefetch<T>(key: string, loader: Loader<T>, kinds: readonly DataKind[] = []): Promise<T> {
    this.entry(key, loader, kinds);
    const e = this.entries.get(key)!;
    if (e.inFlight) return e.inFlight as Promise<T>;
    if (e.snapshot.data !== undefined && !e.stale) return Promise.resolve(e.snapshot.data as T);
    return this.load(key) as Promise<T>;
  }

  /** Reloads every read entry whose key starts with the prefix; unread ones go stale. */
  refreshPrefix(prefix: string): void {
    for (const e of this.entries.values()) {
      if (!e.key.startsWith(prefix)) continue;
      if (e.listeners.size > 0) this.load(e.key).catch(() => {});
      else if (e.snapshot.data !== undefined) e.stale = true;
    }
  }

  /** A data-changed notice: read entries of that kind reload, unread ones go stale. */
  notice(kind: DataKind): void {
    for (const e of this.entries.values()) {
      if (!e.kinds.includes(kind)) continue;
      if (e.listeners.size > 0) this.load(e.key).catch(() => {});
      else e.stale = true;
    }
  }

  /** Asks for a poll of the entry while the token holds it; one timer per entry runs at the shortest ask. */
  poll(key: string, token: symbol, ms: number | undefined): () => void {
    const e = this.entries.get(key);
    if (!e || !ms || ms <= 0) return () => {};
    e.polls.set(token, ms);
    this.followVisibility();
    this.retime(e);
    return () => {
      e.polls.delete(token);
      this.retime(e);
      this.prune();
    };
  }

  /** How many poll timers run now. */
  get pollTimers(): number {
    let n = 0;
    for (const e of this.entries.values()) if (e.timer !== null) n += 1;
    return n;
  }

  private retime(e: Entry): void {
    const want = e.polls.size && !this.env.hidden() ? Math.min(...e.polls.values()) : 0;
    if (want === e.timerMs) return;
    if (e.timer !== null) this.env.clearInterval(e.timer);
    e.timer = null;
    e.timerMs = want;
    if (want > 0) {
      e.timer = this.env.setInterval(() => {
        this.load(e.key).catch(() => {});
      }, want);
    }
  }

  private followVisibility(): void {
    if (this.releaseVisibility) return;
    this.releaseVisibility = this.env.onVisibility(() => {
      const hidden = this.env.hidden();
      for (const e of this.entries.values()) {
        this.retime(e);
        // Back on screen: what a poll would have read meanwhile is read once now.
        if (!hidden && e.polls.size && this.env.now() - e.loadedAt >= Math.min(...e.polls.values())) {
          this.load(e.key).catch(() => {});
        }
      }
    });
  }

  private followBus(): void {
    if (this.followingBus || this.busDisabled) return;
    this.followingBus = true;
    this.releaseBus = this.env.onDataChanged((kind) => this.notice(kind));
  }

  /** No notice ever reloads anything in this window from now on. */
  disableDataChangedRefresh(): void {
    this.busDisabled = true;
    this.releaseBus?.();
    this.releaseBus = null;
  }

  /** Drops everything (tests). */
  clear(): void {
    for (const e of this.entries.values()) if (e.timer !== null) this.env.clearInterval(e.timer);
    this.entries.clear();
    this.releaseBus?.();
    this.releaseVisibility?.();
    this.releaseBus = null;
    this.releaseVisibility = null;
    this.followingBus = false;
    this.busDisabled = false;
  }
}
