// The tracker window's tie to the sync schedule: 3 s after a signed-in user is
// on the tracking screen with the launch gates passed the schedule starts; any
// change of the user or of that state, and unmounting, stops it (cancelling a
// pending start). Background sync starts once with the tracking screen and
// reads its setting again when a window announces a profile change.
import { useEffect } from 'react';
import { listenDataChanged } from '../kit/services/dataChanged';
import { evaluateBackgroundSync, initAppServices, startSyncSchedule, stopSyncSchedule } from './windowSync';

export const SCHEDULE_START_DELAY_MS = 3_000;

export function useSyncSchedule({ active, userId }: { active: boolean; userId: string | null }): void {
  useEffect(() => {
    if (!active || !userId) return;
    const timer = setTimeout(startSyncSchedule, SCHEDULE_START_DELAY_MS);
    return () => {
      clearTimeout(timer);
      stopSyncSchedule();
    };
  }, [active, userId]);

  useEffect(() => {
    if (!active) return;
    initAppServices();
    return listenDataChanged(() => void evaluateBackgroundSync(), ['profile']);
  }, [active]);
}
