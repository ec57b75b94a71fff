// The five quick clicks on the version number that show or hide the developer pages.
import { DEV_TOOLS_KEY } from '../dashboard/routes';

export const GESTURE_GAP_MS = 1500;
export const GESTURE_CLICKS = 5;
export const GESTURE_HINT_MS = 6000;

export interface GestureState {
  count: number;
  last: number | null;
}

/** The next count: a click within 1,500 ms of the previous one adds one, a later one starts again at one. */
export function countClick(state: GestureState, now: number): { state: GestureState; flip: boolean } {
  const count = state.last !== null && now - state.last < GESTURE_GAP_MS ? state.count + 1 : 1;
  if (count >= GESTURE_CLICKS) return { state: { count: 0, last: null }, flip: true };
  return { state: { count, last: now }, flip: false };
}

/** Flips the stored flag; answers the hint to show. */
export function flipDevTools(storage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>): string {
  if (storage.getItem(DEV_TOOLS_KEY) === '1') {
    storage.removeItem(DEV_TOOLS_KEY);
    return 'Dev tools hidden — restart the dashboard to apply.';
  }
  storage.setItem(DEV_TOOLS_KEY, '1');
  return 'Dev tools unlocked — restart the dashboard to apply.';
}
