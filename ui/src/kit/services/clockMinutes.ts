// Minutes of a local day as a wall clock shows them. A session that starts at
// 10:00 sits at minute 600 of its day even on the day the clocks change, where
// the elapsed time since midnight is 540 or 660 minutes. Days before or after
// the given one add or take 1,440 minutes per day, so a session that runs past
// midnight goes on past minute 1,440.
import { addDaysToKey, formatDateKey, parseDateKeyNoon } from './timeFormat';

const DAY_MINUTES = 1440;
const QUARTER_MS = 900_000;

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


/**
 * `clockMinutesOfDay` for many instants at once: the local-time getters are
 * slow next to the rest of a month's application rows, so each quarter hour
 * (clocks change only on quarter hours) is read from the zone once. The
 * minutes are worked out as `clockMinutesOfDay` works them out, to the bit.
 */
export function clockReader() {
  const quarters = new Map<number, { date: string; base: number }>();
  const quarter = (q: number) => {
    let at = quarters.get(q);
    if (!at) {
      const d = new Date(q);
      at = { date: formatDateKey(d), base: d.getHours() * 60 + d.getMinutes() };
      quarters.set(q, at);
    }
    return at;
  };
  /** The local day of an instant and its clock minutes on that day. */
  const at = (ms: number): { date: string; minute: number } => {
    const q = Math.floor(ms / QUARTER_MS) * QUARTER_MS;
    const { date, base } = quarter(q);
    const rest = ms - q;
    const seconds = rest % 60_000;
    return { date, minute: base + Math.floor(rest / 60_000) + Math.floor(seconds / 1000) / 60 + (seconds % 1000) / 60_000 };
  };
  const minutesOfDay = (ms: number, key: string): number => {
    const { date, minute } = at(ms);
    return (date === key ? 0 : dayOffset(key, date)) * DAY_MINUTES + minute;
  };
  return { at, minutesOfDay };
}

/**
 * The first instant after `fromMs`, and not after `toMs`, at which the zone's
 * offset from UTC changes (a clock going forward or back), or null. Offsets
 * change on quarter hours; one change is found (they lie months apart).
 */
export function offsetChangeBetween(fromMs: number, toMs: number): number | null {
  const offset = (ms: number) => new Date(ms).getTimezoneOffset();
  const before = offset(fromMs);
  if (!(toMs > fromMs) || offset(toMs) === before) return null;
  // The last quarter hour still on the old offset, then the first one past it.
  let lo = Math.floor(fromMs / QUARTER_MS);
  let hi = Math.ceil(toMs / QUARTER_MS);
  while (hi - lo > 1) {
    const mid = Math.floor((lo + hi) / 2);
    if (offset(mid * QUARTER_MS) === before) lo = mid;
    else hi = mid;
  }
  return Math.max(hi * QUARTER_MS, fromMs);
}
