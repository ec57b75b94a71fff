// The shapes that cross between the sync engines, the backend's sync commands
// and the hosted backend, and the two things every engine is given: a way to
// call the backend and a log.
import type { CommandArgs, CommandName, CommandResult } from '../kit/shell';

/** One row as the backend or the hosted backend gives it: a plain object of its columns. */
export type Row = Record<string, unknown>;

/** Calls one backend command (the shell's `invoke`, or vantory-host's bridge in tests). */
export type Invoke = <K extends CommandName>(cmd: K, args: CommandArgs<K>) => Promise<CommandResult<K>>;

export interface SyncLog {
  info(message: string, data?: unknown): void;
  warn(message: string, data?: unknown): void;
}

// The backend's replies, as the shell reads them (kit/shell/replies/sync.ts).
export type {
  CloudPullCursor,
  CloudPullState,
  CloudSyncApplyResult,
  SyncOutboxEvent,
  SyncOutboxStats,
  SyncSnapshot,
  SyncSnapshotTable,
} from '../kit/shell';

/** Which rows a snapshot reads: a named entity type only the listed ids, the others whole. */
export type SnapshotKeys = Partial<Record<string, string[]>>;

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
