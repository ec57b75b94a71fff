// The stepper's rule: off-step values snap down first, bounds always hold.

export function stepDown(value: number, step: number, min: number): number {
  const floor = Math.floor(value / step) * step;
  return Math.max(min, floor !== value ? floor : value - step);
}

export function stepUp(value: number, step: number, max: number): number {
  return Math.min(max, Math.floor(value / step) * step + step);
}
