#include "commands/app_usage/local_day_prefilter.h"

#include <fmt/format.h>

#include <ctime>

#include "store/time_text.h"

namespace vantory::commands::app_usage {
namespace {

// The largest offset SQLite accepts in a time text is 14:59; the rest leaves
// room for the hour by which SQLite's 'localtime' may differ from mktime
// outside the years 1970 to 2037, where it maps to an equivalent year.
constexpr time_t kMarginSeconds = 17 * 3600;

struct Day {
  int year;
  int month;
  int day;
};

std::optional<Day> parse_day_key(std::string_view key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
  auto digits = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
      if (key[i] < '0' || key[i] > '9') return -1;
      v = v * 10 + (key[i] - '0');
    }
    return v;
  };
  Day d{digits(0, 4), digits(5, 2), digits(8, 2)};
  if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 ||
      d.day > static_cast<int>(store::days_in_month(d.year, static_cast<unsigned>(d.month)))) {
    return std::nullopt;
  }
  return d;
}

// The instant of local midnight starting the given day (day_offset days after it).
std::optional<time_t> local_midnight(Day d, int day_offset) {
  std::tm t{};
  t.tm_year = d.year - 1900;
  t.tm_mon = d.month - 1;
  t.tm_mday = d.day + day_offset;
  t.tm_isdst = -1;
  time_t at = std::mktime(&t);
  if (at == static_cast<time_t>(-1)) return std::nullopt;
  return at;
}

std::optional<std::string> utc_day_text(time_t at, int day_offset) {
  at += static_cast<time_t>(day_offset) * 86400;
  std::tm t{};
  if (!gmtime_r(&at, &t)) return std::nullopt;
  int year = t.tm_year + 1900;
  if (year < 0 || year > 9999) return std::nullopt;
  return fmt::format("{:04}-{:02}-{:02}", year, t.tm_mon + 1, t.tm_mday);
}

// A text naming a day past its month's end, or the hour 24, is read up to
// three days and an hour after the day it names: from the first days of a
// month, such texts of the month before can still reach the requested days.
std::string reach_back_over_month_end(const std::string& from) {
  auto day = parse_day_key(from);
  if (!day || day->day > 5) return from;
  int year = day->month == 1 ? day->year - 1 : day->year;
  int month = day->month == 1 ? 12 : day->month - 1;
  unsigned length = store::days_in_month(year, static_cast<unsigned>(month));
  if (length == 31) return from;  // SQLite reads no day past 31
  return fmt::format("{:04}-{:02}-{:02}", year, month, length + 1);
}

std::optional<StartTimeBounds> bounds_for(Day first, Day last) {
  auto start = local_midnight(first, 0);
  auto end = local_midnight(last, 1);
  if (!start || !end) return std::nullopt;
  auto from = utc_day_text(*start - kMarginSeconds, 0);
  auto before = utc_day_text(*end + kMarginSeconds, 1);
  if (!from || !before) return std::nullopt;
  StartTimeBounds bounds{reach_back_over_month_end(*from), *before, "", ""};
  auto inner_from = utc_day_text(*start + kMarginSeconds, 1);
  auto inner_before = utc_day_text(*end - kMarginSeconds, 0);
  if (inner_from && inner_before && *inner_from < *inner_before) {
    bounds.inner_from = *inner_from;
    bounds.inner_before = *inner_before;
  }
  return bounds;
}

// Reads exactly `count` digits at `pos` into `out`.
bool digits_at(std::string_view text, size_t pos, size_t count, int& out) {
  if (pos + count > text.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

namespace {

// Reads a text of the form of reads_as_plain_date_time(); the instant only when `instant` is set.
std::optional<PlainDateTime> read_plain(std::string_view text, bool instant) {
  int year, month, day, hour, minute;
  if (!digits_at(text, 0, 4, year) || text.size() < 16 || text[4] != '-' || !digits_at(text, 5, 2, month) ||
      text[7] != '-' || !digits_at(text, 8, 2, day) || (text[10] != 'T' && text[10] != ' ') ||
      !digits_at(text, 11, 2, hour) || text[13] != ':' || !digits_at(text, 14, 2, minute)) {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 ||
      day > static_cast<int>(store::days_in_month(year, static_cast<unsigned>(month))) || hour > 23 || minute > 59) {
    return std::nullopt;
  }
  PlainDateTime out;
  int64_t seconds =
      instant ? store::days_from_civil(year, static_cast<unsigned>(month), day) * 86400 + hour * 3600 + minute * 60 : 0;
  size_t pos = 16;
  if (pos < text.size() && text[pos] == ':') {
    int second;
    if (!digits_at(text, pos + 1, 2, second) || second > 59) return std::nullopt;
    seconds += second;
    pos += 3;
    if (pos < text.size() && text[pos] == '.') {
      size_t digits = pos + 1;
      while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
      if (digits == pos + 1) return std::nullopt;
      out.fraction = true;
      pos = digits;
    }
  }
  out.unix_seconds = seconds;
  if (pos == text.size()) return out;
  if (text[pos] == 'Z' || text[pos] == 'z') return pos + 1 == text.size() ? std::optional(out) : std::nullopt;
  if (text[pos] != '+' && text[pos] != '-') return std::nullopt;
  int offset_hours, offset_minutes;
  if (pos + 6 != text.size() || !digits_at(text, pos + 1, 2, offset_hours) || text[pos + 3] != ':' ||
      !digits_at(text, pos + 4, 2, offset_minutes) || offset_hours > 14 || offset_minutes > 59) {
    return std::nullopt;
  }
  int offset = offset_hours * 3600 + offset_minutes * 60;
  out.unix_seconds -= text[pos] == '+' ? offset : -offset;
  return out;
}

}  // namespace

std::optional<PlainDateTime> read_plain_date_time(std::string_view text) { return read_plain(text, true); }

bool reads_as_plain_date_time(std::string_view text) { return read_plain(text, false).has_value(); }

std::optional<StartTimeBounds> start_time_bounds(std::string_view start_date, std::string_view end_date) {
  auto first = parse_day_key(start_date);
  auto last = parse_day_key(end_date);
  if (!first || !last) return std::nullopt;
  return bounds_for(*first, *last);
}

std::optional<StartTimeBounds> start_time_bounds_today() {
  time_t now = std::time(nullptr);
  std::tm t{};
  if (!localtime_r(&now, &t)) return std::nullopt;
  Day yesterday{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday - 1};  // mktime normalises the day
  Day tomorrow{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday + 1};
  return bounds_for(yesterday, tomorrow);
}

}  // namespace vantory::commands::app_usage
