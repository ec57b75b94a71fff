// Stand-in for the report pages' shared range and held records until the time reports land them:
// one range key for the window (default the last 7 days), and the previous range's records kept on
// screen while the next one loads.
import { useRef, useSyncExternalStore } from 'react';
import { useRecords } from '../dashboard/data/hooks';
import { resolveRange, type ResolvedRange } from '../dashboard/data/ranges';
import type { SessionRecord } from '../dashboard/data/sessionRecord';

let key = 'last7';
const listeners = new Set<() => void>();

export function useReportRange(): { key: string; range: ResolvedRange; setKey: (next: string) => void } {
  const current = useSyncExternalStore(
    (l) => {
      listeners.add(l);
      return () => listeners.delete(l);
    },
    () => key,
  );
  return {
    key: current,
    range: resolveRange(current),
    setKey: (next) => {
      key = next;
      for (const l of listeners) l();
    },
  };
}

export function useHeldRecords(range: { start: string; end: string }): { records: SessionRecord[]; loading: boolean } {
  const q = useRecords({ start: range.start, end: range.end });
  const held = useRef<SessionRecord[]>([]);
  if (!q.loading || q.records.length) held.current = q.records;
  return { records: q.loading && !q.records.length ? held.current : q.records, loading: q.loading };
}
