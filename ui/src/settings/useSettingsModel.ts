// The settings dialog's model: a snapshot of the profile that every control
// answers from at once, written back one setting at a time.
import { useCallback, useContext, useEffect, useMemo, useRef, useState } from 'react';
import { useUser, type UserProfile } from '../user/UserProvider';
import { getAppVersion, FALLBACK_VERSION } from '../user/appVersion';
import { TimeTrackingContext } from '../tracker/trackingContext';
import { FROM_BACKEND, listenFrom } from '../kit/shell';
import { isLocalToggleOn, setLocalToggleOn, type LocalToggleId } from '../kit/services/localToggles';
import { flipDevFlag, nextTap, type TapState } from './model/devTap';
import { SettleQueue } from './model/settle';
import {
  clampBreakInterval,
  clampCheckinInterval,
  clampIdleThreshold,
  idleReturnColumns,
  settingsFromProfile,
  toggleColumn,
  togglesFromProfile,
  unloadedToggles,
  type IdleReturnMode,
  type SettingsSnapshot,
  type ToggleKey,
  type Toggles,
} from './model/toggles';
import { applyWorkWindow, derivedGoals, enabledDays, spanHours, toggleDay, type WeekDay, type WorkSchedule } from './model/workWindow';
import { ColumnOrder } from './writeOrder';
import { useDashboardSelector } from '../kit/data/useDashboard';
import { useCheckInSwitch } from './useCheckIn';

export type SaveState = 'idle' | 'saved' | 'error';
export type DeviceToggle = 'global-shortcut-enabled' | 'count-voice-as-activity' | 'app-suggestions-enabled';

const DEVICE_TOGGLES: DeviceToggle[] = ['global-shortcut-enabled', 'count-voice-as-activity', 'app-suggestions-enabled'];
const readDeviceToggles = () => Object.fromEntries(DEVICE_TOGGLES.map((id) => [id, isLocalToggleOn(id as LocalToggleId)])) as Record<DeviceToggle, boolean>;

/** The device switches (also used by the older shell). */
export function useLocalToggles() {
  const [state, setState] = useState(readDeviceToggles);
  const held = useRef(state);
  held.current = state;
  // The side effects stay outside the state updater, which React may run twice.
  const toggleLocalSetting = useCallback((id: DeviceToggle, onChange?: (on: boolean) => void) => {
    const next = !held.current[id];
    held.current = { ...held.current, [id]: next };
    setLocalToggleOn(id as LocalToggleId, next);
    setState(held.current);
    onChange?.(next);
  }, []);
  return { localToggles: state, toggleLocalSetting, setLocal: setState };
}

const selectProjectIds = (s: { projects: { id: string }[] }) => s.projects.map((p) => p.id).join('|');

const SAVED_MS = 2000;
const ERROR_MS = 5000;

