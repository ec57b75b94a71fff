// The weekday-by-hour heatmaps' cells: the days of each weekday in a range,
// a cell's average over them and the keys that move between cells.
import { weekdayIndex } from '../../../kit/services/timeFormat';

export interface Cell {
  day: number;
  hour: number;
}

export const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'] as const;

/** Days of each weekday (Monday first) inside the range. */
export function weekdayCounts(days: readonly string[]): number[] {
  const counts = new Array<number>(7).fill(0);
  for (const d of days) counts[weekdayIndex(d)] += 1;
  return counts;
}

/** A heatmap cell: the bucket averaged over that weekday's days in the range. */
export const cellValue = (minutes: number, days: number) => (days > 0 ? Math.round(minutes / days) : 0);

/** The 7 × 24 buckets, each averaged over its weekday's days. */
export const averagedCells = (buckets: readonly (readonly number[])[], counts: readonly number[]) => buckets.map((row, d) => row.map((m) => cellValue(m, counts[d])));

/** Arrow keys move by a weekday or an hour, clamped; Home and End go to the row's ends. */
export function moveCell(cell: Cell, key: string): Cell | null {
  const clamp = (v: number, hi: number) => Math.max(0, Math.min(hi, v));
  switch (key) {
    case 'ArrowUp':
      return { ...cell, day: clamp(cell.day - 1, 6) };
    case 'ArrowDown':
      return { ...cell, day: clamp(cell.day + 1, 6) };
    case 'ArrowLeft':
      return { ...cell, hour: clamp(cell.hour - 1, 23) };
    case 'ArrowRight':
      return { ...cell, hour: clamp(cell.hour + 1, 23) };
    case 'Home':
      return { ...cell, hour: 0 };
    case 'End':
      return { ...cell, hour: 23 };
    default:
      return null;
  }
}
