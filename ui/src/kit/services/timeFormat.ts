// Date-key arithmetic and clock texts in the user's 12-hour or 24-hour format.
import { toDateKey } from './dateRange';

export type TimeFormat = '12h' | '24h';

const pad = (n: number) => String(n).padStart(2, '0');
const asDate = (d: Date | number) => (typeof d === 'number' ? new Date(d) : d);

export function formatDateKey(date: Date | number): string {
  return toDateKey(asDate(date));
}

export function todayKey(now: Date | number = Date.now()): string {
  return formatDateKey(now);
}

/** Noon of the key's day: day arithmetic from noon is safe across DST changes. */
export function parseDateKeyNoon(key: string): Date {
  const [y, m, d] = key.split('-').map(Number);
  return new Date(y, (m || 1) - 1, d || 1, 12);
}

export function addDaysToKey(key: string, n: number): string {
  const noon = parseDateKeyNoon(key);
  noon.setDate(noon.getDate() + n);
  return toDateKey(noon);
}

/** 0 for Monday to 6 for Sunday. */
export function weekdayIndex(key: string): number {
  return (parseDateKeyNoon(key).getDay() + 6) % 7;
}

export function dateKeyStartMs(key: string): number {
  const noon = parseDateKeyNoon(key);
  return new Date(noon.getFullYear(), noon.getMonth(), noon.getDate()).getTime();
}

export function formatClock24(date: Date | number): string {
  const d = asDate(date);
  return `${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

export function minutesSinceDayStart(ms: number, key: string): number {
  return (ms - dateKeyStartMs(key)) / 60_000;
}

export function dateKeysBetween(startKey: string, endKey: string): string[] {
  const keys: string[] = [];
  for (let key = startKey; key <= endKey; key = addDaysToKey(key, 1)) keys.push(key);
  return keys;
}

export function normalizeTimeFormat(value: unknown): TimeFormat {
  return value === '24h' ? '24h' : '12h';
}

export function parseClock(text: string): number {
  const [h, m] = text.split(':');
  const hours = Number.parseInt(h ?? '', 10);
  const minutes = Number.parseInt(m ?? '', 10);
  return (Number.isFinite(hours) ? hours : 0) * 60 + (Number.isFinite(minutes) ? minutes : 0);
}

/** Whole minutes of the day, 0..1439; negative values count as 0. */
function dayMinutes(minutes: number): number {
  const whole = Math.floor(Math.max(0, minutes) + 0.000001);
  return ((whole % 1440) + 1440) % 1440;
}

function parts12(minutes: number): { clock: string; half: 'AM' | 'PM' } {
  const m = dayMinutes(minutes);
  const h = Math.floor(m / 60);
  return { clock: `${h % 12 === 0 ? 12 : h % 12}:${pad(m % 60)}`, half: h < 12 ? 'AM' : 'PM' };
}

export function formatMinutes(minutes: number, format: TimeFormat | string): string {
  const m = dayMinutes(minutes);
  if (normalizeTimeFormat(format) === '24h') return `${pad(Math.floor(m / 60))}:${pad(m % 60)}`;
  const { clock, half } = parts12(m);
  return `${clock} ${half}`;
}

export function formatClockString(text: string, format: TimeFormat | string): string {
  if (normalizeTimeFormat(format) !== '12h') return text;
  const trimmed = text.trim();
  return /^\d{1,2}:\d{2}$/.test(trimmed) ? formatMinutes(parseClock(trimmed), '12h') : text;
}

export function formatMinutesRange(a: number, b: number, format: TimeFormat | string): string {
  if (normalizeTimeFormat(format) === '24h') return `${formatMinutes(a, '24h')}–${formatMinutes(b, '24h')}`;
  const start = parts12(a);
  const end = parts12(b);
  if (start.half === end.half) return `${start.clock}–${end.clock} ${end.half}`;
  return `${start.clock} ${start.half}–${end.clock} ${end.half}`;
}

export function formatClockRange(a: string, b: string, format: TimeFormat | string): string {
  if (normalizeTimeFormat(format) === '24h') return `${a}–${b}`;
  return formatMinutesRange(parseClock(a), parseClock(b), '12h');
}

export function formatTime(date: Date | number, format: TimeFormat | string): string {
  const d = asDate(date);
  return formatMinutes(d.getHours() * 60 + d.getMinutes(), format);
}

export function formatHour(hour: number, format: TimeFormat | string): string {
  if (normalizeTimeFormat(format) === '24h') return hour === 24 ? '24:00' : `${pad(hour)}:00`;
  const h = ((hour % 24) + 24) % 24;
  return `${h % 12 === 0 ? 12 : h % 12} ${h < 12 ? 'AM' : 'PM'}`;
}

/** Hours past midnight wrap onto the next day's clock: (23, 25) reads 23:00–01:00. */
export function formatHourRange(h1: number, h2: number, format: TimeFormat | string): string {
  const wrap = (h: number) => pad(((h % 24) + 24) % 24);
  if (normalizeTimeFormat(format) === '24h') return `${wrap(h1)}:00–${wrap(h2)}:00`;
  return formatMinutesRange(h1 * 60, h2 * 60, '12h');
}

export function hourTickLabel(hour: number, format: TimeFormat | string): string {
  const rounded = Math.round(hour);
  if (normalizeTimeFormat(format) === '24h') return rounded === 24 ? '24' : pad(((rounded % 24) + 24) % 24);
  const h = ((rounded % 24) + 24) % 24;
  return `${h % 12 === 0 ? 12 : h % 12}${h < 12 ? 'a' : 'p'}`;
}

// A clock time of 0–24 hours and 00–59 minutes, optionally an en-dash range to
// a second one, not touching another digit or colon on either side.
const TIME = '(?:[01]?\\d|2[0-4]):[0-5]\\d';
const TIMES_IN_TEXT = new RegExp(`(?<![\\d:])(${TIME})(?:\\s*–\\s*(${TIME}))?(?![\\d:])`, 'g');

export function reformatTimesInText(text: string, format: TimeFormat | string): string {
  if (!text || normalizeTimeFormat(format) === '24h') return text;
  return text.replace(TIMES_IN_TEXT, (_match, a: string, b?: string) =>
    b ? formatMinutesRange(parseClock(a), parseClock(b), '12h') : formatMinutes(parseClock(a), '12h'),
  );
}

export const timeFormat = {
  formatDateKey,
  todayKey,
  parseDateKeyNoon,
  addDaysToKey,
  weekdayIndex,
  dateKeyStartMs,
  formatClock24,
  minutesSinceDayStart,
  dateKeysBetween,
  normalizeTimeFormat,
  parseClock,
  formatMinutes,
  formatClockString,
  formatMinutesRange,
  formatClockRange,
  formatTime,
  formatHour,
  formatHourRange,
  hourTickLabel,
  reformatTimesInText,
};
