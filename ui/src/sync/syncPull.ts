// The pull engine: reads the signed-in user's cloud rows table by table,
// after the cursor the local store keeps for each entity type, and hands
// each entity type's rows to the backend in one batch, which applies them and
// moves the cursor. One run at a time per window; callers during a run share it
// while it runs for their session. A run whose session has ended (a sign-out, a
// sign-in since) stops at its next table and is dropped quietly: its reads would
// go out without the session, and its failure is nobody's.
import { withTimeout } from '../cloud/race';
import { messageOf, type CloudError } from './cloudErrors';
import type { CloudRead, CloudSessionUser, SyncCloud } from './cloudRows';
import { PAGE_SIZE, advanceCursor, cursorFilter, cursorMoved, rowCursorId, rowCursorTime } from './pullCursor';
import type { SyncCommands } from './syncCommands';
import type { CloudPullCursor, CloudSyncApplyResult, Row, SyncEnvironment } from './syncTypes';
import type { DataKind } from '../kit/services/dataChanged';

export const CLOUD_REQUEST_TIMEOUT_MS = 15_000;

export interface CloudPullTable {
  entityType: string;
  table: string;
  ownerColumn: string;
  idColumn: string;
  singleton?: boolean;
  /** A table the cloud may not have yet: skipped when it is missing. */
  optional?: boolean;
}

/** Pull order: the profile and answers first, projects (and clients) before the entries that name them. */
export const CLOUD_PULL_TABLES: readonly CloudPullTable[] = [
  { entityType: 'profile', table: 'profiles', ownerColumn: 'auth_user_id', idColumn: 'auth_user_id', singleton: true },
  { entityType: 'onboarding_response', table: 'onboarding_responses', ownerColumn: 'user_id', idColumn: 'id' },
  { entityType: 'client', table: 'clients', ownerColumn: 'user_id', idColumn: 'id', optional: true },
  { entityType: 'project', table: 'projects', ownerColumn: 'user_id', idColumn: 'id' },
  { entityType: 'focus_template', table: 'focus_templates', ownerColumn: 'user_id', idColumn: 'id' },
  { entityType: 'autostart_rule', table: 'autostart_rules', ownerColumn: 'user_id', idColumn: 'id' },
  { entityType: 'time_entry', table: 'time_entries', ownerColumn: 'user_id', idColumn: 'id' },
  { entityType: 'activity_entry', table: 'activity_entries', ownerColumn: 'user_id', idColumn: 'id' },
  { entityType: 'app_icon', table: 'app_icons', ownerColumn: 'user_id', idColumn: 'id' },
  { entityType: 'app_entry', table: 'app_entries', ownerColumn: 'user_id', idColumn: 'id' },
  { entityType: 'app_category', table: 'app_category_map', ownerColumn: 'user_id', idColumn: 'id' },
];

/** A failed cloud read, with the hosted backend's code. */
export class CloudPullError extends Error {
  readonly code: string | null;
  constructor(message: string, code: string | null) {
    super(message);
    this.name = 'CloudPullError';
    this.code = code;
  }
}

const MISSING_TABLE_TEXT = /schema cache|relation .* does not exist/i;

/** An optional table that the cloud does not have. */
function isMissingOptionalTable(entry: CloudPullTable, error: unknown): boolean {
  if (!entry.optional || !(error instanceof CloudPullError)) return false;
  return error.code === '42P01' || error.code === 'PGRST205' || MISSING_TABLE_TEXT.test(error.message);
}

export interface CloudPullSummary {
  reason: string;
  authUserId: string;
  startedAt: string;
  finishedAt: string;
  appliedCount: number;
  skippedCount: number;
  deletedCount: number;
  batches: CloudSyncApplyResult[];
}

/**
 * What each pulled entity type changes, as the data-changed announcements
 * that open windows reload on. Focus templates have none: no window reads them
 * from the store.
 */
export const PULLED_DATA_KINDS: Readonly<Record<string, DataKind>> = {
  profile: 'profile',
  onboarding_response: 'profile',
  client: 'clients',
  project: 'projects',
  autostart_rule: 'app-rules',
  time_entry: 'time-entries',
  activity_entry: 'time-entries',
  app_icon: 'time-entries',
  app_entry: 'time-entries',
  app_category: 'time-entries',
};

/** One sign-in's name: the same account signed in again is another session. */
const sessionKey = (s: CloudSessionUser) => `${s.userId} ${s.sessionId ?? ''}`;

export interface PullDeps extends SyncEnvironment {
  commands: SyncCommands;
  cloud: SyncCloud;
  /** Tells every open window that stored rows of a kind changed (the data-changed bus). */
  announce?: (kind: DataKind) => void;
}

