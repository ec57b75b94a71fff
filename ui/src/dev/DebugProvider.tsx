// Developer controls of every window, and the candle tuning that ordinary use
// reads too: stored locally, mirrored into the profile, followed across windows.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { emitTo, FROM_APP_WINDOWS, invoke, isInsideShell, listenFrom, windowLabel, type Unlisten } from '../kit/shell';
import { useUser } from '../user/UserProvider';
import {
  CANDLE_TUNING_GLOBAL_KEY,
  CANDLE_TUNING_KEY,
  DEFAULT_CANDLE_TUNING,
  loadGlobalTuning,
  loadStageTuning,
  mergeStageTuning,
  normalizeTuning,
  profileTuning,
  removeStageTuning,
  sameTuning,
  saveGlobalTuning,
  saveStageTuning,
  parseStageTuning,
  type CandleTuning,
  type StageTuningMap,
} from './candleTuning';
import { CandleTuningContext } from '../kit/candle/candleTuningContext';
import { NO_MANUAL_SECONDS, type ManualSeconds } from './debug/manualTime';

export const PROFILE_TUNING_DELAY_MS = 250;
/** A developer page's "Go to screen" choice, sent to the tracker window, which shows the screens. */
export const REQUESTED_SCREEN_EVENT = 'debug:requested-screen';

export interface DebugControls {
  panelOpen: boolean;
  setPanelOpen: (open: boolean) => void;
  trackingDebuggerOpen: boolean;
  setTrackingDebuggerOpen: (open: boolean) => void;
  windowPreset: string;
  setWindowPreset: (preset: string) => void;
  timerSpeed: number;
  setTimerSpeed: (speed: number) => void;
  viewMode: string;
  setViewMode: (mode: string) => void;
  /** The focus session the tracker window publishes, as last written (read when a snapshot is made). */
  readSessionInfo: () => unknown;
  updateSessionInfo: (info: unknown) => void;
  requestedScreen: string | undefined;
  setRequestedScreen: (screen: string | undefined) => void;
  candleStageOverride: number | undefined;
  setCandleStageOverride: (stage: number | undefined) => void;
  candleGlobalTuning: CandleTuning;
  setCandleGlobalTuning: (partial: Partial<CandleTuning>) => void;
  resetCandleGlobalTuning: () => void;
  candleTuning: StageTuningMap;
  setCandleStageTuning: (key: string, stage: number, partial: Partial<CandleTuning>) => void;
  resetCandleStageTuning: (key: string, stage?: number) => void;
  /** Time added by hand in the debug overlay; the tracking provider adds it to the totals it shows, never stored. */
  manualSeconds: ManualSeconds;
  setManualSeconds: (seconds: ManualSeconds) => void;
  resetManualSeconds: () => void;
}

const DebugContext = createContext<DebugControls | null>(null);

