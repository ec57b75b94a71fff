// Replies of the projects and clients (commands/projects/) that are not their
// stored rows (those are read by storedRows.ts).
import { integer, listOf, record, reply, text } from './read';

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

export const trayProjects = reply(listOf(record<TrayProjectRow>({ id: text, name: text })));
export const deletedProject = reply(record<DeletedProject>({ moved_entries: integer, moved_seconds: integer }));
export const deletedClient = reply(record<DeletedClient>({ detached_projects: integer }));