export function createCloudPull(deps: PullDeps) {
  const { commands, cloud, log } = deps;
  let inFlight: { run: Promise<CloudPullSummary | null>; session: Promise<string | null | undefined> } | null = null;
  // The profile is read whole on every run and always applied; it is news
  // only when its stamp moved since this window's last pull.
  let profileStamp: string | null = null;
  const iso = () => new Date(deps.now()).toISOString();

  async function rowsOf(answer: Promise<CloudRead>, table: string, label: string): Promise<Row[]> {
    const read = await withTimeout(answer, CLOUD_REQUEST_TIMEOUT_MS, `${label} timed out after ${CLOUD_REQUEST_TIMEOUT_MS}ms`);
    if ('error' in read) {
      const error: CloudError = read.error;
      throw new CloudPullError(`${table} pull failed: ${error.message}`, error.code);
    }
    return read.rows;
  }

  async function readPaged(entry: CloudPullTable, ownerId: string, stored: CloudPullCursor | null): Promise<Row[]> {
    const rows: Row[] = [];
    let cursor = stored;
    for (let page = 1; ; page += 1) {
      const after = cursorFilter(cursor, entry.idColumn);
      const query = { table: entry.table, ownerColumn: entry.ownerColumn, ownerId, idColumn: entry.idColumn, limit: PAGE_SIZE, after };
      const pageRows = await rowsOf(cloud.readPage(query), entry.table, `cloud restore ${entry.table} page ${page}`);
      for (const row of pageRows) rows.push(row);
      if (pageRows.length > 0) {
        const next = advanceCursor(cursor, pageRows[pageRows.length - 1], entry.idColumn);
        if (pageRows.length === PAGE_SIZE && !cursorMoved(cursor, next)) {
          throw new Error(`${entry.table} pull cursor did not advance after page ${page}; aborting to avoid an infinite restore loop.`);
        }
        cursor = next;
      }
      if (pageRows.length < PAGE_SIZE) return rows;
    }
  }

  /** The signed-in session's key now: null for nobody, undefined when it cannot be read. */
  async function currentSession(): Promise<string | null | undefined> {
    try {
      const now = await cloud.readSession();
      return now ? sessionKey(now) : null;
    } catch {
      return undefined;
    }
  }

  /**
   * One run: null when there is nothing to do (outside the shell, no cloud, nobody signed in) or
   * when its session ended during the run; rejects on the first failure.
   */
  async function runCloudPull(reason: string): Promise<CloudPullSummary | null> {
    if (!deps.inShell() || !deps.cloudConfigured) return null;
    const startedAt = iso();
    const session = await cloud.readSession();
    if (!session) return null;
    const authUserId = session.userId;
    const key = sessionKey(session);
    // A session that cannot be read now is taken to be the same one: its read fails on its own.
    const ended = async () => {
      const now = await currentSession();
      return now !== undefined && now !== key;
    };
    const dropped = () => {
      log.info(`[SYNC_PULL] Pull dropped (${reason}): the session it ran for has ended`, { authUserId });
      return null;
    };
    const state = await commands.pullState(authUserId);
    const batches: CloudSyncApplyResult[] = [];
    const announced = new Set<DataKind>();
    // As soon as a batch stored rows, the windows showing them reload: a
    // kind once per run, table by table, so projects show before the entries
    // of a long history are read.
    const announce = (result: CloudSyncApplyResult, entry: CloudPullTable, rows: Row[]) => {
      if (entry.singleton) {
        const stamp = rowCursorTime(rows[rows.length - 1]);
        if (stamp !== null && stamp === profileStamp) return;
        profileStamp = stamp;
      }
      const kind = PULLED_DATA_KINDS[result.entity_type];
      if (!kind || result.applied_count === 0 || announced.has(kind)) return;
      announced.add(kind);
      deps.announce?.(kind);
    };
    for (const entry of CLOUD_PULL_TABLES) {
      if (await ended()) return dropped();
      let rows: Row[];
      try {
        rows = entry.singleton
          ? await rowsOf(cloud.readSingle(entry.table, entry.ownerColumn, authUserId), entry.table, `cloud restore ${entry.table}`)
          : await readPaged(entry, authUserId, state.cursors.find((c) => c.entity_type === entry.entityType) ?? null);
      } catch (error) {
        if (isMissingOptionalTable(entry, error)) continue;
        if (await ended()) return dropped();
        throw error;
      }
      if (rows.length === 0) continue;
      const last = rows[rows.length - 1];
      const result = await commands.applyBatch({
        authUserId,
        entityType: entry.entityType,
        rows,
        cursorUpdatedAt: rowCursorTime(last),
        cursorId: rowCursorId(last, entry.idColumn),
      });
      batches.push(result);
      announce(result, entry, rows);
    }
    const sum = (key: 'applied_count' | 'skipped_count' | 'deleted_count') => batches.reduce((n, b) => n + b[key], 0);
    const summary: CloudPullSummary = {
      reason,
      authUserId,
      startedAt,
      finishedAt: iso(),
      appliedCount: sum('applied_count'),
      skippedCount: sum('skipped_count'),
      deletedCount: sum('deleted_count'),
      batches,
    };
    log.info(`[SYNC_PULL] Pulled remote changes (${reason})`, {
      authUserId,
      appliedCount: summary.appliedCount,
      skippedCount: summary.skippedCount,
      deletedCount: summary.deletedCount,
      batchCount: batches.length,
    });
    return summary;
  }

  /**
   * The single-flight entry of every caller: a failure is logged and answers null. A caller joins
   * the run in flight when it runs for the caller's session; otherwise (it began before a
   * sign-out or a sign-in) a run of its own starts once that one is over.
   */
  function startCloudPull(reason = 'manual'): Promise<CloudPullSummary | null> {
    const running = inFlight;
    if (running) {
      return Promise.all([running.session, currentSession()]).then(([theirs, mine]) =>
        mine === undefined || theirs === mine ? running.run : running.run.then(() => startCloudPull(reason)),
      );
    }
    const session = currentSession();
    const run = runCloudPull(reason).catch((error: unknown) => {
      log.warn('[SYNC_PULL] Pull failed:', messageOf(error));
      return null;
    });
    const current = { run, session };
    inFlight = current;
    void run.finally(() => {
      if (inFlight === current) inFlight = null;
    });
    return run;
  }

  return { runCloudPull, startCloudPull };
}

export type CloudPull = ReturnType<typeof createCloudPull>;
