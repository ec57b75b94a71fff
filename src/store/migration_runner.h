#pragma once
// The migration runner: brings any store file to the current schema.
//
//   run_migrations(conn, MigrationTarget::root)     root database (backup steps
//                                                   around 045-047, identity check)
//   run_migrations(conn, MigrationTarget::profile)  a profile database
//
// Every applied name is recorded in `migrations`; a recorded name is skipped.
// The helpers below are what code steps and the profile code use to look at a
// file before touching tables an older file may lack.
#include <string_view>

#include "store/db.h"

namespace vantory::store {

struct MigrationSwitches {
  bool validate_root = false;      // validate_root_identity at the end
  bool root_backup_steps = false;  // pre-canonical backup around 045-047
};

enum class MigrationTarget { root, profile };

void run_migrations(db::Connection& conn, const MigrationSwitches& switches);
void run_migrations(db::Connection& conn, MigrationTarget target);

// Applies one script under its name unless recorded. A script containing
// "BEGIN TRANSACTION", "BEGIN;" or "PRAGMA" runs outside a transaction,
// statement by statement, skipping ALTER TABLE ... ADD COLUMN for columns that
// already exist so a re-run after a part-way failure goes through; every other
// script runs in one transaction with its record.
void apply_migration(db::Connection& conn, std::string_view name, std::string_view script);
bool is_migration_applied(db::Connection& conn, std::string_view name);
void record_migration(db::Connection& conn, std::string_view name);
// Whether the file has been through the whole list, so a run would change
// nothing but log its skips.
bool schema_is_current(db::Connection& conn);
// Whether a table of exactly this name exists (views do not count).
bool table_exists(db::Connection& conn, std::string_view table);
// Whether the table has a column of exactly this name (case-sensitive).
bool column_exists(db::Connection& conn, std::string_view table, std::string_view column);

// The script text of a migration by name ("054_cloud_pull_cursors"), from the
// embedded .sql files. Internal error when it is missing.
std::string_view migration_script(std::string_view name);

}  // namespace vantory::store
