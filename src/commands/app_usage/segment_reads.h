#pragma once
// The two reads of usage segments: the rows of a range of local days, and
// their totals by project, application and (optionally) window title.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "commands/app_usage/active_hours.h"
#include "commands/app_usage/segment_filter.h"
#include "store/db.h"

namespace vantory::commands::app_usage {

// `AppEntry` records, oldest start first. `filter.days` must be Range.
nlohmann::json read_app_entries(db::Connection& conn, const SegmentFilter& filter);

// The columns of read_app_entries that the dashboard lays its sessions out
// from, the same rows in the same order, compact: each text (session id,
// application name, icon key) once in "texts", and each segment in "rows" as
// [session, application, icon or -1, start_time, end_time or null, duration,
// productive_time, idle_time, break_time], the texts by their index.
nlohmann::json read_usage_rows(db::Connection& conn, const SegmentFilter& filter);

// The session, start and seconds of each segment, oldest start first, read as
// read_app_entries reads them (the same rows, the same column rules).
std::vector<SegmentTimes> read_segment_times(db::Connection& conn, const SegmentFilter& filter);

// `AppUsageSummary` records, largest duration first: the segments are folded
// into their groups as the scan reaches them (usage_summary.cpp), which gives
// what SQLite's GROUP BY over the same scan gives (the same sums, the same
// average to the bit, the same order of ties) without sorting every segment.
nlohmann::json read_app_usage_summary(db::Connection& conn, const SegmentFilter& filter, bool group_by_window);
// The same records grouped by SQLite itself; read_app_usage_summary falls
// back to it for values it does not group itself (a count that is not an
// integer or overflows, a name or intensity of another kind).
nlohmann::json read_app_usage_summary_grouped(db::Connection& conn, const SegmentFilter& filter, bool group_by_window);

// The statement texts, for plan checks; `where` is built from `filter`. The
// summary's is that of the segments it folds: its read passes each row to the
// fold aggregate, in a statement SQLite flattens into this same plan.
std::string app_entries_sql(const SegmentFilter& filter, const SegmentWhere& where);
// Any of these reads: `columns` of app_entries (as "ae") of the segments
// `where` keeps, oldest start first.
std::string segments_sql(std::string_view columns, const SegmentFilter& filter, const SegmentWhere& where);
std::string usage_rows_sql(const SegmentFilter& filter, const SegmentWhere& where);
std::string segment_times_sql(const SegmentFilter& filter, const SegmentWhere& where);
std::string app_usage_summary_sql(const SegmentFilter& filter, const SegmentWhere& where, bool group_by_window);
std::string app_usage_grouped_summary_sql(const SegmentFilter& filter, const SegmentWhere& where, bool group_by_window);

}  // namespace vantory::commands::app_usage
