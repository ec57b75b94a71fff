#pragma once
// Moving a profile database's rows from an old owner id to a new one (a
// profile that got linked to an account, rows copied from the root under
// another id). Runs inside the caller's transaction and opens none of its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/db.h"

namespace vantory::store {

// Moves every owner reference from old_id to new_id, keeps one profile row,
// identity row and profile outbox entry (the new id's), and fills the
// profile's account id when one is given.
void normalize_profile_database_owner(db::Connection& conn, const std::string& old_id, const std::string& new_id,
                                      const std::optional<std::string>& account_id);

// Whether `user_profile` exists and has a row with this id.
bool user_profile_row_exists(db::Connection& conn, std::string_view id);
// Column names of schema.table in table order; empty for a missing table.
std::vector<std::string> table_columns(db::Connection& conn, std::string_view schema, std::string_view table);
// UPDATE table SET column = new WHERE column = old, when both exist and the ids differ.
void rekey_owner_column(db::Connection& conn, std::string_view table, std::string_view column,
                        const std::string& old_id, const std::string& new_id);

}  // namespace vantory::store
