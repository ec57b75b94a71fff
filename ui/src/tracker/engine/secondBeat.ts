// One timer for everything in a window that runs once a second. Each timer of
// its own wakes the web process on its own phase, and the work is small next
// to the wake-up; on one beat the callbacks run in one task, so the state they
// set renders once.

export const BEAT_MS = 1_000;

export interface BeatTimer {
  setInterval(fn: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

/** A beat over `timer`: callbacks added while it runs wait for the next beat. */
export function createSecondBeat(timer: BeatTimer, report: (err: unknown) => void = (err) => console.error('[TIME_TRACKER] A once-a-second callback failed:', err)) {
  const callbacks = new Set<{ fn: () => void }>();
  let handle: unknown;
  const beat = () => {
    for (const entry of [...callbacks]) {
      if (!callbacks.has(entry)) continue;
      try {
        entry.fn();
      } catch (err) {
        report(err);
      }
    }
  };
  return {
    /** Calls `fn` on every beat until the answered release is called. */
    every(fn: () => void): () => void {
      const entry = { fn };
      callbacks.add(entry);
      if (handle === undefined) handle = timer.setInterval(beat, BEAT_MS);
      return () => {
        if (!callbacks.delete(entry) || callbacks.size > 0 || handle === undefined) return;
        timer.clearInterval(handle);
        handle = undefined;
      };
    },
    /** How many callbacks wait for the beat. */
    size: () => callbacks.size,
  };
}

/** This window's beat. */
export const secondBeat = createSecondBeat({
  setInterval: (fn, ms) => globalThis.setInterval(fn, ms),
  clearInterval: (h) => globalThis.clearInterval(h as ReturnType<typeof setInterval>),
});

/** A release handle from `onEverySecond`, told apart from the browser's timer ids. */
export interface BeatHandle {
  readonly release: () => void;
}

export const isBeatHandle = (h: unknown): h is BeatHandle => typeof h === 'object' && h !== null && typeof (h as BeatHandle).release === 'function';

/** Joins this window's beat; release with the answered function. */
export const onEverySecond = (fn: () => void): (() => void) => secondBeat.every(fn);
