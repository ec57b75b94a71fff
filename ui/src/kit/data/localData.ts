// The local data adapter: one member per local-store command. It shapes the
// argument object, maps the rows and, once a write has succeeded, announces
// the kinds of data it touched. It holds no state.
import { invoke, type CommandArgs, type CommandName, type CommandResult, type InvokeArgs } from '../shell';
import { broadcastDataChanged, type DataKind } from '../services/dataChanged';
import { summarizeContextSwitches } from './contextSwitches';
import {
  compact,
  toAppEntry,
  toAppEntrySummary,
  toAppRule,
  toUsageRows,
  toSessionAppFolds,
  toSessionStrips,
  toAppVisits,
  hoursOfDays,
  toClient,
  toProject,
  toProjectEntry,
  toTimeEntry,
} from './mappers';
import type {
  ActivityMetricsRecord,
  AppEntry,
  AppProjectAffinity,
  AppRule,
  Client,
  ClientDraft,
  Project,
  SessionAppFold,
  AppVisits,
  TimeEntry,
  TrayProject,
  UsageRow,
} from './records';
import type { SessionSegment } from './sessionRecord';

/** The active local profile; the backend's user-id guard resolves null to it. */
export const LOCAL_USER_ID = null;

const TAG = '[LOCAL_DB]';

async function write<K extends CommandName, T>(
  cmd: K,
  args: CommandArgs<K>,
  kinds: DataKind[],
  map: (reply: CommandResult<K>) => T,
): Promise<T> {
  const reply = await invoke(cmd, ...([args] as InvokeArgs<K>));
  const result = map(reply);
  for (const kind of kinds) broadcastDataChanged(kind);
  return result;
}

const nothing = () => undefined;

/** Days of made-up history the developer seed writes unless told otherwise. */
export const MOCK_SEED_DAYS = 14;

export interface MockSeedResult {
  days: number;
  start_date: string;
  end_date: string;
  inserted_projects: number;
  inserted_time_entries: number;
  inserted_app_entries: number;
  inserted_activity_entries: number;
}

export interface RangeSummary {
  entries: TimeEntry[];
  /** Each session's applications, by session id. */
  apps: Map<string, SessionAppFold[]>;
  /** Each session's strip, by session id: as the session's raw rows lay it out. */
  strips: Map<string, SessionSegment[]>;
  hours: Record<string, number[]>;
}

async function orNull<T>(work: () => Promise<T>): Promise<T | null> {
  try {
    return await work();
  } catch {
    return null;
  }
}

function clientInput(c: ClientDraft) {
  const rate = c.default_rate;
  return {
    name: c.name,
    contactName: c.contact_name ?? null,
    email: c.email ?? null,
    notes: c.notes ?? null,
    defaultRate: typeof rate === 'number' && Number.isFinite(rate) ? rate : null,
  };
}

export interface NewProject {
  name: string;
  color?: string;
  description?: string | null;
  icon?: string | null;
  billing_method?: string | null;
  rate?: number | null;
  client_id?: string | null;
  status?: string;
}

export interface NewTimeEntry {
  project_id?: string | null;
  entry_type?: string | null;
  start_time?: string;
  template_id?: string | null;
}

export interface CheckpointEntry {
  end_time?: string | null;
  duration?: number;
  productive_time?: number;
  idle_time?: number;
  break_time?: number;
  context_switches_count?: number;
  is_active?: boolean;
  last_activity_at?: string | null;
}

export interface NewAppEntry {
  time_entry_id: string;
  project_id?: string | null;
  app_name: string;
  window_title?: string | null;
  icon_key?: string | null;
  start_time: string;
  end_time?: string | null;
  duration: number;
  productive_time: number;
  idle_time: number;
  break_time: number;
  avg_intensity?: number | null;
  peak_intensity?: number | null;
}

/** The app-entry queries as the commands read them, less the user id this module fills in. */
export type AppRangeQuery = Omit<CommandArgs<'get_app_entries_range_local'>, 'userId'>;
export type AppSummaryQuery = Omit<CommandArgs<'get_app_entries_summary_local'>, 'userId'>;

