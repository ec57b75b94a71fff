#pragma once
// Command groups of application usage: segments and their summaries, the
// dashboard's active hours and active days, range summaries and app visits,
// categories, icons, app-project affinity and application rules.
#include "ipc/body_table.h"

namespace vantory::commands {

void attach_app_entries_local(ipc::BodyTable& table);
void attach_active_hours_local(ipc::BodyTable& table);
void attach_active_days_local(ipc::BodyTable& table);
void attach_range_summary_local(ipc::BodyTable& table);
void attach_app_visits_local(ipc::BodyTable& table);
void attach_app_affinity_local(ipc::BodyTable& table);
void attach_app_icons_local(ipc::BodyTable& table);
void attach_app_rules_local(ipc::BodyTable& table);

}  // namespace vantory::commands
