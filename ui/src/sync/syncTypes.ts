// The shapes that cross between the sync engines, the backend's sync commands
// and the hosted backend, and the two things every engine is given: a way to
// call the backend and a log.
import type { CommandArgs, CommandName } from '../kit/shell';

/** One row as the backend or the hosted backend gives it: a plain object of its columns. */
export type Row = Record<string, unknown>;

/** Calls one backend command (the shell's `invoke`, or vantory-host's bridge in tests). */
export type Invoke = <K extends CommandName>(cmd: K, args: CommandArgs<K>) => Promise<unknown>;

export interface SyncLog {
  info(message: string, data?: unknown): void;
  warn(message: string, data?: unknown): void;
}

export interface SyncOutboxEvent {
  id: string;
  entityType: string;
  entityId: string;
  operation: 'upsert' | 'delete';
  createdAt: string | null;
  attemptCount: number;
  lastError: string | null;
  /** The stored payload text, not parsed. */
  payload: string | null;
}

export interface SyncOutboxStats {
  pending_count: number;
  deferred_count: number;
  failed_count: number;
  dead_count: number;
  oldest_pending_at: string | null;
}

export interface SyncSnapshotTable {
  entity_type: string;
  rows: Row[];
}

export interface SyncSnapshot {
  localCacheProfileId: string;
  auth_user_id: string | null;
  localDeviceId: string;
  generated_at: string;
  outbox: SyncOutboxStats;
  tables: SyncSnapshotTable[];
}

/** Which rows a snapshot reads: a named entity type only the listed ids, the others whole. */
export type SnapshotKeys = Partial<Record<string, string[]>>;

export interface CloudPullCursor {
  entity_type: string;
  last_pulled_at: string | null;
  last_pulled_id: string | null;
}

export interface CloudPullState {
  productUserId: string;
  auth_user_id: string;
  generated_at: string;
  cursors: CloudPullCursor[];
}

export interface CloudSyncApplyResult {
  entity_type: string;
  applied_count: number;
  skipped_count: number;
  deleted_count: number;
  cursor_updated_at: string | null;
  cursor_id: string | null;
}

/** What the engines need of the environment besides the backend and the hosted backend. */
export interface SyncEnvironment {
  /** Whether this window runs inside the desktop shell. */
  inShell: () => boolean;
  /** Whether the build carries the hosted backend's settings. */
  cloudConfigured: boolean;
  /** The clock, in milliseconds since the epoch. */
  now: () => number;
  log: SyncLog;
}
