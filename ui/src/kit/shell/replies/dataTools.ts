// Replies of the data tools (commands/data_tools/).
import { number, record, reply, text } from './read';

/** A table written to a file: where, in which format, and how many rows. */
export interface TableExport {
  table: string;
  format: string;
  file_path: string;
  rows: number;
}

export const tableExport = reply(record<TableExport>({ table: text, format: text, file_path: text, rows: number }));
