// A project's time entries of a range as CSV, and the file name proposed for it.
import type { TimeEntry } from '../kit/data/records';
import { fileSlug } from '../projects/fileNames';
import { billableSeconds, entryTotals } from '../user/appVersion';
import { entryDay, entrySeconds } from './legacyFigures';

const COLUMNS = ['date', 'start_time', 'end_time', 'entry_type', 'duration_seconds', 'productive_seconds', 'idle_seconds', 'break_seconds', 'billable_seconds', 'context_switches', 'note'];

export const projectExportName = (name: string, range: { startKey: string; endKey: string }) => `vantory-${fileSlug(name)}-time-entries-${range.startKey}-to-${range.endKey}.csv`;

/** Quoted only when it holds a comma, a quote or a line break; a typed text a spreadsheet would run gets an apostrophe. */
export function csvCell(text: string): string {
  return /[",\r\n]/.test(text) ? `"${text.replace(/"/g, '""')}"` : text;
}
const typed = (text: string) => (/^[=+\-@\t\r]/.test(text) ? `'${text}` : text);

export function projectEntriesCsv(entries: readonly TimeEntry[], billable: boolean, idleBilled: boolean): string {
  const lines = entries.map((e) => {
    const t = entryTotals(e);
    const cells = [
      entryDay(e),
      e.start_time,
      e.end_time ?? '',
      e.entry_type ?? '',
      entrySeconds(e),
      Math.max(0, t.productive),
      Math.max(0, t.idle),
      Math.max(0, t.breakTime),
      billable ? billableSeconds(e, idleBilled) : 0,
      e.context_switches_count || 0,
      typed(e.note ?? ''),
    ];
    return cells.map((c) => csvCell(String(c))).join(',');
  });
  return [COLUMNS.join(','), ...lines].join('\n') + '\n';
}
