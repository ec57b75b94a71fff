/*
 * Copies root rows into memory and later writes them back by id. Restoring goes table by table in
 * one transaction: identities, then profiles, then the outbox, with unique values cleared before
 * the old ones are written. Recorded rows come back through UPDATE, so one deleted in the meantime
 * is not recreated.
 */
#include "store/identity_rows.h"

#include <fmt/format.h>

namespace vantory::store {
namespace {

// Only placeholders go into the SQL text, and delete_others binds the values: a count of 3 gives
// "?, ?, ?".
std::string in_list(size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += i ? ", ?" : "?";
  return out;
}

// Deletes the rows of `table` whose key is none of `keys` (all rows when there are none).
template <typename Key>
void delete_others(db::Connection& root, const char* table, const char* key_column, const std::vector<Key>& keys) {
  auto stmt = root.prepare(fmt::format("DELETE FROM {} WHERE {} NOT IN ({})", table, key_column,
                                       keys.empty() ? std::string("NULL") : in_list(keys.size())));
  int index = 0;
  for (const auto& key : keys) stmt.bind(++index, key);
  stmt.exec();
}

}  // namespace

IdentityRows IdentityRows::read(db::Connection& root) {
  IdentityRows rows;
  auto ids = root.prepare(
      "SELECT id, profile_id, device_id, auth_user_id, last_auth_user_id, is_active, created_at, updated_at FROM "
      "canonical_identity");
  while (ids.step()) {
    // The values follow the field order of Identity, not the SELECT: created_at and updated_at (6,
    // 7) come before the two account ids (3, 4) and is_active (5).
    rows.identities_.push_back({ids.get_int64(0), ids.get_text(1), ids.get_text(2), ids.get_text(6), ids.get_text(7),
                                ids.get_opt_text(3), ids.get_opt_text(4), ids.get_int64(5)});
  }
  auto profiles =
      root.prepare("SELECT id, auth_user_id, display_name, email, avatar_url, updated_at FROM user_profile");
  while (profiles.step()) {
    rows.profiles_.push_back({profiles.get_text(0), profiles.get_opt_text(1), profiles.get_opt_text(2),
                              profiles.get_opt_text(3), profiles.get_opt_text(4), profiles.get_opt_text(5)});
  }
  // An empty outbox gives 0. With a mark of 41, restore deletes the rows from 42 up.
  rows.outbox_high_water_ = root.query_int64("SELECT COALESCE(MAX(rowid), 0) FROM sync_outbox");
  return rows;
}

void IdentityRows::restore(db::Connection& root) const {
  sqlite3* db = root.raw();
  int triggers_were_on = 1;
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &triggers_were_on);
  try {
    // Declared inside the try, so a failure ends the transaction before the handler runs.
    db::Transaction tx(root);
    std::vector<int64_t> identity_ids;
    for (const auto& row : identities_) identity_ids.push_back(row.id);
    std::vector<std::string> profile_ids;
    for (const auto& row : profiles_) profile_ids.push_back(row.id);

    // Identities: new ones go; unique values are cleared first so that no row
    // meets another's old value on the way back.
    delete_others(root, "canonical_identity", "id", identity_ids);
    // If account "a" moved from row 1 to row 2, writing it back to row 1 while row 2 still held it
    // would hit the unique constraint.
    root.exec("UPDATE canonical_identity SET is_active = 0, auth_user_id = NULL");
    for (const auto& r : identities_) {
      root.execute(
          "UPDATE canonical_identity SET profile_id = ?2, device_id = ?3, auth_user_id = ?4, last_auth_user_id = ?5, "
          "is_active = ?6, created_at = ?7, updated_at = ?8 WHERE id = ?1",
          r.id, r.profile_id, r.device_id, r.auth_user_id, r.last_auth_user_id, r.is_active, r.created_at,
          r.updated_at);
    }
    // Profiles: the linked columns back (e-mails cleared first, they are unique); new rows go.
    delete_others(root, "user_profile", "id", profile_ids);
    for (const auto& r : profiles_) {
      // IS NOT treats NULL as a value: an e-mail that went from NULL to "x" is cleared too, where
      // <> would pass over it. A row that still has its old e-mail is left alone.
      root.execute("UPDATE user_profile SET email = NULL WHERE id = ?1 AND email IS NOT ?2", r.id, r.email);
    }
    for (const auto& r : profiles_) {
      root.execute(
          "UPDATE user_profile SET auth_user_id = ?2, display_name = ?3, email = ?4, avatar_url = ?5, updated_at = ?6 "
          "WHERE id = ?1",
          r.id, r.auth_user_id, r.display_name, r.email, r.avatar_url, r.updated_at);
    }
    root.execute("DELETE FROM sync_outbox WHERE rowid > ?1", outbox_high_water_);
    tx.commit();
  } catch (...) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, triggers_were_on, nullptr);
    throw;
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, triggers_were_on, nullptr);
}

}  // namespace vantory::store
