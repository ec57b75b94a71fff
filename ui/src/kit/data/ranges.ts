// Report range presets over local date keys, and the current day key.
import { addDaysToKey, dateKeysBetween, formatDateKey, parseDateKeyNoon, weekdayIndex } from '../services/timeFormat';
import { formatDateLabel } from '../services/dateLabels';

export const RANGE_PRESETS = [
  { key: 'last7', label: 'Last 7 days' },
  { key: 'last28', label: 'Last 28 days' },
  { key: 'week', label: 'This week' },
  { key: 'month', label: 'This month' },
  { key: 'today', label: 'Today' },
] as const;

export type RangeKey = (typeof RANGE_PRESETS)[number]['key'];

export interface ResolvedRange {
  key: string;
  label: string;
  start: string;
  end: string;
  days: string[];
}

export type RangeInput = string | { start: string; end: string };

let dayKey = '';

/** Today's key; the same text instance until the day changes, so it can be a stable dependency. */
export function currentDayKey(now: number | Date = Date.now()): string {
  const key = formatDateKey(now);
  if (key !== dayKey) dayKey = key;
  return dayKey;
}

export function resolveRange(preset: string = 'last7', today: string = currentDayKey()): ResolvedRange {
  const known = RANGE_PRESETS.find((p) => p.key === preset);
  let start: string;
  switch (preset) {
    case 'today':
      start = today;
      break;
    case 'week':
      start = addDaysToKey(today, -weekdayIndex(today));
      break;
    case 'month':
      start = `${today.slice(0, 8)}01`;
      break;
    case 'last28':
      start = addDaysToKey(today, -27);
      break;
    default:
      start = addDaysToKey(today, -6);
  }
  return { key: preset, label: (known ?? RANGE_PRESETS[0]).label, start, end: today, days: dateKeysBetween(start, today) };
}

/** True for the keys of `RANGE_PRESETS`. */
export function isRangeKey(value: unknown): value is RangeKey {
  return typeof value === 'string' && RANGE_PRESETS.some((p) => p.key === value);
}

/**
 * A preset key or an explicit {start, end}. Anything else given as text (a day key, a
 * typo) is a caller's mistake: it throws in development and is logged in a build, so
 * a screen never quietly shows another range than the one it asked for.
 */
export function rangeOf(range: RangeInput, today: string = currentDayKey()): { start: string; end: string } {
  if (typeof range !== 'string') return range;
  if (!isRangeKey(range)) {
    const message = `Unknown range "${range}": pass a preset key (${RANGE_PRESETS.map((p) => p.key).join(', ')}) or {start, end}`;
    if (import.meta.env.DEV) throw new Error(message);
    console.error(`[dashboard] ${message}`);
  }
  return resolveRange(range, today);
}

export function formatDayLabel(key: string, options: Intl.DateTimeFormatOptions = { day: 'numeric', month: 'short' }): string {
  return formatDateLabel(key, 'en-GB', options);
}

/** 45 → 45m, 60 → 1h, 65 → 1h 5m. */
export function formatMinutesShort(minutes: number): string {
  const m = Math.round(Number.isFinite(minutes) ? minutes : 0);
  if (m < 60) return `${m}m`;
  const h = Math.floor(m / 60);
  const rest = m - h * 60;
  return rest ? `${h}h ${rest}m` : `${h}h`;
}

/**
 * Whole minutes for the parts of a whole, so that shown side by side they add up: the parts' sum
 * rounded as formatMinutesShort rounds, never above the rounded whole, is shared out by the largest
 * remainders (ties to the earlier part). Each part stays less than a minute from its own value.
 */
export function wholeMinuteParts(parts: readonly number[], whole: number): number[] {
  const clean = parts.map((p) => (Number.isFinite(p) && p > 0 ? p : 0));
  const sum = clean.reduce((a, b) => a + b, 0);
  const target = Math.min(Math.round(sum), Math.round(Number.isFinite(whole) && whole > 0 ? whole : 0));
  const shown = clean.map(Math.floor);
  let spare = target - shown.reduce((a, b) => a + b, 0);
  const byRemainder = clean.map((_, i) => i).sort((a, b) => clean[b] - shown[b] - (clean[a] - shown[a]) || a - b);
  for (const i of byRemainder) {
    if (spare <= 0) break;
    shown[i] += 1;
    spare -= 1;
  }
  // Parts larger than the whole give back from the smallest remainders first.
  while (spare < 0) {
    for (const i of [...byRemainder].reverse()) {
      if (spare < 0 && shown[i] > 0) {
        shown[i] -= 1;
        spare += 1;
      }
    }
  }
  return shown;
}

export { parseDateKeyNoon };
