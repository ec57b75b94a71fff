// What Analytics and a project's detail read for a range: the entries of the
// range and the one before it, the app summary and segments, the icons folder.
import type { AppEntry, AppEntrySummaryRow, TimeEntry } from '../kit/data/records';
import { localData } from '../kit/data/localData';
import { previousRange, type DateRange } from '../kit/services/dateRange';

export interface RangeReport {
  entries: TimeEntry[];
  previous: TimeEntry[];
  summary: AppEntrySummaryRow[];
  segments: AppEntry[];
  iconsDir: string | null;
}

export async function readRangeReport(range: Pick<DateRange, 'startKey' | 'endKey'>, projectId?: string): Promise<RangeReport> {
  const before = previousRange(range);
  const dates = { startDate: range.startKey, endDate: range.endKey };
  const [entries, previous, summary, segments, iconsDir] = await Promise.all([
    localData.getTimeEntriesRange(range.startKey, range.endKey),
    localData.getTimeEntriesRange(before.startKey, before.endKey),
    localData.getAppEntriesSummary({ scope: 'all', groupByWindow: false, projectId, ...dates }),
    localData.getAppEntriesRange({ projectId, ...dates }),
    localData.getAppIconsDir(),
  ]);
  const mine = (e: TimeEntry) => !projectId || e.project_id === projectId;
  return { entries: entries.filter(mine), previous: previous.filter(mine), summary, segments, iconsDir: iconsDir ?? null };
}

/** "+12% vs last period": the relative change of a figure against the range before. */
export function periodChange(now: number, before: number): string {
  if (!(before > 0)) return 'No previous data';
  const change = Math.round(((now - before) / before) * 100);
  if (change === 0) return '0% vs last period';
  return `${change > 0 ? '+' : '-'}${Math.abs(change)}% vs last period`;
}
