// Today's seconds per project, for the popup's project list.
import { useCallback, useEffect, useRef, useState } from 'react';
import { localData } from '../data/localData';
import type { TimeEntry } from '../data/records';
import { listenDataChanged } from '../services/dataChanged';
import { todayKey } from '../services/timeFormat';
import { isInsideShell } from '../shell';
import { projectTotalsToday } from './totals';
import { useTimeTracking } from './trackingContext';

export function useTodayEntries(enabled: boolean, profileId: string | null) {
  const t = useTimeTracking();
  const key = `${profileId ?? ''}:${todayKey(t.liveLastTickMs)}`;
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

  const entryId = t.currentEntry?.id ?? null;
  useEffect(() => {
    void refresh();
  }, [refresh, entryId, t.isTracking]);
  useEffect(() => listenDataChanged(() => void refresh(), ['time-entries', 'projects']), [refresh]);

  const totals =
    stored.key === key
      ? projectTotalsToday(stored.entries, t.isTracking ? { projectId: t.currentEntry?.project_id ?? null, entryId, liveTotal: t.liveTotalSeconds } : null)
      : {};
  return { totals, refresh };
}
