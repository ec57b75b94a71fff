// The engine's accounting state: the day totals with the running entry's own
// share of them, and the tick's clock that turns elapsed time into seconds.
import { toSafeNonNegativeInt, wholeSeconds, type EntryParts } from './accounting';

export type TimeBucket = 'productive' | 'idle' | 'break';

export class DayTotals {
  productive = 0;
  idle = 0;
  breakTime = 0;
  private startProductive = 0;
  private startIdle = 0;
  private startBreak = 0;

  set(productive: number, idle: number, brk: number): void {
    this.productive = toSafeNonNegativeInt(productive);
    this.idle = toSafeNonNegativeInt(idle);
    this.breakTime = toSafeNonNegativeInt(brk);
  }

  /** The running entry begins now: its parts count from the current totals. */
  markSessionStart(): void {
    this.startProductive = this.productive;
    this.startIdle = this.idle;
    this.startBreak = this.breakTime;
  }

  credit(bucket: TimeBucket, seconds: number): void {
    if (bucket === 'break') this.breakTime += seconds;
    else if (bucket === 'productive') this.productive += seconds;
    else this.idle += seconds;
  }

  /** Takes discarded idle seconds back out of the day. */
  dropIdle(seconds: number): void {
    this.idle = Math.max(0, this.idle - seconds);
  }

  total(): number {
    return this.productive + this.idle + this.breakTime;
  }

  sessionParts(): EntryParts {
    return {
      productive_time: toSafeNonNegativeInt(this.productive - this.startProductive),
      idle_time: toSafeNonNegativeInt(this.idle - this.startIdle),
      break_time: toSafeNonNegativeInt(this.breakTime - this.startBreak),
    };
  }

  /** The figures as the engine logs them. */
  report() {
    return { productive: this.productive, idle: this.idle, break: this.breakTime };
  }
}

/** What one accounting step found: whole seconds to credit, or a suspend that began at `at`. */
export type TickStep = { kind: 'credit'; seconds: number } | { kind: 'suspend'; at: number } | { kind: 'none' };

/**
 * The tick's clock: the time of the previous accounting step, the sub-second
 * rest carried to the next, and the developer's time acceleration.
 *
 * A long gap is a suspend only when the machine was asleep for it: the wall
 * clock ran on while the monotonic clock stood still. Timers that the web
 * view slows in a hidden window make long gaps too, but there both clocks
 * advance together, and those seconds are real and are credited.
 */
export class TickClock {
  private lastMs: number | null = null;
  private lastMonotonic: number | undefined;
  private remainderMs = 0;
  acceleration = 1;

  constructor(
    private readonly maxGapMs: number,
    private readonly onSlowedGap: (gapMs: number) => void,
  ) {}

  /** Accounting restarts at this moment (a start, or a change of what a second counts as). */
  restart(nowMs: number, monotonic: number | undefined): void {
    this.lastMs = nowMs;
    this.lastMonotonic = monotonic;
    this.remainderMs = 0;
  }

  clear(): void {
    this.lastMs = null;
    this.remainderMs = 0;
  }

  /** Milliseconds since the previous step, or 0 before the first. */
  gapSince(nowMs: number): number {
    return this.lastMs === null ? 0 : nowMs - this.lastMs;
  }

  step(nowMs: number, monotonic: number | undefined): TickStep {
    if (this.lastMs === null) {
      this.restart(nowMs, monotonic);
      return { kind: 'none' };
    }
    const previous = this.lastMs;
    const gap = nowMs - previous;
    const monoGap = monotonic !== undefined && this.lastMonotonic !== undefined ? monotonic - this.lastMonotonic : undefined;
    this.lastMs = nowMs;
    this.lastMonotonic = monotonic;
    if (gap > this.maxGapMs) {
      const asleep = monoGap === undefined ? gap : gap - monoGap;
      if (asleep > this.maxGapMs) {
        this.remainderMs = 0;
        return { kind: 'suspend', at: previous };
      }
      this.onSlowedGap(gap);
    }
    const { seconds, remainderMs } = wholeSeconds(gap, this.remainderMs);
    this.remainderMs = remainderMs;
    if (seconds === 0) return { kind: 'none' };
    const credited = toSafeNonNegativeInt(seconds * this.acceleration);
    return credited === 0 ? { kind: 'none' } : { kind: 'credit', seconds: credited };
  }
}
