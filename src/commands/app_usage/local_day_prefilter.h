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
// clock time, "now", a Julian day number) is outside these bounds. SQLite
// also reads a day past its month's end (2026-02-31 is 3 March) and the hour
// 24 (the next day's first hour): such texts name a day up to three days
// before the one SQLite reads, so when `from` falls in the first five days of
// a month it moves back to the first such day of the month before.
//
// Inside the bounds lies a second, narrower range, [inner_from,
// inner_before): a text in it that reads_as_plain_date_time() lies in the
// requested days whatever its offset, so only the texts outside it, and the
// few inside it of another form, need the local-day filter itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::commands::app_usage {

struct StartTimeBounds {
  std::string from;    // "YYYY-MM-DD", inclusive
  std::string before;  // "YYYY-MM-DD", exclusive
  // "YYYY-MM-DD" both, or both empty when the days are too few to have such
  // a range: the day after (first local midnight + margin), and the day of
  // (last local midnight - margin).
  std::string inner_from;
  std::string inner_before;
};

// "YYYY-MM-DD", 'T' or ' ', "HH:MM", optionally ":SS" and then optionally a
// fraction, then optionally "Z", "z" or an offset "+HH:MM"/"-HH:MM" of at
// most 14:59, and nothing more; with a real day of its month, an hour up to
// 23 and minutes and seconds up to 59. SQLite reads every such text as that
// calendar date and time (the offset subtracted).
bool reads_as_plain_date_time(std::string_view text);

// The instant such a text names, as SQLite reads it: whole seconds since
// 1970-01-01 UTC with the offset subtracted. SQLite keeps a fraction to the
// millisecond (cut off here, rounded up by some of its versions), so a text
// with one names this second or the next.
struct PlainDateTime {
  int64_t unix_seconds = 0;
  bool fraction = false;  // digits after the seconds
};
std::optional<PlainDateTime> read_plain_date_time(std::string_view text);

// None when either key is not a real calendar day "YYYY-MM-DD" (the plain
// text comparison of the local-day filter then stands alone).
std::optional<StartTimeBounds> start_time_bounds(std::string_view start_date, std::string_view end_date);

// Bounds for "today" that also hold when the day changes between now and the
// moment the query reads date('now', 'localtime'): yesterday to tomorrow.
std::optional<StartTimeBounds> start_time_bounds_today();

}  // namespace vantory::commands::app_usage
