// Which dashboard intents the older shell acts on: each id once, never after it expired.
export type HandledIntents = Set<string>;

export interface LegacyIntent {
  id: string;
  page: string;
  expiresAt: number;
}

export function acceptIntent(payload: unknown, handled: HandledIntents, now: number): LegacyIntent | null {
  if (!payload || typeof payload !== 'object') return null;
  const { id, page, expiresAt } = payload as Record<string, unknown>;
  if (typeof id !== 'string' || typeof page !== 'string') return null;
  const expiry = typeof expiresAt === 'number' ? expiresAt : Date.parse(String(expiresAt));
  if (!Number.isFinite(expiry) || expiry <= now || handled.has(id)) return null;
  handled.add(id);
  return { id, page, expiresAt: expiry };
}

export interface ComposeIntent {
  id: string;
  note: { notedAt: string; dateLocal: string; timeEntryId: string; projectId: string };
}

const text = (v: unknown) => (typeof v === 'string' ? v : '');

/** The check-in note an intent asks the workbook to write, or null when it carries none. */
export function composeIntentOf(payload: unknown): ComposeIntent | null {
  if (!payload || typeof payload !== 'object') return null;
  const { id, kind, note } = payload as Record<string, unknown>;
  if (typeof id !== 'string' || kind !== 'checkin-note' || !note || typeof note !== 'object') return null;
  const n = note as Record<string, unknown>;
  if (!Number.isFinite(Date.parse(text(n.notedAt)))) return null;
  return { id, note: { notedAt: text(n.notedAt), dateLocal: text(n.dateLocal), timeEntryId: text(n.timeEntryId), projectId: text(n.projectId) } };
}
