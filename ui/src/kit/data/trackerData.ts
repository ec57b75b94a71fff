// The part of the local data adapter the tracker engine writes through (a
// scripted stand-in in tests). The adapter is loaded on first use; the
// foreground window is read again only when the shell says it changed.
import type { CheckpointEntry, NewAppEntry, NewTimeEntry } from './localData';
import type { ActivityMetricsRecord, TimeEntry } from './records';
import { createForegroundReads, FOREGROUND_CHANGED_EVENT } from './foregroundReads';
import { FROM_BACKEND, isInsideShell, listenFrom } from '../shell';

/** The backend's input counters (`get_activity_metrics`). */
export interface ActivityMetricsSnapshot {
  keystrokes: number;
  mouse_clicks: number;
  left_clicks: number;
  right_clicks: number;
  middle_clicks: number;
  scroll_events: number;
  scroll_distance_units?: number;
  mouse_distance_px: number;
  session_start?: unknown;
  last_updated?: unknown;
}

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

const adapter = () => import('./localData').then((m) => m.localData);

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
