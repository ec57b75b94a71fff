// What the tracking provider keeps in the web view's storage: today's totals,
// so that a launch shows them before the store answers.
import { useEffect, useRef } from 'react';
import { readTotalsCache, TOTALS_CACHE_KEY, TOTALS_CACHE_SPACING_MS, ZERO_TOTALS, type Totals } from '../totals/totals';

export function safeStorageGet(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** The cached totals of today for the profile, else zero. */
export function readCachedTotals(today: string, profileId: string): Totals {
  return readTotalsCache(safeStorageGet(TOTALS_CACHE_KEY), today, profileId) ?? ZERO_TOTALS;
}

/** Writes the shown totals when they change, at most once per spacing. */
export function useTotalsCacheWriter({ enabled, profileId, totalsDate, displayed }: { enabled: boolean; profileId: string | null; totalsDate: string; displayed: Totals }) {
  const lastWrite = useRef({ at: 0, text: '' });
  useEffect(() => {
    if (!enabled || !profileId) return;
    const text = JSON.stringify({ date: totalsDate, profileId, ...displayed });
    const now = Date.now();
    if (text === lastWrite.current.text || now - lastWrite.current.at < TOTALS_CACHE_SPACING_MS) return;
    lastWrite.current = { at: now, text };
    try {
      window.localStorage.setItem(TOTALS_CACHE_KEY, text);
    } catch {
      // The cache only speeds up the next launch.
    }
  }, [displayed, totalsDate, profileId, enabled]);
}
