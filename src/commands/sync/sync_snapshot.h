#pragma once
// The local side of sync in one read: the active identity, the outbox
// counters and every row of the active user in each of the twelve synced
// tables, each row as an object of its columns in name order.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/db.h"
#include "store/identity.h"

namespace vantory::commands::sync {

// Runs `sql` with the user id bound as ?1; {"entity_type", "rows"}.
nlohmann::json query_table_rows_json(db::Connection& conn, std::string_view entity_type, const std::string& sql,
                                     const std::string& user_id);

// Which rows a snapshot reads: a table whose entity type is named holds only
// the rows whose `id` is listed (in its usual order); the tables not named
// are read whole. The push asks for the rows of the events it claimed, so a
// run costs the size of its batch, not the size of the history.
using SnapshotKeys = std::map<std::string, std::vector<std::string>, std::less<>>;

// The `keys` argument: an object of entity type -> array of texts. Refuses
// another shape or a type outside the twelve with a plain sentence.
SnapshotKeys read_snapshot_keys(const nlohmann::json& keys);

// Reads under the caller's lock, without a transaction; "generated_at" is
// taken after the tables were read. Without `keys` every table is whole.
nlohmann::json sync_snapshot(db::Connection& conn, const store::ActiveIdentity& identity,
                             const SnapshotKeys* keys = nullptr);

}  // namespace vantory::commands::sync
