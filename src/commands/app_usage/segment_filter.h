#pragma once
// Which of a user's usage segments a range read or a summary takes: the
// WHERE pieces both statements share, always fixed text with named values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/app_usage/local_day_prefilter.h"
#include "store/db.h"

namespace vantory::commands::app_usage {

struct SegmentFilter {
  enum class Days { All, Range, Today };

  std::string owner;
  std::optional<std::string> project_id;  // the segment's own project
  Days days = Days::All;
  std::string start_date;  // Range: local days "YYYY-MM-DD", both included
  std::string end_date;
  std::optional<std::string> template_id;  // wins over template_is_null
  bool template_is_null = false;
  // Adds the start-time range of local_day_prefilter.h beside the local-day
  // filter so the (user_id, start_time) index serves the read. Off only to
  // measure or check the plain form.
  bool prefilter = true;

  bool joins_time_entries() const { return template_id.has_value() || template_is_null; }
};

// " JOIN time_entries te ..." when the filter needs the session's template, else "".
std::string time_entries_join(const SegmentFilter& filter);

// The WHERE clause and the values it names, for segments under the alias "ae".
//
// With the start-time prefilter, a segment whose start text lies in the
// bounds' inner range passes the clause without the local-day filter (most
// of a longer range: date(..., 'localtime') is the dearest part of the
// read); the reader finishes the filter for those rows with keeps().
class SegmentWhere {
 public:
  // Where the local-day filter of a range runs: all of it in SQL, in SQL
  // only outside the inner range (the reader calling keeps() for each row),
  // or all of it in keeps() (the clause holds only the start-time bounds).
  //
  // In the reader, a plain date and time (reads_as_plain_date_time) outside
  // the inner range is placed by its instant and the machine's UTC offset
  // then, read with localtime_r as SQLite's 'localtime' reads it. The offset
  // is taken every 15 minutes over the bounds and counts only between two
  // equal readings (no time zone changes its offset and back within 15
  // minutes); a start in a quarter hour around a change, any other text,
  // and bounds outside the years 1971 to 2036 (where SQLite maps a year to
  // another before it reads the offset) get SQLite's own date(..., 'localtime').
  enum class DayTest { InSql, OutsideInnerRange, InReader };

  explicit SegmentWhere(const SegmentFilter& filter, DayTest test = DayTest::OutsideInnerRange);
  const std::string& sql() const { return sql_; }
  void bind(db::Statement& stmt) const;

  // Whether a row the clause passed belongs to the requested days, given the
  // row's start_time value: false only for a text in the inner range that
  // SQLite reads on another local day, or not as a time at all (and, with
  // DayTest::InReader, for any row outside the days).
  bool keeps(db::Connection& conn, sqlite3_value* start_time);

 private:
  // The UTC offset read every 15 minutes from `from` on, each when first needed.
  struct OffsetReadings {
    int64_t from = 0;
    std::vector<int64_t> offsets;
  };
  bool keeps_by_reader(db::Connection& conn, sqlite3_value* start_time);
  // Whether the instant lies in the days; none when the offset is not known to hold there.
  std::optional<bool> instant_in_days(int64_t unix_seconds);
  static std::optional<int64_t> offset_reading(OffsetReadings& span, size_t index);
  bool sqlite_local_day(db::Connection& conn, sqlite3_value* start_time);

  const SegmentFilter& filter_;
  std::optional<StartTimeBounds> bounds_;
  bool inner_ = false;   // the inner range is in use
  bool reader_ = false;  // DayTest::InReader in use
  std::string sql_;
  std::optional<db::Statement> local_day_check_;
  // For the reader's test: the requested days (days since 1970-01-01), and
  // the offsets over the spans it places starts in (before and after the
  // inner range, or the whole bounds when there is none).
  int64_t first_day_ = 0;
  int64_t last_day_ = 0;
  OffsetReadings readings_[2];
};

}  // namespace vantory::commands::app_usage
