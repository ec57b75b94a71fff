// Minutes of a local day as a wall clock shows them. A session that starts at
// 10:00 sits at minute 600 of its day even on the day the clocks change, where
// the elapsed time since midnight is 540 or 660 minutes. Days before or after
// the given one add or take 1,440 minutes per day, so a session that runs past
// midnight goes on past minute 1,440.
import { addDaysToKey, formatDateKey, parseDateKeyNoon } from './timeFormat';

const DAY_MINUTES = 1440;

function dayOffset(fromKey: string, toKey: string): number {
  const a = parseDateKeyNoon(fromKey);
  const b = parseDateKeyNoon(toKey);
  const utcA = Date.UTC(a.getFullYear(), a.getMonth(), a.getDate());
  const utcB = Date.UTC(b.getFullYear(), b.getMonth(), b.getDate());
  return Math.round((utcB - utcA) / 86_400_000);
}

/** Clock minutes of an instant counted from the local midnight of the day `key`. */
export function clockMinutesOfDay(ms: number, key: string): number {
  const at = new Date(ms);
  const clock = at.getHours() * 60 + at.getMinutes() + at.getSeconds() / 60 + at.getMilliseconds() / 60_000;
  const atKey = formatDateKey(at);
  return (atKey === key ? 0 : dayOffset(key, atKey)) * DAY_MINUTES + clock;
}

/** The instant a clock shows `minutes` (which may pass 1,440) on the day `key`. */
export function instantAtClockMinutes(key: string, minutes: number): number {
  const days = Math.floor(minutes / DAY_MINUTES);
  const rest = minutes - days * DAY_MINUTES;
  const noon = parseDateKeyNoon(addDaysToKey(key, days));
  const whole = Math.floor(rest);
  const at = new Date(noon.getFullYear(), noon.getMonth(), noon.getDate(), Math.floor(whole / 60), whole % 60);
  return at.getTime() + Math.round((rest - whole) * 60_000);
}
