// Small wordings the rhythm cards share.
import { formatMinutes, type TimeFormat } from '../../../kit/services/timeFormat';

/** "1 day", "3 days". */
export const count = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;
export const word = (n: number, one: string, many = `${one}s`) => (n === 1 ? one : many);

/** A shifted minute of the day, rounded to five minutes, in the user's clock; "—" without one. */
export function clockOf(minutes: number | null | undefined, format: TimeFormat): string {
  if (minutes === null || minutes === undefined || !Number.isFinite(minutes)) return '—';
  return formatMinutes((((Math.round(minutes / 5) * 5) % 1440) + 1440) % 1440, format);
}
