// Today's seconds per project, for the popup's project list: the stored entries
// are read again when the entry or the day changes, and the running entry's
// live seconds are added where the popup is drawn.
import { useCallback, useEffect, useRef, useState } from 'react';
import { localData } from '../kit/data/localData';
import type { TimeEntry } from '../kit/data/records';
import { listenDataChanged } from '../kit/services/dataChanged';
import { isInsideShell } from '../kit/shell';
import { projectTotalsToday } from './totals/totals';
import { todayKey } from '../kit/services/timeFormat';
import { useTimeTracking, type TimeTrackingValue } from './trackingContext';

export interface TodayEntries {
  /** Today's stored entries of this profile; null until they are read for this day. */
  entries: TimeEntry[] | null;
  refresh: () => Promise<void>;
}

/** The stored part alone, read again on a new entry, a start or stop, or a new day (`dayKey`). */
export function useTodayStore(enabled: boolean, profileId: string | null, dayKey: string, entryId: string | null, isTracking: boolean): TodayEntries {
  const key = `${profileId ?? ''}:${dayKey}`;
  const [stored, setStored] = useState<{ key: string; entries: TimeEntry[] }>({ key: '', entries: [] });
  const request = useRef(0);

  const refresh = useCallback(async () => {
    if (!enabled || !isInsideShell()) return;
    const mine = ++request.current;
    try {
      const entries = await localData.getTodayTimeEntries();
      if (mine === request.current) setStored({ key, entries });
    } catch (err) {
      console.warn('[Popup] Could not read project times today', err);
    }
  }, [enabled, key]);

  useEffect(() => {
    void refresh();
  }, [refresh, entryId, isTracking]);
  useEffect(() => listenDataChanged(() => void refresh(), ['time-entries', 'projects']), [refresh]);

  return { entries: stored.key === key ? stored.entries : null, refresh };
}

/** The totals with the live seconds, for a view that reads the whole tracking value anyway. */
export function useTodayEntries(enabled: boolean, profileId: string | null) {
  const t = useTimeTracking();
  const today = useTodayStore(enabled, profileId, todayKey(t.liveLastTickMs), t.currentEntry?.id ?? null, t.isTracking);
  return { totals: todayProjectTotals(today, t), refresh: today.refresh };
}

/** The seconds per project today, the running entry's live seconds included. */
export function todayProjectTotals(today: TodayEntries, t: TimeTrackingValue): Record<string, number> {
  if (!today.entries) return {};
  const entryId = t.currentEntry?.id ?? null;
  return projectTotalsToday(today.entries, t.isTracking ? { projectId: t.currentEntry?.project_id ?? null, entryId, liveTotal: t.liveTotalSeconds } : null);
}
