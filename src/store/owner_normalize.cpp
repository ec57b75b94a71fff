/*
 * Moves a profile database from one owner id to another. The profile row is first copied under the
 * new id, then the owner columns of kOwnedTables, the profile's outbox rows and the identity row
 * are re-keyed, and the old profile row is deleted last. Rows can thus point at the new id as soon
 * as they change, and the delete finds nothing left to cascade over. Tables or columns an older
 * file lacks are skipped. No transaction is opened here, so a caller that needs all or nothing
 * must hold one.
 */
#include "store/owner_normalize.h"

#include <fmt/format.h>

#include <utility>

#include "store/migration_runner.h"
#include "store/owned_tables.h"

namespace vantory::store {
namespace {

using db::quote_identifier;

// Copies the old profile row under the new id. The e-mail is unique, so the
// copy is made without it and the e-mail moves over once the old row is gone
// (returned here for that); a plain copy of a row with an e-mail would be
// ignored and leave the moved rows without their profile.
std::optional<std::string> copy_profile_row(db::Connection& conn, const std::string& old_id, const std::string& new_id,
                                            const std::optional<std::string>& account_id) {
  // Columns are read from the file, so the copy fits whatever schema it has. For id, name and
  // email the insert lists those three and selects ?1, name and NULL. auth_user_id takes the
  // account id when one is given and otherwise keeps the old value.
  auto columns = table_columns(conn, "main", "user_profile");
  if (columns.empty()) return std::nullopt;
  bool has_email = false;
  std::string names, values;
  for (const auto& column : columns) {
    if (!names.empty()) names += ", ", values += ", ";
    names += quote_identifier(column);
    if (column == "id")
      values += "?1";
    else if (column == "auth_user_id")
      values += "COALESCE(?3, " + quote_identifier(column) + ")";
    else if (column == "email")
      values += "NULL", has_email = true;
    else
      values += quote_identifier(column);
  }
  std::optional<std::string> email;
  // Has to be read now, while the old row still exists.
  if (has_email) email = conn.query_opt_text("SELECT email FROM user_profile WHERE id = ?1", old_id);
  conn.execute(
      fmt::format("INSERT OR IGNORE INTO user_profile ({}) SELECT {} FROM user_profile WHERE id = ?2", names, values),
      new_id, old_id, account_id);
  return email;
}

// The key contains the profile id, so it changes along with entity_id. If the new key is already
// taken, OR IGNORE leaves the old row as it was, for the delete below to remove.
void rekey_profile_outbox(db::Connection& conn, const std::string& old_id, const std::string& new_id) {
  if (!table_exists(conn, "sync_outbox") || !column_exists(conn, "sync_outbox", "idempotency_key")) return;
  conn.execute(
      "UPDATE OR IGNORE sync_outbox SET entity_id = ?2, idempotency_key = replace(idempotency_key, ?1, ?2) "
      "WHERE entity_type = 'profile' AND entity_id = ?1",
      old_id, new_id);
  // Removes an old row only when one for the new id exists, so the last queued profile change is
  // not lost.
  conn.execute(
      "DELETE FROM sync_outbox WHERE entity_type = 'profile' AND entity_id = ?1 AND EXISTS (SELECT 1 FROM sync_outbox "
      "WHERE entity_type = 'profile' AND entity_id = ?2)",
      old_id, new_id);
}

// The same two steps as for the outbox: rename where no constraint objects, then drop the old row
// if the new id already has one.
void rekey_identity(db::Connection& conn, const std::string& old_id, const std::string& new_id) {
  if (!table_exists(conn, "canonical_identity") || !column_exists(conn, "canonical_identity", "profile_id")) return;
  conn.execute("UPDATE OR IGNORE canonical_identity SET profile_id = ?2 WHERE profile_id = ?1", old_id, new_id);
  conn.execute(
      "DELETE FROM canonical_identity WHERE profile_id = ?1 AND EXISTS (SELECT 1 FROM canonical_identity WHERE "
      "profile_id = ?2)",
      old_id, new_id);
}

}  // namespace

bool user_profile_row_exists(db::Connection& conn, std::string_view id) {
  if (!table_exists(conn, "user_profile")) return false;
  return conn.query_int64("SELECT EXISTS(SELECT 1 FROM user_profile WHERE id = ?1)", id) != 0;
}

std::vector<std::string> table_columns(db::Connection& conn, std::string_view schema, std::string_view table) {
  auto stmt = conn.prepare(fmt::format("PRAGMA {}.table_info({})", quote_identifier(schema), quote_identifier(table)));
  std::vector<std::string> names;
  while (stmt.step()) names.push_back(stmt.get_text(1));
  return names;
}

// A plain UPDATE without OR IGNORE: a uniqueness clash fails instead of silently leaving rows with
// the old owner.
void rekey_owner_column(db::Connection& conn, std::string_view table, std::string_view column,
                        const std::string& old_id, const std::string& new_id) {
  if (old_id == new_id || !table_exists(conn, table) || !column_exists(conn, table, column)) return;
  conn.execute(fmt::format("UPDATE {} SET {} = ?2 WHERE {} = ?1", quote_identifier(table), quote_identifier(column),
                           quote_identifier(column)),
               old_id, new_id);
}

void normalize_profile_database_owner(db::Connection& conn, const std::string& old_id, const std::string& new_id,
                                      const std::optional<std::string>& account_id) {
  if (old_id != new_id) {
    std::optional<std::string> carried_email;
    // If the new id already has a profile row, that row stands as it is and the old row's values,
    // e-mail included, are not carried over.
    if (user_profile_row_exists(conn, old_id) && !user_profile_row_exists(conn, new_id)) {
      carried_email = copy_profile_row(conn, old_id, new_id, account_id);
    }
    for (const auto& owned : kOwnedTables) {
      // user_profile is the entry not marked moved: changing its id in place would break the
      // copy-first, delete-last order.
      if (owned.moved) rekey_owner_column(conn, owned.table, owned.column, old_id, new_id);
    }
    rekey_profile_outbox(conn, old_id, new_id);
    rekey_identity(conn, old_id, new_id);
    // Last: the identity (RESTRICT) and the owner columns (CASCADE) name this row.
    if (user_profile_row_exists(conn, new_id)) {
      // Without a row for the new id the old one stays, so the file is not left without a profile.
      conn.execute("DELETE FROM user_profile WHERE id = ?1 AND EXISTS (SELECT 1 FROM user_profile WHERE id = ?2)",
                   old_id, new_id);
    }
    // Possible only after the delete, because the e-mail is unique. An address the new row already
    // has is kept.
    if (carried_email) {
      conn.execute("UPDATE user_profile SET email = ?2 WHERE id = ?1 AND email IS NULL", new_id, *carried_email);
    }
  }
  // Also runs when both ids are equal, which makes it the way to set just the account id. Without
  // an account id, COALESCE keeps the stored value.
  if (table_exists(conn, "user_profile") && column_exists(conn, "user_profile", "auth_user_id")) {
    conn.execute("UPDATE user_profile SET auth_user_id = COALESCE(?2, auth_user_id) WHERE id = ?1", new_id, account_id);
  }
}

}  // namespace vantory::store
