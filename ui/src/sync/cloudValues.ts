// How the push reads snapshot column values into the hosted backend's column
// types. Each reader takes any stored value and never throws.

/** A text that is not blank after trimming, unchanged (untrimmed); anything else null. */
export function textOrNull(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null;
}

/** A finite number, else null. */
export function numberOrNull(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/** A boolean as it is; a number when not 0; a text "1" or "true" (any case); anything else false. */
export function flag(value: unknown): boolean {
  if (typeof value === 'boolean') return value;
  if (typeof value === 'number') return value !== 0;
  if (typeof value === 'string') return value === '1' || value.toLowerCase() === 'true';
  return false;
}

/** The default in place of null or absent only (an empty text passes). */
export function orDefault<T>(value: unknown, fallback: T): unknown {
  return value === null || value === undefined ? fallback : value;
}

/** Stored JSON: null or absent gives the fallback, a non-text passes, a text is parsed (the fallback if it does not parse). */
export function parsedJson(value: unknown, fallback: unknown): unknown {
  if (value === null || value === undefined) return fallback;
  if (typeof value !== 'string') return value;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return fallback;
  }
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** Stored JSON that must be an object; {} otherwise. */
export function parsedObject(value: unknown): Record<string, unknown> {
  const parsed = parsedJson(value, {});
  return isPlainObject(parsed) ? parsed : {};
}

/** Stored JSON that must be an array; [] otherwise. */
export function parsedArray(value: unknown): unknown[] {
  const parsed = parsedJson(value, []);
  return Array.isArray(parsed) ? parsed : [];
}
