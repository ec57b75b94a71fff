// Replies of the projects and clients (commands/projects/). A client is read
// whole, column by column; a project's row is a stored row (storedRows.ts).
import { integer, listOf, nullable, number, record, reply, text } from './read';

/** A client (projects::map_client_row). */
export type ClientRow = {
  id: string;
  user_id: string;
  name: string;
  contact_name: string | null;
  email: string | null;
  notes: string | null;
  /** None for no default rate (a rate of 0 is stored as none). */
  default_rate: number | null;
  /** "active" or "archived". */
  status: string;
  archived_at: string | null;
  created_at: string;
  updated_at: string;
  synced: number;
  sync_version: number;
};

/** A project in the tray's menu (projects::list_tray_projects). */
export type TrayProjectRow = {
  id: string;
  name: string;
};

/** A deleted project: its sessions kept, moved to no project. */
export interface DeletedProject {
  moved_entries: number;
  /** The seconds of those sessions. */
  moved_seconds: number;
}

/** A deleted client: the projects that lost it. */
export interface DeletedClient {
  detached_projects: number;
}

const client = record<ClientRow>({
  id: text,
  user_id: text,
  name: text,
  contact_name: nullable(text),
  email: nullable(text),
  notes: nullable(text),
  default_rate: nullable(number),
  status: text,
  archived_at: nullable(text),
  created_at: text,
  updated_at: text,
  synced: integer,
  sync_version: integer,
});

export const clientRow = reply(client);
export const clientRows = reply(listOf(client));
export const trayProjects = reply(listOf(record<TrayProjectRow>({ id: text, name: text })));
export const deletedProject = reply(record<DeletedProject>({ moved_entries: integer, moved_seconds: integer }));
export const deletedClient = reply(record<DeletedClient>({ detached_projects: integer }));
