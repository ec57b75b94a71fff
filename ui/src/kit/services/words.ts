// Durations and counts in words.

const plural = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;
export { plural };

/** 0 minutes, 1 hour, 1 hour 5 minutes. */
export function durationInWords(minutes: number): string {
  const m = Math.max(0, Math.round(Number.isFinite(minutes) ? minutes : 0));
  const h = Math.floor(m / 60);
  const rest = m - h * 60;
  const parts = [];
  if (h) parts.push(plural(h, 'hour'));
  if (rest || !h) parts.push(plural(rest, 'minute'));
  return parts.join(' ');
}

/** 8h, 7h 30m, 45m. */
export function goalText(minutes: number): string {
  const m = Math.round(minutes);
  const h = Math.floor(m / 60);
  const rest = m % 60;
  if (!h) return `${rest}m`;
  return rest ? `${h}h ${rest}m` : `${h}h`;
}

/** Hours rounded to one decimal with "h": 8h, 7.5h. */
export const hoursText = (hours: number) => `${Math.round(hours * 10) / 10}h`;
