// Every command of the backend's table (src/ipc/command_table.cpp): how the
// backend runs it, the argument object it reads and what it answers. `invoke`
// takes only these names and these argument keys; commands.test.ts reads the
// C++ table and fails on any difference of name, mode, key or kind.
//
// Argument kinds as the table declares them: a required key is a required
// member; an optional one (OptText, OptInt, ...) may be left out or be null,
// which the backend reads alike. Results are the shapes the bodies answer. A
// result declared by its shape (the types of replies/) is checked as it
// arrives: its reader there turns a reply of another shape into a failed
// call. A stored row (`KeyedRow`) is checked for its id and read by its
// columns' names by the mapper of the module that asks. A command this build
// always refuses (the developer tools compiled out, a second profile) has the
// result `never`.
import type { AppProjectAffinityReply, AppRuleRow, AppSummaryRow, AppVisitsReply, DayActiveReply, DayHoursReply, RangeSummaryReply, UsageRowsReply } from './replies/appUsage';
import type { RetentionCleanup, TableExport } from './replies/dataTools';
import type { NotificationOutcome } from './replies/notifications';
import type { OnboardingProgress } from './replies/onboarding';
import type { PlanBlockRow, TaskRow, WorkbookNoteRow } from './replies/planning';
import type { ClientRow, DeletedClient, DeletedProject, TrayProjectRow } from './replies/projects';
import type { KeyedRow } from './replies/read';
import type { GlobalShortcutStatus, MicActivityStatus } from './replies/services';
import type { ActivityMetrics, ForegroundApp } from './replies/tracking';
import type { CloudPullState, CloudSyncApplyResult, SyncOutboxEvent, SyncOutboxStats, SyncSnapshot } from './replies/sync';
import type { WidgetZorderReport, WindowAnchor } from './replies/widgetWindows';

/** The argument object of a command that reads none. */
export type NoArgs = Record<string, never>;

/** The kinds `show_simple_notification` takes (ArgKind::NotificationType). */
export type NotificationType = 'info' | 'success' | 'warning' | 'error' | 'progress';

// Objects a body reads by their record's own rules (ArgKind::Record).
export type CreateUserRequest = object;
export type UpdateUserRequest = object;
export type TrayQuickActionsModel = object;
export type NotificationConfig = object;

/**
 * `mode`: "sync" runs on the main thread before the call returns, "async" in a
 * task of the worker pool, "blocking" on the blocking pool.
 */
