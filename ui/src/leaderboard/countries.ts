// The country picker's options: "Don't show" and the officially assigned ISO 3166-1 alpha-2 codes,
// named in the browser's language. Codes from the service are read only as two capital letters.
import { browserLanguage } from '../kit/services/language';

export const COUNTRY_CODES = (
  'AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY BZ ' +
  'CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK FM FO FR ' +
  'GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR IS IT JE JM JO JP ' +
  'KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK ML MM MN MO MP MQ MR MS ' +
  'MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO RS ' +
  'RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW ' +
  'TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW'
).split(' ');

export interface CountryOption {
  code: string;
  label: string;
}

export const NO_COUNTRY: CountryOption = { code: '', label: "Don't show" };

/** A two-letter region code, or "" for anything else (Intl.DisplayNames throws on "" and "X1"). */
export const readCountry = (value: unknown) => (typeof value === 'string' && /^[A-Z]{2}$/.test(value) ? value : '');

const namers = new Map<string, Intl.DisplayNames | null>();
function namer(language: string): Intl.DisplayNames | null {
  if (!namers.has(language)) {
    try {
      namers.set(language, new Intl.DisplayNames([language], { type: 'region' }));
    } catch {
      namers.set(language, null);
    }
  }
  return namers.get(language) ?? null;
}

export function countryName(code: string, language = browserLanguage()): string {
  const c = readCountry(code);
  if (!c) return '';
  try {
    return namer(language)?.of(c) ?? c;
  } catch {
    return c;
  }
}

const lists = new Map<string, CountryOption[]>();
export function countryOptions(language = browserLanguage()): CountryOption[] {
  let list = lists.get(language);
  if (!list) {
    const collator = new Intl.Collator(language);
    list = [NO_COUNTRY, ...COUNTRY_CODES.map((code) => ({ code, label: countryName(code, language) })).sort((a, b) => collator.compare(a.label, b.label))];
    lists.set(language, list);
  }
  return list;
}

const fold = (text: string) => text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();

export function filterCountries(options: readonly CountryOption[], query: string): CountryOption[] {
  const q = fold(query.trim());
  if (!q) return [...options];
  return options.filter((o) => {
    const label = fold(o.label);
    return o.code.toLowerCase() === q || label.startsWith(q) || label.split(/[\s,()-]+/).some((w) => w.startsWith(q));
  });
}
