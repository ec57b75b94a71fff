#pragma once
// A report range's summary in one read: its sessions, the applications of
// each session folded from their usage segments, and the active minutes per
// local day and hour, so a dashboard page gets its figures without every
// usage segment of the range.
#include <nlohmann/json.hpp>

#include <string>

#include "store/db.h"

namespace vantory::commands::app_usage {

// {"entries": the TimeEntry records of the days (as get_time_entries_range_local
// answers them), "apps": {"texts", "rows"}, "hours": [{"date", "hours"}] (as
// get_active_hours_local answers them)}. The segments are those
// get_usage_rows_local answers for the days with one more on either side. Each
// of "rows" is [session, application, icon or -1, minutes, tracked minutes],
// the texts by their index into "texts", one per session and application name
// in the order its first segment starts; the minutes are added up segment by
// segment, oldest first, as the dashboard adds up a session's rows (active
// seconds / 60; tracked: active, idle and break seconds / 60, or the duration
// when they are all 0), and the icon is the first segment's that has one.
// "apps" also holds "strips": each piece of each session's strip
// (active_hours.h), [session, start, minutes, kind: 0 active, 1 idle,
// 2 break], the sessions oldest start first, so that records made of the
// summary lay their strips as records made of the raw rows do.
//
// Read from each session's part (session_summary.h): a finished session's
// kept copy, made from its segments the first time and kept; "apps" then
// holds the rows of the range's sessions only. When a session's segments
// reach past its day and the days either side, every segment of the range is
// read instead (read_range_summary_from_segments). `made_missing`, when
// given, is set when some finished session had no kept part.
nlohmann::json read_range_summary(db::Connection& conn, const std::string& owner, const std::string& start_date,
                                  const std::string& end_date, double now_ms, bool* made_missing = nullptr);

// The same summary from every segment of the days with one more on either
// side; its "apps" also holds rows of other sessions' segments on those days.
nlohmann::json read_range_summary_from_segments(db::Connection& conn, const std::string& owner,
                                                const std::string& start_date, const std::string& end_date,
                                                double now_ms);

}  // namespace vantory::commands::app_usage
