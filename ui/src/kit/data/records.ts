// Record shapes the interface keeps for local-store rows (snake_case, as stored).

export type Row = Record<string, unknown>;

export interface TimeEntry {
  id: string;
  user_id: string;
  project_id?: string;
  entry_type: string;
  date_local?: string;
  start_time: string;
  end_time?: string;
  last_activity_at?: string;
  template_id?: string;
  note?: string;
  productive_time: number;
  idle_time: number;
  break_time: number;
  duration?: number;
  is_active: boolean;
  context_switches_count: number;
  tags?: unknown;
  created_at: string;
  updated_at: string;
  synced: number;
  sync_version: number;
}

export type BillingMethod = 'none' | 'hourly' | 'fixed' | string;

export interface Project {
  id: string;
  user_id: string;
  name: string;
  color: string;
  description?: string;
  icon?: string;
  archived_at?: string;
  client_id?: string;
  billing_method: BillingMethod;
  rate?: number;
  status: string;
  created_at: string;
  updated_at: string;
  synced: number;
  sync_version: number;
}

export interface Client {
  id: string;
  user_id: string;
  name: string;
  contact_name?: string;
  email?: string;
  notes?: string;
  archived_at?: string;
  default_rate?: number;
  status: 'active' | 'archived';
  created_at: string;
  updated_at: string;
  synced: number;
  sync_version: number;
}

/** What the client forms give to create and update. */
export interface ClientDraft {
  name: string;
  contact_name?: string | null;
  email?: string | null;
  notes?: string | null;
  default_rate?: number | null;
}

export interface ProjectEntry {
  id: string;
  project_id: string;
  duration: number;
  productive_time: number;
  idle_time: number;
  break_time: number;
  revenue: unknown;
  effective_hourly?: number;
  created_at: string;
  updated_at: string;
}

export interface TrayProject {
  id: string;
  name: string;
}

export interface AppEntrySummaryRow {
  project_id?: string;
  app_name: string;
  window_title?: string;
  icon_key?: string;
  duration: number;
  productive_time: number;
  idle_time: number;
  break_time: number;
  open_count: number;
  category: string;
  avg_intensity?: number;
  peak_intensity?: number;
}

export interface AppEntry {
  id: string;
  user_id: string;
  project_id?: string;
  time_entry_id: string;
  app_name: string;
  window_title?: string;
  icon_key?: string;
  start_time: string;
  end_time?: string;
  duration: number;
  productive_time: number;
  idle_time: number;
  break_time: number;
  avg_intensity?: number;
  peak_intensity?: number;
}

/** The columns of an application row the dashboard lays its sessions and timeline out from. */
export type UsageRow = Pick<AppEntry, 'time_entry_id' | 'app_name' | 'icon_key' | 'start_time' | 'end_time' | 'duration' | 'productive_time' | 'idle_time' | 'break_time'>;

/** One application of one session, its segments folded by the store (get_range_summary_local): minutes as the dashboard adds a session's rows up. */
export interface SessionAppFold {
  app_name: string;
  icon_key?: string;
  minutes: number;
  tracked: number;
}

/**
 * The order of the apps of a range's sessions (get_app_visits_local): visits of one app name in one
 * context (a project id, or "unassigned") on one local day, outside break sessions.
 */
export interface AppVisits {
  /** Visits of a day whose context differs from the visit before. */
  contextChanges: number;
  /** Each pair of app names met in a row inside one context, in the order first met; the icons of that first time. */
  handoffs: { from: string; to: string; count: number; fromIcon?: string; toIcon?: string }[];
  /** The visits of the last day that has any; `minute` is the clock minute of the visit's start. */
  latest: { date: string | null; visits: { app: string; iconKey?: string; context: string; minute: number }[] };
}

export interface AppRule {
  id: string;
  user_id: string;
  app_name: string;
  exe_path?: string;
  trigger_enabled: boolean;
  created_at: string;
  updated_at: string;
  project_id: string | null;
}

export interface AppProjectAffinity {
  appSecondsByProject: { projectId: string | null; seconds: number }[];
  currentProjectSeconds: number;
  lookbackDays: number;
}

export interface ActivityMetricsRecord {
  left_clicks: number;
  right_clicks: number;
  middle_clicks: number;
  total_clicks: number;
  keystrokes: number;
  scroll_count: number;
  mouse_distance: number;
  intensity: number;
}

export interface ContextSwitchSummary {
  totalSwitches: number;
  avgPerDay: number;
  peakHour: number;
  peakHourLabel: string;
  peakDay: string;
  postMeetingSpike: { detected: boolean; avgSwitchesAfterMeeting: number; baselineSwitchesPerHour: number };
}
