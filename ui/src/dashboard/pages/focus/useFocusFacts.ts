// The Focus & productivity facts of a range key. While another range loads,
// the last ready result comes back marked stale, so the page never blanks.
import { useMemo, useRef } from 'react';
import { prefetchQuery, useCachedQuery } from '../../../kit/data/cache';
import { useIsTracking, useViewer } from '../../../kit/data/hooks';
import { KINDS, LIVE_POLL_MS, splitAtYesterday } from '../../../kit/data/loaders';
import { localData } from '../../../kit/data/localData';
import { currentDayKey, resolveRange } from '../../../kit/data/ranges';
import type { AppVisits } from '../../../kit/data/records';
import { addDaysToKey, dateKeysBetween } from '../../../kit/services/timeFormat';
import { useHeldReport } from '../shared/heldRecords';
import { goalMinutesOf } from '../shared/productivity';
import { joinVisits } from './appVisits';
import { focusPeriodFacts, type FocusFacts } from './focusFacts';

/**
 * The app visits of a range from the store's fold: the days before yesterday in a read kept until
 * a change announcement, yesterday and today in one made again on a poll.
 */
export function visitsLoader(start: string, end: string) {
  return async (): Promise<AppVisits> => {
    const { closed, open } = splitAtYesterday(start, end);
    // The days' segments belong to the sessions of the whole range and of the day before it: one begun
    // the day before yesterday keeps its project on the last days, one begun the evening before the
    // range keeps its project after midnight on the range's first day.
    const sessionsFrom = addDaysToKey(start, -1);
    const read = (days: { start: string; end: string }) => localData.getAppVisits({ startDate: days.start, endDate: days.end, sessionsFrom });
    const [before, recent] = await Promise.all([
      closed ? prefetchQuery(`app-visits-closed:${closed.start}:${closed.end}`, () => read(closed), KINDS.apps) : NO_VISITS,
      open ? read(open) : NO_VISITS,
    ]);
    return joinVisits(before, recent);
  };
}

/** The app visits of a range (`visitsLoader`): null while loading or disabled, none after an error. */
function useRangeVisits(range: { start: string; end: string }, enabled: boolean): AppVisits | null {
  const tracking = useIsTracking();
  const { start, end } = range;
  const loader = useMemo(() => () => visitsLoader(start, end)().catch(() => NO_VISITS), [start, end]);
  const live = end >= currentDayKey();
  const q = useCachedQuery(`nl-analytics:app-visits:${start}:${end}`, loader, {
    kinds: KINDS.apps,
    pollMs: tracking && live ? LIVE_POLL_MS : undefined,
    enabled,
  });
  if (!enabled) return null;
  if (q.error) return NO_VISITS;
  return q.data ?? null;
}

const NO_VISITS: AppVisits = { contextChanges: 0, handoffs: [], latest: { date: null, visits: [] } };

export function useFocusFacts(key: string, { visits = true } = {}) {
  const today = currentDayKey();
  const range = useMemo(() => resolveRange(key, today), [key, today]);
  const held = useHeldReport(range);
  const appVisits = useRangeVisits(range, visits);
  const viewer = useViewer();
  const goal = goalMinutesOf(viewer.goalHours);
  const fresh = held.ready && !held.stale;
  const rowsLoaded = !visits || appVisits !== null;
  const ready = fresh && rowsLoaded;
  const { start, end } = held.range;
  const data = useMemo(() => {
    const shown = { start, end, days: dateKeysBetween(start, end) };
    return focusPeriodFacts(shown, held.records, goal, fresh ? appVisits : null, held.hours);
  }, [start, end, held.records, held.hours, goal, appVisits, fresh]);
  const last = useRef<{ range: { start: string; end: string }; data: FocusFacts } | null>(null);
  if (ready) last.current = { range: held.range, data };
  if (!ready && last.current) return { range: last.current.range, data: last.current.data, ready: true, stale: true, rowsLoading: !rowsLoaded };
  return { range: held.range, data, ready, stale: false, rowsLoading: !rowsLoaded };
}
