// The work window of one day from the user's weekly schedule: minutes since
// midnight, or null on a day off or when the times do not read as a window.
import { parseDateKeyNoon } from './timeFormat';
import { parseStoredJson } from './storedJson';

const WEEKDAYS = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'];

/**
 * A schedule time as minutes since midnight:
 *   "9:30 am", "12:00 A.M.", "5:30pm" (hours 1–12, two-digit minutes, am or pm) → 570, 0, 1,050
 *   "09:30", "0:00", "17:30"           (hours 0–23, two-digit minutes)            → 570, 0, 1,050
 * Anything else ("5 PM", " 09:00", "24:00", "9:30  pm") is null: that day then has no work window.
 */
export function parseScheduleTime(text: unknown): number | null {
  if (typeof text !== 'string') return null;
  const twelve = /^(\d{1,2}):(\d{2}) ?([ap])\.?m\.?$/i.exec(text);
  if (twelve) {
    const hours = Number(twelve[1]);
    const minutes = Number(twelve[2]);
    if (hours < 1 || hours > 12 || minutes > 59) return null;
    return ((hours % 12) + (twelve[3].toLowerCase() === 'p' ? 12 : 0)) * 60 + minutes;
  }
  const day = /^(\d{1,2}):(\d{2})$/.exec(text);
  if (!day) return null;
  const hours = Number(day[1]);
  const minutes = Number(day[2]);
  return hours <= 23 && minutes <= 59 ? hours * 60 + minutes : null;
}

export function workWindowForDay(schedule: unknown, date: string): { startMinutes: number; endMinutes: number } | null {
  const value = parseStoredJson(schedule);
  if (!value || typeof value !== 'object') return null;
  const day = (value as Record<string, unknown>)[WEEKDAYS[parseDateKeyNoon(date).getDay()]];
  if (!day || typeof day !== 'object') return null;
  const { enabled, start, end } = day as { enabled?: unknown; start?: unknown; end?: unknown };
  if (!enabled) return null;
  const from = parseScheduleTime(start);
  let to = parseScheduleTime(end);
  if (from === null || to === null) return null;
  if (to === 0 && from > 0) to = 1440;
  return to > from ? { startMinutes: from, endMinutes: to } : null;
}
