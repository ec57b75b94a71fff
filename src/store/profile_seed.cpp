/*
 * Fills a profile database from the root file, which is attached as rootdb for the length of the
 * call. Inside one transaction the rows are first moved to the profile key; a file that is not yet
 * seeded then loses other owners' rows, receives the root's and has them moved to the key too,
 * while a seeded one only has its metadata refreshed. Both paths end by rewriting the identity
 * row, queueing the profile upsert and recording the marker. Attaching and detaching stay outside
 * the transaction, since SQLite does not detach a database that an open transaction is using.
 */
#include "store/profile_seed.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "app/log.h"
#include "store/dirty_profile_upsert.h"
#include "store/error_context.h"
#include "store/migration_runner.h"
#include "store/owner_normalize.h"
#include "store/prune.h"
#include "store/time_text.h"

namespace vantory::store {
namespace {

using db::quote_identifier;

// Parents before children: foreign keys are enforced during the copy.
constexpr std::pair<const char*, const char*> kSeedList[] = {
    {"user_profile", "id = ?1"},
    {"projects", "user_id = ?1"},
    {"time_entries", "user_id = ?1"},
    {"project_entries", "project_id IN (SELECT id FROM rootdb.projects WHERE user_id = ?1)"},
    {"activity_entries", "time_entry_id IN (SELECT id FROM rootdb.time_entries WHERE user_id = ?1)"},
    {"app_entries", "user_id = ?1"},
    {"app_category_map", "user_id = ?1"},
    {"app_icons", "user_id = ?1"},
    {"autostart_rules", "user_id = ?1"},
    {"focus_templates", "user_id = ?1"},
    {"onboarding_progress", "user_id = ?1"},
    {"onboarding_responses_local", "user_id = ?1"},
    {"privacy_consents_local", "user_id = ?1"},
    {"sync_outbox", "local_profile_id = ?1"},
    {"sync_state", "?1 = ?1"},
    {"sync_tombstones", "local_profile_id = ?1"},
};

// Stored through record_migration beside the real migrations, so it needs the migrations table;
// without that table is_seeded judges by the rows alone.
constexpr const char* kSeedMarker = "seed_completed";

bool schema_table_exists(db::Connection& conn, const char* schema, std::string_view table) {
  auto stmt = conn.prepare(fmt::format("SELECT 1 FROM {}.sqlite_master WHERE type = 'table' AND name = ?1", schema));
  stmt.bind(1, table);
  return stmt.step();
}

bool table_has_rows(db::Connection& conn, const char* table) {
  if (!table_exists(conn, table)) return false;
  return conn.query_int64(fmt::format("SELECT EXISTS(SELECT 1 FROM {})", quote_identifier(table))) != 0;
}

// A file without the marker still counts as seeded when it has the key's profile row and at least
// one row in a probe table, whoever owns that row. A profile row alone is not enough: such a file
// is pruned and copied into again.
bool is_seeded(db::Connection& conn, bool has_migrations, const std::string& key) {
  if (has_migrations && is_migration_applied(conn, kSeedMarker)) return true;
  if (!wrap_step("check profile seed row", [&] { return user_profile_row_exists(conn, key); })) return false;
  for (const char* probe : {"canonical_identity", "projects", "time_entries", "onboarding_responses_local"}) {
    if (table_has_rows(conn, probe)) return true;
  }
  return false;
}

// The id under which the root keeps this profile's rows. The key wins if the root has a profile
// row for it; otherwise the profile id is returned without checking that the root knows it, and
// the copy then may find nothing.
std::string resolve_root_seed_profile(db::Connection& conn, const std::string& profile_id, const std::string& key) {
  if (schema_table_exists(conn, "rootdb", "user_profile") &&
      conn.query_int64("SELECT EXISTS(SELECT 1 FROM rootdb.user_profile WHERE id = ?1)", key) != 0) {
    return key;
  }
  return profile_id;
}

// The root row only fills what the profile lacks: an empty e-mail or picture,
// or a name that is empty or still one of the placeholders the store and the
// account link give a new profile. A value the user set in the profile (with
// update_user) always wins, so it survives every start; the account's data
// still reaches a fresh profile after a sign-in. Blank root values never fill
// anything, and the account id is never cleared. updated_at stays, so nothing
// is queued for upload.
void refresh_profile_metadata(db::Connection& conn, const std::string& seed_id, const std::string& key,
                              const std::optional<std::string>& auth_user_id) {
  // ?1 is the id in the root, ?2 the profile key, ?3 the identity's account id. A blank root value
  // makes its subselect return null, so COALESCE falls back to the present value: 'Local User'
  // becomes 'Kim' if the root says 'Kim', but stays if the root name is empty.
  with_sqlite_message("refresh seeded user profile metadata", [&] {
    conn.execute(R"sql(
UPDATE user_profile SET
  auth_user_id = COALESCE((SELECT r.auth_user_id FROM rootdb.user_profile r WHERE r.id = ?1), ?3, auth_user_id),
  email = CASE WHEN trim(COALESCE(email, '')) = '' THEN
            COALESCE((SELECT r.email FROM rootdb.user_profile r
                      WHERE r.id = ?1 AND trim(COALESCE(r.email, '')) <> ''), email)
          ELSE email END,
  display_name = CASE WHEN trim(COALESCE(display_name, '')) = '' OR display_name IN ('Local User', 'Vantory User') THEN
                   COALESCE((SELECT r.display_name FROM rootdb.user_profile r
                             WHERE r.id = ?1 AND trim(COALESCE(r.display_name, '')) <> ''), display_name)
                 ELSE display_name END,
  avatar_url = CASE WHEN trim(COALESCE(avatar_url, '')) = '' THEN
                 COALESCE((SELECT r.avatar_url FROM rootdb.user_profile r
                           WHERE r.id = ?1 AND trim(COALESCE(r.avatar_url, '')) <> ''), avatar_url)
               ELSE avatar_url END
WHERE id = ?2)sql",
                 seed_id, key, auth_user_id);
  });
}

// Clearing the whole table before the insert leaves exactly one active row, which
// validate_profile_database counts later. created_at is therefore the time of the latest seeding
// call, not of the first.
void reset_identity_row(db::Connection& conn, const std::string& key, const ActiveIdentity& identity) {
  with_sqlite_message("reset profile canonical identity", [&] { conn.execute("DELETE FROM canonical_identity"); });
  std::string now = now_rfc3339();
  with_sqlite_message("insert profile canonical identity", [&] {
    conn.execute(
        "INSERT INTO canonical_identity (profile_id, device_id, auth_user_id, is_active, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, 1, ?4, ?4)",
        key, identity.device_id, identity.auth_user_id, now);
  });
}

void seed_in_transaction(db::Connection& conn, const ActiveIdentity& identity, const std::string& key) {
  db::Transaction tx(conn);
  // Must come first: is_seeded looks for the profile row under the key, and the prune below
  // deletes rows of other ids. Rows still under the old profile id would be lost there.
  wrap_step("normalize profile owner before seed",
            [&] { normalize_profile_database_owner(conn, identity.profile_id, key, identity.auth_user_id); });
  bool has_migrations = table_exists(conn, "migrations");
  bool seeded = is_seeded(conn, has_migrations, key);
  std::string seed_id =
      wrap_step("resolve root seed profile", [&] { return resolve_root_seed_profile(conn, identity.profile_id, key); });
  if (seeded) {
    refresh_profile_metadata(conn, seed_id, key, identity.auth_user_id);
  } else {
    // Goes before the copy because INSERT OR IGNORE lets an existing row win: a placeholder with
    // the same key would keep the root's row out.
    int64_t removed = prune_profile_database(conn, key);
    if (removed > 0) log::info("[DB] Removed {} placeholder profile seed row(s) before active seed", removed);
    // The conditions name rootdb in their subselects, as a bare table name would resolve to the
    // profile's own table. For sync_state, ?1 = ?1 holds for every row, so the whole table is
    // copied while the one parameter is still used.
    for (const auto& [table, condition] : kSeedList) copy_root_table(conn, table, condition, seed_id);
    // Copied rows still carry seed_id. If the root knew the profile as p1 and the key is a1, this
    // step turns them into a1's; otherwise validation would report them as stray.
    wrap_step("normalize profile owner after seed",
              [&] { normalize_profile_database_owner(conn, seed_id, key, identity.auth_user_id); });
  }
  reset_identity_row(conn, key, identity);
  queue_dirty_profile_upsert(conn, key);
  // Part of the same transaction, so a rollback takes the marker back as well and the next open
  // seeds again.
  if (has_migrations) record_migration(conn, kSeedMarker);
  tx.commit();
}

}  // namespace

