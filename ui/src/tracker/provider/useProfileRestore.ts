// At launch and on a profile switch: the tracker starts again from the
// profile's stored day (a running entry of the previous profile saved and
// stopped, an entry left open by the last run closed, today's finished
// entries as the day's totals, the cached totals shown until they are read).
import { useEffect, useRef, type Dispatch, type SetStateAction } from 'react';
import { localData } from '../../kit/data/localData';
import type { Project } from '../../kit/data/records';
import { todayKey } from '../../kit/services/timeFormat';
import type { TimeTracker } from '../engine/timeTracker';
import { readCachedTotals } from './providerPersistence';
import { isFinishedEntry, plausibleTotals, totalsOfEntries, ZERO_TOTALS, type Totals } from '../totals/totals';

const TAG = '[TIME_TRACKING_CONTEXT]';

export interface ProfileRestoreTargets {
  setProjects: Dispatch<SetStateAction<Project[]>>;
  setActiveProjectState: Dispatch<SetStateAction<Project | null>>;
  setFocusSessionInfo: (info: unknown) => void;
  setTotalsDate: (day: string) => void;
  /** A window without an engine: nothing tracked, these totals shown (the engine publishes its own). */
  resetView: (totals: Totals) => void;
}

export interface ProfileRestoreDeps {
  profileId: string | null;
  engine: TimeTracker | null;
  refreshProjects: () => Promise<Project[]>;
  waitForMutation: () => Promise<void>;
  /** Forgets the auto-start rules' state. */
  resetAutoStart: () => void;
  set: ProfileRestoreTargets;
}

export function useProfileRestore({ profileId, engine, refreshProjects, waitForMutation, resetAutoStart, set }: ProfileRestoreDeps) {
  const seenProfile = useRef<string | null | undefined>(undefined);
  const targets = useRef(set);
  targets.current = set;
  const resetRef = useRef(resetAutoStart);
  resetRef.current = resetAutoStart;

  useEffect(() => {
    if (!profileId || seenProfile.current === profileId) return;
    const previous = seenProfile.current;
    seenProfile.current = profileId;
    const s = targets.current;
    let cancelled = false;
    void (async () => {
      const tracker = engine;
      if (tracker && previous) {
        // A switch while tracking saves the running entry with a final checkpoint first.
        await waitForMutation();
        if (tracker.isTracking()) await tracker.stopTracking().catch((err) => console.error(`${TAG} Failed to stop tracking before a profile switch:`, err));
      }
      tracker?.resetRuntimeState(previous ? `profile switch ${previous} -> ${profileId}` : `profile init ${profileId}`);
      resetRef.current();
      s.setProjects([]);
      s.setActiveProjectState(null);
      s.setFocusSessionInfo(null);
      const cached = readCachedTotals(todayKey(), profileId);
      if (!tracker) {
        s.resetView(cached);
        await refreshProjects();
        return;
      }
      tracker.initializeDailyTime(cached.productive, cached.idle, cached.breakTime);
      try {
        const open = await localData.getActiveTimeEntry();
        if (open && open.is_active !== false) {
          console.info(`${TAG} Found lingering active entry on launch, finalizing and keeping tracking OFF:`, open.id);
          await tracker.closeStoredOpenEntry(open).catch((err) => console.error(`${TAG} Failed to finalize lingering entry on launch:`, err));
        }
        const today = await localData.getTodayTimeEntries();
        const finished = today.filter(isFinishedEntry);
        if (finished.length < today.length) console.warn(`${TAG} Ignoring open/zombie entries while restoring daily baseline:`, today.length - finished.length);
        let totals = totalsOfEntries(finished);
        if (plausibleTotals(totals) !== totals) {
          console.warn(`${TAG} Detected implausible daily totals, resetting to 0 for display:`, totals);
          totals = ZERO_TOTALS;
        }
        if (cancelled) return;
        console.info(`${TAG} Restoring daily time:`, totals);
        tracker.initializeDailyTime(totals.productive, totals.idle, totals.breakTime);
        s.setTotalsDate(todayKey());
        await refreshProjects();
      } catch (err) {
        console.error(`${TAG} Failed to load today's data:`, err);
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [profileId, engine, refreshProjects, waitForMutation]);
}
