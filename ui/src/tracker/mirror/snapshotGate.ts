// Which of the tracker window's snapshots go to a window that follows them.
// A follower's counters run on from the last snapshot it took in, as they do
// between any two, so it needs one only when something it draws changes that
// does not run on by itself, and now and then as a sign that the tracker
// window is there.
import type { LiveTrackingSnapshot } from '../trackingContext';

/** How often a follower hears from the tracker window while nothing it draws changes. */
export const SNAPSHOT_KEEP_MS = 15_000;
/** Snapshots quiet this long: the follower reads the store itself (two sign-of-life snapshots missed). */
export const SNAPSHOT_QUIET_MS = 2 * SNAPSHOT_KEEP_MS + 3_000;
/** At the pace of seconds, a snapshot that repeats the last one sent goes only this long after it. */
export const SNAPSHOT_REPEAT_MS = 1_500;

export interface SnapshotGateOptions {
  now: () => number;
  /** What the follower draws of a snapshot, as a key: equal keys, equal pictures. */
  face: (snapshot: Partial<LiveTrackingSnapshot>) => string;
  /** Whether `next` shows what the follower draws from `last`, run on by `seconds`; without it, only equal faces do. */
  runsOn?: (last: Partial<LiveTrackingSnapshot>, next: Partial<LiveTrackingSnapshot>, seconds: number) => boolean;
  keepMs?: number;
  repeatMs?: number;
}

/**
 * A gate for one follower: `pass` answers whether it gets this snapshot (`text`: its JSON) and notes
 * it as sent when it does. `each(true)`: every snapshot goes, one that repeats the last only
 * `repeatMs` after it.
 */
export function createSnapshotGate({ now, face, runsOn, keepMs = SNAPSHOT_KEEP_MS, repeatMs = SNAPSHOT_REPEAT_MS }: SnapshotGateOptions) {
  let last: { key: string; at: number; snapshot: Partial<LiveTrackingSnapshot> } | null = null;
  let everySecond = false;
  return {
    pass(snapshot: Partial<LiveTrackingSnapshot>, text: string): boolean {
      const key = everySecond ? `s${text}` : `f${face(snapshot)}`;
      const at = now();
      if (last && last.key === key && at - last.at < (everySecond ? repeatMs : keepMs)) {
        if (everySecond || !runsOn || runsOn(last.snapshot, snapshot, Math.round((at - last.at) / 1000))) return false;
      }
      last = { key, at, snapshot };
      return true;
    },
    each(second: boolean): void {
      everySecond = second;
    },
    /** The follower reported in (shown again, or ready): its next snapshot goes whatever it repeats. */
    forget(): void {
      last = null;
    },
  };
}
