// Note requests the tracker window sends the dashboard window. The intent's
// shape and its one-shot check are the tracker's own; the drawer reads the
// check-in note it may carry.
import type { DashboardIntent } from './dashboardIntent';

export { parseDashboardIntent, type DashboardIntent } from './dashboardIntent';

export interface CheckInNote {
  source: 'check_in';
  notedAt: string;
  dateLocal: string;
  projectId: string;
  timeEntryId: string;
}

export type CheckInIntent = DashboardIntent & { kind: 'checkin-note'; note: CheckInNote };

const text = (v: unknown) => (typeof v === 'string' ? v : '');

/**
 * The check-in intent a note drawer request carries: either `{intent}` or the
 * intent itself, since both shapes reach the drawer.
 */
export function drawerIntent(value: unknown): CheckInIntent | null {
  if (!value || typeof value !== 'object') return null;
  const inner = (value as { intent?: unknown }).intent;
  const candidate = (inner && typeof inner === 'object' ? inner : value) as Partial<DashboardIntent>;
  const note = candidate.note;
  if (candidate.kind !== 'checkin-note' || !note || typeof note !== 'object') return null;
  return {
    ...(candidate as DashboardIntent),
    kind: 'checkin-note',
    note: { source: 'check_in', notedAt: text(note.notedAt), dateLocal: text(note.dateLocal), projectId: text(note.projectId), timeEntryId: text(note.timeEntryId) },
  };
}
