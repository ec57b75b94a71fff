// Every command group that has a body. A command whose group is not listed
// here answers "Internal error: <name> is not available yet".
#include "commands/app_core_commands.h"
#include "commands/app_usage/app_usage_commands.h"
#include "commands/companions/notification_commands.h"
#include "commands/companions/quick_actions_commands.h"
#include "commands/companions/widget_window_commands.h"
#include "commands/data_tools/data_tools_local.h"
#include "commands/interface_log.h"
#include "commands/planning/plan_local.h"
#include "commands/planning/tasks_local.h"
#include "commands/planning/workbook_notes_local.h"
#include "commands/projects/client_commands.h"
#include "commands/projects/project_commands.h"
#include "commands/session/session_commands.h"
#include "commands/sync/sync_commands.h"
#include "commands/sync/sync_pull.h"
#include "commands/tracking/activity_commands.h"
#include "commands/tracking/metrics_commands.h"
#include "commands/tracking/time_entries_local.h"
#include "commands/tracking/tracking_checkpoint_local.h"
#include "commands/users/identity.h"
#include "commands/users/onboarding_persistence.h"
#include "commands/users/user_commands.h"
#include "ipc/body_table.h"

namespace vantory::commands {

// Fills one body table by passing it, by reference, through the attach function of one command
// group after another. Those functions pair a command's name with the function that answers it, as
// attach_notification_commands does for "show_notification", so the commands themselves do not run
// here. The calls take nothing but the table and return nothing that is checked. A new group needs
// its header included above and its own call in this list, since the include alone attaches
// nothing.
void attach_all(ipc::BodyTable& table) {
  attach_quick_actions_commands(table);
  attach_widget_window_commands(table);
  attach_notification_commands(table);
  attach_activity_commands(table);
  attach_app_core_commands(table);
  attach_interface_log(table);
  attach_identity(table);
  attach_time_entries_local(table);
  attach_tracking_checkpoint_local(table);
  attach_project_commands(table);
  attach_plan_local(table);
  attach_tasks_local(table);
  attach_workbook_notes_local(table);
  attach_metrics_commands(table);
  attach_app_entries_local(table);
  attach_active_hours_local(table);
  attach_active_days_local(table);
  attach_range_summary_local(table);
  attach_app_visits_local(table);
  attach_app_affinity_local(table);
  attach_app_icons_local(table);
  attach_app_rules_local(table);
  attach_user_commands(table);
  attach_client_commands(table);
  attach_onboarding_persistence(table);
  attach_data_tools_local(table);
  attach_session(table);
  // This attach function is declared in the nested sync namespace, so it needs the qualifier,
  // while attach_sync_outbox is found directly in vantory::commands.
  sync::attach_sync_pull(table);
  attach_sync_outbox(table);
}

}  // namespace vantory::commands
