// The default hourly rate as typed: normalised, checked, or refused.

export const MAX_RATE = 100_000;

/** "1.234,50" → "1234.50"; "12,5" → "12.5"; "1,234" → "1234". */
export function normaliseMoney(text: string): string {
  const t = text.replace(/\s+/g, '');
  const comma = t.lastIndexOf(',');
  const dot = t.lastIndexOf('.');
  if (comma >= 0 && dot >= 0) return comma > dot ? t.replace(/\./g, '').replace(',', '.') : t.replace(/,/g, '');
  if (comma >= 0) {
    const parts = t.split(',');
    if (parts.length === 2 && /^\d{1,2}$/.test(parts[1]!)) return `${parts[0]}.${parts[1]}`;
    return t.replace(/,/g, '');
  }
  return t;
}

/** The rate, 0 for empty, or null when it is no amount of at most two decimals up to 100,000. */
export function parseRate(text: string): number | null {
  const t = normaliseMoney(text);
  if (t === '') return 0;
  if (!/^\d+(\.\d{0,2})?$/.test(t)) return null;
  const v = Number(t);
  return v > MAX_RATE ? null : v;
}

/** What the field keeps while typing: digits, "." and ",", at most 10 characters. */
export const rateFieldText = (text: string) => text.replace(/[^\d.,]/g, '').slice(0, 10);
export const rateShown = (v: unknown) => (typeof v === 'number' && v > 0 ? String(v) : '');

export const CURRENCIES = ['USD', 'EUR', 'GBP', 'CAD', 'AUD', 'NZD', 'CHF', 'SEK', 'NOK', 'DKK', 'PLN', 'CZK', 'JPY', 'INR', 'SGD', 'AED', 'BRL', 'MXN', 'ZAR'];

export function currencyChoices(current: unknown): { value: string; list: string[] } {
  const value = typeof current === 'string' && current.trim() ? current.trim().toUpperCase() : 'USD';
  return { value, list: CURRENCIES.includes(value) ? CURRENCIES : [value, ...CURRENCIES] };
}

export const ROUNDING_CHOICES = [
  { value: 'none', label: 'Exact' },
  { value: 'nearest-6', label: 'Nearest 6 min' },
  { value: 'nearest-15', label: 'Nearest 15 min' },
  { value: 'up-6', label: 'Up to 6 min' },
  { value: 'up-15', label: 'Up to 15 min' },
] as const;
export const roundingShown = (v: unknown) => (ROUNDING_CHOICES.some((c) => c.value === v) ? (v as string) : 'none');
