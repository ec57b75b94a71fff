// The language every `Intl` formatter of the interface uses: the browser's, when `Intl` accepts it.
// Under LANG=C.UTF-8 WebKitGTK reports "C", on which every `Intl` constructor throws.
export const FALLBACK_LANGUAGE = 'en-US';

export function browserLanguage(raw: string | undefined = typeof navigator !== 'undefined' ? navigator.language : undefined): string {
  if (!raw) return FALLBACK_LANGUAGE;
  try {
    return Intl.getCanonicalLocales(raw)[0] ?? FALLBACK_LANGUAGE;
  } catch {
    return FALLBACK_LANGUAGE;
  }
}
