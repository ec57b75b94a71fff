// The month grid of the date picker and its keyboard moves, over date keys.
import { addDaysToKey, weekdayIndex } from '../services/timeFormat';

/** 42 days from the Monday on or before the 1st of the key's month. */
export function monthGrid(monthKey: string): string[] {
  const first = `${monthKey.slice(0, 7)}-01`;
  const start = addDaysToKey(first, -weekdayIndex(first));
  return Array.from({ length: 42 }, (_, i) => addDaysToKey(start, i));
}

export function firstOfMonth(key: string, delta: number): string {
  const [y, m] = key.split('-').map(Number);
  const d = new Date(y, m - 1 + delta, 1, 12);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-01`;
}

export function moveFocus(key: string, press: string): string | null {
  switch (press) {
    case 'ArrowLeft':
      return addDaysToKey(key, -1);
    case 'ArrowRight':
      return addDaysToKey(key, 1);
    case 'ArrowUp':
      return addDaysToKey(key, -7);
    case 'ArrowDown':
      return addDaysToKey(key, 7);
    case 'Home':
      return addDaysToKey(key, -weekdayIndex(key));
    case 'End':
      return addDaysToKey(key, 6 - weekdayIndex(key));
    case 'PageUp':
      return firstOfMonth(key, -1);
    case 'PageDown':
      return firstOfMonth(key, 1);
    default:
      return null;
  }
}
