/*
 * Keeps the table of waiting rows, one per owner, entity type and entity id, with the pulled JSON,
 * the parent it waits for and the number of pulls so far. A wait is started or counted up by
 * note_pull_wait, then either flagged as settled or deleted; only flagged rows are handed back
 * once their parent arrives. The table has to exist before the other functions run, so
 * ensure_pull_waits comes first. Nothing here compares the count with the limit or opens a
 * transaction; both are left to the caller.
 */
#include "commands/sync/pull_waits.h"

#include "store/time_text.h"

namespace vantory::commands::sync {

void ensure_pull_waits(StatementCache& sql) {
  sql.execute(
      "CREATE TABLE IF NOT EXISTS sync_pull_waits ("
      "local_profile_id TEXT NOT NULL, entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, "
      "parent_type TEXT NOT NULL, parent_id TEXT NOT NULL, pulls INTEGER NOT NULL, row_json TEXT NOT NULL, "
      "settled INTEGER NOT NULL DEFAULT 0, updated_at TEXT NOT NULL, "
      "PRIMARY KEY (local_profile_id, entity_type, entity_id))");
  // Serves the lookup by parent in take_settled_waiters, where the primary key would narrow the
  // search by owner only.
  sql.execute(
      "CREATE INDEX IF NOT EXISTS idx_sync_pull_waits_parent "
      "ON sync_pull_waits (local_profile_id, parent_type, parent_id)");
}

int note_pull_wait(StatementCache& sql, std::string_view owner, std::string_view type, std::string_view id,
                   std::string_view parent_type, std::string_view parent_id, const nlohmann::json& row) {
  // The count goes on only while the parent stays the same: a third pull waiting for the same
  // project answers 3, but a row that now names another project starts again at 1. The right-hand
  // sides read the values from before the update, so the comparison still sees the old parent. A
  // repeat leaves `settled` as it was.
  auto stmt = sql.get(
      "INSERT INTO sync_pull_waits (local_profile_id, entity_type, entity_id, parent_type, parent_id, pulls, "
      "row_json, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, ?7) "
      "ON CONFLICT(local_profile_id, entity_type, entity_id) DO UPDATE SET parent_type = excluded.parent_type, "
      "parent_id = excluded.parent_id, pulls = CASE WHEN sync_pull_waits.parent_type = excluded.parent_type AND "
      "sync_pull_waits.parent_id = excluded.parent_id THEN sync_pull_waits.pulls + 1 ELSE 1 END, "
      "row_json = excluded.row_json, updated_at = excluded.updated_at RETURNING pulls");
  stmt->bind_all(owner, type, id, parent_type, parent_id, row.dump(), store::now_rfc3339());
  return stmt->step() ? static_cast<int>(stmt->get_int64(0)) : 1;
}

void settle_pull_wait(StatementCache& sql, std::string_view owner, std::string_view type, std::string_view id) {
  sql.execute(
      "UPDATE sync_pull_waits SET settled = 1 WHERE local_profile_id = ?1 AND entity_type = ?2 AND entity_id = ?3",
      owner, type, id);
}

void end_pull_wait(StatementCache& sql, std::string_view owner, std::string_view type, std::string_view id) {
  sql.execute("DELETE FROM sync_pull_waits WHERE local_profile_id = ?1 AND entity_type = ?2 AND entity_id = ?3", owner,
              type, id);
}

std::vector<std::pair<std::string, nlohmann::json>> take_settled_waiters(StatementCache& sql, std::string_view owner,
                                                                         std::string_view parent_type,
                                                                         std::string_view parent_id) {
  std::vector<std::pair<std::string, nlohmann::json>> out;
  {
    // The inner scope releases the select before the delete below touches the same table. Stored
    // text that does not parse throws here, ahead of the delete, so the waits are still in the
    // table.
    auto stmt = sql.get(
        "SELECT entity_type, row_json FROM sync_pull_waits WHERE local_profile_id = ?1 AND parent_type = ?2 AND "
        "parent_id = ?3 AND settled = 1 ORDER BY entity_type, entity_id");
    stmt->bind_all(owner, parent_type, parent_id);
    while (stmt->step()) out.emplace_back(stmt->get_text(0), nlohmann::json::parse(stmt->get_text(1)));
  }
  // Repeats the condition of the select: rows still being counted keep their waits, and the caller
  // now holds the only copy of the settled ones.
  sql.execute(
      "DELETE FROM sync_pull_waits WHERE local_profile_id = ?1 AND parent_type = ?2 AND parent_id = ?3 AND settled = 1",
      owner, parent_type, parent_id);
  return out;
}

}  // namespace vantory::commands::sync
