#pragma once
// Time texts the backend writes and reads: RFC 3339 in UTC with the offset
// written +00:00 (never "Z") and the fewest fraction digits (0, 3, 6 or 9)
// that hold the sub-second part exactly.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::store {

// The current UTC moment, as precise as the system clock gives it.
std::string now_rfc3339();

// Unix epoch milliseconds to RFC 3339 text; none outside years 0000 to 9999.
// Negative values floor to whole seconds (-1 ms is one millisecond before the epoch).
std::optional<std::string> timestamp_from_unix_ms(int64_t ms);

// A UTC instant to the nanosecond.
struct Instant {
  int64_t seconds = 0;      // since the Unix epoch
  int32_t nanoseconds = 0;  // 0 to 999,999,999
  auto operator<=>(const Instant&) const = default;
};

// RFC 3339 text with any offset ("T", "t" or a blank between date and time);
// a fraction beyond nine digits is cut off.
std::optional<Instant> parse_rfc3339_instant(std::string_view text);
// SQLite's clock text, "YYYY-MM-DD HH:MM:SS" with an optional fraction and no
// offset, as UTC.
std::optional<Instant> parse_sql_clock_instant(std::string_view text);

// RFC 3339 text with any offset ("T", "t" or a blank between date and time)
// to UTC epoch milliseconds (the fraction truncated to whole milliseconds).
std::optional<int64_t> parse_rfc3339_ms(std::string_view text);

// The millisecond value when present, else the parsed text.
std::optional<int64_t> unix_ms_from_timestamp(std::optional<int64_t> ms, std::string_view text);

// The proleptic Gregorian calendar, counted in days since 1970-01-01
// (H. Hinnant's civil calendar algorithms).
struct CivilDate {
  int64_t year = 1970;
  unsigned month = 1;  // 1 to 12
  unsigned day = 1;    // 1 to 31
};

// `month` 1 to 12; a day outside the month counts on from its first day, so
// day 0 is the last day of the month before and day 32 of January is 1 February.
int64_t days_from_civil(int64_t year, unsigned month, int64_t day);
CivilDate civil_from_days(int64_t days);

bool is_leap_year(int64_t year);
// `month` 1 to 12.
unsigned days_in_month(int64_t year, unsigned month);

}  // namespace vantory::store
