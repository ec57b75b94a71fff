/*
 * Brings a store file to the current schema by walking one fixed sequence of named scripts and
 * skipping each name already in the `migrations` table. run_migrations creates that table, then
 * hands the name arrays in groups to apply_migration, with the column-checking steps of
 * migration_steps.h called between the groups. A failure leaves as an exception, so the names
 * after it stay unrecorded and the next run picks up at the one that failed. New entries belong at
 * the end, because schema_is_current looks at the last name alone.
 */
#include "store/migration_runner.h"

#include <fmt/format.h>

#include <array>

#include "app/embedded.h"
#include "app/log.h"
#include "store/migration_steps.h"
#include "store/open.h"
#include "store/root_identity_checks.h"
#include "store/sql_script.h"

namespace vantory::store {

namespace {

// Scripts 001 to 044, run before the identity migrations.
constexpr std::array kBeforeIdentity = {
    "001_create_user_profile",
    "002_create_projects",
    "003_create_time_entries",
    "006_create_app_usage",
    "007_create_app_triggers",
    "008_create_daily_summaries",
    "009_create_insights",
    "010_create_sync_queue",
    "011_add_auth_user_id",
    "015_alter_time_entries_tracking",
    "016_add_date_local_time_entries",
    "017_drop_unused_tables",
    "020_add_ms_columns_time_entries",
    "021_create_activity_entries",
    "022_drop_activity_samples",
    "023_rename_break_seconds_to_break_time",
    "024_drop_scroll_distance_from_activity_entries",
    "025_create_project_entries",
    "026_add_project_rollups_and_fixed_price",
    "027_backfill_project_entries",
    "028_drop_activity_tables",
    "029_rebuild_projects_rate",
    "030_recalc_project_entries_rate",
    "031_create_app_entries",
    "032_create_app_entries_summary_view",
    "033_add_project_id_to_app_entries",
    "034_create_app_icons",
    "035_add_icon_key_to_app_entries",
    "036_add_context_switches_to_time_entries",
    "037_add_settings_columns_user_profile",
    "038_create_app_category_map",
    "039_create_focus_templates",
    "040_create_autostart_rules",
    "041_add_insights_settings",
    "042_add_candle_tuning_user_profile",
    "043_update_candle_tuning_defaults",
    "044_add_notification_policy_settings",
};
// Kept apart from kIdentityRest because run_migrations looks for legacy local user rows, and may
// back up, between the two groups.
constexpr std::array kIdentityFirst = {
    "045_canonical_identity",
    "046_canonical_user_migration",
    "047_onboarding_persistence",
};
// Stops at 053 because 054 has to look at the file's columns first and so is called as a function,
// not applied from a list.
constexpr std::array kIdentityRest = {
    "048_repair_legacy_local_user_identity", "049_backfill_onboarding_completed",
    "050_multi_account_local_identity",      "051_sync_outbox_state_and_profile_storage",
    "052_cleanup_and_sync_tables",           "053_track_profile_claim_history",
};
// Ends at 062 for the same reason: 063 and 064 are functions that inspect the file before they
// act.
constexpr std::array kSyncAndLater = {
    "055_coalesce_high_churn_sync_outbox", "056_sync_activity_icons",       "057_profile_privacy_consent_data",
    "058_queue_full_sync_repair",          "059_bill_idle_time_default_on", "060_tombstone_natural_keys",
    "061_idle_threshold_sane_default",     "062_create_workbook_notes",
};
constexpr std::array kPlanning = {
    "065_app_entries_affinity_index",
    "066_create_tasks_and_plan_blocks",
};

// The last entry of the list: a file that records it has been through the
// whole list (a run stops at its first failure).
constexpr const char* kLastMigration = "071_session_summaries";

// A case-sensitive search of the whole text, SQL comments included. It matters because SQLite
// refuses a BEGIN inside an open transaction and ignores a change of foreign_keys there, so such a
// script cannot be wrapped.
bool runs_outside_transaction(std::string_view script) {
  return script.find("BEGIN TRANSACTION") != std::string_view::npos ||
         script.find("BEGIN;") != std::string_view::npos || script.find("PRAGMA") != std::string_view::npos;
}

// N lets arrays of different lengths share the function. A throw ends the loop, and the names
// before it keep their records.
template <size_t N>
void apply_all(db::Connection& conn, const std::array<const char*, N>& names) {
  for (const char* name : names) apply_migration(conn, name, migration_script(name));
}

// Called at two points of a root run, but at most one copy results: create_pre_canonical_backup
// keeps a file that is already there.
void checkpoint_and_back_up(db::Connection& conn) {
  conn.prepare("PRAGMA wal_checkpoint(FULL);").exec();
  create_pre_canonical_backup(conn);
}

// After a failure part-way through a script that manages its own transaction
// and foreign-key switch, leave the connection as the runner found it.
void restore_connection_state(db::Connection& conn) {
  // ROLLBACK is an error when no transaction is open, hence the test. Errors are swallowed here so
  // that the caller can rethrow the one that stopped the script.
  if (conn.in_transaction()) {
    try {
      conn.exec("ROLLBACK");
    } catch (const AppError&) {
    }
  }
  try {
    conn.exec("PRAGMA foreign_keys = ON");
  } catch (const AppError&) {
  }
}

}  // namespace

// run_migrations evaluates this as an argument of apply_migration, so there a script absent from
// the embedded files throws even when its name is already recorded.
std::string_view migration_script(std::string_view name) {
  std::string file = fmt::format("{}.sql", name);
  const auto* found = embedded::find(embedded::embedded_migrations(), file);
  if (!found) throw AppError::internal(fmt::format("Missing migration script {}", name));
  return found->bytes();
}

// Needs the `migrations` table; without it the query itself fails, which is why schema_is_current
// tests for the table first.
bool is_migration_applied(db::Connection& conn, std::string_view name) {
  return conn.query_int64("SELECT EXISTS(SELECT 1 FROM migrations WHERE name = ?1)", name) != 0;
}

// The name is UNIQUE, so recording it again changes nothing and the first applied_at (UTC) stays.
void record_migration(db::Connection& conn, std::string_view name) {
  conn.execute("INSERT OR IGNORE INTO migrations (name, applied_at) VALUES (?1, datetime('now'))", name);
}

bool schema_is_current(db::Connection& conn) {
  return table_exists(conn, "migrations") && is_migration_applied(conn, kLastMigration);
}

bool table_exists(db::Connection& conn, std::string_view table) {
  return conn.query_int64("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1)", table) != 0;
}

bool column_exists(db::Connection& conn, std::string_view table, std::string_view column) {
  // The table name is bound, never spliced into the text.
  auto stmt = conn.prepare("SELECT name FROM pragma_table_info(?1)");
  stmt.bind(1, table);
  while (stmt.step()) {
    if (stmt.get_text(0) == column) return true;
  }
  return false;
}

void apply_migration(db::Connection& conn, std::string_view name, std::string_view script) {
  if (is_migration_applied(conn, name)) {
    log::info("Migration {} already applied, skipping", name);
    return;
  }
  log::info("Running migration: {}", name);
  if (runs_outside_transaction(script)) {
    try {
      exec_guarded(conn, script);
    } catch (...) {
      restore_connection_state(conn);
      throw;
    }
    // A separate write after the script has finished. If the process stops between the two, the
    // next run repeats the whole script, so a script of this kind must stand being run again.
    record_migration(conn, name);
  } else {
    // Script and record share one commit, so a name is never recorded without its changes, nor the
    // changes kept without the name.
    db::Transaction transaction(conn);
    conn.exec(script);
    record_migration(conn, name);
    transaction.commit();
  }
  log::info("Migration {} completed successfully", name);
}

void run_migrations(db::Connection& conn, const MigrationSwitches& switches) {
  conn.exec(
      "CREATE TABLE IF NOT EXISTS migrations (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
      "applied_at TEXT NOT NULL)");
  apply_all(conn, kBeforeIdentity);
  // Comes after 001 to 044 and before 045, so the copy holds the data with those scripts applied
  // but none of the identity changes.
  if (switches.root_backup_steps && !table_exists(conn, "canonical_identity")) checkpoint_and_back_up(conn);
  apply_all(conn, kIdentityFirst);
  // A second occasion for files that already had canonical_identity and so passed the first test
  // without a copy.
  if (switches.root_backup_steps && check_legacy_local_user_rows(conn)) checkpoint_and_back_up(conn);
  apply_all(conn, kIdentityRest);
  // The function steps sit exactly where their numbers fall, which keeps the whole sequence in
  // numeric order.
  run_migration_054_cloud_pull_cursors(conn);
  apply_all(conn, kSyncAndLater);
  run_migration_063_local_profile_settings(conn);
  run_migration_064_autostart_rule_project_id(conn);
  apply_all(conn, kPlanning);
  run_migration_067_task_schedule(conn);
  apply_migration(conn, "068_checkin_interval_15", migration_script("068_checkin_interval_15"));
  run_migration_069_clients(conn);
  apply_migration(conn, "070_app_entries_user_start_time_index",
                  migration_script("070_app_entries_user_start_time_index"));
  apply_migration(conn, kLastMigration, migration_script(kLastMigration));
  // Runs on each root pass, even one that skipped every script, and only after the last name is
  // recorded.
  if (switches.validate_root) validate_root_identity(conn);
}

// root turns both switches on and profile leaves both off; other combinations need the
// MigrationSwitches overload.
void run_migrations(db::Connection& conn, MigrationTarget target) {
  bool root = target == MigrationTarget::root;
  run_migrations(conn, MigrationSwitches{root, root});
}

}  // namespace vantory::store
