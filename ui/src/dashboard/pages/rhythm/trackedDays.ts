// Tracked days over all time: a day counts once it holds 15 active minutes.
// Past days are read once (a change announcement reloads them) as the store's
// active seconds per day, never every session; only today follows the live
// records.
import { useMemo } from 'react';
import { localData } from '../../../kit/data/localData';
import { addDaysToKey } from '../../../kit/services/timeFormat';
import { useCachedQuery } from '../../../kit/data/cache';
import { KINDS } from '../../../kit/data/loaders';
import type { SessionRecord } from '../../../kit/data/sessionRecord';

import { TRACKED_DAY_MINUTES } from './rhythmDay';

/** The days of at least 15 active minutes, in order, from each day's active seconds. */
export function trackedDayKeys(days: readonly { date: string; activeSeconds: number }[]): string[] {
  return days.filter((d) => d.date && d.activeSeconds / 60 >= TRACKED_DAY_MINUTES).map((d) => d.date).sort();
}

export function useTrackedDays(today: string, todayRecords: readonly SessionRecord[]) {
  const loader = useMemo(() => async () => trackedDayKeys(await localData.getActiveDays('2000-01-01', addDaysToKey(today, -1))), [today]);
  const past = useCachedQuery(`nl-analytics:tracked-days:${today}`, loader, { kinds: KINDS.apps });
  const todayActive = todayRecords.filter((r) => r.date === today).reduce((s, r) => s + r.active, 0);
  const days = useMemo(() => [...(past.error ? [] : (past.data ?? [])), ...(todayActive >= TRACKED_DAY_MINUTES ? [today] : [])], [past.data, past.error, todayActive, today]);
  // Ready once the past days have answered; a reload keeps the last answer.
  return { days, ready: past.data !== undefined || !!past.error };
}
