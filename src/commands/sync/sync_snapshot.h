#pragma once
// The local side of sync in one read: the active identity, the outbox
// counters and every row of the active user in each of the twelve synced
// tables, each row as an object of its columns in name order.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "store/db.h"
#include "store/identity.h"

namespace vantory::commands::sync {

// Runs `sql` with the user id bound as ?1; {"entity_type", "rows"}.
nlohmann::json query_table_rows_json(db::Connection& conn, std::string_view entity_type, const std::string& sql,
                                     const std::string& user_id);

// Reads under the caller's lock, without a transaction; "generated_at" is
// taken after the tables were read.
nlohmann::json sync_snapshot(db::Connection& conn, const store::ActiveIdentity& identity);

}  // namespace vantory::commands::sync
