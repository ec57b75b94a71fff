// The interface's one way to the workbook note commands: argument defaults,
// camelCase note views, and a "workbook-notes" announcement after each write.
import { invoke } from '../shell';
import { broadcastDataChanged } from '../services/dataChanged';

export interface WorkbookNote {
  id: string;
  userId: string;
  noteTime: string;
  dateLocal: string;
  body: string;
  source: 'check_in' | 'manual';
  timeEntryId: string | null;
  projectId: string | null;
  createdAt: string;
  updatedAt: string;
}

type Row = Record<string, unknown>;
const str = (v: unknown) => (typeof v === 'string' ? v : '');
const opt = (v: unknown) => (typeof v === 'string' && v ? v : null);

export function toNoteView(row: Row): WorkbookNote {
  return {
    id: str(row.id),
    userId: str(row.user_id),
    noteTime: str(row.note_time),
    dateLocal: str(row.date_local),
    body: str(row.body),
    source: row.source === 'check_in' ? 'check_in' : 'manual',
    timeEntryId: opt(row.time_entry_id),
    projectId: opt(row.project_id),
    createdAt: str(row.created_at),
    updatedAt: str(row.updated_at),
  };
}

export async function getWorkbookNotesRange(startDate: string, endDate: string): Promise<WorkbookNote[]> {
  const rows = await (invoke('get_workbook_notes_range_local', { startDate, endDate }) as Promise<Row[]>);
  return (Array.isArray(rows) ? rows : []).map(toNoteView);
}

export interface NoteDraft {
  body: string;
  noteTime?: string | null;
  source?: 'check_in' | 'manual';
  timeEntryId?: string | null;
  projectId?: string | null;
}

export async function createWorkbookNote(n: NoteDraft): Promise<WorkbookNote> {
  const row = await (invoke('create_workbook_note_local', {
    body: n.body,
    noteTime: n.noteTime ?? null,
    source: n.source ?? 'manual',
    timeEntryId: n.timeEntryId ?? null,
    projectId: n.projectId ?? null,
  }) as Promise<Row>);
  broadcastDataChanged('workbook-notes');
  return toNoteView(row ?? {});
}

export async function updateWorkbookNote(n: { id: string; body: string; noteTime?: string | null; timeEntryId?: string | null; projectId?: string | null }) {
  const row = await (invoke('update_workbook_note_local', {
    id: n.id,
    body: n.body,
    noteTime: n.noteTime ?? null,
    timeEntryId: n.timeEntryId ?? null,
    projectId: n.projectId ?? null,
  }) as Promise<Row>);
  broadcastDataChanged('workbook-notes');
  return toNoteView(row ?? {});
}

export async function deleteWorkbookNote(id: string): Promise<boolean> {
  const done = (await invoke('delete_workbook_note_local', { id })) === true;
  if (done) broadcastDataChanged('workbook-notes');
  return done;
}