export function useSettingsModel() {
  const { currentUser, loading, updateUserData } = useUser();
  const tracking = useContext(TimeTrackingContext);
  const userRef = useRef<UserProfile | null>(currentUser);
  userRef.current = currentUser;
  const loadingRef = useRef(loading);
  loadingRef.current = loading;
  const trackingRef = useRef(tracking);
  trackingRef.current = tracking;

  const [snapshot, setSnapshot] = useState<SettingsSnapshot>(() => settingsFromProfile(currentUser));
  const [toggles, setToggles] = useState<Toggles>(() => (currentUser ? togglesFromProfile(currentUser) : unloadedToggles()));
  const [hydratedId, setHydratedId] = useState<string | null>(null);
  const [saveState, setSaveState] = useState<SaveState>('idle');
  const snapRef = useRef(snapshot);
  snapRef.current = snapshot;
  const saveTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const queue = useRef<SettleQueue | null>(null);
  queue.current ??= new SettleQueue();
  const order = useRef(new ColumnOrder());

  const persistSettings = useCallback(
    async (patch: Record<string, unknown>): Promise<boolean> => {
      const profile = userRef.current;
      if (!profile) {
        if (!loadingRef.current) console.warn('[SETTINGS] No active canonical profile loaded; settings write skipped.');
        return false;
      }
      const mark = (state: SaveState, ms: number) => {
        clearTimeout(saveTimer.current);
        setSaveState(state);
        saveTimer.current = setTimeout(() => setSaveState('idle'), ms);
      };
      try {
        await order.current.run(Object.keys(patch), () => updateUserData(profile.id, patch));
        mark('saved', SAVED_MS);
        return true;
      } catch (err) {
        console.error('[SETTINGS] Failed to persist settings:', err);
        mark('error', ERROR_MS);
        return false;
      }
    },
    [updateUserData],
  );
  const persistRef = useRef(persistSettings);
  persistRef.current = persistSettings;

  // A profile of another id (the first load included) resets every shown value.
  useEffect(() => {
    if (!currentUser || currentUser.id === hydratedId) return;
    const snap = settingsFromProfile(currentUser);
    setSnapshot(snap);
    snapRef.current = snap;
    setToggles(togglesFromProfile(currentUser));
    setHydratedId(currentUser.id);
    const t = trackingRef.current;
    t?.setDailyGoalHours(snap.dailyGoal);
    t?.setIdleThreshold(snap.idleThreshold);
    if (typeof currentUser.default_template_id === 'string' && currentUser.default_template_id) t?.setActiveTemplateId(currentUser.default_template_id);
  }, [currentUser, hydratedId]);
  const hydrated = hydratedId !== null;

  // Pending settling writes go out when the dialog closes, the page hides, or the app quits.
  useEffect(() => {
    const q = queue.current!;
    const flush = () => q.flush();
    window.addEventListener('pagehide', flush);
    const onHidden = () => document.visibilityState === 'hidden' && flush();
    document.addEventListener('visibilitychange', onHidden);
    const release = listenFrom('app-closing', FROM_BACKEND, flush).catch(() => () => {});
    return () => {
      window.removeEventListener('pagehide', flush);
      document.removeEventListener('visibilitychange', onHidden);
      void release.then((u) => u());
      q.flush();
      clearTimeout(saveTimer.current);
    };
  }, []);

  const patchSnapshot = useCallback((patch: Partial<SettingsSnapshot>) => {
    snapRef.current = { ...snapRef.current, ...patch };
    setSnapshot(snapRef.current);
  }, []);

  const setToggle = useCallback(
    (key: ToggleKey, value: boolean) => {
      setToggles((t) => ({ ...t, [key]: value }));
      void persistRef.current({ [toggleColumn(key)]: value });
    },
    [],
  );
  const togglesRef = useRef(toggles);
  togglesRef.current = toggles;
  const flip = useCallback((key: ToggleKey) => setToggle(key, !togglesRef.current[key]), [setToggle]);

  const writeNow = useCallback(
    (patch: Partial<SettingsSnapshot>, columns: Record<string, unknown>) => {
      patchSnapshot(patch);
      void persistRef.current(columns);
    },
    [patchSnapshot],
  );

  const setIdleThreshold = useCallback(
    (v: number) => {
      const secs = clampIdleThreshold(v);
      patchSnapshot({ idleThreshold: secs });
      queue.current!.schedule('idle-threshold', () => {
        trackingRef.current?.setIdleThreshold(secs);
        // The column's name says minutes, but it holds seconds: every reader takes it so.
        void persistRef.current({ idle_threshold_minutes: secs });
      });
    },
    [patchSnapshot],
  );
  const setBreakInterval = useCallback(
    (v: number) => {
      const mins = clampBreakInterval(v);
      patchSnapshot({ breakInterval: mins });
      queue.current!.schedule('break-interval', () => void persistRef.current({ break_interval_minutes: mins }));
    },
    [patchSnapshot],
  );
  const setCheckInInterval = useCallback(
    (v: number) => {
      const mins = clampCheckinInterval(v);
      patchSnapshot({ checkInInterval: mins });
      queue.current!.schedule('check-in-interval', () => void persistRef.current({ project_check_in_interval_minutes: mins }));
    },
    [patchSnapshot],
  );

  // The work window settles; the schedule it writes is the one held when it fires.
  const setWorkWindow = useCallback(
    (w: { start: number; end: number }) => {
      const schedule = applyWorkWindow(snapRef.current.workSchedule, w);
      patchSnapshot({ workSchedule: schedule, dailyGoal: spanHours(w) });
      queue.current!.schedule('work-window', () => {
        const held = snapRef.current;
        trackingRef.current?.setDailyGoalHours(held.dailyGoal);
        void persistRef.current({ work_schedule: held.workSchedule, daily_goal_hours: held.dailyGoal });
      });
    },
    [patchSnapshot],
  );
  // A day switch sends a pending window write first, so the older schedule cannot land after it.
  const toggleWorkDay = useCallback(
    (day: WeekDay) => {
      queue.current!.flushKey('work-window');
      const schedule: WorkSchedule = toggleDay(snapRef.current.workSchedule, day);
      writeNow({ workSchedule: schedule }, { work_schedule: schedule });
    },
    [writeNow],
  );

  // Weekly and monthly goals follow the daily goal and the number of work days.
  const days = enabledDays(snapshot.workSchedule);
  useEffect(() => {
    if (!hydrated) return;
    const goals = derivedGoals(snapshot.dailyGoal, days);
    const held = snapRef.current;
    if (goals.weekly === held.weeklyGoal && goals.monthly === held.monthlyGoal) return;
    patchSnapshot({ weeklyGoal: goals.weekly, monthlyGoal: goals.monthly });
    void persistRef.current({ weekly_goal_hours: goals.weekly, monthly_goal_hours: goals.monthly });
  }, [hydrated, snapshot.dailyGoal, days, patchSnapshot]);

  const local = useLocalToggles();

  const projectIds = useDashboardSelector(selectProjectIds);
  const writeCheckIn = useCallback((on: boolean) => setToggle('projectCheckIns', on), [setToggle]);
  const checkInSwitch = useCheckInSwitch(hydrated ? currentUser : null, toggles.projectCheckIns, writeCheckIn, projectIds);

  const [version, setVersion] = useState(FALLBACK_VERSION);
  useEffect(() => {
    let live = true;
    void getAppVersion().then((v) => live && typeof v === 'string' && v.trim() && setVersion(v.trim()));
    return () => {
      live = false;
    };
  }, []);
  const [devToolsMessage, setDevToolsMessage] = useState<string | null>(null);
  const taps = useRef<TapState>({ count: 0, last: 0 });
  const devTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(devTimer.current), []);
  const versionTap = useCallback(() => {
    const r = nextTap(taps.current, Date.now());
    taps.current = r.state;
    if (!r.flip) return;
    try {
      setDevToolsMessage(flipDevFlag(window.localStorage));
    } catch {
      return;
    }
    clearTimeout(devTimer.current);
    devTimer.current = setTimeout(() => setDevToolsMessage(null), 6000);
  }, []);

  return useMemo(
    () => ({
      currentUser,
      loading,
      hydrated,
      tracking,
      saveState,
      persistSettings,
      toggles,
      setToggle,
      flip,
      ...snapshot,
      setFirstDayOfWeek: (v: 'Mon' | 'Sun') => writeNow({ firstDayOfWeek: v }, { first_day_of_week: v }),
      setDateFormat: (v: string) => writeNow({ dateFormat: v }, { date_format: v }),
      setTimeFormat: (v: string) => writeNow({ timeFormat: v }, { time_format: v }),
      setDndStart: (v: string) => writeNow({ dndStart: v }, { dnd_start: v }),
      setDndEnd: (v: string) => writeNow({ dndEnd: v }, { dnd_end: v }),
      setIdleReturnMode: (m: IdleReturnMode) => writeNow({ idleReturnMode: m }, idleReturnColumns(m)),
      setIdleThreshold,
      setBreakInterval,
      setCheckInInterval,
      setWorkWindow,
      toggleWorkDay,
      enabledWorkDays: days,
      flushPending: () => queue.current!.flush(),
      localToggles: local.localToggles,
      toggleLocalSetting: local.toggleLocalSetting,
      setLocalToggles: local.setLocal,
      flashSave: (ok: boolean) => {
        clearTimeout(saveTimer.current);
        setSaveState(ok ? 'saved' : 'error');
        saveTimer.current = setTimeout(() => setSaveState('idle'), ok ? SAVED_MS : ERROR_MS);
      },
      checkIn: {
        ...checkInSwitch,
        interval: snapshot.checkInInterval,
        setInterval: (v: number) => {
          checkInSwitch.keepShown();
          setCheckInInterval(v);
        },
      },
      app: { version, devToolsMessage, versionTap },
    }),
    [currentUser, loading, hydrated, tracking, saveState, persistSettings, toggles, setToggle, flip, snapshot, writeNow, setIdleThreshold, setBreakInterval, setCheckInInterval, setWorkWindow, toggleWorkDay, days, local, checkInSwitch, version, devToolsMessage, versionTap],
  );
}

export type SettingsModel = ReturnType<typeof useSettingsModel>;
