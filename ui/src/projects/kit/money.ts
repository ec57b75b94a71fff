// Typed money amounts: "1.234,50", "1,234.50" and "1 234,50" all mean 1234.50.

/** Plain decimal text of a typed amount: the last of "," and "." is the decimal separator. */
export function parseMoneyInput(typed: string): string {
  const text = String(typed ?? '').trim().replace(/\s+/g, '');
  const comma = text.lastIndexOf(',');
  const point = text.lastIndexOf('.');
  if (comma >= 0 && point >= 0) {
    return comma > point ? text.replace(/\./g, '').replace(',', '.') : text.replace(/,/g, '');
  }
  if (comma >= 0) {
    const parts = text.split(',');
    if (parts.length === 2 && parts[1].length >= 1 && parts[1].length <= 2) return `${parts[0]}.${parts[1]}`;
    return text.replace(/,/g, '');
  }
  return text;
}

/** The amount, or NaN when the text is not digits with at most one point. */
export function parseMoneyValue(typed: string): number {
  const text = parseMoneyInput(typed);
  if (!text || !/^\d*\.?\d*$/.test(text) || text === '.') return Number.NaN;
  return Number(text);
}

/** Only digits, "." and ",", cut to `length` characters. */
export const moneyDigits = (typed: string, length: number) => String(typed ?? '').replace(/[^\d.,]/g, '').slice(0, length);

export function currencySymbol(code: string): string {
  if (!code) return '$';
  try {
    const part = new Intl.NumberFormat('en-US', { style: 'currency', currency: code }).formatToParts(0).find((p) => p.type === 'currency');
    return part?.value ?? code;
  } catch {
    return code;
  }
}
