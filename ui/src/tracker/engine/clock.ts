// What the engine needs of time: the wall clock, a monotonic clock and timers.
// Tests give it a scripted clock; the app gives it the browser's, whose
// once-a-second intervals share the window's beat.
import { BEAT_MS, isBeatHandle, onEverySecond } from './secondBeat';

export type TimerHandle = unknown;

export interface TrackerClock {
  /** Wall-clock time, epoch milliseconds. */
  now(): number;
  /**
   * Milliseconds of a clock that does not advance while the machine sleeps
   * (on Linux `performance.now()` follows CLOCK_MONOTONIC, which stops during
   * suspend), or none when no such clock is known.
   */
  monotonic(): number | undefined;
  setTimeout(fn: () => void, ms: number): TimerHandle;
  clearTimeout(handle: TimerHandle): void;
  setInterval(fn: () => void, ms: number): TimerHandle;
  clearInterval(handle: TimerHandle): void;
}

export const systemClock: TrackerClock = {
  now: () => Date.now(),
  monotonic: () => (typeof performance !== 'undefined' ? performance.now() : undefined),
  setTimeout: (fn, ms) => globalThis.setTimeout(fn, ms),
  clearTimeout: (h) => globalThis.clearTimeout(h as ReturnType<typeof setTimeout>),
  setInterval: (fn, ms) => (ms === BEAT_MS ? { release: onEverySecond(fn) } : globalThis.setInterval(fn, ms)),
  clearInterval: (h) => (isBeatHandle(h) ? h.release() : globalThis.clearInterval(h as ReturnType<typeof setInterval>)),
};

/** Races a promise against a timer; the timer is always cleared. */
export function withTimeout<T>(clock: TrackerClock, promise: Promise<T>, ms: number, label: string): Promise<T> {
  let timer: TimerHandle;
  const expiry = new Promise<never>((_, reject) => {
    timer = clock.setTimeout(() => reject(new Error(`${label} timed out after ${ms}ms`)), ms);
  });
  return Promise.race([promise, expiry]).finally(() => clock.clearTimeout(timer));
}

export const iso = (ms: number) => new Date(ms).toISOString();
