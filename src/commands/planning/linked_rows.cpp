/*
 * Checks an optional link before it is stored, so that a planning row points at nothing but rows
 * of its own owner.
 */
#include "commands/planning/linked_rows.h"

#include "commands/planning/planning_text.h"

namespace vantory::planning {

std::optional<std::string> linked_row_id(db::Connection& conn, LinkedTable table, const std::string& owner,
                                         const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  std::string key = trimmed(*id);
  if (key.empty()) return std::nullopt;
  const char* sql = table == LinkedTable::time_entries ? "SELECT 1 FROM time_entries WHERE id = ?1 AND user_id = ?2"
                                                       : "SELECT 1 FROM projects WHERE id = ?1 AND user_id = ?2";
  auto stmt = conn.prepare(sql);
  stmt.bind_all(key, owner);
  // An id that belongs to someone else ends like an unknown one: without a link and without an
  // error.
  if (!stmt.step()) return std::nullopt;
  return key;
}

}  // namespace vantory::planning
