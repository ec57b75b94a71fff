// Replies of the data tools (commands/data_tools/).
import { integer, number, record, reply, text } from './read';

/** A table written to a file: where, in which format, and how many rows. */
export interface TableExport {
  table: string;
  format: string;
  file_path: string;
  rows: number;
}

export const tableExport = reply(record<TableExport>({ table: text, format: text, file_path: text, rows: number }));

/** What a retention clean-up removed: the sessions that began before the cutoff, and the projects it recounted. */
export interface RetentionCleanup {
  retention_days: number;
  cutoff_iso: string;
  deleted_time_entries: number;
  recalculated_projects: number;
}

export const retentionCleanup = reply(
  record<RetentionCleanup>({ retention_days: integer, cutoff_iso: text, deleted_time_entries: integer, recalculated_projects: integer }),
);
