// Money and date texts of the dashboard.
import { formatDateLabel } from '../services/dateLabels';

const moneyFormats = new Map<string, Intl.NumberFormat>();

function moneyFormat(code: string): Intl.NumberFormat {
  let f = moneyFormats.get(code);
  if (!f) {
    try {
      f = new Intl.NumberFormat('en-US', { style: 'currency', currency: code, minimumFractionDigits: 2, maximumFractionDigits: 2 });
    } catch {
      f = moneyFormat('USD');
    }
    moneyFormats.set(code, f);
  }
  return f;
}

export function formatMoney(amount: number | null | undefined, currency = 'USD'): string {
  const value = typeof amount === 'number' && Number.isFinite(amount) ? amount : 0;
  return moneyFormat((currency || 'USD').toUpperCase()).format(value);
}

export const formatDateLong = (key: string) => (key ? formatDateLabel(key, 'en-GB', { day: 'numeric', month: 'short', year: 'numeric' }) : '—');
export const formatDateShort = (key: string) => (key ? formatDateLabel(key, 'en-GB', { day: 'numeric', month: 'short' }) : '—');
export const formatHoursDecimal = (minutes: number) => ((minutes || 0) / 60).toFixed(2);
export const monthDay = (key: string) => formatDateLabel(key, 'en-US', { month: 'short', day: 'numeric' });

export function formatRangeLabel(range: { start: string; end: string }): string {
  return range.start === range.end ? monthDay(range.start) : `${monthDay(range.start)} – ${monthDay(range.end)}`;
}

// The motion question lives with the kit's services; the dashboard shell's modules ask it here.
export { prefersReducedMotion } from '../services/motion';
