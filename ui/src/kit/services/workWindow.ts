// The work window of one day from the user's weekly schedule: minutes since
// midnight, or null on a day off or when the times do not read as a window.
import { parseDateKeyNoon } from './timeFormat';

const WEEKDAYS = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'];

/** "09:30", "9:30 am", "5 PM" → minutes since midnight; null when it is none of them. */
export function parseScheduleTime(text: unknown): number | null {
  if (typeof text !== 'string') return null;
  const m = /^\s*(\d{1,2})(?::(\d{2}))?\s*([ap]\.?m\.?)?\s*$/i.exec(text);
  if (!m) return null;
  let hours = Number(m[1]);
  const minutes = m[2] === undefined ? 0 : Number(m[2]);
  if (minutes > 59) return null;
  if (m[3]) {
    if (hours < 1 || hours > 12) return null;
    hours = (hours % 12) + (/^p/i.test(m[3]) ? 12 : 0);
  } else if (m[2] === undefined || hours > 23) return null;
  return hours * 60 + minutes;
}

export function workWindowForDay(schedule: unknown, date: string): { startMinutes: number; endMinutes: number } | null {
  let value = schedule;
  if (typeof value === 'string') {
    try {
      value = JSON.parse(value);
    } catch {
      return null;
    }
  }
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
