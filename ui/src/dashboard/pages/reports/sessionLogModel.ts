// Search and order of the session log.
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { projectById } from '../../../kit/data/viewModels';

export type SessionSort = 'newest' | 'oldest' | 'longest';

export function filterSessions(records: readonly SessionRecord[], query: string, sort: SessionSort): SessionRecord[] {
  const q = query.trim().toLowerCase();
  const hit = q ? records.filter((r) => `${r.title} ${projectById(r.projectId).name} ${r.date}`.toLowerCase().includes(q)) : [...records];
  const key = (r: SessionRecord) => `${r.date} ${r.start}`;
  if (sort === 'longest') return hit.sort((a, b) => b.duration - a.duration);
  return hit.sort((a, b) => (sort === 'oldest' ? key(a).localeCompare(key(b)) : key(b).localeCompare(key(a))));
}

export const activePercent = (r: Pick<SessionRecord, 'active' | 'duration'>) => (r.duration > 0 ? Math.round((r.active / r.duration) * 100) : 0);

/** What the expanded row says of the note. */
export function noteLine(r: Pick<SessionRecord, 'note' | 'title'>): string {
  const note = (r.note ?? '').trim();
  if (!note) return 'No note added to this session.';
  return note === r.title.trim() ? 'No other note on this session.' : note;
}
