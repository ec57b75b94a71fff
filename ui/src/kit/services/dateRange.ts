// Local date keys ("YYYY-MM-DD" of the user's calendar) and report range presets.

const DAY_MS = 86_400_000;
const pad = (n: number) => String(n).padStart(2, '0');

export function toDateKey(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

export function parseDateKey(key: string): Date {
  const [y, m, d] = key.split('-').map(Number);
  return new Date(y, (m || 1) - 1, d || 1);
}

export function addDays(date: Date, n: number): Date {
  const copy = new Date(date.getTime());
  copy.setDate(copy.getDate() + n);
  return copy;
}

export function startOfWeek(date: Date): Date {
  const monday = new Date(date.getFullYear(), date.getMonth(), date.getDate());
  monday.setDate(monday.getDate() - ((monday.getDay() + 6) % 7));
  return monday;
}

export interface DateRange {
  startKey: string;
  endKey: string;
  label: string;
  shortLabel: string;
}

export type RangePreset = 'week' | 'month' | 'year' | 'custom' | string;

export function resolveRangePreset(preset: RangePreset, startKey?: string, endKey?: string, now = new Date()): DateRange {
  if (preset === 'custom' && startKey && endKey) {
    const [a, b] = startKey <= endKey ? [startKey, endKey] : [endKey, startKey];
    return { startKey: a, endKey: b, label: `${a} to ${b}`, shortLabel: 'Custom' };
  }
  const today = toDateKey(now);
  if (preset === 'month') {
    return { startKey: toDateKey(new Date(now.getFullYear(), now.getMonth(), 1)), endKey: today, label: 'This Month', shortLabel: 'month' };
  }
  if (preset === 'year') {
    return { startKey: toDateKey(new Date(now.getFullYear(), 0, 1)), endKey: today, label: 'This Year', shortLabel: 'year' };
  }
  const monday = startOfWeek(now);
  return { startKey: toDateKey(monday), endKey: toDateKey(addDays(monday, 6)), label: 'This Week', shortLabel: 'week' };
}

function dayCount(startKey: string, endKey: string): number {
  const days = Math.round((parseDateKey(endKey).getTime() - parseDateKey(startKey).getTime()) / DAY_MS) + 1;
  return Math.max(1, days);
}

export function previousRange(range: { startKey: string; endKey: string }): DateRange {
  const days = dayCount(range.startKey, range.endKey);
  const end = addDays(parseDateKey(range.startKey), -1);
  return { startKey: toDateKey(addDays(end, -(days - 1))), endKey: toDateKey(end), label: 'Previous range', shortLabel: 'previous' };
}

export function dateKeysInRange(startKey: string, endKey: string): string[] {
  const start = parseDateKey(startKey);
  const days = dayCount(startKey, endKey);
  return Array.from({ length: days }, (_, i) => toDateKey(addDays(start, i)));
}

export const dateRange = { toDateKey, parseDateKey, addDays, startOfWeek, resolveRangePreset, previousRange, dateKeysInRange };
