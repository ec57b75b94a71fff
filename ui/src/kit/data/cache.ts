// The window's one query cache and the hooks that read it.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useSyncExternalStore } from 'react';
import { listenDataChanged, type DataKind } from '../services/dataChanged';
import { QueryCache, type CacheEnvironment, type Loader, type Snapshot } from './queryCache';
import { endSharedReads } from './sharedReads';

export const browserEnvironment: CacheEnvironment = {
  now: () => Date.now(),
  setInterval: (fn, ms) => window.setInterval(fn, ms),
  clearInterval: (h) => window.clearInterval(h as number),
  hidden: () => typeof document !== 'undefined' && document.visibilityState === 'hidden',
  onVisibility(callback) {
    document.addEventListener('visibilitychange', callback);
    return () => document.removeEventListener('visibilitychange', callback);
  },
  // A change ends the sharing of running reads before any entry loads again.
  onDataChanged: (callback) =>
    listenDataChanged((kind) => {
      endSharedReads();
      callback(kind);
    }),
};

export const queryCache = new QueryCache(browserEnvironment);

export const prefetchQuery = <T,>(key: string, loader: Loader<T>, kinds: readonly DataKind[] = []) =>
  queryCache.prefetch(key, loader, kinds);
export const refreshQueries = (prefix: string) => {
  endSharedReads();
  queryCache.refreshPrefix(prefix);
};
export const disableDataChangedRefresh = () => queryCache.disableDataChangedRefresh();

export interface QueryResult<T> {
  data: T | undefined;
  /** No answer yet: the first read (or a read after a failed first one) runs or is about to. */
  loading: boolean;
  /** A read runs now, first or again; a read again keeps `data` and `loading` as they were. */
  reading: boolean;
  error: string | null;
  refresh: () => Promise<unknown>;
}

const IDLE: Snapshot = { data: undefined, loading: false, error: null };
const noop = () => Promise.resolve(undefined);

export interface QueryOptions {
  kinds?: readonly DataKind[];
  pollMs?: number;
  enabled?: boolean;
}

export function useCachedQuery<T>(key: string, loader: Loader<T>, options: QueryOptions = {}): QueryResult<T> {
  const { kinds, pollMs, enabled = true } = options;
  const latest = useRef({ loader: loader as Loader, kinds: kinds ?? [] });
  latest.current = { loader: loader as Loader, kinds: kinds ?? [] };
  if (enabled) queryCache.entry(key, latest.current.loader, latest.current.kinds);
  const subscribe = useCallback(
    (listener: () => void) => {
      if (!enabled) return () => {};
      // The entry may have been pruned between render and commit: make it again.
      queryCache.entry(key, latest.current.loader, latest.current.kinds);
      return queryCache.subscribe(key, listener);
    },
    [key, enabled],
  );
  // The read starts as the page is put on screen: the subscription, which
  // would start it too, only runs once the page has been painted.
  useLayoutEffect(() => {
    if (enabled) queryCache.prefetch(key, latest.current.loader, latest.current.kinds).catch(() => {});
  }, [key, enabled]);
  // A read again that keeps the data changes only `reading`: a reader that never looked at it
  // keeps the snapshot it has and is not drawn again until the answer (a polled page would
  // otherwise render whole twice a poll, for nothing it shows).
  const watchesReading = useRef(false);
  const shown = useRef<Snapshot<T> | null>(null);
  const select = useCallback(() => {
    const next = (enabled ? (queryCache.snapshot<T>(key) ?? IDLE) : IDLE) as Snapshot<T>;
    const prev = shown.current;
    if (prev && !watchesReading.current && prev.data !== undefined && prev.data === next.data && prev.error === next.error) return prev;
    shown.current = next;
    return next;
  }, [key, enabled]);
  const snap = useSyncExternalStore(subscribe, select);
  useEffect(() => {
    if (!enabled || !pollMs) return;
    return queryCache.poll(key, Symbol(key), pollMs);
  }, [key, enabled, pollMs]);
  const refresh = useMemo(
    () =>
      enabled
        ? () => {
            endSharedReads();
            return queryCache.load(key);
          }
        : noop,
    [key, enabled],
  );
  return {
    data: snap.data,
    loading: enabled ? snap.data === undefined && (snap.loading || snap.error === null) : false,
    get reading() {
      watchesReading.current = true;
      const now = (enabled ? (queryCache.snapshot<T>(key) ?? IDLE) : IDLE) as Snapshot<T>;
      return enabled ? now.loading || (now.data === undefined && now.error === null) : false;
    },
    error: snap.error,
    refresh,
  };
}
