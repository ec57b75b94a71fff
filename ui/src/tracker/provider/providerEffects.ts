// The tracking provider's effects in the tracker window: the engine's
// callbacks, the store's view while nothing runs, project changes made
// elsewhere and the day's roll-over.
import { useEffect, type Dispatch, type MutableRefObject, type SetStateAction } from 'react';
import { localData } from '../../kit/data/localData';
import type { Project } from '../../kit/data/records';
import { broadcastDataChanged, listenDataChanged } from '../../kit/services/dataChanged';
import { invoke } from '../../kit/shell';
import { todayKey } from '../../kit/services/timeFormat';
import type { TimeTracker } from '../engine/timeTracker';
import type { LiveStatus } from '../live/liveCounters';
import { isPageHidden, watchPageVisibility } from '../pageVisibility';
import { asStatus } from './trackerView';

const TAG = '[TIME_TRACKING_CONTEXT]';
const DAY_CHECK_MS = 30_000;
const SNAPSHOT_REFRESH_MS = 3_000;

export interface EngineCallbackTargets {
  observeStatus: (s: LiveStatus) => void;
  onSuspendStop: () => void;
}

// What the engine shows comes with its snapshot (trackerView); these are its events.
export function useEngineCallbacks(engine: TimeTracker | null, t: EngineCallbackTargets) {
  const { observeStatus, onSuspendStop } = t;
  useEffect(() => {
    const tracker = engine;
    if (!tracker) return;
    tracker.onActivity((status) => {
      console.info(`${TAG} Activity status changed:`, status);
      observeStatus(asStatus(status));
    });
    tracker.onSuspendStop((endIso) => {
      onSuspendStop();
      broadcastDataChanged('time-entries');
      const at = Date.parse(endIso);
      const when = Number.isFinite(at) ? `at ${formatClockHm(at)}` : 'when your computer went to sleep';
      void showNativeNotification('Tracking stopped', `Your computer went to sleep — the session was saved ${when}. Sleep time was not counted.`);
    });
    return () => tracker.clearCallbacks();
  }, [engine, observeStatus, onSuspendStop]);
}

/**
 * The store's view while nothing runs: at once, every 3 s while shown, on
 * focus, when shown, and when another window changes entries. A hidden
 * window does not poll: nothing shows it, and a start re-bases on the store.
 */
export function useStoreSnapshotPolling(enabled: boolean, refreshTrackingSnapshot: () => Promise<void>) {
  useEffect(() => {
    if (!enabled) return;
    void refreshTrackingSnapshot();
    let timer: ReturnType<typeof setInterval> | undefined;
    const arm = () => {
      if (timer) clearInterval(timer);
      timer = undefined;
      if (isPageHidden()) return;
      void refreshTrackingSnapshot();
      timer = setInterval(() => void refreshTrackingSnapshot(), SNAPSHOT_REFRESH_MS);
    };
    arm();
    const release = watchPageVisibility(arm);
    const onFocus = () => void refreshTrackingSnapshot();
    window.addEventListener('focus', onFocus);
    const releaseChanges = listenDataChanged(() => void refreshTrackingSnapshot(), ['time-entries']);
    return () => {
      if (timer) clearInterval(timer);
      release();
      releaseChanges();
      window.removeEventListener('focus', onFocus);
    };
  }, [enabled, refreshTrackingSnapshot]);
}

/**
 * Projects changed in another window: a running entry never changes project.
 * Entries changed (a pull brings a project's entries after the project): a
 * project only offered, not chosen, may give way to the one last tracked.
 */
export function useProjectChanges(
  trackingRef: MutableRefObject<boolean>,
  refreshProjects: () => Promise<Project[]>,
  refreshOffer: () => Promise<void>,
  setProjects: (list: Project[]) => void,
  setActiveProjectState: Dispatch<SetStateAction<Project | null>>,
) {
  useEffect(
    () =>
      listenDataChanged((kind) => {
        if (kind === 'time-entries') {
          if (!trackingRef.current) void refreshOffer();
          return;
        }
        if (kind !== 'projects') return;
        if (!trackingRef.current) {
          void refreshProjects();
          return;
        }
        void localData
          .getProjects()
          .then((list) => {
            setProjects(list);
            setActiveProjectState((cur) => (cur ? (list.find((p) => p.id === cur.id) ?? cur) : cur));
          })
          .catch((err) => console.error(`${TAG} Failed to refresh projects:`, err));
      }, ['projects', 'time-entries']),
    [refreshProjects, refreshOffer, trackingRef, setProjects, setActiveProjectState],
  );
}

/** A new day resets the totals, only while nothing runs. */
export function useDayRollover(
  engine: TimeTracker | null,
  totalsDate: string,
  trackingRef: MutableRefObject<boolean>,
  onNewDay: (today: string) => void,
) {
  useEffect(() => {
    const timer = setInterval(() => {
      const today = todayKey();
      if (today === totalsDate || trackingRef.current) return;
      console.info(`${TAG} New day detected, resetting daily totals`);
      engine?.resetDailyTime();
      onNewDay(today);
    }, DAY_CHECK_MS);
    return () => clearInterval(timer);
  }, [engine, totalsDate, trackingRef, onNewDay]);
}


const two = (n: number) => String(n).padStart(2, '0');
export const formatClockHm = (ms: number) => {
  const d = new Date(ms);
  return `${two(d.getHours())}:${two(d.getMinutes())}`;
};

export async function pushMicProbeBoundary(seconds: number) {
  try {
    await invoke('set_mic_probe_boundary', { boundarySeconds: Number.isFinite(seconds) ? Math.max(0, Math.round(seconds)) : 60 });
  } catch (err) {
    console.warn('[MIC_ACTIVITY] Failed to push probe boundary:', err);
  }
}

async function showNativeNotification(title: string, body: string) {
  try {
    await invoke('show_simple_notification', { title, message: body, notificationType: 'info' });
  } catch (err) {
    console.warn('[TIME_TRACKING_CONTEXT] notification failed:', err);
  }
}
