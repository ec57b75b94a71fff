// The readers of the replies commands.ts declares by their shape, one file a
// subsystem. invoke runs a command's reader on what the backend answered, so a
// reply of another shape fails the call with the command and the key named,
// instead of a cast that holds something else than its type says.
import type { CommandName, CommandResult } from '../commands';
import { activeHoursReply, appVisitsReply, rangeSummaryReply, usageRowsReply } from './appUsage';
import { tableExport } from './dataTools';
import { notificationOutcome } from './notifications';
import { onboardingProgress } from './onboarding';
import { globalShortcutStatus, micActivityStatus } from './services';
import { cloudPullState, cloudSyncApplyResult, syncOutboxEvents, syncOutboxStats, syncSnapshot } from './sync';
import { activeAppWindow, activityMetrics } from './tracking';

export type * from './appUsage';
export type * from './dataTools';
export type * from './notifications';
export type * from './onboarding';
export type * from './services';
export type * from './sync';
export type * from './tracking';

type Reader<K extends CommandName> = (cmd: K, reply: unknown) => CommandResult<K>;

/** Each command whose result commands.ts declares by its shape. */
export const REPLY_READERS: { [K in CommandName]?: Reader<K> } = {
  get_mic_activity_status: micActivityStatus,
  set_mic_activity_enabled: micActivityStatus,
  get_global_shortcut_status: globalShortcutStatus,
  set_global_shortcut_enabled: globalShortcutStatus,
  get_usage_rows_local: usageRowsReply,
  get_active_hours_local: activeHoursReply,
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
};

/** The reply as its command's reader reads it; a command with no reader answers as it is. */
export function readReply(cmd: string, reply: unknown): unknown {
  const read = (REPLY_READERS as Record<string, ((cmd: string, reply: unknown) => unknown) | undefined>)[cmd];
  return read ? read(cmd, reply) : reply;
}