export function DebugProvider({ children }: { children: ReactNode }) {
  const { currentUser, updateUserData } = useUser();
  const [panelOpen, setPanelOpen] = useState(false);
  const [trackingDebuggerOpen, setTrackingDebuggerOpen] = useState(false);
  const [windowPreset, setWindowPreset] = useState('narrow');
  const [timerSpeed, setTimerSpeed] = useState(1);
  const [viewMode, setViewMode] = useState('auto');
  // Written as the session's figures move (every second while tracking) and read only when a
  // snapshot is made: kept out of state, so that no window re-renders for it.
  const sessionSlot = useRef<unknown>(undefined);
  const updateSessionInfo = useCallback((info: unknown) => {
    sessionSlot.current = info;
  }, []);
  const readSessionInfo = useCallback(() => sessionSlot.current, []);
  const [requestedScreen, setRequested] = useState<string | undefined>(undefined);
  const [candleStageOverride, setCandleStageOverride] = useState<number | undefined>(undefined);
  const [candleGlobalTuning, setGlobal] = useState<CandleTuning>(loadGlobalTuning);
  const [candleTuning, setStages] = useState<StageTuningMap>(loadStageTuning);
  const [manualSeconds, setManualSeconds] = useState<ManualSeconds>(NO_MANUAL_SECONDS);
  const resetManualSeconds = useCallback(() => setManualSeconds(NO_MANUAL_SECONDS), []);

  // The screens live in the tracker window: a choice made elsewhere is sent there, and the window is shown.
  const setRequestedScreen = useCallback((screen: string | undefined) => {
    setRequested(screen);
    if (!screen || !isInsideShell() || windowLabel() === 'main') return;
    void emitTo('main', REQUESTED_SCREEN_EVENT, { screen })
      .then(() => invoke('plugin:window|show', { label: 'main' }))
      .then(() => invoke('plugin:window|set_focus', { label: 'main' }))
      .catch((err: unknown) => console.error('[DEBUG_PAGE] screen request not sent:', err));
  }, []);
  useEffect(() => {
    if (!isInsideShell() || windowLabel() !== 'main') return;
    let live = true;
    let off: Unlisten | null = null;
    listenFrom(REQUESTED_SCREEN_EVENT, FROM_APP_WINDOWS, (payload) => {
      const screen = payload && typeof payload === 'object' ? (payload as { screen?: unknown }).screen : null;
      if (typeof screen === 'string' && screen) setRequested(screen);
    })
      .then((u) => (live ? (off = u) : u()))
      .catch((err: unknown) => console.error('[DEBUG_PAGE] screen requests not heard:', err));
    return () => {
      live = false;
      off?.();
    };
  }, []);

  useEffect(() => saveGlobalTuning(candleGlobalTuning), [candleGlobalTuning]);
  useEffect(() => saveStageTuning(candleTuning), [candleTuning]);

  // Other windows change the same storage keys.
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key === CANDLE_TUNING_GLOBAL_KEY) {
        if (event.newValue == null) return setGlobal({ ...DEFAULT_CANDLE_TUNING });
        try {
          setGlobal(normalizeTuning(JSON.parse(event.newValue)));
        } catch {
          // An unreadable value is ignored.
        }
      } else if (event.key === CANDLE_TUNING_KEY) {
        setStages(parseStageTuning(event.newValue));
      }
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, []);

  // The profile's tuning wins once, the first time a profile carries one.
  const adopted = useRef(false);
  // Kept by value: a profile re-read with the same tuning must not restart the write below.
  const read = profileTuning(currentUser as Record<string, unknown> | null);
  const [combined, wick, flame] = [read?.combinedOffset, read?.wickOffset, read?.flameOffset];
  const fromProfile = useMemo<CandleTuning | null>(
    () => (combined === undefined || wick === undefined || flame === undefined ? null : { combinedOffset: combined, wickOffset: wick, flameOffset: flame }),
    [combined, wick, flame],
  );
  useEffect(() => {
    if (adopted.current || !fromProfile) return;
    adopted.current = true;
    setGlobal(fromProfile);
  }, [fromProfile]);

  // Then the profile follows the local tuning, 250 ms after the last change.
  const profileId = currentUser?.id;
  useEffect(() => {
    if (!profileId || (fromProfile && sameTuning(fromProfile, candleGlobalTuning))) return;
    const timer = window.setTimeout(() => {
      updateUserData(profileId, {
        candle_global_combined_offset: candleGlobalTuning.combinedOffset,
        candle_global_wick_offset: candleGlobalTuning.wickOffset,
        candle_global_flame_offset: candleGlobalTuning.flameOffset,
      }).catch(() => {});
    }, PROFILE_TUNING_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [profileId, candleGlobalTuning, fromProfile, updateUserData]);

  const setCandleGlobalTuning = useCallback((partial: Partial<CandleTuning>) => setGlobal((t) => normalizeTuning({ ...t, ...partial })), []);
  const resetCandleGlobalTuning = useCallback(() => setGlobal({ ...DEFAULT_CANDLE_TUNING }), []);
  const setCandleStageTuning = useCallback(
    (key: string, stage: number, partial: Partial<CandleTuning>) => setStages((m) => mergeStageTuning(m, key, stage, partial)),
    [],
  );
  const resetCandleStageTuning = useCallback((key: string, stage?: number) => setStages((m) => removeStageTuning(m, key, stage)), []);

  const value = useMemo<DebugControls>(
    () => ({
      panelOpen, setPanelOpen, trackingDebuggerOpen, setTrackingDebuggerOpen, windowPreset, setWindowPreset,
      timerSpeed, setTimerSpeed, viewMode, setViewMode, readSessionInfo, updateSessionInfo, requestedScreen,
      setRequestedScreen, candleStageOverride, setCandleStageOverride, candleGlobalTuning, setCandleGlobalTuning,
      resetCandleGlobalTuning, candleTuning, setCandleStageTuning, resetCandleStageTuning, manualSeconds, setManualSeconds,
      resetManualSeconds,
    }),
    [panelOpen, trackingDebuggerOpen, windowPreset, timerSpeed, viewMode, readSessionInfo, updateSessionInfo, requestedScreen, setRequestedScreen, candleStageOverride,
      candleGlobalTuning, setCandleGlobalTuning, resetCandleGlobalTuning, candleTuning, setCandleStageTuning, resetCandleStageTuning,
      manualSeconds, resetManualSeconds],
  );
  // Every candle in the window draws with the global tuning.
  return (
    <DebugContext.Provider value={value}>
      <CandleTuningContext.Provider value={candleGlobalTuning}>{children}</CandleTuningContext.Provider>
    </DebugContext.Provider>
  );
}

/** The requested screen and its setter, or nothing outside the provider (screens rendered alone). */
export function useRequestedScreen(): [string | undefined, (screen: string | undefined) => void] | null {
  const ctx = useContext(DebugContext);
  return ctx ? [ctx.requestedScreen, ctx.setRequestedScreen] : null;
}

export function useDebugControls(): DebugControls {
  const ctx = useContext(DebugContext);
  if (!ctx) throw new Error('useDebugControls must be used within DebugProvider');
  return ctx;
}
