// Records and application rows of a report range. Held records stay on screen
// while another range loads, marked stale, so a page never blanks.
import { useMemo, useRef } from 'react';
import type { UsageRow } from '../../../kit/data/records';
import { prefetchQuery, queryCache, useCachedQuery } from '../../../kit/data/cache';
import { useIsTracking, useRecords, useReportRecords } from '../../../kit/data/hooks';
import { KINDS, LIVE_POLL_MS, usageRowsOfDays } from '../../../kit/data/loaders';
import { currentDayKey } from '../../../kit/data/ranges';
import type { SessionRecord } from '../../../kit/data/sessionRecord';

export interface HeldRecords {
  records: SessionRecord[];
  range: { start: string; end: string };
  ready: boolean;
  stale: boolean;
}

export interface HeldReport extends HeldRecords {
  /** Active minutes per local day and hour of the records' sessions. */
  hours: Record<string, number[]>;
}

interface RangeRead {
  records: SessionRecord[];
  hours: Record<string, number[]>;
  loading: boolean;
  error: unknown;
}

const NO_HOURS: Record<string, number[]> = {};

// The last ready answer is kept while the next range loads.
function useHeld(range: { start: string; end: string }, q: RangeRead): HeldReport {
  const held = useRef<{ range: { start: string; end: string }; records: SessionRecord[]; hours: Record<string, number[]> } | null>(null);
  const nowReady = !q.loading || q.records.length > 0 || !!q.error;
  if (nowReady) held.current = { range, records: q.records, hours: q.hours };
  const last = held.current;
  if (nowReady || !last) return { records: q.records, hours: q.hours, range, ready: nowReady, stale: false };
  const stale = last.range.start !== range.start || last.range.end !== range.end;
  return { records: last.records, hours: last.hours, range: last.range, ready: true, stale };
}

export function useHeldRecords(range: { start: string; end: string }): HeldRecords {
  const q = useRecords(range);
  const { records, range: shown, ready, stale } = useHeld(range, { ...q, hours: NO_HOURS });
  return { records, range: shown, ready, stale };
}

/**
 * A report range's records from the store's summary of it, and its active hours: the records
 * `useHeldRecords` gives, without every usage segment of the range.
 */
export function useHeldReport(range: { start: string; end: string }): HeldReport {
  return useHeld(range, useReportRecords(range));
}

/**
 * The raw application rows of a range, with the columns a day's timeline lays out: null while
 * loading or disabled, empty after an error. Asked beside that range's records, it takes its rows
 * from the records' read of them.
 */
export function useRangeAppRows(range: { start: string; end: string }, enabled = true): UsageRow[] | null {
  const tracking = useIsTracking();
  const { start, end } = range;
  const loader = useMemo(() => () => usageRowsOfDays(start, end).catch(() => [] as UsageRow[]), [start, end]);
  const live = end >= currentDayKey();
  const key = `nl-analytics:app-rows:${start}:${end}`;
  // Asked before the page that shows them is drawn, not once it is: with the range's records
  // already read, drawing the page takes longer than reading the rows, and the rows come in
  // while it draws (the read is shared, so the query below waits on the same one).
  if (enabled && queryCache.snapshot(key)?.data === undefined) prefetchQuery(key, loader, KINDS.apps).catch(() => {});
  const q = useCachedQuery(key, loader, {
    kinds: KINDS.apps,
    pollMs: tracking && live ? LIVE_POLL_MS : undefined,
    enabled,
  });
  if (!enabled) return null;
  if (q.error) return [];
  return q.data ?? null;
}
