// The live snapshot's rhythm: once a second while a window follows it, and at
// once when tracking changes (a start, a stop, a switch, a break), so that a
// tray click shows in the dashboard without waiting for the next second.
import type { LiveTrackingSnapshot } from '../trackingContext';
import { WINDOW_LIST_TRUST_MS } from './windowPresence';

export const LIVE_SNAPSHOT_MS = 1_000;

export interface FanoutClock {
  setInterval: (fn: () => void, ms: number) => unknown;
  clearInterval: (handle: unknown) => void;
}

export interface SnapshotFanoutDeps {
  clock: FanoutClock;
  /** The shown windows that follow the snapshot. */
  listeners: () => Promise<string[]>;
  /** Sends one snapshot to each of these windows. */
  send: (labels: string[]) => void;
  /** How often the followers are looked for while none is shown. */
  restMs?: number;
}

type StateFields = Pick<LiveTrackingSnapshot, 'isTracking' | 'entryId' | 'entryType' | 'projectId' | 'templateBreakActive' | 'activityStatus'>;

/** What a change of tracking is: the seconds moving on are not one. */
export function trackingStateKey(s: StateFields): string {
  return JSON.stringify([s.isTracking, s.entryId, s.entryType, s.projectId, s.templateBreakActive, s.activityStatus]);
}

export function createSnapshotFanout({ clock, listeners, send, restMs = WINDOW_LIST_TRUST_MS }: SnapshotFanoutDeps) {
  let timer: unknown;
  let key: string | null = null;
  let running = false;
  // No window follows: the list is looked at only as often as it is read again.
  let resting = false;
  const sendIfFollowed = async () => {
    const labels = await listeners();
    if (labels.length > 0) send(labels);
    const rest = labels.length === 0;
    if (running && rest !== resting) {
      resting = rest;
      arm();
    }
  };
  const arm = () => {
    if (timer !== undefined) clock.clearInterval(timer);
    timer = clock.setInterval(() => void sendIfFollowed(), resting ? restMs : LIVE_SNAPSHOT_MS);
  };
  return {
    start() {
      running = true;
      void sendIfFollowed();
      arm();
    },
    /** Notes the tracking state; a change sends at once and starts the second over. */
    trackingState(next: string) {
      const changed = key !== null && key !== next;
      key = next;
      if (!changed || !running) return;
      void sendIfFollowed();
      arm();
    },
    /** A follower was shown or got ready: it gets a snapshot now. */
    sendNow() {
      if (running) void sendIfFollowed();
    },
    stop() {
      running = false;
      if (timer !== undefined) clock.clearInterval(timer);
      timer = undefined;
    },
  };
}

/**
 * Which windows get a snapshot that repeats the last one they got: a window
 * named here gets such a repeat only after `repeatMs`, enough for its mirror
 * to know the tracker window is there; any other window, and any snapshot
 * that differs, goes at once.
 */
export function createRepeatGate({ now, repeatMs, windows }: { now: () => number; repeatMs: number; windows: readonly string[] }) {
  const last = new Map<string, { text: string; at: number }>();
  return {
    /** Whether `label` gets this snapshot (given as its JSON text); noted as sent when it does. */
    pass(label: string, text: string): boolean {
      const before = last.get(label);
      const at = now();
      if (windows.includes(label) && before && before.text === text && at - before.at < repeatMs) return false;
      last.set(label, { text, at });
      return true;
    },
    /** The window reported in (shown again, or ready): its next snapshot goes whatever it repeats. */
    forget(label: string): void {
      last.delete(label);
    },
  };
}
