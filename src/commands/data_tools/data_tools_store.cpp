/*
 * Turns a table name into a fixed export query, reads such a query into typed cells, and deletes
 * and re-totals one owner's rows. An export goes through export_query first and then hands its SQL
 * to read_export_rows. The delete does not call the recalculation, so a caller that needs fresh
 * project totals runs recalculate_owner_rollups after it.
 */
#include "commands/data_tools/data_tools_store.h"

#include <set>

#include "commands/projects/project_rollups.h"

namespace vantory::data_tools {

const char* export_query(const std::string& table) {
  if (table == "time_entries") return "SELECT * FROM time_entries WHERE user_id = ?1 ORDER BY start_time ASC";
  if (table == "app_entries") return "SELECT * FROM app_entries WHERE user_id = ?1 ORDER BY start_time ASC";
  if (table == "project_entries") {
    // Ownership is checked through the joined project, and pe.* keeps the project's own columns
    // out of the export.
    return "SELECT pe.* FROM project_entries pe JOIN projects p ON p.id = pe.project_id WHERE p.user_id = ?1 "
           "ORDER BY p.name COLLATE NOCASE";
  }
  return nullptr;
}

ExportRows read_export_rows(db::Connection& conn, const char* sql, const std::string& owner) {
  auto stmt = conn.prepare(sql);
  stmt.bind(1, owner);
  ExportRows out;
  // Column names are taken before the first step, so an empty table still exports its header.
  for (int i = 0; i < stmt.column_count(); ++i) out.columns.push_back(stmt.column_name(i));
  while (stmt.step()) {
    std::vector<Cell> row;
    for (int i = 0; i < stmt.column_count(); ++i) {
      // SQLite types belong to the value, not the column, so the type is asked again for each
      // cell.
      switch (stmt.column_type(i)) {
        case SQLITE_INTEGER: row.emplace_back(stmt.get_int64(i)); break;
        case SQLITE_FLOAT: row.emplace_back(stmt.get_double(i)); break;
        case SQLITE_TEXT: row.emplace_back(stmt.get_text(i)); break;
        case SQLITE_BLOB: row.emplace_back(Blob{static_cast<size_t>(sqlite3_column_bytes(stmt.raw(), i))}); break;
        default: row.emplace_back(std::monostate{}); break;
      }
    }
    out.rows.push_back(std::move(row));
  }
  return out;
}

int64_t delete_finished_entries_before(db::Connection& conn, const std::string& owner, const std::string& cutoff) {
  // The comparison is strict: an entry that ended exactly at the cutoff stays. Times are compared
  // as text, so the cutoff must have the stored format.
  return conn.execute(
      "DELETE FROM time_entries WHERE user_id = ?1 AND is_active = 0 AND COALESCE(end_time, start_time) < ?2", owner,
      cutoff);
}

int64_t recalculate_owner_rollups(db::Connection& conn, const std::string& owner) {
  // All ids are gathered before the recalculation starts, so it does not run in the middle of this
  // read.
  std::set<std::string> projects;
  auto ids = conn.prepare("SELECT id FROM projects WHERE user_id = ?1");
  ids.bind(1, owner);
  while (ids.step()) projects.insert(ids.get_text(0));
  projects::recalculate_project_rollups(conn, projects);
  return conn.query_int64("SELECT COUNT(*) FROM projects WHERE user_id = ?1", owner);
}

}  // namespace vantory::data_tools
