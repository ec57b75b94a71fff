#include "commands/app_usage/segment_filter.h"

#include <fmt/format.h>

#include "commands/app_usage/tables.h"

namespace vantory::commands::app_usage {

std::string time_entries_join(const SegmentFilter& filter) {
  if (!filter.joins_time_entries()) return "";
  return fmt::format(" JOIN {} te ON te.id = ae.time_entry_id", table_name(Table::TimeEntries));
}

SegmentWhere::SegmentWhere(const SegmentFilter& filter, DayTest test) : filter_(filter) {
  if (filter.prefilter) {
    if (filter.days == SegmentFilter::Days::Range) bounds_ = start_time_bounds(filter.start_date, filter.end_date);
    if (filter.days == SegmentFilter::Days::Today) bounds_ = start_time_bounds_today();
  }
  inner_ = test == DayTest::OutsideInnerRange && filter.days == SegmentFilter::Days::Range && bounds_ &&
           !bounds_->inner_from.empty();
  sql_ = " WHERE ae.user_id = :owner";
  if (filter.project_id) sql_ += " AND ae.project_id = :project";
  if (bounds_) sql_ += " AND ae.start_time >= :from AND ae.start_time < :before";
  if (inner_) {
    sql_ +=
        " AND (ae.start_time >= :inner_from AND ae.start_time < :inner_before OR"
        " date(ae.start_time, 'localtime') BETWEEN :start AND :end)";
  } else if (filter.days == SegmentFilter::Days::Range) {
    sql_ += " AND date(ae.start_time, 'localtime') BETWEEN :start AND :end";
  } else if (filter.days == SegmentFilter::Days::Today) {
    sql_ += " AND date(ae.start_time, 'localtime') = date('now', 'localtime')";
  }
  if (filter.template_id) {
    sql_ += " AND te.template_id = :template";
  } else if (filter.template_is_null) {
    sql_ += " AND te.template_id IS NULL";
  }
}

void SegmentWhere::bind(db::Statement& stmt) const {
  stmt.bind_named(":owner", filter_.owner);
  if (filter_.project_id) stmt.bind_named(":project", *filter_.project_id);
  if (bounds_) {
    stmt.bind_named(":from", bounds_->from);
    stmt.bind_named(":before", bounds_->before);
    if (inner_) {
      stmt.bind_named(":inner_from", bounds_->inner_from);
      stmt.bind_named(":inner_before", bounds_->inner_before);
    }
  }
  if (filter_.days == SegmentFilter::Days::Range) {
    stmt.bind_named(":start", filter_.start_date);
    stmt.bind_named(":end", filter_.end_date);
  }
  if (filter_.template_id) stmt.bind_named(":template", *filter_.template_id);
}

bool SegmentWhere::keeps(db::Connection& conn, sqlite3_value* start_time) {
  if (!inner_) return true;
  // Only a text compares inside two texts; any other value met the local-day filter in SQL.
  if (sqlite3_value_type(start_time) != SQLITE_TEXT) return true;
  const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(start_time));
  std::string_view text(data ? data : "", static_cast<size_t>(sqlite3_value_bytes(start_time)));
  // A plain text kept by either branch of the clause lies in the days; the range test only for the others.
  if (reads_as_plain_date_time(text)) return true;
  if (text < bounds_->inner_from || text >= bounds_->inner_before) return true;
  if (!local_day_check_) local_day_check_ = conn.prepare("SELECT date(?1, 'localtime') BETWEEN ?2 AND ?3");
  db::Statement& check = *local_day_check_;
  check.reset();
  check.bind_all(text, filter_.start_date, filter_.end_date);
  return check.step() && check.column_type(0) == SQLITE_INTEGER && check.get_int64(0) == 1;
}

}  // namespace vantory::commands::app_usage
