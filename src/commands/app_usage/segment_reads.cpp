/*
 * Lists usage segments row by row in three shapes. Each read builds a SegmentWhere from the
 * filter, puts its clause into a statement, binds the values and steps through the rows by start
 * time. The clause can pass rows that belong to another local day, so each loop asks keeps()
 * before using a row. Columns are read by position, so a column list and its loop, including the
 * index handed to keeps(), must change together.
 */
#include "commands/app_usage/segment_reads.h"

#include <fmt/format.h>

#include "commands/app_usage/row_values.h"
#include "commands/app_usage/tables.h"
#include "commands/app_usage/text_index.h"

namespace vantory::commands::app_usage {

using nlohmann::json;

// The alias ae is fixed here because both the clause and the callers' columns name it. Segments
// with equal start_time come in no promised order.
std::string segments_sql(std::string_view columns, const SegmentFilter& filter, const SegmentWhere& where) {
  return fmt::format("SELECT {} FROM {} ae{}{} ORDER BY ae.start_time ASC", columns, table_name(Table::AppEntries),
                     time_entries_join(filter), where.sql());
}

std::string app_entries_sql(const SegmentFilter& filter, const SegmentWhere& where) {
  return segments_sql(
      "ae.id, ae.user_id, ae.project_id, ae.time_entry_id, ae.app_name, ae.window_title, ae.icon_key,"
      " ae.start_time, ae.end_time, ae.duration, ae.productive_time, ae.idle_time, ae.break_time,"
      " ae.avg_intensity, ae.peak_intensity",
      filter, where);
}

json read_app_entries(db::Connection& conn, const SegmentFilter& filter) {
  SegmentWhere where(filter);
  auto stmt = conn.prepare(app_entries_sql(filter, where));
  where.bind(stmt);
  json out = json::array();
  while (stmt.step()) {
    // Column 7 is ae.start_time; a dropped row is skipped before any JSON is built for it.
    if (!where.keeps(conn, sqlite3_column_value(stmt.raw(), 7))) continue;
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

std::string usage_rows_sql(const SegmentFilter& filter, const SegmentWhere& where) {
  return segments_sql(
      "ae.time_entry_id, ae.app_name, ae.icon_key, ae.start_time, ae.end_time, ae.duration,"
      " ae.productive_time, ae.idle_time, ae.break_time",
      filter, where);
}

json read_usage_rows(db::Connection& conn, const SegmentFilter& filter) {
  SegmentWhere where(filter);
  auto stmt = conn.prepare(usage_rows_sql(filter, where));
  where.bind(stmt);
  // One index serves session ids, application names and icon keys. A first row with session s1,
  // application Editor and no icon starts [0, 1, -1]; a second with s1, Browser and icon b starts
  // [0, 2, 3].
  TextIndex texts;
  json rows = json::array();
  while (stmt.step()) {
    if (!where.keeps(conn, sqlite3_column_value(stmt.raw(), 3))) continue;
    json icon = text_or_null(stmt, 2);
    json row = json::array();
    row.push_back(texts.index(required_text(stmt, 0)));
    row.push_back(texts.index(required_text(stmt, 1)));
    // Index 0 is a real text, so a missing icon needs a value outside the list.
    row.push_back(icon.is_null() ? int64_t{-1} : texts.index(icon.get<std::string>()));
    row.push_back(required_text(stmt, 3));
    row.push_back(text_or_null(stmt, 4));
    for (int column = 5; column <= 8; ++column) row.push_back(integer_or_zero(stmt, column));
    rows.push_back(std::move(row));
  }
  json out = json::object();
  // take() moves the list out, so it has to follow the last index() call.
  out["texts"] = texts.take();
  out["rows"] = std::move(rows);
  return out;
}

std::string segment_times_sql(const SegmentFilter& filter, const SegmentWhere& where) {
  return segments_sql("ae.time_entry_id, ae.start_time, ae.productive_time, ae.idle_time, ae.break_time", filter,
                      where);
}

std::vector<SegmentTimes> read_segment_times(db::Connection& conn, const SegmentFilter& filter) {
  SegmentWhere where(filter);
  auto stmt = conn.prepare(segment_times_sql(filter, where));
  where.bind(stmt);
  std::vector<SegmentTimes> out;
  while (stmt.step()) {
    if (!where.keeps(conn, sqlite3_column_value(stmt.raw(), 1))) continue;
    // Filled by position: the three counts come from the same helper, so swapping two would still
    // compile.
    out.push_back({required_text(stmt, 0), required_text(stmt, 1), integer_or_zero(stmt, 2), integer_or_zero(stmt, 3),
                   integer_or_zero(stmt, 4)});
  }
  return out;
}

}  // namespace vantory::commands::app_usage
