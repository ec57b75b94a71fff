// The readers of the replies commands.ts declares by their shape, one file a
// subsystem. invoke runs a command's reader on what the backend answered, so a
// reply of another shape fails the call with the command and the key named,
// instead of a cast that holds something else than its type says.
import type { CommandName, CommandResult } from '../commands';
import { activeDaysReply, activeHoursReply, appProjectAffinity, appRuleRow, appRuleRows, appSummaryRows, appVisitsReply, rangeSummaryReply, usageRowsReply } from './appUsage';
import { retentionCleanup, tableExport } from './dataTools';
import { notificationOutcome } from './notifications';
import { onboardingProgress } from './onboarding';
import { clientRow, clientRows, deletedClient, deletedProject, trayProjects } from './projects';
import { globalShortcutStatus, micActivityStatus } from './services';
import { planBlockRow, planBlockRows, taskRow, taskRows, workbookNoteRow, workbookNoteRows } from './planning';
import { storedRow, storedRowOrNone, storedRows } from './storedRows';
import { cloudPullState, cloudSyncApplyResult, syncOutboxEvents, syncOutboxStats, syncSnapshot } from './sync';
import { activeAppWindow, activityMetrics } from './tracking';
import { foregroundWindowAnchor, widgetZorderReport } from './widgetWindows';

export type * from './appUsage';
export type * from './dataTools';
export type * from './notifications';
export type * from './onboarding';
export type * from './planning';
export type * from './projects';
export type { KeyedRow } from './read';
export type * from './services';
export type * from './storedRows';
export type * from './sync';
export type * from './tracking';
export type * from './widgetWindows';

type Reader<K extends CommandName> = (cmd: K, reply: unknown) => CommandResult<K>;

/** Each command whose result commands.ts declares by its shape. */
export const REPLY_READERS: { [K in CommandName]?: Reader<K> } = {
  get_mic_activity_status: micActivityStatus,
  set_mic_activity_enabled: micActivityStatus,
  get_global_shortcut_status: globalShortcutStatus,
  set_global_shortcut_enabled: globalShortcutStatus,
  get_usage_rows_local: usageRowsReply,
  get_active_hours_local: activeHoursReply,
  get_active_days_local: activeDaysReply,
  get_range_summary_local: rangeSummaryReply,
  get_app_visits_local: appVisitsReply,
  get_activity_metrics: activityMetrics,
  get_active_app_window: activeAppWindow,
  show_notification: notificationOutcome,
  show_simple_notification: notificationOutcome,
  update_notification_progress: notificationOutcome,
  dismiss_notification: notificationOutcome,
  export_table_local: tableExport,
  load_onboarding_progress: onboardingProgress,
  get_sync_outbox_status: syncOutboxStats,
  claim_sync_outbox_events: syncOutboxEvents,
  get_sync_snapshot_local: syncSnapshot,
  get_cloud_pull_state_local: cloudPullState,
  apply_cloud_sync_batch: cloudSyncApplyResult,
  get_foreground_window_anchor: foregroundWindowAnchor,
  widget_zorder_report: widgetZorderReport,
  cleanup_retention_local: retentionCleanup,
  get_app_entries_summary_local: appSummaryRows,
  get_app_project_affinity_local: appProjectAffinity,
  get_tray_projects_local: trayProjects,
  delete_project_local: deletedProject,
  delete_client_local: deletedClient,
  // Stored rows, read by their columns' names by the modules that ask.
  get_current_user: storedRow,
  get_user: storedRow,
  update_user: storedRow,
  complete_onboarding: storedRow,
  update_onboarding_step: storedRow,
  get_all_users: storedRows,
  create_time_entry_local: storedRow,
  get_active_time_entry_local: storedRowOrNone,
  get_time_entries_range_local: storedRows,
  get_today_time_entries_local: storedRows,
  create_project_local: storedRow,
  get_projects_local: storedRows,
  get_project_entries_local: storedRows,
  create_client_local: clientRow,
  update_client_local: clientRow,
  set_client_notes_local: clientRow,
  archive_client_local: clientRow,
  restore_client_local: clientRow,
  get_clients_local: clientRows,
  get_app_entries_range_local: storedRows,
  get_app_rules_local: appRuleRows,
  upsert_app_rule_local: appRuleRow,
  create_task_local: taskRow,
  update_task_local: taskRow,
  schedule_task_local: taskRow,
  get_tasks_local: taskRows,
  get_open_tasks_local: taskRows,
  create_workbook_note_local: workbookNoteRow,
  update_workbook_note_local: workbookNoteRow,
  get_workbook_notes_range_local: workbookNoteRows,
  create_plan_block_local: planBlockRow,
  update_plan_block_local: planBlockRow,
  set_plan_block_tasks_local: planBlockRow,
  get_plan_blocks_range_local: planBlockRows,
};

/** The reply as its command's reader reads it; a command with no reader answers as it is. */
export function readReply(cmd: string, reply: unknown): unknown {
  const read = (REPLY_READERS as Record<string, ((cmd: string, reply: unknown) => unknown) | undefined>)[cmd];
  return read ? read(cmd, reply) : reply;
}
