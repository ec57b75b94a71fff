// The tracking provider of every window. In the tracker window it owns the
// engine: today's totals, guarded start/stop/break/switch, the backend's
// signals, idle return and auto-start. The other windows mirror it.
import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode, type SetStateAction } from 'react';
import { localData } from '../data/localData';
import type { Project, TimeEntry } from '../data/records';
import { broadcastDataChanged } from '../services/dataChanged';
import { todayKey } from '../services/timeFormat';
import { isInsideShell } from '../shell';
import { useAuth } from '../cloud/authContext';
import { useUser } from '../user/UserProvider';
import { readEntryParams } from '../shell/roles';
import { getTimeTracker, type StopOptions, type TimeTracker } from './engine/timeTracker';
import { idlePromptModeFromProfile, type IdleChoice, type IdleOrigin } from './idle/idleReturn';
import { useIdleReturn } from './idle/useIdleReturn';
import { liveCounters, reanchor, type LiveBaseline, type LiveStatus } from './liveCounters';
import { isPageHidden, watchPageVisibility } from './pageVisibility';
import { onEverySecond } from './engine/secondBeat';
import { isFinishedEntry, plausibleTotals, reconcileTrackerDailyBaseline, totalsOfEntries, ZERO_TOTALS, type Totals } from './totals';
import {
  dispatchFocusSessionAction,
  sendRuleNotification,
  TimeTrackingContext,
  type LiveTrackingSnapshot,
  type ManualTime,
  type RecentActivityEvent,
  type TimeTrackingValue,
} from './trackingContext';
import { useTrackerPorts, type TrackerDevHooks } from './framePorts';
import { useTrackerSignals } from './useTrackerSignals';
import { useAuxiliaryMirror } from './useAuxiliaryMirror';
import { useAutoStart } from './useAutoStart';
import { keptProject, offeredProject } from './activeProject';
import { readCachedTotals, useTotalsCacheWriter } from './providerPersistence';
import { addManualSeconds, buildLiveSnapshot, trackingState, withManual, type ContextSwitchFigures, type SnapshotInputs } from './providerValue';
import { pushMicProbeBoundary, useDayRollover, useEngineCallbacks, useProjectChanges, useStoreSnapshotPolling } from './providerEffects';

const TAG = '[TIME_TRACKING_CONTEXT]';
export { useLiveTracking, useTimeTracking } from './trackingContext';
export const DEFAULT_IDLE_THRESHOLD_S = 120;
export const DEFAULT_GOAL_HOURS = 8;
const VISIBLE_TICK_MS = 250;
// Hidden, the provider renders once a second for what runs on while no one
// looks (focus sessions, check-ins, goal milestones); the popup's view is held
// still (FrozenWhileHidden) and the snapshot for the other windows is computed
// from the anchors, not from renders. That second is the window's beat.
// The widget shows minutes and takes the tracker window's snapshot every second.
const WIDGET_TICK_MS = 5_000;

const num = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

// Without the developer controls nothing is added by hand and no session is published.
const NO_DEV_HOOKS: TrackerDevHooks = {
  manualSeconds: { productive: 0, idle: 0, break: 0 },
  setManualSeconds: () => {},
  resetManualSeconds: () => {},
  sessionInfo: undefined,
  updateSessionInfo: () => {},
};

