#include "commands/tracking/time_entries_local.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "commands/column_rules.h"
#include "commands/local_clock.h"
#include "commands/store_call.h"
#include "commands/time_args.h"
#include "commands/tracking/open_entry_closing.h"
#include "commands/tracking/time_entry_row.h"
#include "store/ids.h"
#include "store/time_text.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

std::optional<std::string> trimmed_id(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  std::string_view trimmed = store::trim_white_space(*value);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

json select_entries(db::Connection& conn, std::string_view condition, const std::string& owner,
                    const std::vector<std::string>& more = {}) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM time_entries WHERE {}", kTimeEntryColumns, condition));
  stmt.bind(1, owner);
  for (size_t i = 0; i < more.size(); ++i) stmt.bind(static_cast<int>(i + 2), more[i]);
  return read_time_entries(stmt);
}

// Starts a running entry; everything the user left open before is closed first.
json create_time_entry_local(ipc::Call& call) {
  const auto& args = call.args;
  std::string owner = store::require_active_user_id(args.opt_text("userId"));
  std::optional<std::string> project_id = trimmed_id(args.opt_text("projectId"));
  auto start_time_arg = args.opt_text("startTime");
  tracking::require_rfc3339("startTime", start_time_arg);
  std::string now = store::now_rfc3339();
  std::string start_time = start_time_arg.value_or(now);
  std::string entry_type = args.opt_text("entryType").value_or("work");
  int64_t now_ms = tracking::now_unix_ms();
  // The local day the entry starts on: of its start as stored, so the text and the
  // day come from one moment (a start a second before midnight is not tomorrow's).
  std::string date_local = tracking::local_date_of_ms(store::parse_rfc3339_ms(start_time).value_or(now_ms));
  std::optional<std::string> template_id = trimmed_id(args.opt_text("templateId"));

  return with_profile_bare_errors([&](db::Connection& conn) {
    db::Transaction tx(conn);
    // A project deleted on this profile is never brought back by a start.
    if (project_id) {
      bool deleted = conn.query_int64(
                         "SELECT EXISTS(SELECT 1 FROM sync_tombstones WHERE entity_type = 'project' AND entity_id = "
                         "?1 AND local_profile_id = ?2) AND NOT EXISTS(SELECT 1 FROM projects WHERE id = ?1)",
                         *project_id, owner) != 0;
      if (deleted) project_id.reset();
    }
    // A project known only by its id gets a placeholder named by the id, and its totals row.
    if (project_id) {
      conn.execute(
          "INSERT OR IGNORE INTO projects (id, user_id, name, color, billing_method, rate, status, created_at, "
          "updated_at, synced, sync_version) VALUES (?1, ?2, ?3, '#C77D4C', 'none', NULL, 'active', ?4, ?4, 0, 1)",
          *project_id, owner, *project_id, now);
      conn.execute(
          "INSERT OR IGNORE INTO project_entries (id, project_id, duration, productive_time, idle_time, break_time, "
          "revenue, effective_hourly, created_at, updated_at) VALUES (?1, ?2, 0, 0, 0, 0, NULL, NULL, ?3, ?3)",
          store::new_uuid_v4(), *project_id, now);
    }
    std::string id = store::new_uuid_v4();
    // Close the user's zombies and open entries, each at its last saved length.
    tracking::finalize_zombie_entries(conn, owner);
    tracking::close_open_entries(conn, owner);
    // The new running entry and its empty activity totals.
    conn.execute(
        "INSERT INTO time_entries (id, user_id, project_id, entry_type, date_local, start_time, end_time, duration, "
        "is_active, last_activity_at, productive_time, idle_time, note, tags, created_at, updated_at, status, "
        "last_heartbeat_at, total_seconds, productive_seconds, idle_seconds, break_time, template_id, start_at, "
        "end_at, "
        "duration_ms, productive_ms, idle_ms, break_ms, rollup_duration, rollup_productive_time, rollup_idle_time, "
        "rollup_break_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL, NULL, 1, ?6, 0, 0, NULL, NULL, ?7, ?7, 'RUNNING', "
        "?7, 0, 0, 0, 0, ?8, ?9, NULL, 0, 0, 0, 0, 0, 0, 0, 0)",
        id, owner, project_id, entry_type, date_local, start_time, now, template_id, now_ms);
    conn.execute(
        "INSERT INTO activity_entries (id, user_id, time_entry_id, created_at, updated_at, synced, sync_version) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 0, 1)",
        store::new_uuid_v4(), owner, id, now_ms, now);
    tx.commit();

    auto stmt = conn.prepare(fmt::format("SELECT {} FROM time_entries WHERE id = ?1", kTimeEntryColumns));
    stmt.bind_all(id);
    if (!stmt.step()) throw AppError::database("Query returned no rows");
    return map_time_entry_row(stmt);
  });
}

