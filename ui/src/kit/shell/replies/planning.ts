// Replies of the planning commands (commands/planning/): tasks, plan blocks and
// workbook notes, each row whole as the store maps it.
import { integer, listOf, nullable, record, reply, text } from './read';

/** A task (planning::map_task_row). Types, not interfaces: a row is a record of its columns. */
export type TaskRow = {
  id: string;
  user_id: string;
  project_id: string | null;
  title: string;
  done_at: string | null;
  estimate_minutes: number | null;
  archived_at: string | null;
  created_at: string;
  updated_at: string;
  /** The day it is planned on, and its time there when scheduled at one. */
  planned_date: string | null;
  start_time: string | null;
  end_time: string | null;
  status: string;
  position: number;
};

/** A plan block and its tasks, in their order in the block. */
export type PlanBlockRow = {
  id: string;
  user_id: string;
  project_id: string | null;
  title: string;
  start_time: string;
  end_time: string;
  /** "vantory" for a block made here, "calendar" for one of a calendar feed. */
  source: string;
  feed_id: string | null;
  external_id: string | null;
  created_at: string;
  updated_at: string;
  tasks: TaskRow[];
};

export type WorkbookNoteRow = {
  id: string;
  user_id: string;
  note_time: string;
  date_local: string;
  body: string;
  source: string;
  time_entry_id: string | null;
  project_id: string | null;
  created_at: string;
  updated_at: string;
};

const task = record<TaskRow>({
  id: text,
  user_id: text,
  project_id: nullable(text),
  title: text,
  done_at: nullable(text),
  estimate_minutes: nullable(integer),
  archived_at: nullable(text),
  created_at: text,
  updated_at: text,
  planned_date: nullable(text),
  start_time: nullable(text),
  end_time: nullable(text),
  status: text,
  position: integer,
});

const planBlock = record<PlanBlockRow>({
  id: text,
  user_id: text,
  project_id: nullable(text),
  title: text,
  start_time: text,
  end_time: text,
  source: text,
  feed_id: nullable(text),
  external_id: nullable(text),
  created_at: text,
  updated_at: text,
  tasks: listOf(task),
});

const note = record<WorkbookNoteRow>({
  id: text,
  user_id: text,
  note_time: text,
  date_local: text,
  body: text,
  source: text,
  time_entry_id: nullable(text),
  project_id: nullable(text),
  created_at: text,
  updated_at: text,
});

export const taskRow = reply(task);
export const taskRows = reply(listOf(task));
export const planBlockRow = reply(planBlock);
export const planBlockRows = reply(listOf(planBlock));
export const workbookNoteRow = reply(note);
export const workbookNoteRows = reply(listOf(note));