export function TimeTrackingProvider({ children }: { children: ReactNode }) {
  const role = useMemo(() => readEntryParams().view, []);
  const isMain = role === 'main';
  const { currentUser, updateUserData } = useUser();
  const profileId = currentUser?.id ?? null;

  const engineRef = useRef<TimeTracker | null>(null);
  if (isMain && !engineRef.current) engineRef.current = getTimeTracker({ idleThresholdSeconds: DEFAULT_IDLE_THRESHOLD_S });
  const engine = engineRef.current;

  const [isTracking, setIsTracking] = useState(false);
  const [activityStatus, setActivityStatus] = useState<LiveStatus>('away');
  const [currentEntry, setCurrentEntry] = useState<TimeEntry | null>(null);
  const [engineTotals, setEngineTotals] = useState<Totals>(ZERO_TOTALS);
  const [totalsDate, setTotalsDate] = useState(() => todayKey());
  const [projects, setProjects] = useState<Project[]>([]);
  const [activeProject, setActiveProjectState] = useState<Project | null>(null);
  const [dailyGoalHours, setDailyGoal] = useState(DEFAULT_GOAL_HOURS);
  const [idleThresholdSeconds, setThreshold] = useState(DEFAULT_IDLE_THRESHOLD_S);
  const [activeTemplateId, setActiveTemplate] = useState<string | null>(null);
  const [templateBreakActive, setTemplateBreak] = useState(false);
  const [baseline, setBaseline] = useState<LiveBaseline>({ ...ZERO_TOTALS, atMs: Date.now(), entryId: null, isTracking: false, activityStatus: 'away', onBreak: false });
  const [tick, setTick] = useState(() => Date.now());
  const [switches, setSwitches] = useState<ContextSwitchFigures>({ raw: 0, effective: 0, at: null, app: null });
  const [recentActivityEvents, setRecent] = useState<RecentActivityEvent[]>([]);
  const [focusSessionInfo, setFocusSessionInfo] = useState<unknown>(null);
  const [lastActivityTime, setLastActivityState] = useState(() => Date.now());
  const [micHeldAt, setMicHeldAt] = useState(0);
  const [idleAnchorAt, setIdleAnchorAt] = useState(0);

  // Refs the callbacks read without re-subscribing.
  const mutation = useRef<{ label: string; done: Promise<unknown> } | null>(null);
  const trackingRef = useRef(false);
  trackingRef.current = isTracking;
  const activeProjectRef = useRef<Project | null>(null);
  activeProjectRef.current = activeProject;
  const templateRef = useRef<string | null>(null);
  templateRef.current = activeTemplateId;
  const profileRef = useRef(currentUser);
  profileRef.current = currentUser;
  const seenProfile = useRef<string | null | undefined>(undefined);

  // The developer pages' hand-added seconds are kept by the developer controls and shown in the totals.
  const ports = useTrackerPorts();
  const debug = ports.dev ?? NO_DEV_HOOKS;
  const { manualSeconds, setManualSeconds, resetManualSeconds } = debug;
  const manualSecondsRef = useRef(manualSeconds);
  manualSecondsRef.current = manualSeconds;
  const displayed = useMemo(() => withManual(engineTotals, manualSeconds), [engineTotals, manualSeconds]);
  const addManualTime = useCallback((seconds: Partial<ManualTime>) => setManualSeconds(addManualSeconds(manualSecondsRef.current, seconds)), [setManualSeconds]);

  // --- activity, taken in at the next tick while tracking -------------------------
  // Input arrives up to once a second while someone works; it is held here and
  // shown with the next tick rather than rendering on its own.
  const activity = useRef({ last: lastActivityTime, recent: recentActivityEvents, lastDirty: false, recentDirty: false });
  const flushActivity = useCallback(() => {
    const a = activity.current;
    if (a.lastDirty) setLastActivityState(a.last);
    if (a.recentDirty) setRecent(a.recent);
    a.lastDirty = false;
    a.recentDirty = false;
  }, []);
  /** Sets the known last activity outright (a reset). */
  const setLastActivity = useCallback((atMs: number) => {
    activity.current.last = atMs;
    activity.current.lastDirty = false;
    setLastActivityState(atMs);
  }, []);

  // --- live counters -----------------------------------------------------------
  // The baseline is re-anchored in the render that sees the change, not in an
  // effect after it, so that a change costs one render.
  const onBreakNow = templateBreakActive || currentEntry?.entry_type === 'break';
  const anchorState = { entryId: currentEntry?.id ?? null, isTracking, activityStatus, onBreak: onBreakNow };
  const anchorKey = [displayed.productive, displayed.idle, displayed.breakTime, anchorState.entryId, isTracking, activityStatus, onBreakNow].join('|');
  const [anchoredKey, setAnchoredKey] = useState(anchorKey);
  if (anchoredKey !== anchorKey) {
    setAnchoredKey(anchorKey);
    setBaseline((prev) => reanchor(prev, displayed, anchorState, Date.now()));
  }
  const baselineRef = useRef(baseline);
  baselineRef.current = baseline;
  const entryRef = useRef(currentEntry);
  entryRef.current = currentEntry;

  useEffect(() => {
    if (!isTracking) {
      flushActivity();
      setTick(Date.now());
      return;
    }
    let timer: ReturnType<typeof setInterval> | undefined;
    let leaveBeat: (() => void) | undefined;
    const step = () => {
      flushActivity();
      setTick(Date.now());
    };
    const disarm = () => {
      if (timer) clearInterval(timer);
      leaveBeat?.();
      timer = leaveBeat = undefined;
    };
    const arm = () => {
      disarm();
      const hidden = isPageHidden();
      // Hidden, the tick rides the window's beat with the engine's second: one wake-up, one render.
      if (hidden && role !== 'mini') leaveBeat = onEverySecond(step);
      else timer = setInterval(step, role === 'mini' ? WIDGET_TICK_MS : VISIBLE_TICK_MS);
      if (!hidden) step();
    };
    arm();
    const release = watchPageVisibility(arm);
    return () => {
      disarm();
      release();
    };
  }, [isTracking, flushActivity, role]);

  const entryStartMs = currentEntry ? Date.parse(currentEntry.start_time) : NaN;
  const live = liveCounters(baseline, tick, Number.isFinite(entryStartMs) ? entryStartMs : null, Boolean(currentEntry?.is_active));

  // --- projects ------------------------------------------------------------------
  const refreshProjects = useCallback(async (): Promise<Project[]> => {
    try {
      const list = await localData.getProjects();
      if (list.length === 0) {
        setProjects([]);
        setActiveProjectState(null);
        return [];
      }
      // Choosing again (at launch, or the chosen one went): the one last tracked comes first.
      const lastTracked = keptProject(list, activeProjectRef.current) ? null : await lastTrackedProjectId();
      setProjects(list);
      setActiveProjectState((cur) => offeredProject(list, cur, lastTracked));
      return list;
    } catch (err) {
      console.error(`${TAG} Failed to refresh projects:`, err);
      return [];
    }
  }, []);

  // --- guarded operations ------------------------------------------------------
  const guarded = useCallback(async <T,>(label: string, run: () => Promise<T>): Promise<{ ran: true; value: T } | { ran: false }> => {
    if (mutation.current) {
      console.warn(`${TAG} ${label} ignored — mutation already in flight.`);
      return { ran: false };
    }
    const done = run();
    mutation.current = { label, done: done.catch(() => undefined) };
    try {
      return { ran: true, value: await done };
    } finally {
      mutation.current = null;
    }
  }, []);

  const isTrackingMutationInFlight = useCallback(() => mutation.current !== null, []);
  const waitForMutation = useCallback(async () => {
    await mutation.current?.done;
  }, []);

  const autoStartHooks = useRef<{ manualStart: () => void; manualStop: () => void; suspendStop: () => void; reset: () => void }>({
    manualStart: () => {},
    manualStop: () => {},
    suspendStop: () => {},
    reset: () => {},
  });

  const rebaseBeforeStart = useCallback(async (tracker: TimeTracker) => {
    try {
      const today = await localData.getTodayTimeEntries();
      reconcileTrackerDailyBaseline(tracker, totalsOfEntries(today.filter(isFinishedEntry)));
    } catch (err) {
      console.warn(`${TAG} Could not re-base daily totals before start:`, err);
    }
  }, []);

  const fromEngine = (tracker: TimeTracker): Totals => ({ productive: tracker.getProductiveTime(), idle: tracker.getIdleTime(), breakTime: tracker.getBreakTime() });

  const doStart = useCallback(
    async (tracker: TimeTracker, projectId: string | null | undefined, templateId: string | null | undefined, entryType: 'work' | 'break') => {
      await rebaseBeforeStart(tracker);
      const entry = await tracker.startTracking(projectId ?? null, entryType, templateId ?? templateRef.current);
      const totals = fromEngine(tracker);
      setEngineTotals(totals);
      setBaseline({ ...totals, atMs: Date.now(), entryId: entry.id, isTracking: true, activityStatus: 'active', onBreak: entryType === 'break' });
      setCurrentEntry(entry);
      setIsTracking(true);
      setActivityStatus('active');
      setTemplateBreak(false);
      setLastActivity(Date.now());
      return entry;
    },
    [rebaseBeforeStart, setLastActivity],
  );

  const startTracking = useCallback(
    async (projectId?: string | null, templateId?: string | null, source?: string) => {
      const tracker = engine;
      if (!tracker) return undefined;
      if (!profileRef.current) throw new Error('Tracking is not ready: no active local profile.');
      const r = await guarded('startTracking', async () => {
        console.info(`${TAG} Starting tracking for project:`, projectId ?? null);
        const entry = await doStart(tracker, projectId ?? activeProjectRef.current?.id ?? null, templateId, 'work');
        broadcastDataChanged('time-entries');
        return entry;
      });
      if (!r.ran) return undefined;
      if (source !== 'auto') autoStartHooks.current.manualStart();
      return r.value;
    },
    [engine, guarded, doStart],
  );

  const doStop = useCallback(async (tracker: TimeTracker, options?: StopOptions) => {
    console.info(`${TAG} Stopping tracking`);
    const closed = await tracker.stopTracking(options);
    const totals = fromEngine(tracker);
    setEngineTotals(totals);
    setBaseline({ ...totals, atMs: Date.now(), entryId: closed?.id ?? null, isTracking: false, activityStatus: 'away', onBreak: false });
    if (closed) setCurrentEntry(closed);
    setIsTracking(false);
    setActivityStatus('away');
    setTemplateBreak(false);
    broadcastDataChanged('time-entries');
    return closed;
  }, []);

  const stopTracking = useCallback(
    async (options?: StopOptions) => {
      if (!engine) return undefined;
      const r = await guarded('stopTracking', () => doStop(engine, options));
      if (!r.ran) return undefined;
      autoStartHooks.current.manualStop();
      return r.value;
    },
    [engine, guarded, doStop],
  );

  const startBreak = useCallback(
    async (projectId?: string | null, templateId?: string | null) => {
      const tracker = engine;
      if (!tracker) return undefined;
      if (!profileRef.current) throw new Error('Tracking is not ready: no active local profile.');
      const r = await guarded('startBreak', async () => {
        console.info(`${TAG} Starting break`);
        if (tracker.isTracking()) return tracker.getCurrentEntry() ?? undefined;
        return doStart(tracker, projectId ?? activeProjectRef.current?.id ?? null, templateId, 'break');
      });
      return r.ran ? r.value : undefined;
    },
    [engine, guarded, doStart],
  );

  const syncActiveProject = useCallback((project: Project | null) => setActiveProjectState(project), []);

  const setActiveProject = useCallback(
    async (project: Project) => {
      const tracker = engine;
      console.info(`${TAG} Setting active project:`, project.name);
      if (!tracker || !tracker.isTracking() || tracker.getCurrentEntry()?.project_id === project.id) {
        setActiveProjectState(project);
        return;
      }
      await guarded('setActiveProject', async () => {
        console.info(`${TAG} Switching projects - stopping current entry and starting new one`);
        const template = tracker.getCurrentEntry()?.template_id ?? templateRef.current;
        await doStop(tracker);
        setActiveProjectState(project);
        await doStart(tracker, project.id, template, 'work');
        broadcastDataChanged('time-entries');
      });
    },
    [engine, guarded, doStop, doStart],
  );

  const addProject = useCallback((project: Project) => {
    console.info(`${TAG} Adding project:`, project.name);
    setProjects((list) => (list.some((p) => p.id === project.id) ? list : [...list, project]));
  }, []);

  // --- settings from the profile ----------------------------------------------------
  const setIdleThreshold = useCallback(
    (s: number) => {
      const value = Number.isFinite(s) ? Math.max(1, Math.round(s)) : DEFAULT_IDLE_THRESHOLD_S;
      setThreshold(value);
      engine?.updateConfig({ idleThresholdSeconds: value });
      if (isMain && isInsideShell()) void pushMicProbeBoundary(value);
    },
    [engine, isMain],
  );

  const setActiveTemplateId = useCallback(
    (id: string) => {
      const trimmed = id.trim();
      if (!trimmed || trimmed === templateRef.current) return;
      setActiveTemplate(trimmed);
      const profile = profileRef.current;
      if (profile && profile.default_template_id !== trimmed) {
        updateUserData(profile.id, { default_template_id: trimmed }).catch((err) => console.warn('[TIME_TRACKING] Failed to persist last selected template:', err));
      }
    },
    [updateUserData],
  );

  useEffect(() => {
    if (!currentUser) return;
    setDailyGoal(num(currentUser.daily_goal_hours, DEFAULT_GOAL_HOURS));
    setIdleThreshold(num(currentUser.idle_threshold_minutes, DEFAULT_IDLE_THRESHOLD_S));
    const template = currentUser.default_template_id;
    if (typeof template === 'string' && template.trim()) setActiveTemplate(template.trim());
  }, [currentUser, setIdleThreshold]);

  // --- tracking snapshot (the store's view of today) ------------------------------------
  const snapshotRunning = useRef(false);
  const refreshTrackingSnapshot = useCallback(async () => {
    if (!isMain || snapshotRunning.current || trackingRef.current) return;
    snapshotRunning.current = true;
    try {
      const today = await localData.getTodayTimeEntries();
      const finished = today.filter(isFinishedEntry);
      if (finished.length < today.length) console.warn(`${TAG} Ignoring open/zombie entries in tracking snapshot:`, today.length - finished.length);
      if (trackingRef.current) return;
      const j = totalsOfEntries(finished);
      if (engine) reconcileTrackerDailyBaseline(engine, j);
      setEngineTotals((cur) => (cur.productive === j.productive && cur.idle === j.idle && cur.breakTime === j.breakTime ? cur : j));
    } catch (err) {
      console.error(`${TAG} Failed to refresh tracking snapshot:`, err);
    } finally {
      snapshotRunning.current = false;
    }
  }, [engine, isMain]);

  const refreshLocalTrackingData = useCallback(async () => {
    autoStartHooks.current.reset();
    await Promise.all([refreshProjects(), refreshTrackingSnapshot()]);
  }, [refreshProjects, refreshTrackingSnapshot]);

  // --- launch and profile switch --------------------------------------------------------
  useEffect(() => {
    if (!profileId || seenProfile.current === profileId) return;
    const previous = seenProfile.current;
    seenProfile.current = profileId;
    let cancelled = false;
    void (async () => {
      const tracker = engine;
      if (tracker && previous) {
        // A switch while tracking saves the running entry with a final checkpoint first.
        await mutation.current?.done;
        if (tracker.isTracking()) await tracker.stopTracking().catch((err) => console.error(`${TAG} Failed to stop tracking before a profile switch:`, err));
      }
      tracker?.resetRuntimeState(previous ? `profile switch ${previous} -> ${profileId}` : `profile init ${profileId}`);
      autoStartHooks.current.reset();
      setProjects([]);
      setActiveProjectState(null);
      setCurrentEntry(null);
      setIsTracking(false);
      setTemplateBreak(false);
      setFocusSessionInfo(null);
      setActivityStatus('away');
      setSwitches({ raw: 0, effective: 0, at: null, app: null });
      const cached = readCachedTotals(todayKey(), profileId);
      tracker?.initializeDailyTime(cached.productive, cached.idle, cached.breakTime);
      setEngineTotals(cached);
      if (!tracker) {
        await refreshProjects();
        return;
      }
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
        setEngineTotals(totals);
        setTotalsDate(todayKey());
        await refreshProjects();
      } catch (err) {
        console.error(`${TAG} Failed to load today's data:`, err);
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [profileId, engine, refreshProjects]);

  // --- the totals cache -------------------------------------------------------------------
  useTotalsCacheWriter({ enabled: isMain, profileId, totalsDate, displayed });

  // --- engine callbacks ---------------------------------------------------------------------
  const idle = useIdleReturn({
    enabled: isMain,
    engine,
    mode: idlePromptModeFromProfile(currentUser),
    resumeAfterIdle: currentUser?.resume_after_idle == null ? true : Boolean(currentUser.resume_after_idle),
    guarded,
    doStop,
    doStart,
    widgetLines: ports.widgetLines,
  });
  const observeStatus = idle.observeStatus;

  const onSuspendStop = useCallback(() => autoStartHooks.current.suspendStop(), []);
  useEngineCallbacks(engine, { setActivityStatus, observeStatus, setEngineTotals, setCurrentEntry, setIsTracking, setTemplateBreak, setSwitches, onSuspendStop, baselineRef, entryRef });

  // --- signals of the backend -------------------------------------------------------------------
  const noteActivity = useCallback(
    (atMs: number, event: RecentActivityEvent | null) => {
      const a = activity.current;
      if (atMs > a.last) {
        a.last = atMs;
        a.lastDirty = true;
      }
      if (event) {
        a.recent = [event, ...a.recent].slice(0, 50);
        a.recentDirty = true;
      }
      if (!trackingRef.current) flushActivity();
    },
    [flushActivity],
  );
  const setRecentEvents = useCallback((next: SetStateAction<RecentActivityEvent[]>) => {
    const a = activity.current;
    a.recent = typeof next === 'function' ? next(a.recent) : next;
    a.recentDirty = false;
    setRecent(a.recent);
  }, []);
  const registerActivity = useCallback(() => {
    const now = Date.now();
    engine?.registerActivity(now);
    noteActivity(now, null);
  }, [engine, noteActivity]);

  useTrackerSignals({
    enabled: isMain,
    engine,
    isTracking,
    noteActivity,
    onMicHold: setMicHeldAt,
    waitForMutation,
  });

  useStoreSnapshotPolling(isMain && !isTracking && Boolean(profileId), refreshTrackingSnapshot);

  // Data changed elsewhere.
  useProjectChanges(trackingRef, refreshProjects, setProjects, setActiveProjectState);

  // Day change: only while nothing runs.
  const onNewDay = useCallback(
    (today: string) => {
      setEngineTotals(ZERO_TOTALS);
      resetManualSeconds();
      setTotalsDate(today);
    },
    [resetManualSeconds],
  );
  useDayRollover(engine, totalsDate, trackingRef, onNewDay);

  // Signed-out guard: nothing runs once the session is gone.
  const auth = useAuth();
  const signedOut = !auth.loading && !auth.session && auth.sessionStatus === 'none';
  useEffect(() => {
    if (!isMain || !signedOut || !isTracking) return;
    stopTracking().catch((err) => console.error('[AUTH] Failed to stop tracking while signed out:', err));
  }, [isMain, signedOut, isTracking, stopTracking]);

  // --- auxiliary windows -------------------------------------------------------------------------
  useAuxiliaryMirror({
    enabled: !isMain && Boolean(profileId),
    idleThresholdSeconds,
    set: { setIsTracking, setActivityStatus, setCurrentEntry, setEngineTotals, setTemplateBreak, setFocusSessionInfo, setMicHeldAt, setIdleAnchorAt, setDailyGoal, setRecent: setRecentEvents, setSwitches, noteActivity },
    projects,
    setActiveProjectState,
    refreshProjects,
  });

  // --- auto-start -----------------------------------------------------------------------------------
  useAutoStart({
    enabled: isMain && Boolean(profileId),
    profile: currentUser,
    isTracking,
    projects,
    activeProject,
    startTracking,
    syncActiveProject,
    isTrackingMutationInFlight,
    hooks: autoStartHooks,
    widgetLines: ports.widgetLines,
  });

  const setTemplateBreakActive = useCallback(
    (flag: boolean) => {
      engine?.setTemplateBreakActive(flag);
      setTemplateBreak(flag);
    },
    [engine],
  );

  const resetDailyTime = useCallback(() => {
    console.info(`${TAG} Resetting daily time`);
    engine?.resetDailyTime();
    setEngineTotals(ZERO_TOTALS);
    resetManualSeconds();
  }, [engine, resetManualSeconds]);

  const micHoldActive = isMain ? isTracking && micHeldAt > 0 && tick - micHeldAt < 7_000 : micHeldAt > 0;
  const anchor = isMain ? Math.max(lastActivityTime, micHeldAt) : idleAnchorAt;

  // The live state for the other windows, computed from the anchors at call time.
  // The tracker window's focus session is the one its popup writes into the developer controls' session slot.
  const sessionInfo = isMain ? (debug.sessionInfo ?? null) : focusSessionInfo;
  const inputs: SnapshotInputs = { baseline, currentEntry, isTracking, activityStatus, templateBreakActive, micHoldActive, anchor, lastActivityTime, dailyGoalHours, switches, recentActivityEvents, focusSessionInfo: sessionInfo };
  const snapshotInputs = useRef(inputs);
  snapshotInputs.current = inputs;
  const liveSnapshot = useCallback((): LiveTrackingSnapshot => buildLiveSnapshot(snapshotInputs.current, Date.now()), []);

  const pauseTracking = useCallback(() => {
    console.info(`${TAG} Pausing tracking`);
    engine?.pauseTracking();
  }, [engine]);
  const resumeTracking = useCallback(() => {
    console.info(`${TAG} Resuming tracking`);
    engine?.resumeTracking();
  }, [engine]);

  const resolveIdleReturn = useCallback((offerId: string, choice: IdleChoice, origin: IdleOrigin) => idle.resolve(offerId, choice, origin), [idle]);

  const idleCountdown = isTracking ? Math.max(0, idleThresholdSeconds - Math.floor((tick - anchor) / 1000)) : 0;
  const value: TimeTrackingValue = {
    state: trackingState({
      currentEntry,
      activeProject,
      projects,
      isTracking,
      activityStatus,
      lastActivityTime,
      idleAnchorTime: anchor,
      live,
      dailyGoalHours,
      idleThresholdSeconds,
    }),
    isTracking,
    activityStatus,
    currentEntry,
    projects,
    activeProject,
    liveSessionSeconds: live.session,
    liveTotalSeconds: live.total,
    liveProductiveSeconds: live.productive,
    liveIdleSeconds: live.idle,
    liveBreakSeconds: live.breakTime,
    liveLastTickMs: tick,
    sessionDuration: live.session,
    productiveTime: live.productive,
    idleTime: live.idle,
    breakTime: live.breakTime,
    totalTime: live.total,
    productivityPercentage: live.total > 0 ? Math.round((live.productive / live.total) * 100) : 0,
    totalsDate,
    dailyGoalHours,
    setDailyGoalHours: (h) => setDailyGoal(Number.isFinite(h) ? Math.max(0, h) : 0),
    idleThresholdSeconds,
    setIdleThreshold,
    idleCountdown,
    lastActivityTime,
    idleAnchorTime: anchor,
    micHoldActive,
    recentActivityEvents,
    contextSwitchesRaw: switches.raw,
    contextSwitchesEffective: switches.effective,
    lastContextSwitchAt: switches.at,
    lastContextSwitchApp: switches.app,
    focusSessionInfo,
    startTracking,
    stopTracking,
    startBreak,
    pauseTracking,
    resumeTracking,
    setActiveProject,
    syncActiveProject,
    addProject,
    refreshProjects,
    refreshLocalTrackingData,
    isTrackingMutationInFlight,
    waitForMutation,
    registerActivity,
    templateBreakActive,
    setTemplateBreakActive,
    activeTemplateId,
    setActiveTemplateId,
    dispatchFocusSessionAction,
    idleReturnOffer: idle.visibleOffer,
    idleReturnMode: idlePromptModeFromProfile(currentUser),
    resolveIdleReturn,
    resetDailyTime,
    sendRuleNotification,
    addManualTime,
    resetManualAdjustments: resetManualSeconds,
    manualAdjustments: manualSeconds,
    liveSnapshot,
  };
  return <TimeTrackingContext.Provider value={value}>{children}</TimeTrackingContext.Provider>;
}

/** The active project of the latest time entry (the store's tray order), if any. */
async function lastTrackedProjectId(): Promise<string | null> {
  try {
    return (await localData.getTrayProjects(1))[0]?.id ?? null;
  } catch {
    return null;
  }
}
