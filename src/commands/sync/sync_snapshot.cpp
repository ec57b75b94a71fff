/*
 * Builds one JSON picture of a user's synced tables for the sync commands. `sync_snapshot` takes
 * the user key from the identity, reads the outbox counters, then walks the sync entities; each
 * gets either a whole-table query or one limited to listed ids, and `table_rows` runs it and turns
 * every cell into a JSON value. `read_snapshot_keys` checks the request's id lists before they can
 * steer that choice. Nothing here writes to the database.
 */
#include "commands/sync/sync_snapshot.h"

#include <fmt/format.h>
#include <glib.h>

#include <cmath>
#include <vector>

#include "app/utf8_text.h"
#include "commands/store_call.h"
#include "commands/sync/outbox_stats.h"
#include "commands/sync/sync_entities.h"
#include "store/time_text.h"

namespace vantory::commands::sync {
namespace {

using nlohmann::json;

// SQLite does not check that stored text is valid UTF-8, while the JSON library throws on invalid
// bytes when it serializes. One damaged cell is repaired here so that it cannot fail the whole
// snapshot; valid text passes unchanged.
json text_value(std::string text) {
  if (is_valid_utf8(text)) return text;
  char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string repaired(valid);
  g_free(valid);
  return repaired;
}

// Two lowercase hex digits per byte, so the bytes 10 and 255 become "0aff". SQLite gives a null
// pointer for an empty blob; the size is then 0, the loop never reads it, and the result is an
// empty string.
json blob_value(const db::Statement& stmt, int column) {
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt.raw(), column));
  int size = sqlite3_column_bytes(stmt.raw(), column);
  std::string hex;
  hex.reserve(static_cast<size_t>(size) * 2);
  for (int i = 0; i < size; ++i) hex += fmt::format("{:02x}", bytes[i]);
  return hex;
}

// Chooses by the type of the stored cell, not the declared column type, since SQLite lets the two
// differ from row to row. JSON has no infinity or NaN, so a non-finite float becomes null.
json cell_value(const db::Statement& stmt, int column) {
  switch (stmt.column_type(column)) {
    case SQLITE_NULL: return nullptr;
    case SQLITE_INTEGER: return stmt.get_int64(column);
    case SQLITE_FLOAT: {
      double value = stmt.get_double(column);
      return std::isfinite(value) ? json(value) : json(nullptr);
    }
    case SQLITE_BLOB: return blob_value(stmt, column);
    default: return text_value(stmt.get_text(column));
  }
}

// One result row; a json object keeps its members in byte order of the names.
json row_to_json_object(const db::Statement& stmt, const std::vector<std::string>& names) {
  json row = json::object();
  for (size_t i = 0; i < names.size(); ++i) row[names[i]] = cell_value(stmt, static_cast<int>(i));
  return row;
}

// Table and column names cannot be bound as parameters, so they are formatted in from the entity
// list; the user id stays bound as ?1.
std::string table_query(const SyncEntity& entity) {
  if (entity.owner_column == "id") return fmt::format("SELECT * FROM {} WHERE id = ?1", entity.table);
  return fmt::format("SELECT * FROM {} WHERE {} = ?1 ORDER BY {} ASC", entity.table, entity.owner_column,
                     entity.stamp_column);
}

// Only the ids of the JSON array bound as ?2. The listed ids drive the join
// (CROSS JOIN keeps that order), so the cost is one primary-key look-up per id
// however large the table, and an empty list reads nothing.
std::string keyed_table_query(const SyncEntity& entity) {
  // With `id` as the owner column, only the row whose id is the user's can match, so there is
  // nothing to order. DISTINCT below keeps an id listed twice from returning its row twice.
  std::string order = entity.owner_column == "id" ? "" : fmt::format(" ORDER BY t.{} ASC", entity.stamp_column);
  return fmt::format(
      "SELECT t.* FROM (SELECT DISTINCT value AS id FROM json_each(?2)) AS k CROSS JOIN {} AS t ON t.id = k.id "
      "WHERE t.{} = ?1{}",
      entity.table, entity.owner_column, order);
}

json table_rows(db::Connection& conn, std::string_view entity_type, const std::string& sql, const std::string& user_id,
                const std::vector<std::string>* ids) {
  auto stmt = conn.prepare(sql);
  std::vector<std::string> names;
  for (int i = 0; i < stmt.column_count(); ++i) names.push_back(stmt.column_name(i));
  stmt.bind(1, user_id);
  // A non-null `ids` must come with SQL that has a ?2, as `keyed_table_query` writes it; an empty
  // list binds as [] and yields no rows.
  if (ids) stmt.bind(2, json(*ids).dump());
  json rows = json::array();
  while (stmt.step()) rows.push_back(row_to_json_object(stmt, names));
  return {{"entity_type", std::string(entity_type)}, {"rows", std::move(rows)}};
}

}  // namespace

json query_table_rows_json(db::Connection& conn, std::string_view entity_type, const std::string& sql,
                           const std::string& user_id) {
  return table_rows(conn, entity_type, sql, user_id, nullptr);
}

SnapshotKeys read_snapshot_keys(const json& keys) {
  if (!keys.is_object()) refuse("keys must be an object of id lists by entity type");
  SnapshotKeys out;
  for (const auto& [type, ids] : keys.items()) {
    if (!find_sync_entity(type)) refuse(fmt::format("unknown sync entity type in keys: {}", type));
    if (!ids.is_array()) refuse(fmt::format("keys of {} must be a list of ids", type));
    // Creates the entry even for an empty list, so a type named with [] reads no rows instead of
    // falling back to the whole table.
    std::vector<std::string>& list = out[type];
    for (const auto& id : ids) {
      if (!id.is_string()) refuse(fmt::format("keys of {} must be a list of ids", type));
      list.push_back(id.get<std::string>());
    }
  }
  return out;
}

json sync_snapshot(db::Connection& conn, const store::ActiveIdentity& identity, const SnapshotKeys* keys) {
  std::string user = store::profile_key(identity);
  json outbox = to_json(load_outbox_stats(conn, user));
  json tables = json::array();
  for (const SyncEntity& entity : sync_entities()) {
    const std::vector<std::string>* ids = nullptr;
    if (keys) {
      auto named = keys->find(entity.type);
      if (named != keys->end()) ids = &named->second;
    }
    std::string sql = ids ? keyed_table_query(entity) : table_query(entity);
    tables.push_back(table_rows(conn, entity.type, sql, user, ids));
  }
  return {{"localCacheProfileId", user},
          {"auth_user_id", identity.auth_user_id ? json(*identity.auth_user_id) : json(nullptr)},
          {"localDeviceId", identity.device_id},
          {"generated_at", store::now_rfc3339()},
          {"outbox", std::move(outbox)},
          {"tables", std::move(tables)}};
}

}  // namespace vantory::commands::sync
