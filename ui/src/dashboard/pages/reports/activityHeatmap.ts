// "Activity through the day": the average active minutes of each weekday's
// hours over a range, and the range's busiest two hours.
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { hourTotals, peakHours, weekdayHourMatrix } from '../../../kit/data/summaries';
import { dateKeysBetween, formatHour, formatHourRange, type TimeFormat } from '../../../kit/services/timeFormat';
import { averagedCells, WEEKDAYS, weekdayCounts, type Cell } from '../shared/weekHourCells';

export const HEATMAP_IDLE_TEXT = 'Hover an hour to see its average';
export const NO_WINDOW_TEXT = 'Track at least three days to reveal an activity window.';

export function activityHeatmapModel(records: readonly SessionRecord[], range: { start: string; end: string }) {
  const matrix = weekdayHourMatrix(records);
  const cells = averagedCells(matrix, weekdayCounts(dateKeysBetween(range.start, range.end)));
  const tracked = new Set(records.filter((r) => r.duration > 0 && r.date >= range.start && r.date <= range.end).map((r) => r.date)).size;
  return { cells, peak: peakHours(hourTotals(matrix), tracked) };
}

/** Opacity of a cell: none when empty, else its share of a full hour, at least 0.14. */
export const heatShade = (value: number) => (value > 0 ? Math.max(0.14, Math.min(1, value / 60)) : undefined);

export function heatCellLabel(cells: readonly (readonly number[])[], { day, hour }: Cell, format: TimeFormat) {
  return `${WEEKDAYS[day]}, ${formatHourRange(hour, hour + 1, format)}: ${cells[day][hour]} active minutes per day on average`;
}

export function heatReadout(cells: readonly (readonly number[])[], cell: Cell | null, format: TimeFormat) {
  return cell ? `${WEEKDAYS[cell.day]} ${formatHour(cell.hour, format)} · ${cells[cell.day][cell.hour]} min / hour` : HEATMAP_IDLE_TEXT;
}
