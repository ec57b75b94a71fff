// The tracking provider of every window. In the tracker window it owns the
// engine: today's totals, guarded start/stop/break/switch, the backend's
// signals, idle return and auto-start. The other windows mirror it.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode, type SetStateAction } from 'react';
import { localData } from '../../kit/data/localData';
import type { Project, TimeEntry } from '../../kit/data/records';
import { broadcastDataChanged } from '../../kit/services/dataChanged';
import { todayKey } from '../../kit/services/timeFormat';
import { isInsideShell } from '../../kit/shell';
import { useAuth } from '../../cloud/authContext';
import { useUser } from '../../user/UserProvider';
import { readEntryParams } from '../../kit/shell/roles';
import { getTimeTracker, type StopOptions, type TimeTracker } from '../engine/timeTracker';
import { idlePromptModeFromProfile, type IdleChoice, type IdleOrigin } from '../idle/idleReturn';
import { useIdleReturn } from '../idle/useIdleReturn';
import { liveCounters, type LiveBaseline } from '../live/liveCounters';
import { isFinishedEntry, reconcileTrackerDailyBaseline, totalsOfEntries, ZERO_TOTALS, type Totals } from '../totals/totals';
import { EMPTY_VIEW, showsReported, useEngineView, viewSetters, type TrackerView } from './trackerView';
import { followedMoving, followedTracking, type FollowedMoving, type FollowedTracking } from './followedTracking';
import {
  dispatchFocusSessionAction,
  keepIfSame,
  LiveReadersContext,
  sendRuleNotification,
  steadyPart,
  SteadyTrackingContext,
  TimeTrackingContext,
  type SteadyTracking,
  type LiveTrackingSnapshot,
  type ManualTime,
  type TimeTrackingValue,
  type TrackingState,
} from '../trackingContext';
import { useTrackerPorts, type TrackerDevHooks } from '../framePorts';
import { useTrackerSignals } from '../live/useTrackerSignals';
import { useAuxiliaryMirror } from '../mirror/useAuxiliaryMirror';
import { useAutoStart } from '../autostart/useAutoStart';
import { useTotalsCacheWriter } from './providerPersistence';
import { addManualSeconds, anchorFor, anchorStateOf, buildLiveSnapshot, faceAt, snapshotTime, hiddenFaceAt, micHoldAt, movingPart, withManual, type Anchored, type FaceInputs, type MovingInputs, type PublishedFocus, type SnapshotInputs } from './providerValue';
import { useActivityBuffer } from '../live/activityBuffer';
import { createSnapshotLead, useTrackerTick } from '../live/useTrackerTick';
import { noteProviderRender } from '../live/renderCount';
import { currentFocusDue } from '../focus/focusLifecycle';
import { useGuardedMutation } from './guardedMutation';
import { useProjectList } from '../projects/useProjectList';
import { useProfileRestore } from './useProfileRestore';
import { pushMicProbeBoundary, useDayRollover, useEngineCallbacks, useProjectChanges, useStoreSnapshotPolling } from './providerEffects';

const TAG = '[TIME_TRACKING_CONTEXT]';
export { useLiveTracking, useSteadyTracking, useTimeTracking } from '../trackingContext';
export const DEFAULT_IDLE_THRESHOLD_S = 120;
export const DEFAULT_GOAL_HOURS = 8;
const noSubscription = () => () => {};
const noKey = () => '';
const num = (v: unknown, fallback: number) => (typeof v === 'number' && Number.isFinite(v) ? v : fallback);

// Without the developer controls nothing is added by hand and no session is published.
const NO_DEV_HOOKS: TrackerDevHooks = {
  manualSeconds: { productive: 0, idle: 0, break: 0 },
  setManualSeconds: () => {},
  resetManualSeconds: () => {},
  readSessionInfo: () => undefined,
  updateSessionInfo: () => {},
  timerSpeed: 1,
};

