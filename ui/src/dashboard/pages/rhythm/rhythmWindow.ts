// The 28-day window of the rhythm page and its text.
import { addDaysToKey } from '../../../kit/services/timeFormat';
import { formatDateLabel } from '../../../kit/services/dateLabels';

import { WINDOW_DAYS } from './rhythmDay';

export { PATTERN_DAYS, WINDOW_DAYS } from './rhythmDay';
export const NAME_DAY = 7;

/** 8–14 Dec 2026 within one month; 28 Nov – 14 Dec 2026 across two. */
export function windowText(start: string, end: string): string {
  const day = (k: string) => Number(k.slice(8));
  const month = (k: string) => formatDateLabel(k, 'en-GB', { month: 'short' });
  const year = end.slice(0, 4);
  if (start.slice(0, 7) === end.slice(0, 7)) return `${day(start)}–${day(end)} ${month(end)} ${year}`;
  return `${day(start)} ${month(start)} – ${day(end)} ${month(end)} ${year}`;
}

/** The 28 days ending today, starting later when the first tracked day lies inside them. */
export function rhythmWindow(today: string, firstTracked: string | null) {
  let start = addDaysToKey(today, -(WINDOW_DAYS - 1));
  if (firstTracked && firstTracked > start && firstTracked <= today) start = firstTracked;
  return { start, end: today, text: windowText(start, today) };
}
