// The savings step's own hourly value: digits and one decimal point, at most
// two decimals and ten characters; the value is capped at 1,000,000.
import { WORTH } from '../model/journeyConstants';

/** What the field keeps of what was typed. */
export function cleanWorthText(text: string): string {
  let out = '';
  let point = -1;
  for (const ch of text) {
    if (out.length >= 10) break;
    if (ch === '.' && point < 0) {
      point = out.length;
      out += ch;
    } else if (ch >= '0' && ch <= '9' && (point < 0 || out.length - point <= 2)) out += ch;
  }
  return out;
}

/** The worth the text stands for: 0 for nothing or less, at most 1,000,000. */
export function worthOfText(text: string): number {
  const n = Number.parseFloat(text);
  if (!Number.isFinite(n) || n <= 0) return 0;
  return Math.min(WORTH.max, n);
}
