#pragma once
// A start-time range that an index can serve, around a filter by local day.
//
// A segment belongs to the local day on which it started,
// date(start_time, 'localtime'), which no index can answer. These bounds are
// a wider range on the stored text itself: every segment whose local day lies
// in the requested days has a start_time text in [from, before), so adding
//   start_time >= from AND start_time < before
// next to the local-day filter changes no result, only how many rows are read.
//
// Why it holds: a start time written as a calendar date and time with an
// offset (or none, or Z) is at most 14:59 ahead of or behind UTC (SQLite reads
// no larger offset), and the machine's own offset on that day comes from the
// same time-zone rules SQLite uses for 'localtime'. The bounds are whole UTC
// days: the day of (first local midnight - margin) up to the day after
// (last local midnight + margin), so separators (' ', 'T') and fraction digits
// do not matter. A text that SQLite reads without a calendar date (a bare
// clock time, "now", a Julian day number) is outside these bounds.
#include <optional>
#include <string>
#include <string_view>

namespace vantory::commands::app_usage {

struct StartTimeBounds {
  std::string from;    // "YYYY-MM-DD", inclusive
  std::string before;  // "YYYY-MM-DD", exclusive
};

// None when either key is not a real calendar day "YYYY-MM-DD" (the plain
// text comparison of the local-day filter then stands alone).
std::optional<StartTimeBounds> start_time_bounds(std::string_view start_date, std::string_view end_date);

// Bounds for "today" that also hold when the day changes between now and the
// moment the query reads date('now', 'localtime'): yesterday to tomorrow.
std::optional<StartTimeBounds> start_time_bounds_today();

}  // namespace vantory::commands::app_usage
