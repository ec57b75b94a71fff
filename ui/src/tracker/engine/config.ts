// The tracker engine's settings and fixed limits.

export interface TrackerConfig {
  idleThresholdSeconds: number;
  awayAfterIdleSeconds: number;
  activityCheckIntervalMs: number;
  syncIntervalMinutes: number;
  autoStartOnAppSwitch: boolean;
  autoStopOnIdle: boolean;
  idleReminderEnabled: boolean;
  breakReminderEnabled: boolean;
  breakIntervalMinutes: number;
  offlineMode: boolean;
}

export const DEFAULT_TRACKER_CONFIG: TrackerConfig = {
  idleThresholdSeconds: 10,
  awayAfterIdleSeconds: 60,
  activityCheckIntervalMs: 1000,
  syncIntervalMinutes: 0.4167,
  autoStartOnAppSwitch: false,
  autoStopOnIdle: false,
  idleReminderEnabled: true,
  breakReminderEnabled: true,
  breakIntervalMinutes: 60,
  offlineMode: false,
};

/** Largest gap between two accounting steps that still counts as continuous time. */
export const MAX_TICK_GAP_MS = 15_000;
/** Limit on every write to the backend. */
export const WRITE_TIMEOUT_MS = 8_000;
/** Limit on reading the input counters for a checkpoint. */
export const METRICS_READ_TIMEOUT_MS = 3_000;
/** A checkpoint still marked in flight after this long is taken as lost. */
export const STALE_SYNC_LOCK_MS = WRITE_TIMEOUT_MS + 2_000;
/** How long a stop waits for a running heartbeat before it writes anyway. */
export const STOP_WAIT_FOR_SYNC_MS = 2_000;
export const STOP_WAIT_POLL_MS = 25;
/** The first heartbeat's one-shot timer after a start. */
export const FIRST_CHECKPOINT_DELAY_MS = 1_100;
/** A finished application segment shorter than this is merged into the one before it. */
export const APP_SEGMENT_MERGE_SECONDS = 5;
/** A written application segment shorter than this does not count as a context switch. */
export const CONTEXT_SWITCH_MIN_SECONDS = 10;
