// Records and application rows of a report range. Held records stay on screen
// while another range loads, marked stale, so a page never blanks.
import { useMemo, useRef } from 'react';
import type { AppEntry } from '../../../kit/data/records';
import { localData } from '../../../kit/data/localData';
import { useCachedQuery } from '../../../kit/data/cache';
import { useIsTracking, useRecords } from '../../../kit/data/hooks';
import { KINDS, LIVE_POLL_MS } from '../../../kit/data/loaders';
import { currentDayKey } from '../../../kit/data/ranges';
import type { SessionRecord } from '../../../kit/data/sessionRecord';

export interface HeldRecords {
  records: SessionRecord[];
  range: { start: string; end: string };
  ready: boolean;
  stale: boolean;
}

export function useHeldRecords(range: { start: string; end: string }): HeldRecords {
  const q = useRecords(range);
  const held = useRef<{ range: { start: string; end: string }; records: SessionRecord[] } | null>(null);
  const nowReady = !q.loading || q.records.length > 0 || !!q.error;
  // The last ready answer is kept while the next range loads.
  if (nowReady) held.current = { range, records: q.records };
  const last = held.current;
  if (nowReady || !last) return { records: q.records, range, ready: nowReady, stale: false };
  const stale = last.range.start !== range.start || last.range.end !== range.end;
  return { records: last.records, range: last.range, ready: true, stale };
}

/** The raw application rows of a range: null while loading or disabled, empty after an error. */
export function useRangeAppRows(range: { start: string; end: string }, enabled = true): AppEntry[] | null {
  const tracking = useIsTracking();
  const { start, end } = range;
  const loader = useMemo(() => () => localData.getAppEntriesRange({ startDate: start, endDate: end }).catch(() => [] as AppEntry[]), [start, end]);
  const live = end >= currentDayKey();
  const q = useCachedQuery(`nl-analytics:app-rows:${start}:${end}`, loader, {
    kinds: KINDS.apps,
    pollMs: tracking && live ? LIVE_POLL_MS : undefined,
    enabled,
  });
  if (!enabled) return null;
  if (q.error) return [];
  return q.data ?? null;
}
