#include "commands/tracking/time_entry_store.h"

#include <fmt/format.h>

#include "app/app_error.h"
#include "commands/column_rules.h"
#include "commands/tracking/time_entry_row.h"
#include "store/ids.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json select_entries(db::Connection& conn, std::string_view condition, const std::string& owner,
                    const std::vector<std::string>& more = {}) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM time_entries WHERE {}", kTimeEntryColumns, condition));
  stmt.bind(1, owner);
  for (size_t i = 0; i < more.size(); ++i) stmt.bind(static_cast<int>(i + 2), more[i]);
  return read_time_entries(stmt);
}

}  // namespace

json today_time_entries(db::Connection& conn, const std::string& owner) {
  return select_entries(conn,
                        "user_id = ?1 AND COALESCE(date_local, date(start_time, 'localtime')) = date('now', "
                        "'localtime') ORDER BY start_time DESC",
                        owner);
}

json active_time_entry(db::Connection& conn, const std::string& owner) {
  json rows = select_entries(conn, "user_id = ?1 AND end_time IS NULL ORDER BY start_time DESC LIMIT 1", owner);
  return rows.empty() ? json(nullptr) : rows[0];
}

json time_entries_between(db::Connection& conn, const std::string& owner, const std::string& start_date,
                          const std::string& end_date) {
  return select_entries(conn,
                        "user_id = ?1 AND COALESCE(date_local, date(start_time, 'localtime')) BETWEEN ?2 AND ?3 "
                        "ORDER BY start_time DESC",
                        owner, {start_date, end_date});
}

json time_entry_by_id(db::Connection& conn, const std::string& id) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM time_entries WHERE id = ?1", kTimeEntryColumns));
  stmt.bind_all(id);
  if (!stmt.step()) throw AppError::database("Query returned no rows");
  return map_time_entry_row(stmt);
}

void insert_running_entry(db::Connection& conn, const RunningEntry& e) {
  conn.execute(
      "INSERT INTO time_entries (id, user_id, project_id, entry_type, date_local, start_time, end_time, duration, "
      "is_active, last_activity_at, productive_time, idle_time, note, tags, created_at, updated_at, status, "
      "last_heartbeat_at, total_seconds, productive_seconds, idle_seconds, break_time, template_id, start_at, "
      "end_at, "
      "duration_ms, productive_ms, idle_ms, break_ms, rollup_duration, rollup_productive_time, rollup_idle_time, "
      "rollup_break_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL, NULL, 1, ?6, 0, 0, NULL, NULL, ?7, ?7, 'RUNNING', "
      "?7, 0, 0, 0, 0, ?8, ?9, NULL, 0, 0, 0, 0, 0, 0, 0, 0)",
      e.id, e.owner, e.project_id, e.entry_type, e.date_local, e.start_time, e.now, e.template_id, e.now_ms);
  conn.execute(
      "INSERT INTO activity_entries (id, user_id, time_entry_id, created_at, updated_at, synced, sync_version) "
      "VALUES (?1, ?2, ?3, ?4, ?5, 0, 1)",
      store::new_uuid_v4(), e.owner, e.id, e.now_ms, e.now);
}

void update_time_entry_fields(db::Connection& conn, const std::string& id, const std::vector<EntryField>& fields) {
  std::string assignments;
  for (const auto& [column, value] : fields) {
    if (!assignments.empty()) assignments += ", ";
    assignments += fmt::format("{} = ?", column);
  }
  auto stmt = conn.prepare(fmt::format("UPDATE time_entries SET {} WHERE id = ?", assignments));
  int index = 0;
  for (const auto& [column, value] : fields) std::visit([&](const auto& v) { stmt.bind(++index, v); }, value);
  stmt.bind(++index, id);
  stmt.exec();
}

json activity_entry_text(db::Connection& conn, const std::string& time_entry_id) {
  auto stmt = conn.prepare(
      "SELECT id, time_entry_id, left_clicks, right_clicks, middle_clicks, total_clicks, keystrokes, scroll_count, "
      "mouse_distance, avg_intensity, peak_intensity, created_at FROM activity_entries WHERE time_entry_id = ?1");
  stmt.bind_all(time_entry_id);
  if (!stmt.step()) return nullptr;
  auto opt_real = [&](int i) {
    auto v = strict_opt_real(stmt, i);
    return v ? json(*v) : json(nullptr);
  };
  json entry = {{"id", strict_text(stmt, 0)},
                {"time_entry_id", strict_text(stmt, 1)},
                {"left_clicks", strict_int(stmt, 2)},
                {"right_clicks", strict_int(stmt, 3)},
                {"middle_clicks", strict_int(stmt, 4)},
                {"total_clicks", strict_int(stmt, 5)},
                {"keystrokes", strict_int(stmt, 6)},
                {"scroll_count", strict_int(stmt, 7)},
                {"mouse_distance", strict_real(stmt, 8)},
                {"avg_intensity", opt_real(9)},
                {"peak_intensity", opt_real(10)},
                {"created_at", strict_int(stmt, 11)}};
  return entry.dump();
}

}  // namespace vantory::commands
