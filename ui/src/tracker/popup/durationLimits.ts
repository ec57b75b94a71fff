// The focus controls' duration limits: focus 5..120 minutes in steps of 5,
// break 1..30 in steps of 1.

export type DurationPart = 'focus' | 'break';

export const DURATION_LIMITS: Record<DurationPart, { min: number; max: number; step: number }> = {
  focus: { min: 5, max: 120, step: 5 },
  break: { min: 1, max: 30, step: 1 },
};

/** A typed or stepped value, rounded and kept within the part's range; null when it is no number. */
export function clampMinutes(part: DurationPart, value: number | string): number | null {
  const n = typeof value === 'number' ? value : value.trim() === '' ? NaN : Number(value);
  if (!Number.isFinite(n)) return null;
  const { min, max } = DURATION_LIMITS[part];
  return Math.min(max, Math.max(min, Math.round(n)));
}

/** One step up or down from `value`, within the range. */
export function stepMinutes(part: DurationPart, value: number, direction: 1 | -1): number {
  const { step } = DURATION_LIMITS[part];
  return clampMinutes(part, value + direction * step) ?? DURATION_LIMITS[part].min;
}
