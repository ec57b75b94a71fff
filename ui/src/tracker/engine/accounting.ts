// Pure rules of the time accounting: safe numbers, activity states and the
// balancing of an entry's parts against its duration.

export type ActivityStatus = 'active' | 'idle' | 'away';

export interface EntryParts {
  productive_time: number;
  idle_time: number;
  break_time: number;
}

/** A non-finite value becomes 0; any other is floored and raised to at least 0. */
export function toSafeNonNegativeInt(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  return Number.isFinite(n) ? Math.max(0, Math.floor(n)) : 0;
}

/** The status for the seconds since the idle anchor. */
export function statusFor(elapsedSeconds: number, idleThreshold: number, awayAfterIdle: number): ActivityStatus {
  if (elapsedSeconds >= idleThreshold + awayAfterIdle) return 'away';
  if (elapsedSeconds >= idleThreshold) return 'idle';
  return 'active';
}

/**
 * Makes productive + idle + break equal the duration, which is authoritative:
 * a shortfall goes to idle; an excess is taken from idle, then productive,
 * then break.
 */
export function balanceEntryParts(parts: EntryParts, duration: number, isBreak: boolean): EntryParts {
  const d = toSafeNonNegativeInt(duration);
  if (isBreak) return { productive_time: 0, idle_time: 0, break_time: d };
  let p = toSafeNonNegativeInt(parts.productive_time);
  let i = toSafeNonNegativeInt(parts.idle_time);
  let b = toSafeNonNegativeInt(parts.break_time);
  const sum = p + i + b;
  if (d > 0 && sum === 0) return { productive_time: 0, idle_time: d, break_time: 0 };
  if (sum < d) i += d - sum;
  else if (sum > d) {
    b = Math.min(b, d);
    p = Math.min(p, d - b);
    i = d - b - p;
  }
  return { productive_time: p, idle_time: i, break_time: b };
}

/** Whole seconds in a gap plus the carried remainder, and the new remainder. */
export function wholeSeconds(gapMs: number, remainderMs: number): { seconds: number; remainderMs: number } {
  const total = Math.max(0, gapMs) + remainderMs;
  return { seconds: Math.floor(total / 1000), remainderMs: total % 1000 };
}