export interface AffinityQuery {
  appName: string;
  currentProjectId?: string | null;
  excludeTimeEntryId?: string | null;
  lookbackDays?: number;
}

export interface AppRuleDraft {
  id?: string | null;
  app_name: string;
  exe_path?: string | null;
  trigger_enabled?: boolean;
}

const userId = LOCAL_USER_ID;

export const localData = {
  // Projects
  async getProjects(): Promise<Project[]> {
    return (await invoke('get_projects_local', { userId })).map(toProject);
  },
  createProject(p: NewProject): Promise<Project> {
    return write(
      'create_project_local',
      {
        userId,
        name: p.name,
        color: p.color,
        description: p.description,
        icon: p.icon,
        billingMethod: p.billing_method || 'none',
        rate: p.rate,
        clientId: p.client_id || null,
      },
      ['projects'],
      toProject,
    );
  },
  updateProject(id: string, p: Partial<NewProject>): Promise<void> {
    return write(
      'update_project_local',
      compact({ id, name: p.name, color: p.color, description: p.description, icon: p.icon, status: p.status, billingMethod: p.billing_method, rate: p.rate }),
      ['projects'],
      nothing,
    );
  },
  archiveProject: (id: string) => write('archive_project_local', { id }, ['projects'], nothing),
  restoreProject: (id: string) => write('restore_project_local', { id }, ['projects'], nothing),
  completeProject: (id: string) => write('complete_project_local', { id }, ['projects'], nothing),
  deleteProject(id: string): Promise<{ moved_entries: number; moved_seconds: number }> {
    return write('delete_project_local', { id }, ['projects', 'time-entries', 'app-rules', 'plan', 'workbook-notes'], (r) => r);
  },
  setProjectClient: (projectId: string, clientId: string | null) =>
    write('set_project_client_local', { projectId, clientId }, ['projects'], nothing),
  async getTrayProjects(limit = 6): Promise<TrayProject[]> {
    return (await invoke('get_tray_projects_local', { userId, limit })).filter((item) => item.id !== '');
  },
  async getProjectEntries() {
    return (await invoke('get_project_entries_local', { userId })).map(toProjectEntry);
  },

  // Clients
  async getClients(): Promise<Client[]> {
    return (await invoke('get_clients_local', { userId })).map(toClient);
  },
  createClient: (c: ClientDraft) => write('create_client_local', { userId, ...clientInput(c) }, ['clients'], toClient),
  updateClient: (id: string, c: ClientDraft) =>
    write('update_client_local', { userId, id, ...clientInput(c) }, ['clients', 'projects'], toClient),
  setClientNotes: (id: string, notes: string | null) =>
    write('set_client_notes_local', { userId, id, notes }, ['clients'], toClient),
  archiveClient: (id: string) => write('archive_client_local', { userId, id }, ['clients', 'projects'], toClient),
  restoreClient: (id: string) => write('restore_client_local', { userId, id }, ['clients', 'projects'], toClient),
  deleteClient: (id: string) =>
    write('delete_client_local', { userId, id }, ['clients', 'projects'], (r) => r),

  // Time entries and tracking: the tracking controller announces these itself.
  async createTimeEntry(e: NewTimeEntry): Promise<TimeEntry> {
    const reply = await invoke('create_time_entry_local', {
      userId,
      projectId: e.project_id || null,
      entryType: e.entry_type || 'work',
      startTime: e.start_time,
      templateId: e.template_id || null,
    });
    return toTimeEntry(reply);
  },
  async checkpointTracking(id: string, e: CheckpointEntry, metrics?: ActivityMetricsRecord): Promise<void> {
    const args: CommandArgs<'checkpoint_tracking_local'> = {
      id,
      endTime: e.end_time,
      duration: e.duration,
      productiveTime: e.productive_time,
      idleTime: e.idle_time,
      breakTime: e.break_time,
      contextSwitchesCount: e.context_switches_count,
      isActive: e.is_active,
      lastActivityAt: e.last_activity_at,
    };
    if (metrics) {
      Object.assign(args, {
        leftClicks: metrics.left_clicks,
        rightClicks: metrics.right_clicks,
        middleClicks: metrics.middle_clicks,
        totalClicks: metrics.total_clicks,
        keystrokes: metrics.keystrokes,
        scrollCount: metrics.scroll_count,
        mouseDistance: metrics.mouse_distance,
        intensity: metrics.intensity,
      });
    }
    await invoke('checkpoint_tracking_local', compact(args));
  },
  async getTodayTimeEntries(): Promise<TimeEntry[]> {
    return (await invoke('get_today_time_entries_local', { userId })).map(toTimeEntry);
  },
  async getTimeEntriesRange(startDate: string, endDate: string): Promise<TimeEntry[]> {
    return (await invoke('get_time_entries_range_local', { userId, startDate, endDate })).map(toTimeEntry);
  },
  async getActiveTimeEntry(): Promise<TimeEntry | null> {
    const reply = await invoke('get_active_time_entry_local', { userId });
    return reply == null ? null : toTimeEntry(reply);
  },
  async startActivityMetrics(): Promise<void> {
    try {
      await invoke('reset_activity_metrics');
      await invoke('start_metrics_tracking');
    } catch (err) {
      console.warn(`${TAG} startActivityMetrics unavailable`, err);
    }
  },
  async stopActivityMetrics(): Promise<void> {
    try {
      await invoke('stop_metrics_tracking');
    } catch (err) {
      console.warn(`${TAG} stopActivityMetrics unavailable`, err);
    }
  },
  getActivityMetrics: () => orNull(() => invoke('get_activity_metrics')),
  getActiveAppWindow: () => orNull(() => invoke('get_active_app_window')),

  // Application usage
  getAppIconsDir: () => orNull(() => invoke('get_app_icons_dir_local')),
  getAppIconKey: (q: { appName: string; exePath?: string | null }) =>
    orNull(() => invoke('get_app_icon_key_local', { userId, appName: q.appName, exePath: q.exePath || null })),
  async insertAppEntry(e: NewAppEntry): Promise<void> {
    await invoke('insert_app_entry_local', {
      userId,
      timeEntryId: e.time_entry_id,
      projectId: e.project_id || null,
      appName: e.app_name,
      windowTitle: e.window_title || null,
      iconKey: e.icon_key || null,
      startTime: e.start_time,
      endTime: e.end_time || null,
      duration: e.duration,
      productiveTime: e.productive_time,
      idleTime: e.idle_time,
      breakTime: e.break_time,
      avgIntensity: e.avg_intensity,
      peakIntensity: e.peak_intensity,
    });
  },
  async getAppEntriesSummary(q: AppSummaryQuery) {
    const reply = await invoke('get_app_entries_summary_local', {
      userId,
      projectId: q.projectId || null,
      scope: q.scope,
      groupByWindow: q.groupByWindow,
      startDate: q.startDate || null,
      endDate: q.endDate || null,
      templateId: q.templateId || null,
      templateIsNull: q.templateIsNull ?? false,
    });
    return reply.map(toAppEntrySummary);
  },
  async getAppEntriesRange(q: AppRangeQuery): Promise<AppEntry[]> {
    const reply = await invoke('get_app_entries_range_local', {
      userId,
      projectId: q.projectId || null,
      startDate: q.startDate,
      endDate: q.endDate,
      templateId: q.templateId || null,
      templateIsNull: q.templateIsNull ?? false,
    });
    return reply.map(toAppEntry);
  },
  /** The rows `getAppEntriesRange` answers for the days (all projects), with the columns the dashboard's sessions use. */
  async getUsageRows(q: { startDate: string; endDate: string }): Promise<UsageRow[]> {
    return toUsageRows(await invoke('get_usage_rows_local', { userId, startDate: q.startDate, endDate: q.endDate }));
  },
  /** Active seconds per local day of the days' sessions (those `getTimeEntriesRange` answers that hold any time), in order. */
  async getActiveDays(startDate: string, endDate: string): Promise<{ date: string; activeSeconds: number }[]> {
    return invoke('get_active_days_local', { userId, startDate, endDate });
  },
  /** Active minutes per local day and hour of the sessions of the days, in the order the sessions reach the days. */
  async getActiveHours(q: { startDate: string; endDate: string; nowMs: number }): Promise<Record<string, number[]>> {
    return hoursOfDays(await invoke('get_active_hours_local', { userId, startDate: q.startDate, endDate: q.endDate, nowMs: q.nowMs }));
  },
  /**
   * The days' sessions (as `getTimeEntriesRange` answers them), each session's applications folded from its
   * segments, and the active hours (as `getActiveHours` answers them), in one read.
   */
  async getRangeSummary(q: { startDate: string; endDate: string; nowMs: number }): Promise<RangeSummary> {
    const reply = await invoke('get_range_summary_local', { userId, startDate: q.startDate, endDate: q.endDate, nowMs: q.nowMs });
    return { entries: reply.entries.map(toTimeEntry), apps: toSessionAppFolds(reply.apps), strips: toSessionStrips(reply.apps), hours: hoursOfDays(reply.hours) };
  },
  /**
   * The order of the apps of the days' sessions, folded into visits (`AppVisits`), in one read;
   * `sessionsFrom`: the first day of the sessions the segments belong to, when these days end a wider range.
   */
  async getAppVisits(q: { startDate: string; endDate: string; sessionsFrom?: string }): Promise<AppVisits> {
    return toAppVisits(await invoke('get_app_visits_local', { userId, startDate: q.startDate, endDate: q.endDate, sessionsFrom: q.sessionsFrom ?? null }));
  },
  async getAppProjectAffinity(q: AffinityQuery): Promise<AppProjectAffinity> {
    const reply = await invoke('get_app_project_affinity_local', {
      userId,
      appName: q.appName,
      currentProjectId: q.currentProjectId,
      excludeTimeEntryId: q.excludeTimeEntryId,
      lookbackDays: q.lookbackDays,
    });
    return {
      appSecondsByProject: reply.app_seconds_by_project.map((item) => ({ projectId: item.project_id, seconds: item.seconds })),
      currentProjectSeconds: reply.current_project_seconds,
      lookbackDays: reply.lookback_days,
    };
  },
  async getContextSwitchSummary(q: AppRangeQuery) {
    const entries = await localData.getAppEntriesRange(q);
    return summarizeContextSwitches(entries, q.startDate, q.endDate);
  },
  async getAppRules(): Promise<AppRule[]> {
    return (await invoke('get_app_rules_local', { userId })).map(toAppRule);
  },
  upsertAppRule: (r: AppRuleDraft) =>
    write(
      'upsert_app_rule_local',
      { userId, id: r.id || null, appName: r.app_name, exePath: r.exe_path || null, triggerEnabled: r.trigger_enabled ?? true },
      ['app-rules'],
      toAppRule,
    ),
  deleteAppRule: (id: string) => write('delete_app_rule_local', { userId, id }, ['app-rules'], nothing),
  setAppRuleProject: (id: string, projectId: string | null) =>
    write('set_app_rule_project_local', { userId, id, projectId: projectId || null }, ['app-rules'], (r) => r),

  // Developer data: refused with "Debug commands are disabled in release builds." in a release build.
  seedMockData: (days = MOCK_SEED_DAYS) => write('seed_mock_data_local', { days }, ['time-entries', 'projects'], (reply) => reply as MockSeedResult),
  clearMockData: () => write('clear_mock_data_local', {}, ['time-entries', 'projects'], nothing),

  // Data tools
  exportTable: (q: { table: string; format: string; file_path: string }) =>
    invoke('export_table_local', { userId, table: q.table, format: q.format, filePath: q.file_path }),
  writeExportFile: (filePath: string, contents: string) => invoke('write_export_file', { filePath, contents }),
};

export default localData;
