/*
 * Resolves the active identity under the root database lock: the active row, else the latest row
 * made active, else a new identity with its profile. The result goes into one process-wide cache,
 * which later calls read without touching the root. Both writing paths commit before the cache is
 * filled, so a failed write leaves nothing new cached. The key functions then turn an identity
 * into an owner id or a checked folder name.
 */
#include "store/identity.h"

#include <fmt/format.h>

#include <mutex>

#include "store/access.h"
#include "store/default_work_schedule.h"
#include "store/ids.h"
#include "store/locations.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::store {
namespace {

std::mutex g_cache_mutex;
std::optional<ActiveIdentity> g_cache;

// Returns a copy made under the lock and lets the lock go before the caller asks for the root, so
// the cache lock is not held while waiting for the root lock.
std::optional<ActiveIdentity> cached_identity() {
  std::lock_guard lock(g_cache_mutex);
  return g_cache;
}

// SQLite can store another type than the column declares, so the stored type is checked before
// reading; NULL fails too.
std::string strict_text(const db::Statement& stmt, int index) {
  if (stmt.column_type(index) != SQLITE_TEXT) {
    throw AppError::database(fmt::format("Invalid column type at index {}, name: {}", index, stmt.column_name(index)));
  }
  return stmt.get_text(index);
}

// auth_user_id reads as absent when NULL or not text.
std::optional<std::string> lenient_text(const db::Statement& stmt, int index) {
  if (stmt.column_type(index) != SQLITE_TEXT) return std::nullopt;
  return stmt.get_text(index);
}

// Expects profile_id, device_id and auth_user_id in three neighbouring columns from `first` on: 1
// in query_latest_identity, where the row id comes before them, and 0 in query_active_identity.
ActiveIdentity read_identity(const db::Statement& stmt, int first) {
  return {strict_text(stmt, first), strict_text(stmt, first + 1), lenient_text(stmt, first + 2)};
}

// Every other row loses the flag first: the unique index allows one active row.
ActiveIdentity activate_latest(db::Connection& conn, const IdentityRow& row) {
  std::string now = now_rfc3339();
  db::Transaction tx(conn);
  conn.execute("UPDATE canonical_identity SET is_active = 0");
  conn.execute("UPDATE canonical_identity SET is_active = 1, updated_at = ?1 WHERE id = ?2", now, row.id);
  tx.commit();
  return row.identity;
}

// A profile made here gets the idle threshold 120 (the column holds seconds),
// the value migration 061 gives every older profile.
ActiveIdentity create_first_identity(db::Connection& conn) {
  db::Transaction tx(conn);
  std::string now = now_rfc3339();
  // No profile and an empty id both end as an empty string and get a new UUID; a lone "local-user"
  // row counts as no profile.
  std::string profile_id = query_first_profile_id(conn).value_or(std::string());
  if (profile_id.empty()) profile_id = new_uuid_v4();
  std::string schedule = default_work_schedule_json();
  // OR IGNORE serves the case of a profile found above: its row stays as it is, and these defaults
  // reach only a newly made id.
  conn.execute(
      "INSERT OR IGNORE INTO user_profile (id, display_name, email, avatar_url, onboarding_completed, "
      "onboarding_step, work_schedule, timezone, daily_goal_hours, notifications_enabled, idle_reminder_enabled, "
      "idle_threshold_minutes, break_reminder_enabled, break_interval_minutes, data_retention_days, created_at, "
      "updated_at, synced, sync_version) VALUES (?1, 'Local User', NULL, NULL, 0, NULL, ?2, 'UTC', 8.0, 1, 1, 120, "
      "0, 50, 90, ?3, ?3, 0, 1)",
      profile_id, schedule, now);
  std::string device_id = new_device_id();
  conn.execute(
      "INSERT INTO canonical_identity (profile_id, device_id, auth_user_id, is_active, created_at, updated_at) "
      "VALUES (?1, ?2, NULL, 1, ?3, ?3)",
      profile_id, device_id, now);
  tx.commit();
  return {profile_id, device_id, std::nullopt};
}

}  // namespace

// An auth_user_id of "  acct-7 " gives "acct-7"; one of spaces alone gives profile_id, which is
// returned untrimmed.
std::string profile_key(const ActiveIdentity& identity) {
  if (identity.auth_user_id) {
    std::string_view trimmed = trim_white_space(*identity.auth_user_id);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return identity.profile_id;
}

std::string profile_folder_key(const ActiveIdentity& identity) {
  std::string key = profile_key(identity);
  // A bad key is a Validation error here, while the path functions in locations.cpp answer the
  // same rule with Internal. The {:?} format quotes and escapes the key, so control characters do
  // not reach the message raw.
  if (!can_name_profile_folder(key)) {
    throw AppError::validation(fmt::format("Profile key {:?} cannot name a profile folder", key));
  }
  return key;
}

ActiveIdentity resolve_active_identity() {
  // Two threads may both miss the cache; the second waits for the root, then finds the active row
  // the first one committed, so no second identity is created.
  if (auto cached = cached_identity()) return *cached;
  auto root = root_database();
  return root->with(
      [](db::Connection& conn) {
        ActiveIdentity identity;
        if (auto active = query_active_identity(conn)) {
          identity = std::move(*active);
        } else if (auto latest = query_latest_identity(conn)) {
          identity = activate_latest(conn, *latest);
        } else {
          identity = create_first_identity(conn);
        }
        // Stored while the root connection is still held: root lock, then cache lock.
        store_identity_cache(identity);
        return identity;
      },
      "Failed to lock database connection: poisoned lock: another task failed inside");
}

void store_identity_cache(ActiveIdentity identity) {
  std::lock_guard lock(g_cache_mutex);
  g_cache = std::move(identity);
}

void reset_identity_cache() {
  std::lock_guard lock(g_cache_mutex);
  g_cache.reset();
}

std::optional<std::string> query_first_profile_id(db::Connection& conn) {
  auto stmt = conn.prepare("SELECT id FROM user_profile WHERE id <> 'local-user' ORDER BY created_at ASC LIMIT 1");
  if (!stmt.step()) return std::nullopt;
  return strict_text(stmt, 0);
}

std::optional<IdentityRow> query_latest_identity(db::Connection& conn) {
  auto stmt = conn.prepare(
      "SELECT id, profile_id, device_id, auth_user_id FROM canonical_identity ORDER BY updated_at DESC, id DESC "
      "LIMIT 1");
  if (!stmt.step()) return std::nullopt;
  if (stmt.column_type(0) != SQLITE_INTEGER) {
    throw AppError::database(fmt::format("Invalid column type at index 0, name: {}", stmt.column_name(0)));
  }
  return IdentityRow{stmt.get_int64(0), read_identity(stmt, 1)};
}

std::optional<ActiveIdentity> query_active_identity(db::Connection& conn) {
  auto stmt =
      conn.prepare("SELECT profile_id, device_id, auth_user_id FROM canonical_identity WHERE is_active = 1 LIMIT 1");
  if (!stmt.step()) return std::nullopt;
  return read_identity(stmt, 0);
}

}  // namespace vantory::store
