// The backend's signals in the tracker window: input and microphone while
// tracking, suspend and lid, and the quit from the tray.
import { useEffect, useRef } from 'react';
import { FROM_BACKEND, invoke, isInsideShell, listenFrom, type Unlisten } from '../../kit/shell';
import { isLocalToggleOn } from '../../kit/services/localToggles';
import { watchAppClosing } from '../provider/closingSave';
import type { TimeTracker } from '../engine/timeTracker';
import type { RecentActivityEvent } from '../trackingContext';

const TAG = '[TIME_TRACKING_CONTEXT]';
const MIC_HOLD_STEP_MS = 900;

/** Monitor commands go out in order, whatever order their callers settle in. */
function serialChain() {
  let tail: Promise<unknown> = Promise.resolve();
  return <T>(run: () => Promise<T>): Promise<T> => {
    const next = tail.then(run, run);
    tail = next.catch(() => undefined);
    return next;
  };
}

export interface SignalDeps {
  enabled: boolean;
  engine: TimeTracker | null;
  isTracking: boolean;
  noteActivity: (atMs: number, event: RecentActivityEvent | null) => void;
  onMicHold: (atMs: number) => void;
  waitForMutation: () => Promise<void>;
}

export function useTrackerSignals({ enabled, engine, isTracking, noteActivity, onMicHold, waitForMutation }: SignalDeps) {
  const chain = useRef(serialChain()).current;
  const lastActivity = useRef(0);
  const micHeldAt = useRef(0);

  // Voice as activity: the preference goes to the backend once at mount.
  useEffect(() => {
    if (!enabled || !isInsideShell()) return;
    void chain(() => invoke('set_mic_activity_enabled', { enabled: isLocalToggleOn('count-voice-as-activity') })).catch((err) =>
      console.warn('[MIC_ACTIVITY] Failed to push voice-as-activity setting:', err),
    );
  }, [enabled, chain]);

  // The monitor runs exactly while tracking.
  useEffect(() => {
    if (!enabled || !engine || !isTracking) return;
    const releases: (Unlisten | Promise<Unlisten>)[] = [];
    let windowEvents: (() => void) | null = null;
    const listenToWindowInput = () => {
      console.warn(`${TAG} Desktop shell not available; using window events for activity instead`);
      const input = (type: RecentActivityEvent['type'], label: string) => () => {
        const now = Date.now();
        engine.registerActivity(now);
        noteActivity(now, { type, timestamp: now, label });
      };
      const move = input('mousemove', 'Mouse moved');
      const down = input('mousedown', 'Mouse clicked');
      const key = (e: KeyboardEvent) => input('keydown', `Key: ${e.key}`)();
      window.addEventListener('mousemove', move);
      window.addEventListener('mousedown', down);
      window.addEventListener('keydown', key);
      windowEvents = () => {
        window.removeEventListener('mousemove', move);
        window.removeEventListener('mousedown', down);
        window.removeEventListener('keydown', key);
      };
    };
    if (!isInsideShell()) {
      listenToWindowInput();
    } else {
      void chain(() => invoke('start_activity_monitoring')).then(
        () => console.info(`${TAG} ✅ Started system-wide activity monitoring`),
        (err) => {
          console.warn(`${TAG} start_activity_monitoring failed:`, err);
          listenToWindowInput();
        },
      );
      releases.push(
        listenFrom('system-activity', FROM_BACKEND, (payload) => {
          const at = typeof payload === 'number' && Number.isFinite(payload) ? payload : Date.now();
          if (at <= lastActivity.current) return;
          lastActivity.current = at;
          engine.registerActivity(at);
          noteActivity(at, { type: 'mousemove', timestamp: at, label: 'System activity detected' });
        }),
        listenFrom('vantory:mic-hold', FROM_BACKEND, (payload) => {
          const at = typeof payload === 'number' && Number.isFinite(payload) ? payload : Date.now();
          engine.registerMicHold(at);
          const held = engine.getMicHeldAtMs();
          if (held - micHeldAt.current >= MIC_HOLD_STEP_MS) {
            micHeldAt.current = held;
            onMicHold(held);
          }
        }),
      );
    }
    return () => {
      windowEvents?.();
      for (const r of releases) void Promise.resolve(r).then((u) => u());
      micHeldAt.current = 0;
      onMicHold(0);
      if (isInsideShell()) {
        void chain(() => invoke('stop_activity_monitoring')).then(
          () => console.info(`${TAG} Stopped system-wide activity monitoring`),
          () => undefined,
        );
      }
    };
  }, [enabled, engine, isTracking, chain, noteActivity, onMicHold]);

  // Suspend and lid, and the quit.
  useEffect(() => {
    if (!enabled || !engine || !isInsideShell()) return;
    const power = listenFrom('vantory:power-suspend', FROM_BACKEND, (payload) => {
      console.warn(`${TAG} 💤 OS power event:`, payload);
      void engine.stopForPowerEvent();
    });
    const closing = watchAppClosing(async () => {
      console.info('[APP] Closing detected, saving tracking data...');
      // A start still in flight finishes first, so that its entry is the one closed.
      await waitForMutation();
      if (engine.isTracking()) {
        await engine.stopTracking();
        console.info('[APP] Tracking stopped successfully');
      }
    });
    return () => {
      void power.then((u) => u());
      void closing.then((u) => u());
    };
  }, [enabled, engine, waitForMutation]);
}
