#include "commands/app_usage/segment_filter.h"

#include <fmt/format.h>

#include "commands/app_usage/tables.h"

namespace vantory::commands::app_usage {

std::string time_entries_join(const SegmentFilter& filter) {
  if (!filter.joins_time_entries()) return "";
  return fmt::format(" JOIN {} te ON te.id = ae.time_entry_id", table_name(Table::TimeEntries));
}

SegmentWhere::SegmentWhere(const SegmentFilter& filter) : filter_(filter) {
  if (filter.prefilter) {
    if (filter.days == SegmentFilter::Days::Range) bounds_ = start_time_bounds(filter.start_date, filter.end_date);
    if (filter.days == SegmentFilter::Days::Today) bounds_ = start_time_bounds_today();
  }
  sql_ = " WHERE ae.user_id = :owner";
  if (filter.project_id) sql_ += " AND ae.project_id = :project";
  if (bounds_) sql_ += " AND ae.start_time >= :from AND ae.start_time < :before";
  if (filter.days == SegmentFilter::Days::Range) {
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
  }
  if (filter_.days == SegmentFilter::Days::Range) {
    stmt.bind_named(":start", filter_.start_date);
    stmt.bind_named(":end", filter_.end_date);
  }
  if (filter_.template_id) stmt.bind_named(":template", *filter_.template_id);
}

}  // namespace vantory::commands::app_usage
