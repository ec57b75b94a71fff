// The dashboard and the widget never track: they follow the tracker window's
// live snapshot, and read the store themselves when snapshots stop. A hidden
// window (the widget turned off) gets no snapshots: shown again, it takes in the
// last one it kept, asks the tracker window for a fresh one and reads the store.
// The widget hears only when what it draws changes (and now and then while
// nothing does), so it waits longer before it takes the snapshots for stopped.
import { useEffect, useRef, type Dispatch, type SetStateAction } from 'react';
import { localData } from '../../kit/data/localData';
import type { Project, TimeEntry } from '../../kit/data/records';
import { emitTo, FROM_TRACKER_WINDOW, isInsideShell, listenFrom, WIDGET_WINDOW } from '../../kit/shell';
import { readEntryParams } from '../../kit/shell/roles';
import { WIDGET_SNAPSHOT_QUIET_MS, type WidgetSnapshotPace } from './widgetFace';
import type { LiveStatus } from '../live/liveCounters';
import { isPageHidden, watchPageVisibility } from '../pageVisibility';
import { isFinishedEntry, totalsOfEntries, type Totals } from '../totals/totals';
import type { LiveTrackingSnapshot, RecentActivityEvent } from '../trackingContext';
import { finiteOr } from '../../kit/services/finite';

export const LIVE_SNAPSHOT_EVENT = 'tracking:live-snapshot';
/** A follower shown again asks the tracker window for a snapshot (a hidden one gets none). */
export const SNAPSHOT_REQUEST_EVENT = 'tracking:snapshot-request';
const POLL_MS = 2_000;
/** Snapshots quiet this long: the follower reads the store itself. */
export const SNAPSHOT_QUIET_MS = 3_000;
const AWAY_AFTER_IDLE_S = 60;

// The widget's pace, kept for its next ask too (the tracker window forgets it with the window).
let widgetPace: WidgetSnapshotPace = 'face';
const askForSnapshot = () => {
  if (!isInsideShell()) return;
  const own = readEntryParams().view === WIDGET_WINDOW;
  void emitTo('main', SNAPSHOT_REQUEST_EVENT, own ? { each: widgetPace } : undefined).catch(() => undefined);
};

/** The widget asks for a snapshot each second (while its figures show to the second) or only when its face changes. */
export function followSnapshotsEach(pace: WidgetSnapshotPace): void {
  if (pace === widgetPace) return;
  widgetPace = pace;
  askForSnapshot();
}

interface Setters {
  setIsTracking: Dispatch<SetStateAction<boolean>>;
  setActivityStatus: Dispatch<SetStateAction<LiveStatus>>;
  setCurrentEntry: Dispatch<SetStateAction<TimeEntry | null>>;
  setEngineTotals: Dispatch<SetStateAction<Totals>>;
  setTemplateBreak: Dispatch<SetStateAction<boolean>>;
  setFocusSessionInfo: Dispatch<SetStateAction<unknown>>;
  setMicHeldAt: Dispatch<SetStateAction<number>>;
  setIdleAnchorAt: Dispatch<SetStateAction<number>>;
  setDailyGoal: Dispatch<SetStateAction<number>>;
  setRecent: Dispatch<SetStateAction<RecentActivityEvent[]>>;
  setSwitches: Dispatch<SetStateAction<{ raw: number; effective: number; at: number | null; app: string | null }>>;
  noteActivity: (atMs: number, event: RecentActivityEvent | null) => void;
  /** A window whose face the snapshots move: draws the one just taken in, in the same render. */
  drawSnapshot?: (atMs: number) => void;
}


/** Whether two values read from a snapshot's JSON hold the same content (arrays and plain objects compared member by member, keys in the same order). */
export function sameContent(a: unknown, b: unknown): boolean {
  if (Object.is(a, b)) return true;
  if (!a || !b || typeof a !== 'object' || typeof b !== 'object' || Array.isArray(a) !== Array.isArray(b)) return false;
  if (Array.isArray(a)) {
    const other = b as unknown[];
    if (a.length !== other.length) return false;
    for (let i = 0; i < a.length; i++) if (!sameContent(a[i], other[i])) return false;
    return true;
  }
  const x = a as Record<string, unknown>;
  const y = b as Record<string, unknown>;
  const keys = Object.keys(x);
  const others = Object.keys(y);
  if (keys.length !== others.length) return false;
  for (let i = 0; i < keys.length; i++) if (keys[i] !== others[i] || !sameContent(x[keys[i]], y[keys[i]])) return false;
  return true;
}

