// Date texts for a local date key or an instant, in a fixed locale. Every date
// label of the interface goes through `formatDateLabel`, which also writes the
// short September of British English as "Sep" like every other short month.
import { parseDateKeyNoon } from './timeFormat';

const formatters = new Map<string, Intl.DateTimeFormat>();

function formatter(locale: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = `${locale}|${JSON.stringify(options)}`;
  let made = formatters.get(key);
  if (!made) {
    made = new Intl.DateTimeFormat(locale, options);
    formatters.set(key, made);
  }
  return made;
}

/** A date key is read at its local noon, so it never shifts by a day. */
export function formatDateLabel(date: string | number | Date, locale: string, options: Intl.DateTimeFormatOptions): string {
  const at = typeof date === 'string' ? parseDateKeyNoon(date) : new Date(date);
  if (Number.isNaN(at.getTime())) return '';
  return formatter(locale, options).format(at).replace(/\bSept\b/g, 'Sep');
}
