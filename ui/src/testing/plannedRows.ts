// Whole rows of the planning commands, as the store answers them, for unit
// tests' fake bridges: each reply is read by its reader, which refuses a row
// with a column left out.
import type { TaskRow, WorkbookNoteRow } from '../kit/shell';

export function taskRow(over: Partial<TaskRow> = {}): TaskRow {
  return {
    id: 't1',
    user_id: 'u1',
    project_id: null,
    title: 'Task',
    done_at: null,
    estimate_minutes: null,
    archived_at: null,
    created_at: '2026-03-01T09:00:00.000Z',
    updated_at: '2026-03-01T09:00:00.000Z',
    planned_date: null,
    start_time: null,
    end_time: null,
    status: 'todo',
    position: 0,
    ...over,
  };
}

export function noteRow(over: Partial<WorkbookNoteRow> = {}): WorkbookNoteRow {
  return {
    id: 'n1',
    user_id: 'u1',
    note_time: '2026-03-04T09:00:00.000Z',
    date_local: '2026-03-04',
    body: 'Note',
    source: 'manual',
    time_entry_id: null,
    project_id: null,
    created_at: '2026-03-04T09:00:00.000Z',
    updated_at: '2026-03-04T09:00:00.000Z',
    ...over,
  };
}
