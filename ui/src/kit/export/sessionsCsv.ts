// The sessions CSV: a byte-order mark, every cell quoted, rows joined by CR LF.
// Cells a user typed (project names, session titles) that a spreadsheet would
// read as a formula get a leading apostrophe first.
import { invoke, isInsideShell } from '../shell';
import { localData } from '../data/localData';
import type { SessionRecord } from '../data/sessionRecord';
import { projectById } from '../data/viewModels';
import { errorMessage } from '../services/errorMessage';

export const CSV_BOM = '\uFEFF';
const HEADER = ['Date', 'Project', 'Session', 'Start', 'End', 'Tracked minutes', 'Active minutes', 'Idle minutes', 'Break minutes'];

/** A text a spreadsheet would run as a formula gets a leading apostrophe. */
export function guardFormula(text: string): string {
  return /^[=+\-@\t\r]/.test(text) ? `'${text}` : text;
}

export const quoteCell = (text: string) => `"${text.replace(/"/g, '""')}"`;

export function csvText(rows: readonly (readonly string[])[]): string {
  return rows.map((r) => r.map(quoteCell).join(',')).join('\r\n');
}

export function sessionsCsv(records: readonly SessionRecord[]): string {
  const rows = records.map((r) => [
    r.date,
    guardFormula(projectById(r.projectId).name),
    guardFormula(r.title),
    r.start,
    r.end,
    String(Math.round(r.duration)),
    String(Math.round(r.active)),
    String(Math.round(r.idle)),
    String(Math.round(r.break)),
  ]);
  return csvText([HEADER, ...rows]);
}

export type ExportResult =
  | { ok: true; path: string | null; rows: number }
  | { ok: false; cancelled: boolean; error?: string };

export async function exportCsv(records: readonly SessionRecord[], fileName = 'vantory-sessions.csv'): Promise<ExportResult> {
  const text = CSV_BOM + sessionsCsv(records);
  try {
    if (isInsideShell()) {
      const chosen = await invoke<string | null>('plugin:dialog|save', {
        options: { defaultPath: fileName, filters: [{ name: 'CSV', extensions: ['csv'] }] },
      });
      if (!chosen) return { ok: false, cancelled: true };
      const written = await localData.writeExportFile(chosen, text);
      return { ok: true, path: written || chosen, rows: records.length };
    }
    const url = URL.createObjectURL(new Blob([text], { type: 'text/csv;charset=utf-8' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = fileName;
    a.click();
    window.setTimeout(() => URL.revokeObjectURL(url), 1000);
    return { ok: true, path: null, rows: records.length };
  } catch (err) {
    return { ok: false, cancelled: false, error: errorMessage(err) };
  }
}