/**
 * A state update that keeps the shown value when the next one has the same content: a snapshot
 * a second mostly repeats the last, and compared in place nothing is written out to tell.
 */
export function sameOr<T>(next: T): (shown: T) => T {
  return (shown) => (sameContent(shown, next) ? shown : next);
}

/**
 * A state update for the shown entry that keeps it when the next differs only
 * in the time it was made at: the running entry comes again with every snapshot.
 */
export function sameEntryOr(next: TimeEntry): (shown: TimeEntry | null) => TimeEntry {
  return (shown) => {
    if (!shown) return next;
    const keys = Object.keys(next) as (keyof TimeEntry)[];
    if (keys.length !== Object.keys(shown).length) return next;
    return keys.every((k) => k === 'updated_at' || Object.is(shown[k], next[k])) ? shown : next;
  };
}

export function entryFromSnapshot(p: Partial<LiveTrackingSnapshot>, shown: TimeEntry | null, nowIso: string): TimeEntry {
  const start = p.sessionStart ?? shown?.start_time ?? nowIso;
  return {
    ...(shown ?? ({} as TimeEntry)),
    id: p.entryId ?? shown?.id ?? 'live-entry',
    project_id: p.projectId ?? undefined,
    entry_type: p.entryType ?? shown?.entry_type ?? 'work',
    start_time: start,
    is_active: true,
    last_activity_at: p.lastActivityAt ?? shown?.last_activity_at ?? start,
    productive_time: p.sessionProductiveTime ?? shown?.productive_time ?? 0,
    idle_time: p.sessionIdleTime ?? shown?.idle_time ?? 0,
    break_time: p.sessionBreakTime ?? shown?.break_time ?? 0,
    context_switches_count: finiteOr(p.contextSwitchesEffective, 0),
    updated_at: nowIso,
    synced: shown?.synced ?? 0,
    sync_version: shown?.sync_version ?? 0,
  };
}

