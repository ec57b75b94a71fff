// The tracker's commands against an in-memory store, with the backend's rules
// that the engine relies on: one open entry per user, checkpoints that add the
// input counts of each interval, usage rows.
import type { CheckpointEntry, NewAppEntry, NewTimeEntry } from '../kit/data/localData';
import type { ActivityMetricsRecord, TimeEntry } from '../kit/data/records';
import type { ActivityMetricsSnapshot } from '../tracker/engine/intensity';
import type { ActiveAppWindow, TrackerData } from '../kit/data/trackerData';
import type { TrackerLog } from '../tracker/engine/trackerLog';

export interface CheckpointCall {
  id: string;
  fields: CheckpointEntry;
  counts?: ActivityMetricsRecord;
}

export const silentLog: TrackerLog = { debug() {}, info() {}, warn() {}, error() {} };

export class FakeTrackerData implements TrackerData {
  entries = new Map<string, TimeEntry>();
  checkpoints: CheckpointCall[] = [];
  appEntries: NewAppEntry[] = [];
  storedKeystrokes = 0;
  metrics: ActivityMetricsSnapshot = {
    keystrokes: 0, mouse_clicks: 0, left_clicks: 0, right_clicks: 0, middle_clicks: 0, scroll_events: 0, mouse_distance_px: 0,
  };
  window: ActiveAppWindow | null = null;
  /** Each call pops one: an error to throw, or 'hang' for a write that never answers. */
  checkpointFailures: (Error | 'hang')[] = [];
  createFailures: Error[] = [];
  /** How often the foreground window was asked for. */
  foregroundReads = 0;
  private readonly foregroundWatchers = new Set<() => void>();
  private nextId = 1;

  async createTimeEntry(e: NewTimeEntry): Promise<TimeEntry> {
    const failure = this.createFailures.shift();
    if (failure) throw failure;
    if ([...this.entries.values()].some((x) => x.is_active)) {
      throw new Error('UNIQUE constraint failed: time_entries.user_id (idx_time_entries_active)');
    }
    const entry: TimeEntry = {
      id: `e${this.nextId++}`, user_id: 'u', project_id: e.project_id ?? undefined, entry_type: e.entry_type ?? 'work',
      start_time: e.start_time ?? '', productive_time: 0, idle_time: 0, break_time: 0, duration: 0, is_active: true,
      context_switches_count: 0, created_at: '', updated_at: '', synced: 0, sync_version: 1,
    };
    this.entries.set(entry.id, entry);
    return { ...entry };
  }

  async getActiveTimeEntry(): Promise<TimeEntry | null> {
    const open = [...this.entries.values()].find((x) => x.is_active);
    return open ? { ...open } : null;
  }

  async checkpointTracking(id: string, fields: CheckpointEntry, counts?: ActivityMetricsRecord): Promise<void> {
    this.checkpoints.push({ id, fields: { ...fields }, counts: counts && { ...counts } });
    const failure = this.checkpointFailures.shift();
    if (failure === 'hang') return new Promise(() => {});
    if (failure) throw failure;
    const entry = this.entries.get(id);
    if (!entry) throw new Error('Query returned no rows');
    Object.assign(entry, {
      productive_time: fields.productive_time ?? entry.productive_time,
      idle_time: fields.idle_time ?? entry.idle_time,
      break_time: fields.break_time ?? entry.break_time,
      duration: fields.duration ?? entry.duration,
      end_time: fields.end_time ?? entry.end_time,
      is_active: fields.is_active ?? entry.is_active,
    });
    this.storedKeystrokes += counts?.keystrokes ?? 0;
  }

  async startActivityMetrics(): Promise<void> {}
  async stopActivityMetrics(): Promise<void> {}
  async getActivityMetrics(): Promise<ActivityMetricsSnapshot | null> {
    return { ...this.metrics };
  }
  async getActiveAppWindow(): Promise<ActiveAppWindow | null> {
    this.foregroundReads += 1;
    return this.window;
  }
  watchForeground(changed: () => void): () => void {
    this.foregroundWatchers.add(changed);
    return () => void this.foregroundWatchers.delete(changed);
  }
  /** Another window comes in front, and the shell tells of it. */
  bringToFront(window: ActiveAppWindow | null): void {
    this.window = window;
    for (const fn of [...this.foregroundWatchers]) fn();
  }
  async getAppIconKey(): Promise<string | null> {
    return null;
  }
  async insertAppEntry(e: NewAppEntry): Promise<void> {
    this.appEntries.push({ ...e });
  }

  type(keys: number): void {
    this.metrics = { ...this.metrics, keystrokes: this.metrics.keystrokes + keys };
  }
}
