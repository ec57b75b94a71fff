// Every entry of a range as a scored session row, newest first.
import type { Project, TimeEntry } from '../kit/data/records';
import { entrySeconds, scoreSession, type SessionType } from './legacyFigures';

export interface SessionRow {
  entry: TimeEntry;
  project: string;
  color: string;
  seconds: number;
  score: number | null;
  type: SessionType;
}

export function sessionRows(entries: readonly TimeEntry[], projects: readonly Project[]): SessionRow[] {
  const byId = new Map(projects.map((p) => [p.id, p]));
  return [...entries]
    .sort((a, b) => Date.parse(b.start_time) - Date.parse(a.start_time))
    .map((entry) => {
      const p = entry.project_id ? byId.get(entry.project_id) : undefined;
      return { entry, project: p?.name ?? 'Unassigned', color: p?.color ?? '#a49587', seconds: entrySeconds(entry), ...scoreSession(entry) };
    });
}
