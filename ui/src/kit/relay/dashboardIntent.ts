// One-shot navigation requests for the dashboard window.

export const NOTE_INTENT_LIFETIME_MS = 120_000;

export interface DashboardIntent {
  id: string;
  kind: 'note' | 'checkin-note';
  page?: string;
  note?: Record<string, unknown>;
  expiresAt: number;
}

function randomBase36(n: number): string {
  const bytes = new Uint8Array(n);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => (b % 36).toString(36)).join('');
}

export function createNoteIntent(nowMs: number): DashboardIntent {
  return { id: `note-${nowMs.toString(36)}-${randomBase36(6)}`, kind: 'note', page: 'calendar', expiresAt: nowMs + NOTE_INTENT_LIFETIME_MS };
}

export function parseDashboardIntent(value: unknown, nowMs: number, handledIds: ReadonlySet<string>): DashboardIntent | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Partial<DashboardIntent>;
  if (typeof v.id !== 'string' || !v.id || handledIds.has(v.id)) return null;
  if (typeof v.expiresAt !== 'number' || !(v.expiresAt > nowMs)) return null;
  if (v.kind === 'note') return v as DashboardIntent;
  if (v.kind === 'checkin-note' && v.note && typeof v.note === 'object') return v as DashboardIntent;
  return null;
}
