// Every command group that has a body. A command whose group is not listed
// here answers "Internal error: <name> is not available yet".
#include "commands/activity_commands.h"
#include "commands/app_core_commands.h"
#include "commands/app_usage_commands.h"
#include "commands/client_commands.h"
#include "commands/identity.h"
#include "commands/metrics_commands.h"
#include "commands/plan_local.h"
#include "commands/project_commands.h"
#include "commands/tasks_local.h"
#include "commands/time_entries_local.h"
#include "commands/tracking_checkpoint_local.h"
#include "commands/notification_commands.h"
#include "commands/quick_actions_commands.h"
#include "commands/user_commands.h"
#include "commands/widget_window_commands.h"
#include "commands/onboarding_persistence.h"
#include "commands/data_tools_local.h"
#include "commands/workbook_notes_local.h"
#include "commands/session/session_commands.h"
#include "commands/sync/sync_pull.h"
#include "commands/sync/sync_commands.h"
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_all(ipc::BodyTable& table) {
  attach_quick_actions_commands(table);
  attach_widget_window_commands(table);
  attach_notification_commands(table);
  attach_activity_commands(table);
  attach_app_core_commands(table);
  attach_identity(table);
  attach_time_entries_local(table);
  attach_tracking_checkpoint_local(table);
  attach_project_commands(table);
  attach_plan_local(table);
  attach_tasks_local(table);
  attach_workbook_notes_local(table);
  attach_metrics_commands(table);
  attach_app_entries_local(table);
  attach_app_affinity_local(table);
  attach_app_icons_local(table);
  attach_app_rules_local(table);
  attach_user_commands(table);
  attach_client_commands(table);
  attach_onboarding_persistence(table);
  attach_data_tools_local(table);
  attach_session(table);
  sync::attach_sync_pull(table);
  attach_sync_outbox(table);
}

}  // namespace vantory::commands
