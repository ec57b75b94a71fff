// The sync tab in the dashboard window works through the tracker window: the
// dashboard borrows main's access token and has no session of its own to read,
// while main holds the session, the schedule and the engines' in-flight guards.
// The tab asks by event; main answers with the diagnostics and the pull's summary.
import type { EventHandler, SenderRule, Unlisten } from '../../kit/shell';
import type { CloudPullSummary, SyncDiagnostics } from '../../sync';
import { errorMessage } from '../../kit/services/errorMessage';

export const SYNC_REQUEST_EVENT = 'debug:sync-request';
export const SYNC_ANSWER_EVENT = 'debug:sync-answer';
export const DIAGNOSTICS_WAIT_MS = 10_000;
export const CYCLE_WAIT_MS = 120_000;

export type SyncRequest = { id: string; kind: 'diagnostics' } | { id: string; kind: 'sync'; reason: string };
export type SyncAnswer = { id: string; ok: true; diagnostics: SyncDiagnostics; summary?: CloudPullSummary | null } | { id: string; ok: false; error: string };

interface Transport {
  listenFrom: (event: string, rule: SenderRule, handler: EventHandler) => Promise<Unlisten>;
  emitTo: (label: string, event: string, payload: unknown) => Promise<void>;
}

export function readSyncRequest(payload: unknown): SyncRequest | null {
  if (!payload || typeof payload !== 'object') return null;
  const { id, kind, reason } = payload as Record<string, unknown>;
  if (typeof id !== 'string' || !id) return null;
  if (kind === 'diagnostics') return { id, kind };
  if (kind === 'sync' && typeof reason === 'string' && reason) return { id, kind, reason };
  return null;
}

/** The tracker window's side: answers each request of the dashboard window. */
export function serveSyncRequests(
  deps: Transport & { getSyncDiagnostics: () => Promise<SyncDiagnostics>; syncNow: (reason: string) => Promise<CloudPullSummary | null> },
): Promise<Unlisten> {
  return deps.listenFrom(SYNC_REQUEST_EVENT, { windows: ['dashboard'] }, (payload, meta) => {
    const request = readSyncRequest(payload);
    const to = meta?.source;
    if (!request || typeof to !== 'string') return;
    void (async (): Promise<SyncAnswer> => {
      try {
        const summary = request.kind === 'sync' ? await deps.syncNow(request.reason) : undefined;
        const diagnostics = await deps.getSyncDiagnostics();
        return request.kind === 'sync' ? { id: request.id, ok: true, diagnostics, summary } : { id: request.id, ok: true, diagnostics };
      } catch (err) {
        return { id: request.id, ok: false, error: errorMessage(err) };
      }
    })()
      .then((answer) => deps.emitTo(to, SYNC_ANSWER_EVENT, answer))
      .catch((err: unknown) => console.error('[DEBUG_OVERLAY] sync answer not sent:', err));
  });
}

/** The dashboard window's side: one request, answered or refused after `waitMs`. */
export async function askTracker(deps: Transport & { newId: () => string; waitMs: number }, request: Omit<SyncRequest, 'id'> & { reason?: string }): Promise<SyncAnswer & { ok: true }> {
  const id = deps.newId();
  let settle: (a: SyncAnswer) => void = () => undefined;
  const answered = new Promise<SyncAnswer>((resolve) => (settle = resolve));
  const off = await deps.listenFrom(SYNC_ANSWER_EVENT, { windows: ['main'] }, (payload) => {
    const a = payload as SyncAnswer | null;
    if (a && typeof a === 'object' && a.id === id) settle(a);
  });
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    await deps.emitTo('main', SYNC_REQUEST_EVENT, { ...request, id });
    const answer = await Promise.race([
      answered,
      new Promise<never>((_, reject) => (timer = setTimeout(() => reject(new Error('The tracker window did not answer.')), deps.waitMs))),
    ]);
    if (!answer.ok) throw new Error(answer.error);
    return answer;
  } finally {
    clearTimeout(timer);
    off();
  }
}

export interface SyncAccess {
  diagnostics: () => Promise<SyncDiagnostics>;
  /** One forced push/pull cycle, then the diagnostics read again. */
  run: (reason: string) => Promise<{ summary: CloudPullSummary | null; diagnostics: SyncDiagnostics }>;
}

/** Through the tracker window. */
export function relayedSyncAccess(transport: Transport, newId: () => string): SyncAccess {
  return {
    diagnostics: async () => (await askTracker({ ...transport, newId, waitMs: DIAGNOSTICS_WAIT_MS }, { kind: 'diagnostics' })).diagnostics,
    run: async (reason) => {
      const a = await askTracker({ ...transport, newId, waitMs: CYCLE_WAIT_MS }, { kind: 'sync', reason });
      return { summary: a.summary ?? null, diagnostics: a.diagnostics };
    },
  };
}
