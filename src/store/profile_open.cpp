/*
 * Puts the active identity's own database file into use. A full opening reads the target, empties
 * the connection slot, then prepares the file (legacy copy, open, backup, migrations, seed,
 * validation), has the root give up its rows and fills the slot. The root is pruned only after
 * validation, so its rows go once the profile file has passed its checks. A connection that stays
 * open repeats just the seed, validate and prune steps.
 */
#include "store/profile_open.h"

#include <fmt/format.h>

#include <mutex>
#include <system_error>

#include "app/log.h"
#include "store/access.h"
#include "store/background_backup.h"
#include "store/error_context.h"
#include "store/identity.h"
#include "store/locations.h"
#include "store/migration_runner.h"
#include "store/open.h"
#include "store/profile_seed.h"
#include "store/profile_validate.h"
#include "store/prune.h"

namespace vantory::store {
namespace {

namespace fs = std::filesystem;

std::mutex g_reopen_mutex;

ActiveIdentity read_active_identity_row() {
  return with_root_db([](db::Connection& conn) {
    auto identity = query_active_identity(conn);
    if (!identity) throw AppError::database("Query returned no rows");
    return *identity;
  });
}

fs::path root_path_for_profiles() {
  try {
    return root_db_path();
  } catch (const AppError& error) {
    throw AppError::internal(fmt::format("Failed to get database config: {}", error.inner()));
  }
}

bool file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// A profile whose key changed (it got linked to an account) takes its older
// file along once. The copy goes through SQLite, so the write-ahead log's
// content comes with it and a half-copied file never sits at the new path.
void carry_over_legacy_file(const fs::path& legacy, const fs::path& target) {
  // An existing target is never overwritten, even by a newer legacy file, which makes the copy a
  // one-time step.
  if (file_exists(target) || !file_exists(legacy)) return;
  try {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) throw AppError::io(ec.message());
    db::Connection source = open_database(legacy);
    write_database_copy(source, target);
  } catch (const AppError& error) {
    if (error.kind() == AppError::Kind::Io) throw;
    throw AppError::io(error.inner());
  }
  log::info("[DB] Copied legacy profile cache {} -> {} for auth-owned local storage", legacy.string(), target.string());
}

}  // namespace

std::mutex& profile_reopen_mutex() { return g_reopen_mutex; }

ProfileTarget read_profile_target() {
  ActiveIdentity identity = read_active_identity_row();
  return {identity, root_path_for_profiles()};
}

std::filesystem::path profile_file_of(const ProfileTarget& target) {
  return profile_database_path(target.root_path, profile_folder_key(target.identity));
}

PreparedProfile prepare_profile_database(const ProfileTarget& target) {
  const ActiveIdentity& identity = target.identity;
  std::string key = profile_folder_key(identity);
  fs::path file = profile_file_of(target);
  // With profile id p1 and key a1, p1's file is the legacy file and a1's the target; with equal
  // ids both paths would name the same file.
  if (key != identity.profile_id) {
    carry_over_legacy_file(profile_database_path(target.root_path, identity.profile_id), file);
  }
  db::Connection conn = open_database(file);
  back_up_on_open(conn, file);
  log::info("[DB] Using profile database for {} at: {}", key, file.string());

  wrap_step("run active profile migrations", [&] { run_migrations(conn, MigrationTarget::profile); });
  wrap_step("seed active profile database", [&] { seed_profile_database(conn, target.root_path, identity); });
  wrap_step("validate active profile database", [&] { validate_profile_database(conn, key); });
  return {identity, file, std::move(conn)};
}

void install_profile_database(PreparedProfile prepared) {
  // Pruning comes before the slot is filled: if it throws, no connection is installed and the
  // prepared one closes with the argument.
  wrap_step("prune root product data", [&] { prune_root_database(prepared.identity, prepared.file); });
  set_active_profile_connection(std::make_shared<LockedConnection>(std::move(prepared.conn)));
}

bool holds_profile_file(LockedConnection& open, const ProfileTarget& target) {
  fs::path file = profile_file_of(target);
  return open.with([&](db::Connection& conn) {
    // SQLite gives a null or empty name for a database without a file, which matches no target.
    // The comparison is of the files themselves, so two spellings of one path match, and an error
    // counts as no match.
    const char* name = sqlite3_db_filename(conn.raw(), "main");
    std::error_code ec;
    return name && *name && fs::equivalent(fs::path(name), file, ec) && !ec;
  });
}

void refresh_open_profile(LockedConnection& open, const ProfileTarget& target) {
  const ActiveIdentity& identity = target.identity;
  std::string key = profile_folder_key(identity);
  fs::path file = profile_file_of(target);
  log::info("[DB] Keeping the open profile database for {} at: {}", key, file.string());
  open.with([&](db::Connection& conn) {
    wrap_step("seed active profile database", [&] { seed_profile_database(conn, target.root_path, identity); });
    wrap_step("validate active profile database", [&] { validate_profile_database(conn, key); });
  });
  // Runs after open.with has returned, so the root is not taken from inside the use of the profile
  // connection.
  wrap_step("prune root product data", [&] { prune_root_database(identity, file); });
}

void open_active_profile_database() {
  // The mutex is not recursive: a caller that already holds profile_reopen_mutex() must run the
  // steps itself instead of calling this.
  std::lock_guard lock(g_reopen_mutex);
  // Read before the slot is cleared, so a root that cannot be read leaves the old connection in
  // place.
  ProfileTarget target = read_profile_target();
  clear_active_profile_connection();
  install_profile_database(prepare_profile_database(target));
}

}  // namespace vantory::store
