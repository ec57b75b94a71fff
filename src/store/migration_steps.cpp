/*
 * Handles the migrations whose changes may already be in a file that has no record of them. Each
 * function returns at once if its name is recorded, and otherwise decides between the whole
 * script, the parts still needed and the record alone. The name is written after the work, so an
 * interrupted step is looked at again on the next run. The `migrations` table must exist before
 * any of them is called.
 */
#include "store/migration_steps.h"

#include <array>
#include <string_view>

#include "app/log.h"
#include "store/migration_runner.h"
#include "store/sql_script.h"

namespace vantory::store {

namespace {

// Each constant is both the key in `migrations` and the embedded file's name without ".sql", so
// changing one makes existing files run that migration again.
constexpr std::string_view k054 = "054_cloud_pull_cursors";
constexpr std::string_view k063 = "063_v3_local_profile_settings";
constexpr std::string_view k064 = "064_autostart_rule_project_id";
constexpr std::string_view k067 = "067_task_schedule";
constexpr std::string_view k069 = "069_create_clients";

bool skip_if_applied(db::Connection& conn, std::string_view name) {
  if (!is_migration_applied(conn, name)) return false;
  log::info("Migration {} already applied, skipping", name);
  return true;
}

}  // namespace

void run_migration_054_cloud_pull_cursors(db::Connection& conn) {
  if (skip_if_applied(conn, k054)) return;
  auto script = migration_script(k054);
  if (!column_exists(conn, "sync_state", "last_pulled_id")) {
    apply_migration(conn, k054, script);
    return;
  }
  log::info("Migration {} partially applied; finalizing migration record", k054);
  // last_pulled_id stands for all the added columns: ADD COLUMN statements are dropped without a
  // look at their own column, and the remaining statements run.
  for (const auto& statement : split_statements(script)) {
    if (!added_column(statement)) conn.exec(statement);
  }
  record_migration(conn, k054);
}

void run_migration_063_local_profile_settings(db::Connection& conn) {
  if (skip_if_applied(conn, k063)) return;
  constexpr std::array columns = {"widget_coach_enabled", "schedule_reminder_enabled", "goal_pacing_alert_enabled",
                                  "project_check_in_interval_minutes", "project_check_in_choice_at"};
  // One of the five columns is enough to rule out the plain path, where a repeated ADD COLUMN
  // could fail.
  bool any = false;
  for (const char* column : columns) any = any || column_exists(conn, "user_profile", column);
  auto script = migration_script(k063);
  if (!any) {
    apply_migration(conn, k063, script);
    return;
  }
  log::info("Migration {} partially applied; adding only missing columns", k063);
  // Read before the loop, because the loop may add this very column. With only
  // widget_coach_enabled present, had_interval is false, so the missing columns are added and the
  // other statements run as well; with the interval column present, those others are skipped.
  bool had_interval = column_exists(conn, "user_profile", "project_check_in_interval_minutes");
  for (const auto& statement : split_statements(script)) {
    if (auto added = added_column(statement)) {
      if (!column_exists(conn, added->table, added->column)) conn.exec(statement);
    } else if (!had_interval) {
      conn.exec(statement);
    }
  }
  record_migration(conn, k063);
}

void run_migration_064_autostart_rule_project_id(db::Connection& conn) {
  if (skip_if_applied(conn, k064)) return;
  // The column counts as proof of the whole script, so only the record is written.
  if (column_exists(conn, "autostart_rules", "project_id")) {
    log::info("Migration {} partially applied; finalizing migration record", k064);
    record_migration(conn, k064);
    return;
  }
  apply_migration(conn, k064, migration_script(k064));
}

void run_migration_067_task_schedule(db::Connection& conn) {
  if (is_migration_applied(conn, k067)) return;
  if (column_exists(conn, "tasks", "planned_date")) {
    record_migration(conn, k067);
    return;
  }
  apply_migration(conn, k067, migration_script(k067));
}

void run_migration_069_clients(db::Connection& conn) {
  if (is_migration_applied(conn, k069)) return;
  db::Transaction transaction(conn);
  exec_guarded(conn, migration_script(k069));
  record_migration(conn, k069);
  transaction.commit();
}

}  // namespace vantory::store
