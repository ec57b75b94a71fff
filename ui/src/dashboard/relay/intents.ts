// Note requests the tracker window sends the dashboard window.

export interface CheckInNote {
  source: 'check_in';
  notedAt: string;
  dateLocal: string;
  projectId: string;
  timeEntryId: string;
}

export interface DashboardIntent {
  id: string;
  kind: 'note' | 'checkin-note';
  page: 'calendar' | 'workbook';
  expiresAt: number;
  note?: CheckInNote;
}

export function parseDashboardIntent(value: unknown, nowMs: number, handled: ReadonlySet<string>): DashboardIntent | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Partial<DashboardIntent>;
  if (typeof v.id !== 'string' || !v.id || handled.has(v.id)) return null;
  if (typeof v.expiresAt !== 'number' || !(v.expiresAt > nowMs)) return null;
  if (v.kind === 'note') return v as DashboardIntent;
  if (v.kind === 'checkin-note' && v.note && typeof v.note === 'object') return v as DashboardIntent;
  return null;
}

/**
 * The check-in intent a note drawer request carries: either `{intent}` or the
 * intent itself, since both shapes reach the drawer.
 */
export function drawerIntent(value: unknown): DashboardIntent | null {
  if (!value || typeof value !== 'object') return null;
  const inner = (value as { intent?: unknown }).intent;
  const candidate = inner && typeof inner === 'object' ? inner : value;
  const c = candidate as Partial<DashboardIntent>;
  return c.kind === 'checkin-note' && c.note && typeof c.note === 'object' ? (c as DashboardIntent) : null;
}