export function TimeTrackingProvider({ children }: { children: ReactNode }) {
  const role = useMemo(() => readEntryParams().view, []);
  const isMain = role === 'main';
  const { currentUser, updateUserData } = useUser();
  const profileId = currentUser?.id ?? null;

  const engineRef = useRef<TimeTracker | null>(null);
  if (isMain && !engineRef.current) engineRef.current = getTimeTracker({ idleThresholdSeconds: DEFAULT_IDLE_THRESHOLD_S });
  const engine = engineRef.current;

  // What tracking shows: the engine's own snapshot in the tracker window; in
  // the other windows the same view, mirrored from the tracker window.
  const baselineRef = useRef<LiveBaseline | null>(null);
  const entryRef = useRef<TimeEntry | null>(null);
  const showsNow = useCallback((reported: Totals) => {
    const base = baselineRef.current;
    if (!base) return false;
    const entry = entryRef.current;
    const start = entry ? Date.parse(entry.start_time) : NaN;
    return showsReported(liveCounters(base, Date.now(), Number.isFinite(start) ? start : null, Boolean(entry?.is_active)), reported);
  }, []);
  const engineView = useEngineView(engine, showsNow);
  const [mirrorView, setMirrorView] = useState<TrackerView>(EMPTY_VIEW);
  // The dashboard follows the tracker window's snapshot, one a second. Each is written outside
  // React state (followedTracking.ts): what only moves the seconds reaches the live readers at
  // once, and the provider renders only for what its context readers show.
  const followsSnapshots = role === 'dashboard';
  const followedRef = useRef<FollowedTracking | null>(null);
  if (followsSnapshots) followedRef.current ??= followedTracking();
  const followed = followedRef.current;
  useSyncExternalStore(followed?.subscribeSteady ?? noSubscription, followed?.steadyKey ?? noKey);
  const fs = followed?.get() ?? null;
  const mirror = useMemo(() => followed?.setters ?? viewSetters(setMirrorView), [followed]);
  const { currentEntry, isTracking, activityStatus, engineTotals, templateBreakActive, switches } = engineView ?? fs?.view ?? mirrorView;
  const [totalsDate, setTotalsDate] = useState(() => todayKey());
  const [dailyGoalHours, setDailyGoal] = useState(DEFAULT_GOAL_HOURS);
  const [idleThresholdSeconds, setThreshold] = useState(DEFAULT_IDLE_THRESHOLD_S);
  const [activeTemplateId, setActiveTemplate] = useState<string | null>(null);
  const [focusState, setFocusState] = useState<unknown>(null);
  const [micState, setMicState] = useState(0);
  const [idleAnchorState, setIdleAnchorState] = useState(0);
  const focusSessionInfo = fs ? fs.focusSessionInfo : focusState;
  const micHeldAt = fs ? fs.micHeldAt : micState;
  const idleAnchorAt = fs ? fs.idleAnchorAt : idleAnchorState;
  const setFocusSessionInfo = followed?.setters.setFocusSessionInfo ?? setFocusState;
  const setMicHeldAt = followed?.setters.setMicHeldAt ?? setMicState;
  const setIdleAnchorAt = followed?.setters.setIdleAnchorAt ?? setIdleAnchorState;

  // Refs the callbacks read without re-subscribing.
  const trackingRef = useRef(false);
  trackingRef.current = isTracking;
  const activeProjectRef = useRef<Project | null>(null);
  const { projects, setProjects, activeProject, setActiveProjectState, chooseProject, refreshProjects, refreshOffer } = useProjectList(activeProjectRef);
  activeProjectRef.current = activeProject;
  const templateRef = useRef<string | null>(null);
  templateRef.current = activeTemplateId;
  const profileRef = useRef(currentUser);
  profileRef.current = currentUser;

  // The developer pages' hand-added seconds are kept by the developer controls and shown in the totals.
  const ports = useTrackerPorts();
  const debug = ports.dev ?? NO_DEV_HOOKS;
  const { manualSeconds, setManualSeconds, resetManualSeconds } = debug;
  // The developer timer speed multiplies the time the engine credits.
  useEffect(() => engine?.setTimeAcceleration(debug.timerSpeed), [engine, debug.timerSpeed]);
  const manualSecondsRef = useRef(manualSeconds);
  manualSecondsRef.current = manualSeconds;
  const displayed = useMemo(() => withManual(engineTotals, manualSeconds), [engineTotals, manualSeconds]);
  const addManualTime = useCallback((seconds: Partial<ManualTime>) => setManualSeconds(addManualSeconds(manualSecondsRef.current, seconds)), [setManualSeconds]);

  // --- activity, taken in at the next tick while tracking -------------------------
  const buffer = useActivityBuffer(trackingRef);
  const { flushActivity, setLastActivity, noteActivity, setRecentEvents, watchHeld } = buffer;
  // The dashboard hears of the last input and the recent events with the snapshots.
  const lastActivityTime = fs ? fs.lastActivityTime : buffer.lastActivityTime;
  const recentActivityEvents = fs ? fs.recentActivityEvents : buffer.recentActivityEvents;

  // --- live counters -----------------------------------------------------------
  // The baseline is re-anchored in the render that sees the change, not in an
  // effect after it, and kept beside the key it was anchored for rather than in
  // state: a state set while rendering runs the whole provider again at once, so
  // each second of a window that follows the snapshots (whose totals move each
  // second) rendered it twice. Worked out from the key alone, a render run again
  // anchors nothing twice.
  const anchored = useRef<Anchored | null>(null);
  anchored.current = anchorFor(anchored.current, displayed, anchorStateOf({ currentEntry, isTracking, activityStatus, templateBreakActive }), Date.now());
  const baseline = anchored.current.baseline;
  baselineRef.current = baseline;
  entryRef.current = currentEntry;

  // What the clock moves in this window, read by the tick between renders.
  const face = useRef<FaceInputs | null>(null);
  const shownFaceAt = useCallback((ms: number) => (face.current ? faceAt(face.current, ms) : ''), []);
  // And what the tracker window's own work reads of it while the window is hidden.
  const hiddenInputs = useRef({ dailyGoalHours: DEFAULT_GOAL_HOURS, focusSpeed: 1 });
  const workFaceAt = useCallback(
    (ms: number) =>
      face.current ? hiddenFaceAt({ ...face.current, ...hiddenInputs.current, focus: currentFocusDue() }, ms) : '',
    [],
  );
  // Each snapshot moves the dashboard's face, and its own steps wait while they come (else the
  // counters would flip on their own phases too, a second render and repaint each second).
  const snapshotLead = useMemo(() => (followsSnapshots ? createSnapshotLead() : undefined), [followsSnapshots]);
  const drawSnapshot = useCallback(
    (atMs: number) => {
      if (!followed) return;
      snapshotLead?.drawn(atMs);
      followed.setters.drawAt((drawnAt) => snapshotTime(drawnAt, atMs, followed.get().view.isTracking));
    },
    [followed, snapshotLead],
  );
  const stepTick = useTrackerTick(isTracking, flushActivity, role, shownFaceAt, snapshotLead, isMain ? workFaceAt : undefined, watchHeld);
  noteProviderRender();
  const tick = Math.max(stepTick, fs?.drawnAt ?? 0);

  const parsedStart = currentEntry ? Date.parse(currentEntry.start_time) : NaN;
  const entryStartMs = Number.isFinite(parsedStart) ? parsedStart : null;

  // --- guarded operations ------------------------------------------------------
  const { guarded, isTrackingMutationInFlight, waitForMutation } = useGuardedMutation();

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

  // The engine publishes what a start or a stop changes; the live counters re-anchor on it.
  const doStart = useCallback(
    async (tracker: TimeTracker, projectId: string | null | undefined, templateId: string | null | undefined, entryType: 'work' | 'break') => {
      await rebaseBeforeStart(tracker);
      const entry = await tracker.startTracking(projectId ?? null, entryType, templateId ?? templateRef.current);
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

  // A stop and the start after it, shown as one change (the tracker window's engine holds what it shows).
  const showOnceAfter = useCallback(<T,>(work: () => Promise<T>): Promise<T> => (engine ? engine.showOnceAfter(work) : work()), [engine]);

  const syncActiveProject = useCallback((project: Project | null) => chooseProject(project), [chooseProject]);

  const setActiveProject = useCallback(
    async (project: Project) => {
      const tracker = engine;
      console.info(`${TAG} Setting active project:`, project.name);
      if (!tracker || !tracker.isTracking() || tracker.getCurrentEntry()?.project_id === project.id) {
        chooseProject(project);
        return;
      }
      await guarded('setActiveProject', async () => {
        console.info(`${TAG} Switching projects - stopping current entry and starting new one`);
        // The new entry follows the template chosen now, not the one the old entry began with.
        const template = templateRef.current ?? tracker.getCurrentEntry()?.template_id;
        // One entry ends and the next starts; the windows see the one and then the other, never
        // "Not tracking" between them.
        await tracker.showOnceAfter(async () => {
          await doStop(tracker);
          chooseProject(project);
          await doStart(tracker, project.id, template, 'work');
        });
        broadcastDataChanged('time-entries');
      });
    },
    [engine, guarded, doStop, doStart, chooseProject],
  );

  const addProject = useCallback((project: Project) => {
    console.info(`${TAG} Adding project:`, project.name);
    setProjects((list) => (list.some((p) => p.id === project.id) ? list : [...list, project]));
  }, [setProjects]);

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
    (id: string, persist = true) => {
      const trimmed = id.trim();
      if (!trimmed || trimmed === templateRef.current) return;
      setActiveTemplate(trimmed);
      const profile = profileRef.current;
      if (persist && profile && profile.default_template_id !== trimmed) {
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
  const resetAutoStart = useCallback(() => autoStartHooks.current.reset(), []);
  useProfileRestore({
    profileId,
    engine,
    refreshProjects,
    waitForMutation,
    resetAutoStart,
    set: {
      setProjects,
      setActiveProjectState,
      setFocusSessionInfo,
      setTotalsDate,
      resetView: (totals) => (followed ? followed.reset({ ...EMPTY_VIEW, engineTotals: totals }) : setMirrorView({ ...EMPTY_VIEW, engineTotals: totals })),
    },
  });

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
  useEngineCallbacks(engine, { observeStatus, onSuspendStop });

  // --- signals of the backend -------------------------------------------------------------------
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
  useProjectChanges(trackingRef, refreshProjects, refreshOffer, setProjects, setActiveProjectState);

  // Day change: only while nothing runs.
  const onNewDay = useCallback(
    (today: string) => {
      if (!engine) mirror.setEngineTotals(ZERO_TOTALS);
      resetManualSeconds();
      setTotalsDate(today);
    },
    [engine, mirror, resetManualSeconds],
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
  // The dashboard's snapshot repeats the goal and the project each second: only a new one is set.
  const goalRef = useRef(dailyGoalHours);
  goalRef.current = dailyGoalHours;
  const setGoalIfNew = useCallback((h: SetStateAction<number>) => {
    if (typeof h === 'function' || !Object.is(h, goalRef.current)) setDailyGoal(h);
  }, []);
  const chooseIfNew = useCallback(
    (p: SetStateAction<Project | null>) => {
      if (typeof p === 'function' || p !== activeProjectRef.current) chooseProject(p);
    },
    [chooseProject],
  );
  useAuxiliaryMirror({
    enabled: !isMain && Boolean(profileId),
    idleThresholdSeconds,
    set: followed
      ? { ...followed.setters, setDailyGoal: setGoalIfNew, drawSnapshot }
      : { ...mirror, setFocusSessionInfo, setMicHeldAt, setIdleAnchorAt, setDailyGoal, setRecent: setRecentEvents, noteActivity },
    projects,
    setActiveProjectState: followed ? chooseIfNew : chooseProject,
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
      if (engine) engine.setTemplateBreakActive(flag);
      else mirror.setTemplateBreak(flag);
    },
    [engine, mirror],
  );

  const resetDailyTime = useCallback(() => {
    console.info(`${TAG} Resetting daily time`);
    if (engine) engine.resetDailyTime();
    else mirror.setEngineTotals(ZERO_TOTALS);
    resetManualSeconds();
  }, [engine, mirror, resetManualSeconds]);

  const micHoldActive = isMain ? micHoldAt(micHeldAt, isTracking, tick) : micHeldAt > 0;
  const anchor = isMain ? Math.max(lastActivityTime, micHeldAt) : idleAnchorAt;
  face.current = { baseline, entryStartMs, entryActive: Boolean(currentEntry?.is_active), isTracking, anchor, idleThresholdSeconds, micHeldAt: isMain ? micHeldAt : null };
  hiddenInputs.current = { dailyGoalHours, focusSpeed: debug.timerSpeed };

  // The live state for the other windows, computed from the anchors at call time.
  // The tracker window's focus session is the one its popup writes into the developer controls' session slot,
  // read and stepped on to the snapshot's second as the snapshot is made.
  const inputs: SnapshotInputs = { baseline, currentEntry, isTracking, activityStatus, templateBreakActive, micHoldActive, anchor, lastActivityTime, dailyGoalHours, switches, recentActivityEvents, focusSessionInfo };
  const snapshotInputs = useRef(inputs);
  snapshotInputs.current = inputs;
  const readSessionInfo = debug.readSessionInfo;
  const timerSpeedRef = useRef(debug.timerSpeed);
  timerSpeedRef.current = debug.timerSpeed;
  const liveSnapshot = useCallback(
    (): LiveTrackingSnapshot =>
      buildLiveSnapshot(isMain ? { ...snapshotInputs.current, focus: { published: (readSessionInfo() ?? null) as PublishedFocus | null, speed: Math.max(1, timerSpeedRef.current) } } : snapshotInputs.current, Date.now()),
    [isMain, readSessionInfo],
  );

  const pauseTracking = useCallback(() => {
    console.info(`${TAG} Pausing tracking`);
    engine?.pauseTracking();
  }, [engine]);
  const resumeTracking = useCallback(() => {
    console.info(`${TAG} Resuming tracking`);
    engine?.resumeTracking();
  }, [engine]);

  const resolveIdle = idle.resolve;
  const resolveIdleReturn = useCallback((offerId: string, choice: IdleChoice, origin: IdleOrigin) => resolveIdle(offerId, choice, origin), [resolveIdle]);
  const setDailyGoalHours = useCallback((h: number) => setDailyGoal(Number.isFinite(h) ? Math.max(0, h) : 0), []);
  const idleReturnMode = idlePromptModeFromProfile(currentUser);

  // Each render makes the value afresh; a field-for-field equal one is kept, so that a
  // render that changed nothing wakes no reader. The steady part wakes its readers only
  // when the entry, the project, the state or a setting changes, not on the second.
  const shown = useRef<{ state: TrackingState | null; value: TimeTrackingValue | null; steady: SteadyTracking | null; version: number }>({ state: null, value: null, steady: null, version: 0 });
  // What a read of the live value between renders works the moving figures out from.
  const rendered = useRef<{ moving: Omit<MovingInputs, keyof FollowedMoving>; manual: ManualTime; stepTick: number } | null>(null);
  // The dashboard's live value between renders: the last rendered, with the figures of the
  // snapshots since worked out as a render would (kept while none came).
  const readLive = useCallback((): TimeTrackingValue => {
    const s = shown.current;
    const f = followedRef.current;
    const r = rendered.current;
    if (!f || !r || !s.value || s.version === f.version()) return s.value as TimeTrackingValue;
    const { view, ...rest } = f.get();
    anchored.current = anchorFor(anchored.current, withManual(view.engineTotals, r.manual), anchorStateOf(view), Date.now());
    const moving = movingPart({ ...r.moving, ...followedMoving(view, rest) }, anchored.current.baseline, Math.max(r.stepTick, rest.drawnAt));
    const state = keepIfSame(s.state, moving.state);
    const value = keepIfSame(s.value, { ...s.value, ...moving, state });
    shown.current = { ...s, state, value, version: f.version() };
    return value;
  }, []);
  const liveListeners = useRef(new Set<() => void>());
  const subscribeLive = useCallback((listener: () => void) => {
    liveListeners.current.add(listener);
    return () => void liveListeners.current.delete(listener);
  }, []);
  const liveReaders = useMemo(() => ({ readLive, subscribeLive }), [readLive, subscribeLive]);
  const tellLive = useCallback(() => {
    for (const listener of [...liveListeners.current]) listener();
  }, []);
  // A snapshot that moved only the seconds is told to the live readers at once, without a render.
  useEffect(() => followed?.subscribeMoving(tellLive), [followed, tellLive]);

  const steadyInputs = { activeProject, projects, dailyGoalHours, idleThresholdSeconds };
  rendered.current = { moving: steadyInputs, manual: manualSeconds, stepTick };
  const moving = movingPart(
    { ...steadyInputs, currentEntry, isTracking, activityStatus, lastActivityTime, anchor, micHoldActive, recentActivityEvents, switches, focusSessionInfo },
    baseline,
    tick,
  );
  const state = keepIfSame(shown.current.state, moving.state);
  const value = keepIfSame<TimeTrackingValue>(shown.current.value, {
    ...moving,
    state,
    isTracking,
    activityStatus,
    projects,
    activeProject,
    totalsDate,
    dailyGoalHours,
    setDailyGoalHours,
    idleThresholdSeconds,
    setIdleThreshold,
    startTracking,
    stopTracking,
    startBreak,
    showOnceAfter,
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
    idleReturnMode,
    resolveIdleReturn,
    resetDailyTime,
    sendRuleNotification,
    addManualTime,
    resetManualAdjustments: resetManualSeconds,
    manualAdjustments: manualSeconds,
    liveSnapshot,
  });
  const steady = keepIfSame(shown.current.steady, steadyPart(value, todayKey(tick), liveReaders));
  shown.current = { state, value, steady, version: followed?.version() ?? 0 };
  useEffect(tellLive, [value, tellLive]);
  return (
    <LiveReadersContext.Provider value={liveReaders}>
      <SteadyTrackingContext.Provider value={steady}>
        <TimeTrackingContext.Provider value={value}>{children}</TimeTrackingContext.Provider>
      </SteadyTrackingContext.Provider>
    </LiveReadersContext.Provider>
  );
}
