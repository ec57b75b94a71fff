#include "commands/app_usage/segment_reads.h"

#include <fmt/format.h>

#include "commands/app_usage/row_values.h"
#include "commands/app_usage/tables.h"

namespace vantory::commands::app_usage {

using nlohmann::json;

std::string app_entries_sql(const SegmentFilter& filter, const SegmentWhere& where) {
  return fmt::format(
      "SELECT ae.id, ae.user_id, ae.project_id, ae.time_entry_id, ae.app_name, ae.window_title, ae.icon_key,"
      " ae.start_time, ae.end_time, ae.duration, ae.productive_time, ae.idle_time, ae.break_time,"
      " ae.avg_intensity, ae.peak_intensity FROM {} ae{}{} ORDER BY ae.start_time ASC",
      table_name(Table::AppEntries), time_entries_join(filter), where.sql());
}

json read_app_entries(db::Connection& conn, const SegmentFilter& filter) {
  SegmentWhere where(filter);
  auto stmt = conn.prepare(app_entries_sql(filter, where));
  where.bind(stmt);
  json out = json::array();
  while (stmt.step()) {
    json row;
    row["id"] = required_text(stmt, 0);
    row["user_id"] = required_text(stmt, 1);
    row["project_id"] = text_or_null(stmt, 2);
    row["time_entry_id"] = required_text(stmt, 3);
    row["app_name"] = required_text(stmt, 4);
    row["window_title"] = text_or_null(stmt, 5);
    row["icon_key"] = text_or_null(stmt, 6);
    row["start_time"] = required_text(stmt, 7);
    row["end_time"] = text_or_null(stmt, 8);
    row["duration"] = integer_or_zero(stmt, 9);
    row["productive_time"] = integer_or_zero(stmt, 10);
    row["idle_time"] = integer_or_zero(stmt, 11);
    row["break_time"] = integer_or_zero(stmt, 12);
    row["avg_intensity"] = number_or_null(stmt, 13);
    row["peak_intensity"] = number_or_null(stmt, 14);
    out.push_back(std::move(row));
  }
  return out;
}

std::string segment_times_sql(const SegmentFilter& filter, const SegmentWhere& where) {
  return fmt::format(
      "SELECT ae.time_entry_id, ae.start_time, ae.productive_time, ae.idle_time, ae.break_time FROM {} ae{}{}"
      " ORDER BY ae.start_time ASC",
      table_name(Table::AppEntries), time_entries_join(filter), where.sql());
}

std::vector<SegmentTimes> read_segment_times(db::Connection& conn, const SegmentFilter& filter) {
  SegmentWhere where(filter);
  auto stmt = conn.prepare(segment_times_sql(filter, where));
  where.bind(stmt);
  std::vector<SegmentTimes> out;
  while (stmt.step()) {
    out.push_back({required_text(stmt, 0), required_text(stmt, 1), integer_or_zero(stmt, 2), integer_or_zero(stmt, 3),
                   integer_or_zero(stmt, 4)});
  }
  return out;
}

std::string app_usage_summary_sql(const SegmentFilter& filter, const SegmentWhere& where, bool group_by_window) {
  const char* window_column = group_by_window ? "ae.window_title AS window_title" : "NULL AS window_title";
  const char* grouping = group_by_window ? "ae.project_id, ae.app_name, ae.window_title" : "ae.project_id, ae.app_name";
  // The category is looked up once per group rather than joined to every
  // segment: (user_id, app_name) is unique in the category map, so this is
  // the same as COALESCE(MAX(ac.category), 'Uncategorized') over a LEFT JOIN.
  return fmt::format(
      "SELECT g.project_id, g.app_name, g.window_title, g.icon_key, g.duration, g.productive_time, g.idle_time,"
      " g.break_time, g.open_count, COALESCE((SELECT ac.category FROM {} ac WHERE ac.user_id = :owner AND"
      " ac.app_name = g.app_name), 'Uncategorized') AS category, g.avg_intensity, g.peak_intensity FROM ("
      "SELECT ae.project_id AS project_id, ae.app_name AS app_name, {}, MAX(ae.icon_key) AS icon_key,"
      " COALESCE(SUM(ae.duration), 0) AS duration, COALESCE(SUM(ae.productive_time), 0) AS productive_time,"
      " COALESCE(SUM(ae.idle_time), 0) AS idle_time, COALESCE(SUM(ae.break_time), 0) AS break_time,"
      " COUNT(*) AS open_count, AVG(ae.avg_intensity) AS avg_intensity, MAX(ae.peak_intensity) AS peak_intensity"
      " FROM {} ae{}{} GROUP BY {}) g ORDER BY g.duration DESC",
      table_name(Table::AppCategoryMap), window_column, table_name(Table::AppEntries), time_entries_join(filter),
      where.sql(), grouping);
}

json read_app_usage_summary(db::Connection& conn, const SegmentFilter& filter, bool group_by_window) {
  SegmentWhere where(filter);
  auto stmt = conn.prepare(app_usage_summary_sql(filter, where, group_by_window));
  where.bind(stmt);
  json out = json::array();
  while (stmt.step()) {
    json row;
    row["project_id"] = text_or_null(stmt, 0);
    row["app_name"] = required_text(stmt, 1);
    row["window_title"] = text_or_null(stmt, 2);
    row["icon_key"] = text_or_null(stmt, 3);
    row["duration"] = integer_or_zero(stmt, 4);
    row["productive_time"] = integer_or_zero(stmt, 5);
    row["idle_time"] = integer_or_zero(stmt, 6);
    row["break_time"] = integer_or_zero(stmt, 7);
    row["open_count"] = integer_or_zero(stmt, 8);
    row["category"] = stmt.column_type(9) == SQLITE_TEXT ? json(stmt.get_text(9)) : json("Uncategorized");
    row["avg_intensity"] = number_or_null(stmt, 10);
    row["peak_intensity"] = number_or_null(stmt, 11);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace vantory::commands::app_usage
