// Times of day as the settings read and print them: minutes since midnight.

const TIME_TEXT = /^(\d{1,2}):(\d{2})(?:\s*(AM|PM))?$/i;
const hold = (v: number) => Math.min(1440, Math.max(0, v));
const pad = (n: number) => String(n).padStart(2, '0');

/**
 *   "09:30" → 570   "9:30 pm" → 1290   "12 AM"-style "12:15 AM" → 15   "25:00" → 1440   "soon" → fallback
 */
export function parseTimeText(text: unknown, fallback: number): number {
  if (typeof text !== 'string') return fallback;
  const m = TIME_TEXT.exec(text.trim());
  if (!m) return fallback;
  let hours = Number(m[1]);
  const minutes = Number(m[2]);
  const half = m[3]?.toUpperCase();
  if (half === 'PM' && hours < 12) hours += 12;
  if (half === 'AM' && hours === 12) hours = 0;
  return hold(hours * 60 + minutes);
}

/** HH:MM (24 h), or "9:30 AM" in the 12h format; 1,440 prints as midnight. */
export function printMinutes(minutes: number, format: string = '24h'): string {
  const m = hold(Number.isFinite(minutes) ? minutes : 0) % 1440;
  const h = Math.floor(m / 60);
  const mm = m % 60;
  if (format !== '12h') return `${pad(h)}:${pad(mm)}`;
  return `${h % 12 === 0 ? 12 : h % 12}:${pad(mm)} ${h < 12 ? 'AM' : 'PM'}`;
}
