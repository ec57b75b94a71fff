/*
 * Turns time_entries rows into JSON by column position, not by name. The select list and the
 * mapper form a pair: the list follows SELECT, and the mapper reads index n as the list's n-th
 * name, counted from 0. A column added or moved in one must be added or moved in the other, or
 * values land under the wrong key.
 */
#include "commands/tracking/time_entry_row.h"

#include "commands/column_rules.h"

namespace vantory::commands {

using nlohmann::json;

const std::string_view kTimeEntryColumns =
    "id, user_id, project_id, entry_type, date_local, start_time, end_time, duration, is_active, last_activity_at, "
    "productive_time, idle_time, note, tags, created_at, updated_at, status, last_heartbeat_at, total_seconds, "
    "productive_seconds, idle_seconds, break_time, template_id, context_switches_count";

namespace {
json opt(const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); }
json opt(const std::optional<int64_t>& v) { return v ? json(*v) : json(nullptr); }
}  // namespace

json map_time_entry_row(const db::Statement& s) {
  json row = json::object();
  row["id"] = strict_text(s, 0);
  row["user_id"] = strict_text(s, 1);
  row["project_id"] = opt(strict_opt_text(s, 2));
  row["entry_type"] = strict_text(s, 3);
  row["date_local"] = opt(lenient_text(s, 4));
  row["start_time"] = strict_text(s, 5);
  row["end_time"] = opt(strict_opt_text(s, 6));
  row["duration"] = opt(strict_opt_int(s, 7));
  row["is_active"] = strict_int(s, 8) != 0;
  row["last_activity_at"] = opt(strict_opt_text(s, 9));
  row["productive_time"] = strict_int(s, 10);
  row["idle_time"] = strict_int(s, 11);
  row["note"] = opt(strict_opt_text(s, 12));
  row["tags"] = opt(strict_opt_text(s, 13));
  row["created_at"] = strict_text(s, 14);
  row["updated_at"] = strict_text(s, 15);
  row["status"] = opt(lenient_text(s, 16));
  row["last_heartbeat_at"] = opt(lenient_text(s, 17));
  // An unreadable copy of a total becomes 0, so these keys hold a number and not null, unlike
  // duration, where null means that no total is stored yet.
  row["total_seconds"] = lenient_int(s, 18).value_or(0);
  row["productive_seconds"] = lenient_int(s, 19).value_or(0);
  row["idle_seconds"] = lenient_int(s, 20).value_or(0);
  row["break_time"] = lenient_int(s, 21).value_or(0);
  row["template_id"] = opt(lenient_text(s, 22));
  row["context_switches_count"] = lenient_int(s, 23).value_or(0);
  return row;
}

json read_time_entries(db::Statement& stmt) {
  // With no rows the array stays empty; it is not null.
  json rows = json::array();
  while (stmt.step()) rows.push_back(map_time_entry_row(stmt));
  return rows;
}

}  // namespace vantory::commands
