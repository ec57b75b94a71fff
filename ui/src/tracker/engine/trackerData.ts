// The commands the engine writes through: the local data adapter in the app,
// a scripted stand-in in tests. The adapter is loaded on first use.
import type { CheckpointEntry, NewAppEntry, NewTimeEntry } from '../../data/localData';
import type { ActivityMetricsRecord, TimeEntry } from '../../data/records';
import type { ActivityMetricsSnapshot } from './intensity';
import { createForegroundReads, FOREGROUND_CHANGED_EVENT } from './foregroundReads';
import { FROM_BACKEND, isInsideShell, listenFrom } from '../../shell';

export interface ActiveAppWindow {
  app_name?: string | null;
  window_title?: string | null;
  exe_path?: string | null;
}

export interface TrackerData {
  createTimeEntry(e: NewTimeEntry): Promise<TimeEntry>;
  getActiveTimeEntry(): Promise<TimeEntry | null>;
  checkpointTracking(id: string, e: CheckpointEntry, metrics?: ActivityMetricsRecord): Promise<void>;
  startActivityMetrics(): Promise<void>;
  stopActivityMetrics(): Promise<void>;
  getActivityMetrics(): Promise<ActivityMetricsSnapshot | null>;
  /** `fresh`: asked of the shell even when it told of no change since the last answer. */
  getActiveAppWindow(fresh?: boolean): Promise<ActiveAppWindow | null>;
  getAppIconKey(q: { appName: string; exePath?: string | null }): Promise<string | null>;
  insertAppEntry(e: NewAppEntry): Promise<void>;
}

const adapter = () => import('../../data/localData').then((m) => m.localData);

const foreground = createForegroundReads({
  read: async () => (await (await adapter()).getActiveAppWindow()) as ActiveAppWindow | null,
  now: () => Date.now(),
  watch: (changed) => (isInsideShell() ? listenFrom(FOREGROUND_CHANGED_EVENT, FROM_BACKEND, () => changed()) : null),
});

export const localTrackerData: TrackerData = {
  createTimeEntry: async (e) => (await adapter()).createTimeEntry(e),
  getActiveTimeEntry: async () => (await adapter()).getActiveTimeEntry(),
  checkpointTracking: async (id, e, m) => (await adapter()).checkpointTracking(id, e, m),
  startActivityMetrics: async () => (await adapter()).startActivityMetrics(),
  stopActivityMetrics: async () => (await adapter()).stopActivityMetrics(),
  getActivityMetrics: async () => (await (await adapter()).getActivityMetrics()) as ActivityMetricsSnapshot | null,
  getActiveAppWindow: (fresh) => foreground(fresh),
  getAppIconKey: async (q) => (await adapter()).getAppIconKey(q),
  insertAppEntry: async (e) => (await adapter()).insertAppEntry(e),
};

export interface TrackerLog {
  debug(...args: unknown[]): void;
  info(...args: unknown[]): void;
  warn(...args: unknown[]): void;
  error(...args: unknown[]): void;
}

export const consoleLog: TrackerLog = {
  debug: (...a) => console.debug(...a),
  info: (...a) => console.info(...a),
  warn: (...a) => console.warn(...a),
  error: (...a) => console.error(...a),
};
