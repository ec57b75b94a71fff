// Tracked days over all time: a day counts once it holds 15 active minutes.
// Past days are read once (a change announcement reloads them); only today
// follows the live records.
import { useMemo } from 'react';
import { localData } from '../../../kit/data/localData';
import type { TimeEntry } from '../../../kit/data/records';
import { addDaysToKey, formatDateKey } from '../../../kit/services/timeFormat';
import { useCachedQuery } from '../../../kit/data/cache';
import { KINDS } from '../../../kit/data/loaders';
import type { SessionRecord } from '../../../kit/data/sessionRecord';

import { TRACKED_DAY_MINUTES } from './rhythmDay';

/** Active minutes per day of finished entries, then the days of at least 15 minutes in order. */
export function trackedDayKeys(entries: readonly Pick<TimeEntry, 'date_local' | 'start_time' | 'productive_time' | 'duration' | 'idle_time' | 'break_time'>[]): string[] {
  const byDay = new Map<string, number>();
  for (const e of entries) {
    const total = e.duration ?? e.productive_time + e.idle_time + e.break_time;
    if (!(total > 0)) continue;
    const start = Date.parse(e.start_time);
    const day = e.date_local || (Number.isFinite(start) ? formatDateKey(start) : '');
    if (!day) continue;
    byDay.set(day, (byDay.get(day) ?? 0) + (e.productive_time || 0) / 60);
  }
  return [...byDay].filter(([, m]) => m >= TRACKED_DAY_MINUTES).map(([d]) => d).sort();
}

export function useTrackedDays(today: string, todayRecords: readonly SessionRecord[]) {
  const loader = useMemo(() => async () => trackedDayKeys(await localData.getTimeEntriesRange('2000-01-01', addDaysToKey(today, -1))), [today]);
  const past = useCachedQuery(`nl-analytics:tracked-days:${today}`, loader, { kinds: KINDS.apps });
  const todayActive = todayRecords.filter((r) => r.date === today).reduce((s, r) => s + r.active, 0);
  const days = useMemo(() => [...(past.error ? [] : (past.data ?? [])), ...(todayActive >= TRACKED_DAY_MINUTES ? [today] : [])], [past.data, past.error, todayActive, today]);
  // Ready once the past days have answered; a reload keeps the last answer.
  return { days, ready: past.data !== undefined || !!past.error };
}
