// The weekday-by-hour heatmap: average active minutes per day in each hour of each weekday.
import type { SessionRecord } from '../../data/sessionRecord';
import { hourTotals, peakHours, weekdayHourMatrix } from '../../data/summaries';
import { dateKeysBetween, weekdayIndex } from '../../../services/timeFormat';

export const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
export const WEEKDAY_NAMES = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];

export function heatmapModel(records: readonly SessionRecord[], range: { start: string; end: string }) {
  const matrix = weekdayHourMatrix(records);
  const weekdays = new Array<number>(7).fill(0);
  for (const date of dateKeysBetween(range.start, range.end)) weekdays[weekdayIndex(date)] += 1;
  const cells = matrix.map((row, w) => row.map((minutes) => (weekdays[w] ? Math.round(minutes / weekdays[w]) : 0)));
  const tracked = new Set(records.filter((r) => r.duration > 0).map((r) => r.date)).size;
  return { cells, peak: peakHours(hourTotals(matrix), tracked) };
}

/** A cell's shade: none when empty, else a floor so one minute still shows. */
export const cellShade = (value: number) => (value > 0 ? Math.max(0.14, Math.min(1, value / 60)) : 0);
