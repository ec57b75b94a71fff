// A scripted clock for the tracker engine. Timers run on the monotonic clock,
// as the browser's do: a suspend moves only the wall clock and no timer fires
// while the machine sleeps; a stall moves both clocks without firing timers,
// as a web view that slows the timers of a hidden window does.
import type { TimerHandle, TrackerClock } from '../tracker/engine/clock';

interface Timer {
  id: number;
  at: number;
  fn: () => void;
  every?: number;
}

/** Lets pending promise chains run. */
export async function settle(turns = 40): Promise<void> {
  for (let i = 0; i < turns; i++) await Promise.resolve();
}

export class FakeClock implements TrackerClock {
  wall: number;
  mono = 0;
  private timers: Timer[] = [];
  private nextId = 1;

  constructor(startWallMs = Date.UTC(2026, 2, 4, 9, 0, 0)) {
    this.wall = startWallMs;
  }

  now = () => this.wall;
  monotonic = () => this.mono;

  setTimeout = (fn: () => void, ms: number): TimerHandle => {
    const id = this.nextId++;
    this.timers.push({ id, at: this.mono + Math.max(0, ms), fn });
    return id;
  };
  setInterval = (fn: () => void, ms: number): TimerHandle => {
    const id = this.nextId++;
    this.timers.push({ id, at: this.mono + ms, fn, every: ms });
    return id;
  };
  clearTimeout = (h: TimerHandle) => {
    this.timers = this.timers.filter((t) => t.id !== h);
  };
  clearInterval = this.clearTimeout;

  /** Moves both clocks by `ms`, firing every timer that falls due, in order. */
  async advance(ms: number): Promise<void> {
    const end = this.mono + ms;
    for (;;) {
      const due = this.timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at || a.id - b.id)[0];
      if (!due) break;
      this.wall += due.at - this.mono;
      this.mono = due.at;
      if (due.every) due.at += due.every;
      else this.timers = this.timers.filter((t) => t !== due);
      due.fn();
      await settle();
    }
    this.wall += end - this.mono;
    this.mono = end;
    await settle();
  }

  /** The machine sleeps: wall time passes, the monotonic clock and the timers stand still. */
  suspend(ms: number): void {
    this.wall += ms;
  }

  /** Time passes but no timer fires (a hidden window's slowed timers); they fire late on the next advance. */
  stall(ms: number): void {
    this.wall += ms;
    this.mono += ms;
  }
}
