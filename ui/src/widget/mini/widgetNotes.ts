// Notes the widget pins: a check-in answer or a quick note becomes a workbook
// note; the previous check-in note of the day is offered as "Same as before".
import { broadcastDataChanged } from '../../kit/services/dataChanged';
import { formatDateKey } from '../../kit/services/timeFormat';
import { invoke } from '../../kit/shell';

export interface NewNote {
  body: string;
  source: 'check_in' | 'manual';
  noteTime?: string;
  timeEntryId?: string | null;
  projectId?: string | null;
}

export interface StoredNote {
  id: string;
  body: string;
  source?: string;
  note_time?: string;
  time_entry_id?: string | null;
  project_id?: string | null;
}

export async function pinNote(note: NewNote): Promise<StoredNote> {
  const saved = await (invoke('create_workbook_note_local', {
    body: note.body, source: note.source, noteTime: note.noteTime, timeEntryId: note.timeEntryId ?? undefined, projectId: note.projectId ?? undefined,
  }) as Promise<StoredNote>);
  broadcastDataChanged('workbook-notes');
  return saved;
}

/** The latest check-in note of the message's day written before it arrived: the same entry or project first. */
export function previousCheckinNote(notes: StoredNote[], receivedAt: number, entryId: string | null, projectId: string | null): StoredNote | null {
  const before = notes.filter((n) => n.source === 'check_in' && n.body.trim() && Date.parse(n.note_time ?? '') < receivedAt);
  const latest = (list: StoredNote[]) => list.sort((a, b) => Date.parse(b.note_time ?? '') - Date.parse(a.note_time ?? ''))[0] ?? null;
  return latest(before.filter((n) => (entryId && n.time_entry_id === entryId) || (projectId && n.project_id === projectId))) ?? latest(before);
}

export async function readDayNotes(atMs: number): Promise<StoredNote[]> {
  const day = formatDateKey(atMs);
  return (await (invoke('get_workbook_notes_range_local', { startDate: day, endDate: day }) as Promise<StoredNote[]>)) ?? [];
}