export function useAuxiliaryMirror({
  enabled,
  idleThresholdSeconds,
  set,
  projects,
  setActiveProjectState,
  refreshProjects,
}: {
  enabled: boolean;
  idleThresholdSeconds: number;
  set: Setters;
  projects: Project[];
  setActiveProjectState: Dispatch<SetStateAction<Project | null>>;
  refreshProjects: () => Promise<Project[]>;
}) {
  const lastSnapshotAt = useRef(0);
  const setters = useRef(set);
  setters.current = set;
  const projectsRef = useRef(projects);
  projectsRef.current = projects;
  const reloading = useRef(false);
  const thresholdRef = useRef(idleThresholdSeconds);
  thresholdRef.current = idleThresholdSeconds;

  useEffect(() => {
    if (!enabled) return;
    const quietMs = readEntryParams().view === WIDGET_WINDOW ? WIDGET_SNAPSHOT_QUIET_MS : SNAPSHOT_QUIET_MS;
    const quiet = () => Date.now() - lastSnapshotAt.current >= quietMs;
    void refreshProjects();
    const s = () => setters.current;
    let held: Partial<LiveTrackingSnapshot> | null = null;
    const apply = (p: Partial<LiveTrackingSnapshot>) => {
          const tracking = Boolean(p.isTracking);
          if (tracking && p.projectId) {
            const found = projectsRef.current.find((x) => x.id === p.projectId);
            if (found) setActiveProjectState(found);
            else if (!reloading.current) {
              reloading.current = true;
              void refreshProjects().finally(() => (reloading.current = false));
            }
          }
          // A snapshot a second mostly repeats the last: what is unchanged keeps its value and renders nothing.
          s().setEngineTotals(sameOr({ productive: finiteOr(p.productiveTime, 0), idle: finiteOr(p.idleTime, 0), breakTime: finiteOr(p.breakTime, 0) }));
          s().setIsTracking(tracking);
          s().setActivityStatus(p.activityStatus === 'active' || p.activityStatus === 'idle' ? p.activityStatus : 'away');
          s().setMicHeldAt(p.micHoldActive ? Date.now() : 0);
          s().setIdleAnchorAt(finiteOr(p.idleAnchorAt, 0));
          s().setTemplateBreak(Boolean(p.templateBreakActive));
          s().setSwitches(sameOr({ raw: finiteOr(p.contextSwitchesRaw, 0), effective: finiteOr(p.contextSwitchesEffective, 0), at: p.lastContextSwitchAt ?? null, app: p.lastContextSwitchApp ?? null }));
          s().setFocusSessionInfo(sameOr(p.focusSessionInfo ?? null));
          if (Array.isArray(p.recentActivityEvents)) s().setRecent(sameOr(p.recentActivityEvents));
          if (typeof p.dailyGoalHours === 'number') s().setDailyGoal(p.dailyGoalHours);
          const at = p.lastActivityAt ? Date.parse(p.lastActivityAt) : NaN;
          if (Number.isFinite(at)) s().noteActivity(at, null);
          const nowIso = new Date().toISOString();
          s().setCurrentEntry((shown) => (tracking ? sameEntryOr(entryFromSnapshot(p, shown, nowIso))(shown) : null));
          s().drawSnapshot?.(Date.now());
    };
    const release = isInsideShell()
      ? listenFrom(LIVE_SNAPSHOT_EVENT, FROM_TRACKER_WINDOW, (payload) => {
          if (!payload || typeof payload !== 'object') return;
          lastSnapshotAt.current = Date.now();
          // The look for quiet snapshots moves on with each one, rather than going off to find them still coming.
          if (timer) {
            clearTimeout(timer);
            timer = setTimeout(look, quietMs);
          }
          if (isPageHidden()) held = payload as Partial<LiveTrackingSnapshot>;
          else apply(payload as Partial<LiveTrackingSnapshot>);
        })
      : Promise.resolve(() => {});

    let running = false;
    const poll = async () => {
      if (running || isPageHidden() || !quiet()) return;
      running = true;
      try {
        const [today, open] = await Promise.all([localData.getTodayTimeEntries(), localData.getActiveTimeEntry()]);
        let j = totalsOfEntries(today.filter(isFinishedEntry));
        if (open) {
          j = totalsOfEntries([...today.filter(isFinishedEntry), { ...open, is_active: false, end_time: open.end_time ?? new Date().toISOString() }]);
          const last = Date.parse(open.last_activity_at ?? '') || Date.now();
          s().noteActivity(last, null);
          const idleFor = (Date.now() - last) / 1000;
          const threshold = thresholdRef.current;
          s().setActivityStatus(idleFor >= threshold + AWAY_AFTER_IDLE_S ? 'away' : idleFor >= threshold ? 'idle' : 'active');
          s().setCurrentEntry(open);
          s().setIsTracking(true);
          s().setEngineTotals((cur) => ({ productive: Math.max(cur.productive, j.productive), idle: Math.max(cur.idle, j.idle), breakTime: Math.max(cur.breakTime, j.breakTime) }));
        } else {
          s().setCurrentEntry(null);
          s().setIsTracking(false);
          s().setActivityStatus('away');
          s().setEngineTotals(j);
        }
        s().setTemplateBreak(false);
      } catch (err) {
        console.error('[TIME_TRACKING_CONTEXT] Failed to refresh tracking snapshot:', err);
      } finally {
        running = false;
      }
    };
    // A window that opens shown asks for a snapshot at once.
    const ask = askForSnapshot;
    // The store is read only while shown: hidden, the poll has nothing to do and does not run.
    // Shown, one timer looks when the snapshots would have gone quiet, and reads the store
    // each few seconds while they are.
    let timer: ReturnType<typeof setTimeout> | null = null;
    const look = () => {
      timer = null;
      if (quiet()) void poll();
      const wait = quiet() ? POLL_MS : lastSnapshotAt.current + quietMs - Date.now();
      timer = setTimeout(look, Math.max(wait, 0));
    };
    const polling = (on: boolean) => {
      if (on && !timer) timer = setTimeout(look, POLL_MS);
      else if (!on && timer) {
        clearTimeout(timer);
        timer = null;
      }
    };
    if (!isPageHidden()) ask();
    void poll();
    polling(!isPageHidden());
    const releaseVisibility = watchPageVisibility((hidden) => {
      polling(!hidden);
      if (hidden) return;
      if (held) apply(held);
      held = null;
      ask();
      void poll();
    });
    return () => {
      polling(false);
      releaseVisibility();
      void release.then((u) => u());
    };
  }, [enabled, refreshProjects, setActiveProjectState]);
}