json get_today_time_entries_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    return select_entries(conn,
                          "user_id = ?1 AND COALESCE(date_local, date(start_time, 'localtime')) = date('now', "
                          "'localtime') ORDER BY start_time DESC",
                          owner);
  });
}

json get_active_time_entry_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  return with_profile_bare_errors([&](db::Connection& conn) {
    json rows = select_entries(conn, "user_id = ?1 AND end_time IS NULL ORDER BY start_time DESC LIMIT 1", owner);
    return rows.empty() ? json(nullptr) : rows[0];
  });
}

json get_time_entries_range_local(ipc::Call& call) {
  std::string owner = store::require_active_user_id(call.args.opt_text("userId"));
  std::string start_date = call.args.text("startDate");
  std::string end_date = call.args.text("endDate");
  return with_profile_bare_errors([&](db::Connection& conn) {
    return select_entries(conn,
                          "user_id = ?1 AND COALESCE(date_local, date(start_time, 'localtime')) BETWEEN ?2 AND ?3 "
                          "ORDER BY start_time DESC",
                          owner, {start_date, end_date});
  });
}

// The plain field editor: the columns named in the request, and updated_at.
json update_time_entry_local(ipc::Call& call) {
  const auto& args = call.args;
  tracking::require_rfc3339("endTime", args.opt_text("endTime"));
  using Value = std::variant<std::string, int64_t>;
  std::vector<std::pair<const char*, Value>> sets;
  auto text = [&](const char* key, const char* column) {
    if (auto v = args.opt_text(key)) sets.emplace_back(column, *v);
  };
  auto integer = [&](const char* key, const char* column) {
    if (auto v = args.opt_integer(key)) sets.emplace_back(column, *v);
  };
  text("endTime", "end_time");
  integer("duration", "duration");
  if (auto v = args.opt_boolean("isActive")) sets.emplace_back("is_active", int64_t{*v ? 1 : 0});
  integer("productiveTime", "productive_time");
  integer("idleTime", "idle_time");
  text("lastActivityAt", "last_activity_at");
  integer("totalSeconds", "total_seconds");
  integer("productiveSeconds", "productive_seconds");
  integer("idleSeconds", "idle_seconds");
  integer("breakTime", "break_time");
  text("status", "status");
  text("lastHeartbeatAt", "last_heartbeat_at");
  sets.emplace_back("updated_at", store::now_rfc3339());

  std::string assignments;
  for (const auto& [column, value] : sets) {
    if (!assignments.empty()) assignments += ", ";
    assignments += fmt::format("{} = ?", column);
  }
  std::string id = args.text("id");
  return with_profile_bare_errors([&](db::Connection& conn) {
    auto stmt = conn.prepare(fmt::format("UPDATE time_entries SET {} WHERE id = ?", assignments));
    int index = 0;
    for (const auto& [column, value] : sets) std::visit([&](const auto& v) { stmt.bind(++index, v); }, value);
    stmt.bind(++index, id);
    stmt.exec();
    return json(nullptr);
  });
}

// The activity totals of one entry, as compact JSON text (keys in byte order).
json get_activity_entry_local(ipc::Call& call) {
  std::string time_entry_id = call.args.text("timeEntryId");
  return with_profile_bare_errors([&](db::Connection& conn) -> json {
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
  });
}

}  // namespace

void attach_time_entries_local(ipc::BodyTable& table) {
  table.attach("create_time_entry_local", create_time_entry_local);
  table.attach("get_today_time_entries_local", get_today_time_entries_local);
  table.attach("get_active_time_entry_local", get_active_time_entry_local);
  table.attach("get_time_entries_range_local", get_time_entries_range_local);
  table.attach("update_time_entry_local", update_time_entry_local);
  table.attach("get_activity_entry_local", get_activity_entry_local);
}

}  // namespace vantory::commands
