// The part of the local data adapter the tracker engine writes through (a
// scripted stand-in in tests). The adapter is loaded on first use; the
// foreground window is read again only when the shell says it changed.
import type { CheckpointEntry, NewAppEntry, NewTimeEntry } from './localData';
import type { ActivityMetricsRecord, TimeEntry } from './records';
import { createForegroundReads, FOREGROUND_CHANGED_EVENT } from './foregroundReads';
import { FROM_BACKEND, isInsideShell, listenFrom, type ActivityMetrics, type ForegroundApp } from '../shell';

/** The input counters the engine compares, of what `get_activity_metrics` answers (stand-ins give just these). */
export type ActivityMetricsSnapshot = Omit<ActivityMetrics, 'scroll_distance_units' | 'session_start' | 'last_updated'> &
  Partial<Pick<ActivityMetrics, 'scroll_distance_units' | 'session_start' | 'last_updated'>>;

/** The foreground application as the engine takes it (`get_active_app_window`; stand-ins may leave keys out). */
export type ActiveAppWindow = Partial<ForegroundApp>;

export interface TrackerData {
  createTimeEntry(e: NewTimeEntry): Promise<TimeEntry>;
  getActiveTimeEntry(): Promise<TimeEntry | null>;
  checkpointTracking(id: string, e: CheckpointEntry, metrics?: ActivityMetricsRecord): Promise<void>;
  startActivityMetrics(): Promise<void>;
  stopActivityMetrics(): Promise<void>;
  getActivityMetrics(): Promise<ActivityMetricsSnapshot | null>;
  /** `fresh`: asked of the shell even when it told of no change since the last answer. */
  getActiveAppWindow(fresh?: boolean): Promise<ActiveAppWindow | null>;
  /** Calls `changed` when the shell tells of another window in front (none: it is only read); answers the release. */
  watchForeground?(changed: () => void): () => void;
  getAppIconKey(q: { appName: string; exePath?: string | null }): Promise<string | null>;
  insertAppEntry(e: NewAppEntry): Promise<void>;
}

const adapter = () => import('./localData').then((m) => m.localData);

const foreground = createForegroundReads({
  read: async () => (await adapter()).getActiveAppWindow(),
  now: () => Date.now(),
  watch: (changed) => (isInsideShell() ? listenFrom(FOREGROUND_CHANGED_EVENT, FROM_BACKEND, () => changed()) : null),
});

export const localTrackerData: TrackerData = {
  createTimeEntry: async (e) => (await adapter()).createTimeEntry(e),
  getActiveTimeEntry: async () => (await adapter()).getActiveTimeEntry(),
  checkpointTracking: async (id, e, m) => (await adapter()).checkpointTracking(id, e, m),
  startActivityMetrics: async () => (await adapter()).startActivityMetrics(),
  stopActivityMetrics: async () => (await adapter()).stopActivityMetrics(),
  getActivityMetrics: async () => (await adapter()).getActivityMetrics(),
  getActiveAppWindow: (fresh) => foreground(fresh),
  watchForeground: (changed) => foreground.watch(changed),
  getAppIconKey: async (q) => (await adapter()).getAppIconKey(q),
  insertAppEntry: async (e) => (await adapter()).insertAppEntry(e),
};
