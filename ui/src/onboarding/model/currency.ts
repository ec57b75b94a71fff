// The currency a locale most likely pays in, and the worth chips per currency.
import { browserLanguage } from '../../kit/services/language';

const COUNTRY_CURRENCY: Record<string, string> = {
  US: 'USD', GB: 'GBP', CA: 'CAD', AU: 'AUD', NZ: 'NZD', IE: 'EUR', PK: 'PKR', IN: 'INR', BD: 'BDT', LK: 'LKR',
  NP: 'NPR', AF: 'AFN', JP: 'JPY', CN: 'CNY', HK: 'HKD', MO: 'MOP', TW: 'TWD', KR: 'KRW', SG: 'SGD', MY: 'MYR',
  TH: 'THB', ID: 'IDR', PH: 'PHP', VN: 'VND', MM: 'MMK', KH: 'KHR', LA: 'LAK', BN: 'BND', MN: 'MNT', KZ: 'KZT',
  UZ: 'UZS', KG: 'KGS', TJ: 'TJS', TM: 'TMT', GE: 'GEL', AM: 'AMD', AZ: 'AZN', CH: 'CHF', LI: 'CHF', SE: 'SEK',
  NO: 'NOK', DK: 'DKK', IS: 'ISK', PL: 'PLN', CZ: 'CZK', HU: 'HUF', RO: 'RON', BG: 'BGN', RS: 'RSD', AL: 'ALL',
  MK: 'MKD', BA: 'BAM', MD: 'MDL', UA: 'UAH', BY: 'BYN', RU: 'RUB', TR: 'TRY', AE: 'AED', SA: 'SAR', QA: 'QAR',
  KW: 'KWD', BH: 'BHD', OM: 'OMR', JO: 'JOD', LB: 'LBP', IQ: 'IQD', IR: 'IRR', IL: 'ILS', YE: 'YER', SY: 'SYP',
  EG: 'EGP', NG: 'NGN', KE: 'KES', GH: 'GHS', ZA: 'ZAR', TZ: 'TZS', UG: 'UGX', ET: 'ETB', MA: 'MAD', TN: 'TND',
  DZ: 'DZD', LY: 'LYD', SD: 'SDG', ZW: 'ZWL', ZM: 'ZMW', BW: 'BWP', NA: 'NAD', MU: 'MUR', BR: 'BRL', MX: 'MXN',
  AR: 'ARS', CL: 'CLP', CO: 'COP', PE: 'PEN', UY: 'UYU', PY: 'PYG', BO: 'BOB', VE: 'VES', CR: 'CRC', GT: 'GTQ',
  HN: 'HNL', NI: 'NIO', DO: 'DOP', CU: 'CUP', JM: 'JMD', TT: 'TTD', BS: 'BSD', BB: 'BBD', BZ: 'BZD', GY: 'GYD',
  SR: 'SRD', HT: 'HTG', EC: 'USD', SV: 'USD', PA: 'USD', PR: 'USD', FJ: 'FJD', PG: 'PGK', SB: 'SBD', VU: 'VUV',
  WS: 'WST', TO: 'TOP',
};

const EURO_COUNTRIES = 'AD AT BE CY DE EE ES FI FR GR HR IE IT LT LU LV MC ME MT NL PT SI SK SM VA XK'.split(' ');

/** The locale's region after likely-subtags expansion, mapped to its currency; "USD" otherwise. */
export function currencyForLocale(locale: string | undefined): string {
  try {
    const tag = locale ?? (typeof navigator !== 'undefined' ? navigator.language : '');
    if (!tag) return 'USD';
    const region = new Intl.Locale(tag).maximize().region;
    if (!region || !/^[A-Z]{2}$/.test(region)) return 'USD';
    return COUNTRY_CURRENCY[region] ?? (EURO_COUNTRIES.includes(region) ? 'EUR' : 'USD');
  } catch {
    return 'USD';
  }
}

const CHIPS: Record<string, number[]> = {
  JPY: [2000, 3000, 5000, 8000, 12000],
  INR: [500, 1000, 2000, 3500, 5000],
  PKR: [1000, 2000, 3500, 5000, 8000],
  SEK: [200, 350, 500, 750, 1000],
  BRL: [50, 100, 150, 250, 400],
  AED: [75, 125, 200, 300, 450],
};

export const worthChips = (currency: string): number[] => CHIPS[currency] ?? [20, 30, 50, 75, 100];

/**
 * Money in the browser's language. Not the engine's default locale: under LANG=C that is a POSIX
 * variant that writes 22100 without the grouping a reader expects.
 */
export function formatMoney(n: number, currency: string, decimals = 0, language?: string): string {
  try {
    return new Intl.NumberFormat(browserLanguage(language), { style: 'currency', currency, currencyDisplay: 'narrowSymbol', maximumFractionDigits: decimals, minimumFractionDigits: decimals }).format(n);
  } catch {
    return `${n.toFixed(decimals)} ${currency}`;
  }
}

/** The currency's narrow symbol alone ("$", "€"), as the amount fields show it before the figure. */
export function currencySymbol(currency: string, language?: string): string {
  try {
    const parts = new Intl.NumberFormat(browserLanguage(language), { style: 'currency', currency, currencyDisplay: 'narrowSymbol' }).formatToParts(0);
    return parts.find((x) => x.type === 'currency')?.value ?? currency;
  } catch {
    return currency;
  }
}
