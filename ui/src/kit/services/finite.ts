// The numbers a stored row or a message may hold: a finite number is read as it is; anything
// else (text, null, NaN, Infinity) is what the reader puts in its place.

export function finiteOr<T>(value: unknown, fallback: T): number | T {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/** A count, a length or a part of a version: a finite number not below 0, else 0. */
export function nonNegative(value: unknown): number {
  return Math.max(0, finiteOr(value, 0));
}
