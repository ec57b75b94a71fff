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
