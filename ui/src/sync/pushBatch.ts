// Pure steps of one push over a claimed batch: which snapshot rows to read,
// which claimed upserts lost their row, which rows go to a table, how a delete
// finds its cloud row, and how the parked events are reported.
import { isPlainObject, textOrNull } from './cloudValues';
import { NATURAL_DELETE_KEYS, PROFILE_GROUP, SYNC_ENTITY_TYPES, snapshotRowKey } from './pushTables';
import type { Row, SnapshotKeys, SyncOutboxEvent, SyncSnapshot } from './syncTypes';

const inProfileGroup = (type: string) => (PROFILE_GROUP as readonly string[]).includes(type);

export const hasProfileGroupUpsert = (events: readonly SyncOutboxEvent[]) =>
  events.some((e) => e.operation === 'upsert' && inProfileGroup(e.entityType));

/**
 * The snapshot rows a batch needs: the rows of its upserts, and, when it holds
 * a profile-group upsert, the profile group whole (the profile row carries
 * every answer and the latest consent, not only the claimed ones).
 */
export function snapshotKeysFor(events: readonly SyncOutboxEvent[]): SnapshotKeys {
  const wholeProfileGroup = hasProfileGroupUpsert(events);
  const keys: SnapshotKeys = {};
  for (const type of SYNC_ENTITY_TYPES) {
    if (wholeProfileGroup && inProfileGroup(type)) continue;
    keys[type] = events.filter((e) => e.operation === 'upsert' && e.entityType === type).map((e) => e.entityId);
  }
  return keys;
}

/** Each entity type's snapshot rows by key. */
export function indexSnapshot(snapshot: SyncSnapshot): Map<string, Map<string, Row>> {
  const out = new Map<string, Map<string, Row>>();
  for (const table of snapshot.tables) {
    const byKey = new Map<string, Row>();
    for (const row of table.rows) {
      const key = snapshotRowKey(row);
      if (key !== null) byKey.set(key, row);
    }
    out.set(table.entity_type, byKey);
  }
  return out;
}

/** Upserts whose row is gone (and whose entity has no delete in the batch): they cannot be sent. */
export function missingRowEvents(events: readonly SyncOutboxEvent[], index: Map<string, Map<string, Row>>): string[] {
  const deleted = new Set(events.filter((e) => e.operation === 'delete').map((e) => `${e.entityType}\u0000${e.entityId}`));
  return events
    .filter((e) => e.operation === 'upsert' && !deleted.has(`${e.entityType}\u0000${e.entityId}`))
    .filter((e) => !index.get(e.entityType)?.has(e.entityId))
    .map((e) => e.id);
}

/**
 * The columns that find a deleted row in the cloud besides its owner: the
 * natural key from the delete payload when every part of it is a non-blank
 * text there, else the id.
 */
export function deleteMatch(event: SyncOutboxEvent): Record<string, string> {
  const natural = NATURAL_DELETE_KEYS[event.entityType];
  if (natural) {
    let payload: unknown = null;
    try {
      payload = event.payload === null ? null : (JSON.parse(event.payload) as unknown);
    } catch {
      payload = null;
    }
    if (isPlainObject(payload)) {
      const values = natural.map((column) => textOrNull(payload[column]));
      if (values.every((v) => v !== null)) return Object.fromEntries(natural.map((c, i) => [c, values[i] as string]));
    }
  }
  return { id: event.entityId };
}

/** Parked events grouped by their failure text, in first-parked order. */
export function groupParked(parked: ReadonlyMap<string, string>): { error: string; ids: string[] }[] {
  const groups = new Map<string, string[]>();
  for (const [id, error] of parked) {
    const ids = groups.get(error);
    if (ids) ids.push(id);
    else groups.set(error, [id]);
  }
  return [...groups].map(([error, ids]) => ({ error, ids }));
}
