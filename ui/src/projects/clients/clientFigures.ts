// The figures of the Clients tab: each client's projects and range totals, and the projects
// without a client.
import type { SessionRecord } from '../../kit/data/sessionRecord';
import { summarizeRecords } from '../../kit/data/summaries';
import type { ClientView, ProjectView } from '../../kit/data/viewModels';

export function clientsWithProjects(clients: readonly ClientView[], projects: readonly ProjectView[], records: readonly SessionRecord[]) {
  return clients.map((client) => {
    const own = projects.filter((p) => p.real && p.clientId === client.id);
    const ids = new Set(own.map((p) => p.id));
    return { client, projects: own, totals: summarizeRecords(records.filter((r) => ids.has(r.projectId))) };
  });
}

export const projectsWithoutClient = (projects: readonly ProjectView[]) => projects.filter((p) => p.real && !p.clientId && p.status !== 'Archived');
