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

std::optional<StartTimeBounds> bounds_for(Day first, Day last) {
  auto start = local_midnight(first, 0);
  auto end = local_midnight(last, 1);
  if (!start || !end) return std::nullopt;
  auto from = utc_day_text(*start - kMarginSeconds, 0);
  auto before = utc_day_text(*end + kMarginSeconds, 1);
  if (!from || !before) return std::nullopt;
  return StartTimeBounds{*from, *before};
}

}  // namespace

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
