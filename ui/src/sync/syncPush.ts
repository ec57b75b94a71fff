// The push engine: claims due outbox events, reads the current rows of those
// events from the snapshot, writes them to the hosted backend (the profile
// first, then each table in order, then the delete markers) and reports every
// claimed event back. A row the hosted backend refuses is parked (failed, one
// attempt counted, retried after its back-off); any other failure releases
// the whole claim without counting. A run that claimed a full batch claims
// again at once, so a backlog drains in one run.
import { isMissingTableError, isRowDataError, messageOf, redactCloudError } from './cloudErrors';
import type { SyncCloud, CloudSessionUser } from './cloudRows';
import { mapProfile, type MapContext } from './pushMappers';
import { deleteMatch, groupParked, hasProfileGroupUpsert, indexSnapshot, missingRowEvents, snapshotKeysFor } from './pushBatch';
import { CLAIM_LIMIT, DELETE_MARKER_TABLES, PROFILE_GROUP, TABLE_PUSHES, snapshotRowKey } from './pushTables';
import type { SyncCommands } from './syncCommands';
import type { Row, SyncEnvironment, SyncOutboxEvent } from './syncTypes';
import { upsertWithSplit, type UpsertItem } from './upsertSplit';

export const MIN_PUSH_GAP_MS = 10_000;
export const MISSING_ROW = 'missing local row for claimed outbox event';
export const MISSING_PROFILE = 'missing local profile row for claimed profile-group event';
export const CLIENTS_NOT_IN_CLOUD = 'clients are not in the cloud yet';

export interface PushDeps extends SyncEnvironment {
  commands: SyncCommands;
  cloud: SyncCloud;
}

/** One claim and its report. */
export interface PushPass {
  claimed: number;
  synced: number;
  parked: number;
  deferred: number;
  /** The run failure's message (the claim was released), else null. */
  failure: string | null;
}

export interface PushRun {
  /** False when a guard kept the run from starting (not in the shell, in flight, within the gap). */
  started: boolean;
  passes: PushPass[];
}

const entityKey = (type: string, id: string) => `${type}\u0000${id}`;

