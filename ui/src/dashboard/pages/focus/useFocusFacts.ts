// The Focus & productivity facts of a range key. While another range loads,
// the last ready result comes back marked stale, so the page never blanks.
import { useMemo, useRef } from 'react';
import { useViewer } from '../../../kit/data/hooks';
import { currentDayKey, resolveRange } from '../../../kit/data/ranges';
import { dateKeysBetween } from '../../../kit/services/timeFormat';
import { useHeldReport, useRangeAppRows } from '../shared/heldRecords';
import { goalMinutesOf } from '../shared/productivity';
import { focusPeriodFacts, type FocusFacts } from './focusFacts';

export function useFocusFacts(key: string, { visits = true } = {}) {
  const today = currentDayKey();
  const range = useMemo(() => resolveRange(key, today), [key, today]);
  const held = useHeldReport(range);
  const rows = useRangeAppRows(range, visits);
  const viewer = useViewer();
  const goal = goalMinutesOf(viewer.goalHours);
  const fresh = held.ready && !held.stale;
  const rowsLoaded = !visits || rows !== null;
  const ready = fresh && rowsLoaded;
  const { start, end } = held.range;
  const data = useMemo(() => {
    const shown = { start, end, days: dateKeysBetween(start, end) };
    return focusPeriodFacts(shown, held.records, goal, fresh ? rows : null, held.hours);
  }, [start, end, held.records, held.hours, goal, rows, fresh]);
  const last = useRef<{ range: { start: string; end: string }; data: FocusFacts } | null>(null);
  if (ready) last.current = { range: held.range, data };
  if (!ready && last.current) return { range: last.current.range, data: last.current.data, ready: true, stale: true, rowsLoading: !rowsLoaded };
  return { range: held.range, data, ready, stale: false, rowsLoading: !rowsLoaded };
}
