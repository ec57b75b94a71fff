/*
 * Converts between epoch counts and RFC 3339 text with integer arithmetic. Writing splits a count
 * into days, second of the day and fraction, turns the days into a calendar date and appends the
 * fixed UTC offset. Reading goes the other way: one strict parser moves a shared position through
 * the text, checks the ranges and subtracts the offset to reach UTC. The public parsers differ in
 * the separators and the offset form they pass to it. Splits round toward the past, so moments
 * before 1970 still get a non-negative time of day and fraction.
 */
#include "store/time_text.h"

#include <fmt/format.h>

#include <chrono>

namespace vantory::store {

int64_t days_from_civil(int64_t year, unsigned month, int64_t day) {
  // Years are counted from 1 March, which puts the leap day at the end of the year: 2000-02-29
  // belongs to y 1999, 2000-03-01 to y 2000.
  const int64_t y = year - (month <= 2);
  // An era is 400 years, which is 146097 days. Division truncates toward zero, so negative years
  // are shifted first: y -1 gives -400 / 400 = -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0: 31 for April, 61 for
  // May.
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to the epoch. For 1970-01-01, era is 4, yoe 369, doy
  // 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

CivilDate civil_from_days(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term matters on the era's final day:
  // for doe 146096 it gives 145999 / 365 = 399, where 146000 would give year 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Inverse of the month formula above: day 30 gives month 0 (March), day 31 gives month 1
  // (April).
  const unsigned mp = (5 * doy + 2) / 153;
  CivilDate out;
  out.day = doy - (153 * mp + 2) / 5 + 1;
  out.month = mp < 10 ? mp + 3 : mp - 9;
  // January and February end the March-based year, so they belong to the next calendar year.
  out.year = static_cast<int64_t>(yoe) + era * 400 + (out.month <= 2);
  return out;
}

bool is_leap_year(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned days_in_month(int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// Rounds down where plain division rounds toward zero: floor_div(-1, 1000) is -1, so the remainder
// -1 - (-1000) is 999, not negative.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

const int64_t kMinMs = days_from_civil(0, 1, 1) * kMsPerDay;
// Stops one millisecond before year 10000, whose five digits the four-digit year of the format
// cannot hold.
const int64_t kMaxMs = days_from_civil(10000, 1, 1) * kMsPerDay - 1;

// "YYYY-MM-DDTHH:MM:SS" for a day count and a second of the day.
std::string date_time_text(int64_t days, int64_t second_of_day) {
  CivilDate c = civil_from_days(days);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day, second_of_day / 3600,
                     second_of_day / 60 % 60, second_of_day % 60);
}

// Takes the shortest width that loses nothing: 500000000 gives ".500", 250000 gives ".000250", and
// 0 gives no fraction at all.
std::string fraction_text(int64_t nanos) {
  if (nanos == 0) return "";
  if (nanos % 1'000'000 == 0) return fmt::format(".{:03}", nanos / 1'000'000);
  if (nanos % 1'000 == 0) return fmt::format(".{:06}", nanos / 1'000);
  return fmt::format(".{:09}", nanos);
}

// Reads exactly `count` digits at `pos`.
bool read_digits(std::string_view text, size_t& pos, size_t count, int64_t& out) {
  // The position moves only on success; after a failure `out` may hold a partial number and must
  // not be used.
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < count; ++i) {
    char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += count;
  return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

}  // namespace

std::string now_rfc3339() {
  auto now = std::chrono::system_clock::now();
  int64_t nanos_total = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  int64_t seconds = floor_div(nanos_total, 1'000'000'000);
  int64_t nanos = nanos_total - seconds * 1'000'000'000;
  int64_t days = floor_div(seconds, 86'400);
  return date_time_text(days, seconds - days * 86'400) + fraction_text(nanos) + "+00:00";
}

std::optional<std::string> timestamp_from_unix_ms(int64_t ms) {
  if (ms < kMinMs || ms > kMaxMs) return std::nullopt;
  int64_t seconds = floor_div(ms, 1000);
  // For -1 ms, seconds is -1 and millis 999, which prints as 1969-12-31T23:59:59.999+00:00.
  int64_t millis = ms - seconds * 1000;
  int64_t days = floor_div(seconds, 86'400);
  return date_time_text(days, seconds - days * 86'400) + fraction_text(millis * 1'000'000) + "+00:00";
}

namespace {

enum class OffsetForm { Required, Absent };

// "YYYY-MM-DD", one of `separators`, "HH:MM:SS", an optional fraction (cut
// to nine digits) and, as `offset` says, "Z", "z" or ±HH:MM or nothing (UTC).
std::optional<Instant> parse_date_time(std::string_view text, std::string_view separators, OffsetForm offset) {
  size_t pos = 0;
  int64_t year, month, day, hour, minute, second;
  if (!read_digits(text, pos, 4, year) || !expect(text, pos, '-') || !read_digits(text, pos, 2, month) ||
      !expect(text, pos, '-') || !read_digits(text, pos, 2, day)) {
    return std::nullopt;
  }
  if (pos >= text.size() || separators.find(text[pos]) == std::string_view::npos) return std::nullopt;
  ++pos;
  if (!read_digits(text, pos, 2, hour) || !expect(text, pos, ':') || !read_digits(text, pos, 2, minute) ||
      !expect(text, pos, ':') || !read_digits(text, pos, 2, second)) {
    return std::nullopt;
  }
  // The month is tested first because days_in_month uses it as a table index. Second 60 is let
  // through for leap seconds, and the sum below turns 23:59:60 into 00:00:00 of the next day.
  if (month < 1 || month > 12 || day < 1 || day > days_in_month(year, static_cast<unsigned>(month)) || hour > 23 ||
      minute > 59 || second > 60) {
    return std::nullopt;
  }
  int32_t nanos = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Digits past the ninth are consumed but not added, which keeps nanos within int32_t.
      if (digits < 9) nanos = nanos * 10 + (text[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    // Scales a short fraction up to nanoseconds: ".5" reads as 5 and is multiplied by ten eight
    // times to 500000000.
    for (size_t i = digits; i < 9; ++i) nanos *= 10;
  }
  int64_t offset_minutes = 0;
  if (offset == OffsetForm::Absent) {
    // nothing follows
  } else if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int64_t oh, om;
    if (!read_digits(text, pos, 2, oh) || !expect(text, pos, ':') || !read_digits(text, pos, 2, om) || oh > 23 ||
        om > 59) {
      return std::nullopt;
    }
    offset_minutes = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  // Any leftover text refuses the whole input, including an offset after a text that should have
  // none.
  if (pos != text.size()) return std::nullopt;
  int64_t days = days_from_civil(year, static_cast<unsigned>(month), day);
  // Local time minus its offset is UTC: 1970-01-01T00:00:00+01:00 gives -3600 seconds.
  return Instant{days * 86'400 + hour * 3600 + minute * 60 + second - offset_minutes * 60, nanos};
}

}  // namespace

std::optional<Instant> parse_rfc3339_instant(std::string_view text) {
  return parse_date_time(text, "Tt ", OffsetForm::Required);
}

std::optional<Instant> parse_sql_clock_instant(std::string_view text) {
  return parse_date_time(text, " ", OffsetForm::Absent);
}

std::optional<int64_t> parse_rfc3339_ms(std::string_view text) {
  auto instant = parse_rfc3339_instant(text);
  if (!instant) return std::nullopt;
  // The nanoseconds are never negative, so this also rounds toward the past: -1 s with 999000000
  // ns gives -1 ms.
  return instant->seconds * 1000 + instant->nanoseconds / 1'000'000;
}

std::optional<int64_t> unix_ms_from_timestamp(std::optional<int64_t> ms, std::string_view text) {
  // A present value wins without the text being read, even if the two disagree.
  if (ms) return ms;
  return parse_rfc3339_ms(text);
}

}  // namespace vantory::store