export function createSyncPush(deps: PushDeps) {
  const { commands, cloud, log } = deps;
  let inFlight = false;
  let lastStartedAt = 0;
  let cloudHasClients = false;

  /** Whether the cloud has a clients table; once seen, it is taken as there for the window's life. */
  async function probeClients(): Promise<boolean> {
    if (cloudHasClients) return true;
    const error = await cloud.probe('clients');
    if (!error) return (cloudHasClients = true);
    if (isMissingTableError(error)) return false;
    throw new Error(`clients probe failed: ${error.message}`);
  }

  async function sendBatch(reason: string, session: CloudSessionUser, events: SyncOutboxEvent[], handled: Set<string>): Promise<PushPass> {
    const authUserId = session.userId;
    const snapshot = await commands.snapshot(snapshotKeysFor(events));
    const rowsOf = (type: string): Row[] => snapshot.tables.find((t) => t.entity_type === type)?.rows ?? [];
    const ctx: MapContext = { authUserId, generatedAt: snapshot.generated_at };
    const parked = new Map<string, string>();
    const park = (id: string, text: string) => {
      if (!parked.has(id)) parked.set(id, text);
    };

    for (const id of missingRowEvents(events, indexSnapshot(snapshot))) park(id, MISSING_ROW);

    // Clients wait until the cloud has their table; projects then go without a client.
    const hasClientWork = events.some((e) => e.entityType === 'client' || e.entityType === 'project');
    const clientsExist = hasClientWork ? await probeClients() : false;
    const deferred = new Set<string>();
    if (!clientsExist) for (const e of events) if (e.entityType === 'client' && !parked.has(e.id)) deferred.add(e.id);

    // The profile row carries every answer and the latest consent.
    if (hasProfileGroupUpsert(events)) {
      const group = events.filter((e) => (PROFILE_GROUP as readonly string[]).includes(e.entityType));
      const profile = rowsOf('profile')[0];
      if (!profile) {
        for (const e of group) park(e.id, MISSING_PROFILE);
      } else {
        const row = mapProfile({ profile, responses: rowsOf('onboarding_response'), consents: rowsOf('privacy_consent'), sessionEmail: session.email }, ctx);
        const error = await cloud.upsert('profiles', row, 'auth_user_id');
        if (error) {
          const text = `profiles upsert failed: ${error.message}`;
          if (!isRowDataError(error)) throw new Error(text);
          for (const e of group) if (e.entityType !== 'onboarding_response') park(e.id, redactCloudError(text));
        }
      }
    }

    // The tables, in order, with the current rows of the claimed upserts.
    const upserts = new Map(events.filter((e) => e.operation === 'upsert').map((e) => [entityKey(e.entityType, e.entityId), e.id]));
    for (const push of TABLE_PUSHES) {
      const mapper = push.mapper(clientsExist);
      const items: UpsertItem[] = [];
      for (const row of rowsOf(push.entityType)) {
        const key = snapshotRowKey(row);
        const eventId = key === null ? undefined : upserts.get(entityKey(push.entityType, key));
        if (eventId === undefined || parked.has(eventId) || deferred.has(eventId)) continue;
        items.push({ eventId, payload: mapper(row, ctx) });
      }
      await upsertWithSplit(push.table, items, (rows) => cloud.upsert(push.table, rows, push.onConflict), park);
    }

    // Deletions mark the cloud row; no cloud row is ever deleted.
    for (const e of events) {
      if (e.operation !== 'delete' || parked.has(e.id) || deferred.has(e.id)) continue;
      const table = DELETE_MARKER_TABLES[e.entityType];
      const error = table
        ? await cloud.markDeleted(table, { user_id: authUserId, ...deleteMatch(e) }, snapshot.generated_at)
        : { code: '22000', message: `Unsupported delete sync entity type: ${e.entityType}` };
      if (!error) continue;
      const text = `${e.entityType} delete marker failed: ${error.message}`;
      if (!isRowDataError(error)) throw new Error(text);
      park(e.id, redactCloudError(text));
    }

    // Report every claimed event back.
    const synced = events.map((e) => e.id).filter((id) => !parked.has(id) && !deferred.has(id));
    if (synced.length) {
      await commands.markSynced(synced);
      for (const id of synced) handled.add(id);
    }
    if (deferred.size) {
      await commands.markFailed([...deferred], CLIENTS_NOT_IN_CLOUD, false);
      for (const id of deferred) handled.add(id);
    }
    for (const { error, ids } of groupParked(parked)) {
      await commands.markFailed(ids, error, true);
      for (const id of ids) handled.add(id);
    }
    log.info(`[SYNC_PUSH] Synced product data (${reason})`, {
      authUserId,
      localCacheProfileId: snapshot.localCacheProfileId,
      claimedEvents: events.length,
      syncedEvents: synced.length,
      parkedEvents: parked.size,
    });
    return { claimed: events.length, synced: synced.length, parked: parked.size, deferred: deferred.size, failure: null };
  }

  /** One claim: null when there is no signed-in user. */
  async function pass(reason: string): Promise<PushPass | null> {
    let claimed: string[] = [];
    const handled = new Set<string>();
    try {
      const session = await cloud.readSession();
      if (!session) return null;
      const events = await commands.claim(CLAIM_LIMIT);
      claimed = events.map((e) => e.id);
      if (events.length === 0) {
        log.info(`[SYNC_PUSH] No local outbox work (${reason})`, { authUserId: session.userId });
        return { claimed: 0, synced: 0, parked: 0, deferred: 0, failure: null };
      }
      return await sendBatch(reason, session, events, handled);
    } catch (error) {
      const message = messageOf(error);
      log.warn('[SYNC_PUSH] Sync failed:', message);
      const unhandled = claimed.filter((id) => !handled.has(id));
      if (unhandled.length) await commands.markFailed(unhandled, message, false).catch(() => undefined);
      return { claimed: claimed.length, synced: 0, parked: 0, deferred: 0, failure: message };
    }
  }

  /** One push run; never rejects. `force` skips the 10-second gap (not a run in flight). */
  async function run(reason = 'manual', options: { force?: boolean } = {}): Promise<PushRun> {
    if (!deps.inShell() || !deps.cloudConfigured) return { started: false, passes: [] };
    if (inFlight) return { started: false, passes: [] };
    if (!options.force && deps.now() - lastStartedAt < MIN_PUSH_GAP_MS) return { started: false, passes: [] };
    inFlight = true;
    lastStartedAt = deps.now();
    const passes: PushPass[] = [];
    try {
      // A full batch means more is waiting: claim again at once.
      for (;;) {
        const done = await pass(reason);
        if (done === null) break;
        passes.push(done);
        if (done.failure !== null || done.claimed < CLAIM_LIMIT) break;
      }
    } finally {
      inFlight = false;
    }
    return { started: true, passes };
  }

  return { run, isInFlight: () => inFlight };
}

export type SyncPush = ReturnType<typeof createSyncPush>;
