// Five quick clicks on the version line flip the developer pages' flag.

export const DEV_FLAG_KEY = 'candle:devTools';
export const TAP_GAP_MS = 1500;
export const TAPS = 5;

export interface TapState {
  count: number;
  last: number;
}

/** The next click: the new state, and whether this click flips the flag. */
export function nextTap(s: TapState, now: number): { state: TapState; flip: boolean } {
  const count = s.count > 0 && now - s.last < TAP_GAP_MS ? s.count + 1 : 1;
  if (count >= TAPS) return { state: { count: 0, last: now }, flip: true };
  return { state: { count, last: now }, flip: false };
}

/** Flips the stored flag; the subtitle to show. */
export function flipDevFlag(storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>): string {
  if (storage.getItem(DEV_FLAG_KEY) === '1') {
    storage.removeItem(DEV_FLAG_KEY);
    return 'Dev tools hidden. Reopen the dashboard.';
  }
  storage.setItem(DEV_FLAG_KEY, '1');
  return 'Dev tools on. Reopen the dashboard.';
}
