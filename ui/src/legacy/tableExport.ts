// Exports of whole tables through the save dialog and the backend's exporter.
import { localData } from '../kit/data/localData';
import { invoke, isInsideShell } from '../kit/shell';

export const ANALYTICS_EXPORTS = [
  { label: 'Time entries', table: 'time_entries', part: 'time-entries' },
  { label: 'App usage', table: 'app_entries', part: 'app-usage' },
  { label: 'Project entries', table: 'project_entries', part: 'project-entries' },
] as const;
export type AnalyticsExport = (typeof ANALYTICS_EXPORTS)[number];

export const analyticsExportName = (part: string, now: Date) => `vantory-analytics-${part}-${now.toISOString().slice(0, 10)}.csv`;

/** The message to show: null when the dialog was cancelled. */
export async function exportAnalyticsTable(item: AnalyticsExport, now = new Date()): Promise<string | null> {
  if (!isInsideShell()) return 'Export is available in the desktop app.';
  try {
    const chosen = await invoke<string | null>('plugin:dialog|save', { options: { defaultPath: analyticsExportName(item.part, now), filters: [{ name: 'CSV', extensions: ['csv'] }] } });
    if (!chosen) return null;
    const result = await localData.exportTable({ table: item.table, format: 'csv', file_path: chosen });
    return `Exported ${result.rows} rows.`;
  } catch (err) {
    console.error('[ANALYTICS_PAGE] export failed:', err);
    return 'Unable to export right now.';
  }
}
