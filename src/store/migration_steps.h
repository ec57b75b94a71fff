#pragma once
// The migrations that look at the file before they act: each checks its own
// record and the columns it would add, then applies its script, a part of it,
// or only the record.
#include "store/db.h"

namespace vantory::store {

void run_migration_054_cloud_pull_cursors(db::Connection& conn);
void run_migration_063_local_profile_settings(db::Connection& conn);
void run_migration_064_autostart_rule_project_id(db::Connection& conn);
void run_migration_067_task_schedule(db::Connection& conn);
void run_migration_069_clients(db::Connection& conn);

}  // namespace vantory::store