// `condition` is pasted into the SQL as text, so it must be a fixed fragment; only the seed id is
// bound. A table missing on either side is skipped.
void copy_root_table(db::Connection& conn, const std::string& table, const char* condition,
                     const std::string& seed_profile_id) {
  if (!schema_table_exists(conn, "main", table) || !schema_table_exists(conn, "rootdb", table)) return;
  auto profile_columns = table_columns(conn, "main", table);
  auto root_columns = table_columns(conn, "rootdb", table);
  std::string list;
  // Only shared columns are copied: with id, name, color here and id, name, note in the root, the
  // list is "id", "name", and color takes its default.
  for (const auto& column : profile_columns) {
    if (std::find(root_columns.begin(), root_columns.end(), column) == root_columns.end()) continue;
    if (!list.empty()) list += ", ";
    list += quote_identifier(column);
  }
  if (list.empty()) return;
  with_sqlite_message(fmt::format("copy root table {}", table), [&] {
    // OR IGNORE passes over rows that break a unique or NOT NULL rule, but not a foreign key,
    // which still fails the statement.
    conn.execute(fmt::format("INSERT OR IGNORE INTO {0} ({1}) SELECT {1} FROM rootdb.{0} WHERE {2}",
                             quote_identifier(table), list, condition),
                 seed_profile_id);
  });
}

void seed_profile_database(db::Connection& conn, const std::filesystem::path& root_db, const ActiveIdentity& identity) {
  std::string key = profile_key(identity);
  wrap_step("attach root database", [&] { conn.execute("ATTACH DATABASE ?1 AS rootdb", root_db.string()); });
  try {
    seed_in_transaction(conn, identity, key);
  } catch (...) {
    // The inner catch keeps a failed detach from replacing the error that ended the seeding; the
    // rethrow passes on the first one.
    try {
      conn.exec("DETACH DATABASE rootdb");
    } catch (const AppError&) {
    }
    throw;
  }
  try {
    conn.exec("DETACH DATABASE rootdb");
  } catch (const AppError&) {
    // A failed detach is of no consequence: the attachment ends with the connection.
  }
}

}  // namespace vantory::store