export interface Commands {
  get_table_rows: { mode: 'sync'; args: { table: string; limit?: number | null }; result: never };
  get_text_scale_factor: { mode: 'sync'; args: NoArgs; result: number };
  list_tables: { mode: 'sync'; args: NoArgs; result: string[] };
  restart_app: { mode: 'sync'; args: NoArgs; result: null };
  screen_capture_status: { mode: 'sync'; args: NoArgs; result: string };
  widget_pointer_report: { mode: 'sync'; args: { inside: boolean; pressed?: boolean | null }; result: null };
  get_profile_storage_dir: { mode: 'sync'; args: { kind?: string | null }; result: string };
  complete_onboarding: { mode: 'async'; args: { id: string; step: string }; result: KeyedRow };
  create_user: { mode: 'async'; args: { request: CreateUserRequest }; result: never };
  delete_user: { mode: 'async'; args: { id: string }; result: null };
  get_all_users: { mode: 'async'; args: NoArgs; result: KeyedRow[] };
  get_current_user: { mode: 'blocking'; args: NoArgs; result: KeyedRow };
  get_user: { mode: 'async'; args: { id: string }; result: KeyedRow };
  update_onboarding_step: { mode: 'async'; args: { id: string; step: string }; result: KeyedRow };
  update_user: { mode: 'async'; args: { id: string; request: UpdateUserRequest }; result: KeyedRow };
  checkpoint_tracking_local: {
    mode: 'sync';
    args: {
      id: string;
      duration?: number | null;
      productiveTime?: number | null;
      idleTime?: number | null;
      breakTime?: number | null;
      contextSwitchesCount?: number | null;
      isActive?: boolean | null;
      endTime?: string | null;
      lastActivityAt?: string | null;
      leftClicks?: number | null;
      rightClicks?: number | null;
      middleClicks?: number | null;
      totalClicks?: number | null;
      keystrokes?: number | null;
      scrollCount?: number | null;
      mouseDistance?: number | null;
      intensity?: number | null;
    };
    result: null;
  };
  create_time_entry_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      projectId?: string | null;
      entryType?: string | null;
      startTime?: string | null;
      templateId?: string | null;
    };
    result: KeyedRow;
  };
  get_active_time_entry_local: { mode: 'blocking'; args: { userId?: string | null }; result: KeyedRow | null };
  get_activity_entry_local: { mode: 'sync'; args: { timeEntryId: string }; result: string | null };
  get_activity_metrics: { mode: 'sync'; args: NoArgs; result: ActivityMetrics };
  get_last_activity_time: { mode: 'sync'; args: NoArgs; result: number };
  get_mic_activity_status: { mode: 'sync'; args: NoArgs; result: MicActivityStatus };
  get_time_entries_range_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      startDate: string;
      endDate: string;
    };
    result: KeyedRow[];
  };
  get_today_time_entries_local: { mode: 'blocking'; args: { userId?: string | null }; result: KeyedRow[] };
  reset_activity_metrics: { mode: 'sync'; args: NoArgs; result: null };
  set_mic_activity_enabled: { mode: 'sync'; args: { enabled: boolean }; result: MicActivityStatus };
  set_mic_probe_boundary: { mode: 'sync'; args: { boundarySeconds: number }; result: null };
  start_activity_monitoring: { mode: 'sync'; args: NoArgs; result: null };
  start_metrics_tracking: { mode: 'sync'; args: NoArgs; result: null };
  stop_activity_monitoring: { mode: 'sync'; args: NoArgs; result: null };
  stop_metrics_tracking: { mode: 'sync'; args: NoArgs; result: null };
  update_time_entry_local: {
    mode: 'sync';
    args: {
      id: string;
      endTime?: string | null;
      duration?: number | null;
      isActive?: boolean | null;
      productiveTime?: number | null;
      idleTime?: number | null;
      lastActivityAt?: string | null;
      totalSeconds?: number | null;
      productiveSeconds?: number | null;
      idleSeconds?: number | null;
      breakTime?: number | null;
      status?: string | null;
      lastHeartbeatAt?: string | null;
    };
    result: null;
  };
  archive_client_local: { mode: 'sync'; args: { userId?: string | null; id: string }; result: ClientRow };
  archive_project_local: { mode: 'sync'; args: { userId?: string | null; id: string }; result: null };
  complete_project_local: { mode: 'sync'; args: { userId?: string | null; id: string }; result: null };
  create_client_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      name: string;
      contactName?: string | null;
      email?: string | null;
      notes?: string | null;
      defaultRate?: number | null;
    };
    result: ClientRow;
  };
  create_project_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      name: string;
      color?: string | null;
      description?: string | null;
      icon?: string | null;
      billingMethod?: string | null;
      rate?: number | null;
      clientId?: string | null;
    };
    result: KeyedRow;
  };
  delete_client_local: { mode: 'sync'; args: { userId?: string | null; id: string }; result: DeletedClient };
  delete_project_local: { mode: 'sync'; args: { userId?: string | null; id: string }; result: DeletedProject };
  get_clients_local: { mode: 'blocking'; args: { userId?: string | null }; result: ClientRow[] };
  get_project_entries_local: { mode: 'sync'; args: { userId?: string | null }; result: KeyedRow[] };
  get_projects_local: { mode: 'blocking'; args: { userId?: string | null }; result: KeyedRow[] };
  get_tray_projects_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      limit?: number | null;
    };
    result: TrayProjectRow[];
  };
  restore_client_local: { mode: 'sync'; args: { userId?: string | null; id: string }; result: ClientRow };
  restore_project_local: { mode: 'sync'; args: { userId?: string | null; id: string }; result: null };
  set_client_notes_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      id: string;
      notes?: string | null;
    };
    result: ClientRow;
  };
  set_project_client_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      projectId: string;
      clientId?: string | null;
    };
    result: null;
  };
  update_client_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      id: string;
      name: string;
      contactName?: string | null;
      email?: string | null;
      notes?: string | null;
      defaultRate?: number | null;
    };
    result: ClientRow;
  };
  update_project_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      id: string;
      name?: string | null;
      color?: string | null;
      description?: string | null;
      icon?: string | null;
      status?: string | null;
      billingMethod?: string | null;
      rate?: number | null;
    };
    result: null;
  };
  delete_app_rule_local: { mode: 'sync'; args: { userId?: string | null; id: string }; result: null };
  get_app_entries_range_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      projectId?: string | null;
      startDate: string;
      endDate: string;
      templateId?: string | null;
      templateIsNull?: boolean | null;
    };
    result: KeyedRow[];
  };
  get_app_entries_summary_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      projectId?: string | null;
      scope: string;
      groupByWindow: boolean;
      startDate?: string | null;
      endDate?: string | null;
      templateId?: string | null;
      templateIsNull?: boolean | null;
    };
    result: AppSummaryRow[];
  };
  get_active_hours_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      startDate: string;
      endDate: string;
      nowMs?: number | null;
    };
    result: DayHoursReply[];
  };
  get_usage_rows_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      startDate: string;
      endDate: string;
    };
    result: UsageRowsReply;
  };
  get_active_days_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      startDate: string;
      endDate: string;
    };
    result: DayActiveReply[];
  };
  get_app_visits_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      startDate: string;
      endDate: string;
      sessionsFrom?: string | null;
    };
    result: AppVisitsReply;
  };
  get_range_summary_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      startDate: string;
      endDate: string;
      nowMs?: number | null;
    };
    result: RangeSummaryReply;
  };
  get_app_icon_key_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      appName: string;
      exePath?: string | null;
    };
    result: string;
  };
  get_app_icons_dir_local: { mode: 'sync'; args: NoArgs; result: string };
  get_app_project_affinity_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      appName: string;
      currentProjectId?: string | null;
      excludeTimeEntryId?: string | null;
      lookbackDays?: number | null;
    };
    result: AppProjectAffinityReply;
  };
  get_app_rules_local: { mode: 'blocking'; args: { userId?: string | null }; result: AppRuleRow[] };
  insert_app_entry_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      timeEntryId: string;
      projectId?: string | null;
      appName: string;
      windowTitle?: string | null;
      iconKey?: string | null;
      startTime: string;
      endTime?: string | null;
      duration: number;
      productiveTime: number;
      idleTime: number;
      breakTime: number;
      avgIntensity?: number | null;
      peakIntensity?: number | null;
    };
    result: null;
  };
  set_app_rule_project_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      id: string;
      projectId?: string | null;
    };
    result: boolean;
  };
  upsert_app_category_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      appName: string;
      category: string;
    };
    result: null;
  };
  upsert_app_rule_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      id?: string | null;
      appName: string;
      exePath?: string | null;
      triggerEnabled: boolean;
    };
    result: AppRuleRow;
  };
  create_plan_block_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      projectId?: string | null;
      title: string;
      startTime: string;
      endTime: string;
    };
    result: PlanBlockRow;
  };
  create_task_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      title: string;
      projectId?: string | null;
      blockId?: string | null;
      estimateMinutes?: number | null;
    };
    result: TaskRow;
  };
  create_workbook_note_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      body: string;
      noteTime?: string | null;
      source?: string | null;
      timeEntryId?: string | null;
      projectId?: string | null;
    };
    result: WorkbookNoteRow;
  };
  delete_plan_block_local: { mode: 'blocking'; args: { userId?: string | null; id: string }; result: boolean };
  delete_task_local: { mode: 'blocking'; args: { userId?: string | null; id: string }; result: boolean };
  delete_workbook_note_local: { mode: 'blocking'; args: { userId?: string | null; id: string }; result: boolean };
  get_open_tasks_local: { mode: 'blocking'; args: { userId?: string | null }; result: TaskRow[] };
  get_plan_blocks_range_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      startDate: string;
      endDate: string;
    };
    result: PlanBlockRow[];
  };
  get_tasks_local: { mode: 'blocking'; args: { userId?: string | null }; result: TaskRow[] };
  get_workbook_notes_range_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      startDate: string;
      endDate: string;
    };
    result: WorkbookNoteRow[];
  };
  schedule_task_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      id: string;
      plannedDate?: string | null;
      startTime?: string | null;
      endTime?: string | null;
      status: string;
    };
    result: TaskRow;
  };
  set_plan_block_tasks_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      blockId: string;
      taskIds: readonly string[];
    };
    result: PlanBlockRow;
  };
  update_plan_block_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      id: string;
      projectId?: string | null;
      title: string;
      startTime: string;
      endTime: string;
    };
    result: PlanBlockRow;
  };
  update_task_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      id: string;
      title: string;
      projectId?: string | null;
      done: boolean;
      estimateMinutes?: number | null;
    };
    result: TaskRow;
  };
  update_workbook_note_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      id: string;
      body: string;
      noteTime?: string | null;
      timeEntryId?: string | null;
      projectId?: string | null;
    };
    result: WorkbookNoteRow;
  };
  append_interface_log: { mode: 'sync'; args: { level: string; line: string }; result: null };
  append_widget_log: { mode: 'sync'; args: { line: string }; result: null };
  clear_all_notifications: { mode: 'async'; args: NoArgs; result: null };
  dismiss_notification: { mode: 'async'; args: { notificationId: string }; result: NotificationOutcome };
  get_active_app_window: { mode: 'sync'; args: NoArgs; result: ForegroundApp | null };
  get_active_notifications: { mode: 'async'; args: NoArgs; result: unknown[] };
  get_foreground_window_anchor: { mode: 'sync'; args: NoArgs; result: WindowAnchor | null };
  get_global_shortcut_status: { mode: 'sync'; args: NoArgs; result: GlobalShortcutStatus };
  open_screen_capture_settings: { mode: 'async'; args: NoArgs; result: boolean };
  raise_widget_window: { mode: 'sync'; args: NoArgs; result: null };
  repair_window_transparency: { mode: 'sync'; args: NoArgs; result: null };
  request_screen_capture: { mode: 'async'; args: NoArgs; result: string };
  set_global_shortcut_enabled: { mode: 'sync'; args: { enabled: boolean }; result: GlobalShortcutStatus };
  set_tray_quick_actions: { mode: 'sync'; args: { model: TrayQuickActionsModel }; result: null };
  show_notification: { mode: 'async'; args: { config: NotificationConfig }; result: NotificationOutcome };
  show_simple_notification: {
    mode: 'async';
    args: {
      title: string;
      message: string;
      notificationType: NotificationType;
    };
    result: NotificationOutcome;
  };
  update_notification_progress: {
    mode: 'async';
    args: {
      notificationId: string;
      progress: number;
    };
    result: NotificationOutcome;
  };
  widget_zorder_report: { mode: 'sync'; args: NoArgs; result: WidgetZorderReport };
  apply_cloud_sync_batch: {
    mode: 'blocking';
    args: {
      authUserId: string;
      entityType: string;
      rows: readonly unknown[];
      cursorUpdatedAt?: string | null;
      cursorId?: string | null;
    };
    result: CloudSyncApplyResult;
  };
  claim_sync_outbox_events: { mode: 'blocking'; args: { limit?: number | null }; result: SyncOutboxEvent[] };
  clear_identity_cache: { mode: 'blocking'; args: NoArgs; result: null };
  device_has_linked_account: { mode: 'blocking'; args: NoArgs; result: boolean };
  get_canonical_user_id: { mode: 'blocking'; args: NoArgs; result: string };
  get_cloud_pull_state_local: { mode: 'blocking'; args: { authUserId: string }; result: CloudPullState };
  get_sync_outbox_status: { mode: 'blocking'; args: NoArgs; result: SyncOutboxStats };
  get_sync_snapshot_local: { mode: 'blocking'; args: { keys?: unknown }; result: SyncSnapshot };
  link_auth_user: {
    mode: 'blocking';
    args: {
      authUserId: string;
      email?: string | null;
      displayName?: string | null;
      avatarUrl?: string | null;
    };
    result: null;
  };
  mark_sync_outbox_events_failed: {
    mode: 'blocking';
    args: {
      eventIds: readonly string[];
      error: string;
      countAttempt?: boolean | null;
    };
    result: null;
  };
  mark_sync_outbox_events_synced: { mode: 'blocking'; args: { eventIds: readonly string[] }; result: null };
  mark_sync_snapshot_failed: { mode: 'blocking'; args: { error: string }; result: null };
  mark_sync_snapshot_synced: { mode: 'blocking'; args: NoArgs; result: null };
  mark_sync_snapshot_syncing: { mode: 'blocking'; args: NoArgs; result: null };
  session_clear: { mode: 'blocking'; args: NoArgs; result: null };
  session_load: { mode: 'blocking'; args: NoArgs; result: string | null };
  session_store: { mode: 'blocking'; args: { refreshToken: string }; result: null };
  unlink_auth_user: { mode: 'sync'; args: NoArgs; result: null };
  has_privacy_consent: { mode: 'sync'; args: { version: string }; result: boolean };
  load_onboarding_progress: { mode: 'blocking'; args: NoArgs; result: OnboardingProgress | null };
  mark_onboarding_complete: { mode: 'sync'; args: NoArgs; result: null };
  reset_onboarding_progress: { mode: 'sync'; args: NoArgs; result: null };
  save_onboarding_progress: { mode: 'sync'; args: { currentScreen: string }; result: null };
  save_onboarding_response: { mode: 'sync'; args: { questionKey: string; value: unknown }; result: null };
  save_privacy_consent: { mode: 'sync'; args: { version: string; textHash: string }; result: null };
  cleanup_retention_local: {
    mode: 'sync';
    args: {
      userId?: string | null;
      retentionDays: number;
    };
    result: RetentionCleanup;
  };
  clear_mock_data_local: { mode: 'sync'; args: NoArgs; result: never };
  export_table_local: {
    mode: 'blocking';
    args: {
      userId?: string | null;
      table: string;
      format: string;
      filePath: string;
    };
    result: TableExport;
  };
  seed_mock_data_local: { mode: 'sync'; args: { days?: number | null }; result: never };
  write_export_file: { mode: 'sync'; args: { filePath: string; contents: string }; result: string };
}

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];

type RequiredKeys<T> = { [P in keyof T]-?: object extends Pick<T, P> ? never : P }[keyof T];

/** The argument list of `invoke`: the object may be left out when every key is optional. */
export type InvokeArgs<K extends CommandName> = [CommandArgs<K>] extends [NoArgs]
  ? [args?: NoArgs]
  : [RequiredKeys<CommandArgs<K>>] extends [never]
    ? [args?: CommandArgs<K>]
    : [args: CommandArgs<K>];

/** A command of the shell's own plugins ("plugin:window|show"), checked by the shell's capability list. */
export type PluginCommand = `plugin:${string}|${string}`;
